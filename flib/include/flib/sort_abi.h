#pragma once
// Library edge of the sorting routines: 1-based positions, all arguments by
// pointer. A text travels as its pointer followed by its length. Optional
// trailing arguments may be null; an absent companion is neither read nor written.
// The index sorts take an optional 128-byte message buffer: the only failure
// (stack of pending ranges too small) is written there as an 'x' message;
// success blanks it.
#include <cstdint>

extern "C" {
void INDEXD(const std::int32_t* n, const double* data, std::int32_t* index, char* errmsg = nullptr);
void INDEXI(const std::int32_t* n, const std::int32_t* data, std::int32_t* index, char* errmsg = nullptr);
void INDEXR(const std::int32_t* n, const float* data, std::int32_t* index, char* errmsg = nullptr);
// k key characters; `texts` holds n elements of `elementLength` characters.
void INDEXC(const std::int32_t* k, const std::int32_t* n, const char* texts, const std::int32_t* elementLength,
            std::int32_t* index, char* errmsg = nullptr);
void SORT3R(const std::int32_t* n, float* a, float* b = nullptr, float* c = nullptr);
void SORT3I(const std::int32_t* n, std::int32_t* a, std::int32_t* b = nullptr, std::int32_t* c = nullptr);
void SORT3D(const std::int32_t* n, double* a, double* b = nullptr, double* c = nullptr);
void RANKTAB(const std::int32_t* n, const std::int32_t* index, std::int32_t* rank);
std::int32_t IVECDUP(const std::int32_t* n, const std::int32_t* values, const std::int32_t* defaultValue);
}
