#pragma once
// Library edge of the item routines. All arguments by pointer; a text travels
// as its pointer followed by its declared length (by value); a character vector
// as its pointer followed by its element length, elements stored one after the
// other. Optional trailing arguments may be null (an absent separator set is
// a null pointer). Positions count from 1.
#include <cstdint>

extern "C" {
std::int32_t NITEMS(const char* text, std::int32_t textLength);
void GAPPOS(const std::int32_t* n, const char* text, std::int32_t textLength, std::int32_t* first,
            std::int32_t* last);
// result has the line's length.
void DELIMIT(char* result, const char* separator, std::int32_t separatorLength, const char* line,
             std::int32_t lineLength, std::int32_t* count = nullptr);
void CVSPLIT(const char* text, std::int32_t textLength, const std::int32_t* nmax, char* vec,
             std::int32_t elementLength, std::int32_t* n, const char* quote, std::int32_t quoteLength,
             const char* separators = nullptr, std::int32_t separatorsLength = 0);
std::int32_t ITEMPOS(const char* line, std::int32_t lineLength, const char* item, std::int32_t itemLength,
                     const char* quote, std::int32_t quoteLength, const char* separators = nullptr,
                     std::int32_t separatorsLength = 0);
std::int32_t ITEMNUM(const char* text, std::int32_t textLength, const char* item, std::int32_t itemLength,
                     const char* separators = nullptr, std::int32_t separatorsLength = 0);
// lines: nmax elements of elementLength characters.
void SEPSPLIT(const char* line, std::int32_t lineLength, const char* separator, std::int32_t separatorLength,
              const std::int32_t* nmax, char* lines, std::int32_t elementLength);
void SELITEMS(const char* text, std::int32_t textLength, const std::int32_t* n, std::int32_t* flags,
              std::int32_t* count, std::int32_t* error);
bool ONLYCH(const char* line, std::int32_t lineLength, const char* ch, std::int32_t chLength);
}
