#pragma once
// Fixed-length, blank-padded texts. Inside the library a text is a std::string
// whose size is its declared length; blank, NUL and TAB count as blank for
// trimming. Two texts are equal when they differ only in trailing blanks.
// Positions in this header count from 1 and 0 means none, as in the files and
// messages the library deals with.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace flib {

// Blank, NUL and TAB.
constexpr bool isBlankLike(char c) { return c == ' ' || c == '\0' || c == '\t'; }

// Text of declared length `length`: `text` cut or padded with blanks.
std::string padded(std::string_view text, std::size_t length);

// Copy of `text` with every NUL and TAB turned into a blank.
std::string tidy(std::string_view text);

// First and last position (1-based) of characters that are not blank-like;
// both 0 for a text without any.
struct TextBounds {
  std::int32_t first = 0;
  std::int32_t last = 0;
  bool empty() const { return last == 0; }
};
TextBounds textBounds(std::string_view text);

// The text from its first to its last character that is not blank-like.
std::string_view trimmed(std::string_view text);
// The text without trailing blank-like characters.
std::string_view trimmedRight(std::string_view text);
// The text without trailing blanks (only code 32; NUL and TAB stay).
std::string_view withoutTrailingBlanks(std::string_view text);
// True when the text holds only blank-like characters (or nothing).
bool isBlankText(std::string_view text);
// Equal apart from trailing blanks (case-sensitive, byte by byte).
bool sameText(std::string_view a, std::string_view b);

// Byte buffer (NUL-terminated, `n` bytes) to a text of length n: the bytes
// before the first NUL, the rest blank.
std::string bytesToText(std::span<const char> bytes);
// Copies min(size - 1, text length) characters (trailing blanks included) into
// `buffer` and a NUL after them. A size below 1 writes nothing.
void textToBytes(std::string_view text, std::int32_t size, char* buffer);

// Writes `text` into a caller's fixed field: cut at its end, blank-padded.
void assignField(std::span<char> field, std::string_view text);
// The field as a text of its declared length.
inline std::string fieldText(std::span<const char> field) { return std::string(field.data(), field.size()); }

}  // namespace flib
