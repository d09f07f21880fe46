#pragma once
// The site data file as a list of parameter lines: "key value [ !comment]".
// Lines whose first non-blank character is "!" are comments, blank lines are skipped,
// TABs count as blanks and a CR before the line end is dropped. The key is the
// first word; the value is the rest of the line without its comment (flib::commentStart:
// a "!" outside quotes at the start of the rest or after a blank) and without
// surrounding blanks.
#include <string>
#include <string_view>
#include <vector>

#include "kvabi/pardict.h"

namespace birnel {

struct SiteLine {
  std::string key;
  std::string value;
  int lineNumber = 0;
};

// Key and value of one line; an empty key for comment and blank lines.
SiteLine parseSiteLine(std::string_view line);

struct SiteFile {
  std::string path;       // absolute path of the file read
  std::string directory;  // its directory, ending in "/"
  std::vector<SiteLine> lines;
};

// Reads every parameter line of the file. Throws kvabi::Failure ('x' message
// naming the file) when it cannot be opened.
SiteFile readSiteFile(const std::string& fileName);

// Stores the lines in a dictionary: clears its entries and flags, keeps MODEL
// and FILES, sets DIR to the file's directory, one entry per line in file order
// with GOT = 1. Throws kvabi::Failure when a value does not fit 256 characters
// or the file holds more than 256 parameter lines.
void storeInDictionary(const SiteFile& file, kvabi::ParDictRecord& dict);

// The first line with this key (case-sensitive), or null.
const SiteLine* findLine(const SiteFile& file, std::string_view key);

}  // namespace birnel
