#pragma once
// Fixed-length, blank-padded texts as they cross a library edge.
// Inside the system texts are std::string; these helpers are the only place
// that knows about padding, NUL termination and lengths of foreign buffers.
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

namespace kvabi {

inline bool isBlankChar(char c) { return c == ' ' || c == '\0' || c == '\t'; }

// Text of a fixed-length field: stops at the first NUL, trailing blanks trimmed.
inline std::string fromFixed(const char* field, std::size_t length) {
  std::size_t n = 0;
  while (n < length && field[n] != '\0') ++n;
  while (n > 0 && isBlankChar(field[n - 1])) --n;
  return std::string(field, n);
}

// Writes text into a fixed-length field, cut at the field's end, blank-padded.
inline void toFixed(char* field, std::size_t length, std::string_view text) {
  const std::size_t n = std::min(length, text.size());
  std::memcpy(field, text.data(), n);
  std::memset(field + n, ' ', length - n);
}

// Writes a NUL-terminated text into a buffer of `capacity` bytes (room for the NUL included).
inline void toCString(char* buffer, std::size_t capacity, std::string_view text) {
  if (capacity == 0) return;
  const std::size_t n = std::min(capacity - 1, text.size());
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
}

// Reads a NUL-terminated text of at most `capacity` bytes, trailing blanks trimmed.
inline std::string fromCString(const char* buffer, std::size_t capacity) {
  return fromFixed(buffer, capacity);
}

}  // namespace kvabi
