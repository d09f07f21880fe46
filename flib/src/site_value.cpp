#include "flib/site_value.h"

#include <algorithm>

#include "flib/colref.h"
#include "flib/text.h"

namespace flib {
namespace {

constexpr std::size_t npos = std::string_view::npos;

bool isLineEnd(char c) { return c == '\r' || c == '\n'; }
bool isQuote(char c) { return c == '\'' || c == '"'; }

struct CommentWalk {
  std::size_t comment = npos;    // the "!" that starts a comment
  std::size_t openQuote = npos;  // the mark of a quotation still open at the end
};

// The site-input reader's walk: each quote mark is closed by its own kind only.
CommentWalk walkForComment(std::string_view text) {
  char quote = 0;
  std::size_t opened = npos;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quote) {
      if (c == quote) quote = 0;
    } else if (isQuote(c)) {
      quote = c;
      opened = i;
    } else if (c == '!' && (i == 0 || isBlankLike(text[i - 1]) || isLineEnd(text[i - 1]))) {
      return {i, npos};
    }
  }
  return {npos, quote ? opened : npos};
}

// A comment the folder starts, or a quotation it leaves open so that the comment
// after the value would be read as part of it.
std::size_t commentSyntax(std::string_view folder) {
  const CommentWalk walk = walkForComment(folder);
  return std::min(walk.comment, walk.openQuote);
}

// The series readers split at ";" outside quotes, both marks sharing one state (a
// quotation left open swallows the ";" of the column part), read a TAB as a blank
// and "\" as "/", and refuse a drive prefix.
std::size_t seriesSyntax(std::string_view folder) {
  std::size_t found = folder.find_first_of(std::string_view("\t\\\0", 3));
  bool outside = true;
  std::size_t lastMark = npos;
  for (std::size_t i = 0; i < folder.size(); ++i) {
    if (isQuote(folder[i])) {
      outside = !outside;
      lastMark = i;
    } else if (folder[i] == ';' && outside) {
      found = std::min(found, i);
    }
  }
  if (!outside) found = std::min(found, lastMark);
  if (!drivePrefix(folder).empty()) found = std::min(found, folder.find(':'));
  return found;
}

}  // namespace

std::size_t commentStart(std::string_view rest) { return walkForComment(rest).comment; }

std::size_t folderSyntaxPosition(std::string_view folder, SiteFileReader reader) {
  std::size_t found = folder.find_first_of("\r\n");
  // Every reader trims the value; FindKeywordValue also skips commas after the key.
  const std::string_view dropped = reader == SiteFileReader::KeywordValue ? std::string_view(" \t\0,", 4)
                                                                          : std::string_view(" \t\0", 3);
  if (!folder.empty() && dropped.find(folder[0]) != npos) found = 0;
  switch (reader) {
    case SiteFileReader::FrontEnd:
      found = std::min(found, folder.find_first_of("!\t"));
      break;
    case SiteFileReader::SiteInput:
      found = std::min({found, commentSyntax(folder), seriesSyntax(folder)});
      break;
    case SiteFileReader::KeywordValue:
      found = std::min(found, commentSyntax(folder));
      break;
    case SiteFileReader::Series:
      found = std::min(found, seriesSyntax(folder));
      break;
  }
  return found;
}

std::string_view syntaxMeaning(char c) {
  switch (c) {
    case '!': return "the start of a comment";
    case ';': return "the separator between a file's name and its column";
    case '\'':
    case '"': return "the start of a quotation";
    case '\\': return "a folder separator";
    case '\t':
    case '\0': return "a blank";
    case ' ': return "a blank to drop";
    case '\r':
    case '\n': return "the end of a line";
    case ',': return "a separator between items";
    case ':': return "the mark of a drive";
    default: return "part of a value's syntax";
  }
}

}  // namespace flib
