#pragma once
// Case conversion of the 26 ASCII letters, removal of one pair of enclosing
// quotes, counting and locating a character (optionally outside single-quoted
// stretches), replacement of every occurrence of a text, and $1..$9 placeholders.
// Texts follow text.h; positions count from 1.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace flib {

std::string toUpperAscii(std::string_view text);
std::string toLowerAscii(std::string_view text);

// Without one pair of equal quotes (both " or both ') at the text's first and
// last character; the content moves into the opening quote's place. Same length.
std::string unquote(std::string_view text);

// Modes of the character search: every occurrence, or only those outside single quotes.
enum class CharMode : std::int32_t { All = 1, OutsideQuotes = 2 };

// Positions (1-based) of the counted occurrences of `ch`; `mode` other than
// 1 or 2 counts nothing.
std::vector<std::int32_t> charPositions(std::int32_t mode, char ch, std::string_view text);

// Replaces every occurrence of `oldText` (its full length) in `text` by
// `newText`, left to right, resuming after each insertion. `text` keeps its
// declared length (its size): what is pushed past the end is lost.
void replaceAll(std::string_view oldText, std::string_view newText, std::string& text);

// Replaces $1..$9 (in this order) by values[i] without trailing blanks.
void substitutePlaceholders(std::span<const std::string> values, std::string& text);

}  // namespace flib
