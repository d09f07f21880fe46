#pragma once
// Library edge of the text-buffer routines. All arguments by pointer; a text
// travels as its pointer followed by its declared length (by value); text
// results are written into a caller's buffer of the stated length.
#include <cstdint>

extern "C" {
// Byte vector of n bytes -> text of length n (bytes before the first NUL, rest blank).
void BYTE2STR(const char* bytes, const std::int32_t* n, char* text);
// Text -> NUL-terminated buffer: min(size - 1, length) characters, then NUL.
void STR2BYTE(const char* text, std::int32_t textLength, const std::int32_t* size, char* buffer);
// result (same length as text) = text with NUL and TAB turned into blanks.
void TIDY(const char* text, std::int32_t textLength, char* result);
// First and last position (1-based) of a character that is not blank, NUL or TAB; 0, 0 for none.
void STRLIM(const char* text, std::int32_t textLength, std::int32_t* first, std::int32_t* last);
}
