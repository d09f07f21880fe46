// The keyword lookup the model object runs over the site file for "Precip": the
// value found is the rest of one line of the file up to its comment, trimmed;
// blanks inside it stay (a file reference may name folders with blanks) and a
// comma stays in it, so that "0,85" is refused as a whole rather than read as 0.
// A "!" inside quotes starts no comment ("Wetter \"A !B\"/x.txt" keeps it).
#include <cstdint>

#include "../fuzz_input.h"
#include "fetools/gentools.h"

namespace {

// Whether `value` holds a comment: a "!" outside quotes at its start or after a blank,
// TAB or NUL; a quote mark (' or ") opens a quotation only the same mark closes.
bool holdsComment(std::string_view value) {
  char quote = 0;
  for (std::size_t i = 0; i < value.size(); ++i) {
    const char c = value[i];
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '\'' || c == '"') {
      quote = c;
    } else if (c == '!' && (i == 0 || value[i - 1] == ' ' || value[i - 1] == '\t' || value[i - 1] == '\0')) {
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
  if (holdsComment(value)) kvfuzz::finding("a value with its comment");
  if (found && !value.empty() && text.find(value) == std::string_view::npos)
    kvfuzz::finding("a value that is not in the file");
  return 0;
}
