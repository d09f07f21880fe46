#pragma once
// Library edge of the number-formatting routines. A text travels as its
// pointer followed by its declared length (by value); fixed-length results are
// written into the caller's buffer of that length (no NUL added).
#include <cstdint>

extern "C" {
// result: 16 characters.
void N_2_C(char* result, const float* value, const char* format, std::int32_t formatLength);
// result: 7 characters.
void GETFMT(char* result, const float* minimum, const float* maximum, const std::int32_t* intervals);
// backwards: 4-byte logical, non-zero = search the last '.'.
void LEADZERO(const float* value, char* text, std::int32_t textLength, const std::int32_t* backwards);
void INTVTXT(const std::int32_t* i, const std::int32_t* firstClass, const std::int32_t* lastClass,
             const char* format, std::int32_t formatLength, const std::int32_t* direction, const float* lower,
             const float* upper, char* legend, std::int32_t legendLength, std::int32_t* width);
void IVEC2TXT(const std::int32_t* n, const std::int32_t* values, char* line, std::int32_t lineLength);
std::int32_t NDIGITS(const std::int32_t* value);
}
