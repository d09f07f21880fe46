#pragma once
// Library edge of the case, quote, search and replacement routines. Texts travel
// as pointer followed by declared length (by value); results of a text's length
// are written into `result`. A character vector: pointer then element length.
#include <cstdint>

extern "C" {
void LOW2UPP(const char* text, std::int32_t textLength, char* result);
void UPP2LOW(const char* text, std::int32_t textLength, char* result);
void UNQUOTE(const char* text, std::int32_t textLength, char* result);
std::int32_t CHCOUNT(const std::int32_t* mode, const char* ch, std::int32_t chLength, const char* text,
                     std::int32_t textLength);
void CHPOS(const std::int32_t* mode, const char* ch, std::int32_t chLength, const char* text,
           std::int32_t textLength, std::int32_t* n, std::int32_t* positions);
std::int32_t CHNTH(const std::int32_t* mode, const std::int32_t* k, const char* ch, std::int32_t chLength,
                   const char* text, std::int32_t textLength);
// text is changed in place and keeps its declared length.
void CREPLACE(const char* oldText, std::int32_t oldLength, const char* newText, std::int32_t newLength,
              char* text, std::int32_t textLength);
// vec: at least 9 elements of elementLength characters.
void CVARSUB(const char* vec, std::int32_t elementLength, char* text, std::int32_t textLength);
}
