#include <cstdio>
#include <cstdlib>
#include <cerrno>
#include <cmath>

#include "free_format.h"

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

std::optional<float> parseReal(std::string_view item) {
  if (item.empty() || item.size() > 64) return std::nullopt;
  std::string text(item);
  // Fortran exponent letters d/D read like e.
  for (char& c : text)
    if (c == 'd' || c == 'D') c = 'e';
  char* end = nullptr;
  errno = 0;
  const double v = std::strtod(text.c_str(), &end);
  if (end != text.c_str() + text.size() || errno == ERANGE || !std::isfinite(v)) return std::nullopt;
  return static_cast<float>(v);
}

std::optional<std::int32_t> parseInt(std::string_view item) {
  if (item.empty() || item.size() > 16) return std::nullopt;
  std::string text(item);
  char* end = nullptr;
  errno = 0;
  const long v = std::strtol(text.c_str(), &end, 10);
  if (end != text.c_str() + text.size() || errno == ERANGE || v < INT32_MIN || v > INT32_MAX) return std::nullopt;
  return static_cast<std::int32_t>(v);
}

bool isBlankLine(std::string_view line) {
  for (char c : line)
    if (!isSpace(c)) return false;
  return true;
}

}  // namespace quirra::detail
