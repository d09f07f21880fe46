// The keyword lookup the model object runs over the site file for "Precip": the
// value found is the rest of one line of the file up to its comment, trimmed;
// blanks inside it stay (a file reference may name folders with blanks) and a
// comma stays in it, so that "0,85" is refused as a whole rather than read as 0.
// A "!" inside quotes starts no comment ("Wetter \"A !B\"/x.txt" keeps it).
#include <cstdint>

#include "../fuzz_input.h"
#include "fetools/gentools.h"

namespace {

bool startsAComment(char before) { return before == ' ' || before == '\t' || before == '\0' || before == '\n'; }

// Whether `value` holds a comment: a "!" outside quotes that starts a line of the file
// or follows a blank, TAB or NUL there; a quote mark (' or ") opens a quotation only
// the same mark closes. `before` is the character in front of the value in the file
// ('\n' at a line's start): the value is trimmed of control characters at its ends, so
// its first character may follow one that starts no comment.
bool holdsComment(std::string_view value, char before) {
  char quote = 0;
  for (std::size_t i = 0; i < value.size(); ++i) {
    const char c = value[i];
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '\'' || c == '"') {
      quote = c;
    } else if (c == '!' && startsAComment(i == 0 ? before : value[i - 1])) {
      return true;
    }
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = kvfuzz::asText(data, size);
  const std::string file = kvfuzz::writeInput("site.inp", text);
  std::string value = "untouched";
  const bool found = FindKeywordValue(file, "Precip", value);
  if (!found && !value.empty()) kvfuzz::finding("no keyword, yet a value");
  if (value.find_first_of("\r\n") != std::string::npos) kvfuzz::finding("a value with a line end");
  if (!value.empty() && (value.front() == ' ' || value.back() == ' ')) kvfuzz::finding("a value not trimmed");
  // What stands before the value in the file: where it occurs more than once, a place
  // in front of which no comment may start wins, for the value may have come from there.
  char before = '\n';
  bool inFile = false;
  for (std::size_t at = value.empty() ? std::string_view::npos : text.find(value); at != std::string_view::npos;
       at = text.find(value, at + 1)) {
    inFile = true;
    if (at > 0 && !startsAComment(text[at - 1])) before = text[at - 1];
  }
  if (found && !value.empty() && !inFile) kvfuzz::finding("a value that is not in the file");
  if (holdsComment(value, before)) kvfuzz::finding("a value with its comment");
  return 0;
}
