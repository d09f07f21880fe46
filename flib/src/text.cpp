/*
 * Trims, pads and compares blank-padded text and converts between it and NUL-terminated buffers.
 * textBounds finds the non-blank stretch as 1-based, inclusive positions, and trimmed and
 * isBlankText build on it. The trimming functions return views into the text they were given,
 * which must outlive them. Trimming by isBlankLike and the plain-space trimming behind sameText
 * are separate rules.
 */
#include "flib/text.h"

#include <algorithm>
#include <cstring>

namespace flib {

std::string padded(std::string_view text, std::size_t length) {
  std::string result(text.substr(0, std::min(length, text.size())));
  result.resize(length, ' ');
  return result;
}

std::string tidy(std::string_view text) {
  std::string result(text);
  for (char& c : result) {
    if (c == '\0' || c == '\t') c = ' ';
  }
  return result;
}

// "  ab " gives first = 3 and last = 4.
TextBounds textBounds(std::string_view text) {
  TextBounds bounds;
  std::size_t last = text.size();
  while (last > 0 && isBlankLike(text[last - 1])) --last;
  // Blank text returns the default bounds. Past this point a non-blank character exists, so the
  // forward scan needs no length test.
  if (last == 0) return bounds;
  std::size_t first = 0;
  while (isBlankLike(text[first])) ++first;
  bounds.first = static_cast<std::int32_t>(first + 1);
  bounds.last = static_cast<std::int32_t>(last);
  return bounds;
}

std::string_view trimmed(std::string_view text) {
  const TextBounds b = textBounds(text);
  if (b.empty()) return text.substr(0, 0);  // empty, but still pointing into the text
  return text.substr(static_cast<std::size_t>(b.first - 1), static_cast<std::size_t>(b.last - b.first + 1));
}

std::string_view trimmedRight(std::string_view text) {
  std::size_t n = text.size();
  while (n > 0 && isBlankLike(text[n - 1])) --n;
  return text.substr(0, n);
}

std::string_view withoutTrailingBlanks(std::string_view text) {
  std::size_t n = text.size();
  while (n > 0 && text[n - 1] == ' ') --n;
  return text.substr(0, n);
}

bool isBlankText(std::string_view text) { return textBounds(text).empty(); }

// "a" equals "a  ", but a trailing TAB makes a difference, as only spaces are ignored.
bool sameText(std::string_view a, std::string_view b) { return withoutTrailingBlanks(a) == withoutTrailingBlanks(b); }

// The length stays that of the input; from the first NUL on the result is blank, so 'a', NUL, 'b'
// becomes "a" and two spaces.
std::string bytesToText(std::span<const char> bytes) {
  std::string text(bytes.size(), ' ');
  for (std::size_t i = 0; i < bytes.size() && bytes[i] != '\0'; ++i) text[i] = bytes[i];
  return text;
}

void textToBytes(std::string_view text, std::int32_t size, char* buffer) {
  if (size < 1 || buffer == nullptr) return;
  // One byte is kept for the NUL: size 4 turns "abcdef" into "abc".
  const std::size_t count = std::min(static_cast<std::size_t>(size - 1), text.size());
  std::memcpy(buffer, text.data(), count);
  buffer[count] = '\0';
}

void assignField(std::span<char> field, std::string_view text) {
  const std::size_t n = std::min(field.size(), text.size());
  // An empty view may hold no pointer at all, which memcpy must not be given.
  if (n > 0) std::memcpy(field.data(), text.data(), n);
  // Longer text is cut, shorter text is filled up with blanks; no NUL is added.
  std::fill(field.begin() + static_cast<std::ptrdiff_t>(n), field.end(), ' ');
}

}  // namespace flib
