#pragma once
// Names a user may give the folder of a site, for every layer's tests to walk: the
// plain ones, and those holding a character that one reader of a site file or
// another takes for syntax in a value (a comment mark, a quote, the column
// separator, the folder separator it turns into "/", a TAB). Each layer's test says
// what it expects of each row; none keeps a list of its own, so that a name added
// here is tried everywhere.
#include <ostream>
#include <string>
#include <vector>

namespace flib_testing {

struct FolderName {
  const char* label;  // a test name: letters and digits only
  std::string name;   // one folder, no "/"
  // The character of `name` that some reader of a site file takes for syntax; 0 for none.
  char syntax;
  friend void PrintTo(const FolderName& folder, std::ostream* out) { *out << '"' << folder.name << '"'; }
};

inline const std::vector<FolderName>& SiteFolderNames() {
  static const std::vector<FolderName> names = {
      {"Plain", "plain", 0},
      {"TwoBlanks", "two  blanks", 0},
      {"LeadingBlank", " leading", 0},
      {"NonAscii", "Buche L\xc3\xb6ss \xe2\x80\x93 Niederung", 0},
      {"Bang", "bang!site", '!'},
      {"BlankBang", "Wald !Versuch", '!'},
      {"ApostropheBlankBang", "Peter's Wald !Versuch", '\''},
      {"Apostrophe", "Peter's Standorte", '\''},
      // Quotes closed again: every reader reads the name as it stands.
      {"ClosedQuotes", "say \"when\" it's Anna's", 0},
      {"OpenQuote", "say \"when", '"'},
      {"Semicolon", "semi;colon", ';'},
      {"Tab", "tab\there", '\t'},
      {"Backslash", "back\\slash", '\\'},
  };
  return names;
}

// The rows whose names hold a character some reader takes for syntax.
inline std::vector<FolderName> OddSiteFolderNames() {
  std::vector<FolderName> odd;
  for (const FolderName& folder : SiteFolderNames())
    if (folder.syntax != 0) odd.push_back(folder);
  return odd;
}

}  // namespace flib_testing
