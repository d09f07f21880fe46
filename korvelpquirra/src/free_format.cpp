#include "free_format.h"

#include "flib/numtext_read.h"

namespace quirra::detail {

namespace {
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\0' || c == '\r'; }
}  // namespace

std::vector<std::string_view> splitItems(std::string_view line) {
  std::vector<std::string_view> items;
  std::size_t i = 0;
  const std::size_t n = line.size();
  while (i < n && isSpace(line[i])) ++i;
  while (i < n) {
    const std::size_t start = i;
    while (i < n && !isSpace(line[i]) && line[i] != ',') ++i;
    items.push_back(line.substr(start, i - start));
    while (i < n && isSpace(line[i])) ++i;
    if (i < n && line[i] == ',') {
      ++i;
      while (i < n && isSpace(line[i])) ++i;
      if (i >= n) items.push_back({});  // a trailing comma ends with an empty item
    }
  }
  return items;
}

// The numbers of the calibration files follow the one free-format syntax of
// the model's readers: no hexadecimal, "nan" or "inf", nothing beyond the
// range of a 4-byte real.
std::optional<float> parseReal(std::string_view item) { return flib::parseReal(item); }

std::optional<std::int32_t> parseInt(std::string_view item) { return flib::parseInteger(item); }

bool isBlankLine(std::string_view line) {
  for (char c : line)
    if (!isSpace(c)) return false;
  return true;
}

}  // namespace quirra::detail
