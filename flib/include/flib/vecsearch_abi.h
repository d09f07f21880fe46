/*
 * Declares the C-linkage edge of the vector searches, index arithmetic, shuffles and colour codes.
 * Every scalar argument arrives by pointer, and a vector is a bare pointer whose element count or
 * index range stands in separate arguments. No output array comes with a capacity, so the caller
 * must size each one for the largest result.
 */
#pragma once
// Library edge of the vector searches: 1-based positions, 0 = not found;
// found flags are returned as bool.
#include <cstdint>

extern "C" {
bool FINDINT(const std::int32_t* first, const std::int32_t* last, const std::int32_t* vec,
                     const std::int32_t* value, std::int32_t* pos);
bool FINDINT2(const std::int32_t* n, const std::int32_t* vec1, const std::int32_t* vec2,
                      const std::int32_t* value1, const std::int32_t* value2, std::int32_t* pos);
// As many as n elements can match, so positions needs room for n entries.
bool FINDINTS(const std::int32_t* n, const std::int32_t* vec, const std::int32_t* value,
                      std::int32_t* count, std::int32_t* positions);
bool FINDREAL(const std::int32_t* n, const float* vec, const float* value, std::int32_t* pos);
bool FINDREA2(const std::int32_t* n, const float* vec1, const float* vec2, const float* value1,
                      const float* value2, std::int32_t* pos);
bool FINDREAS(const std::int32_t* n, const float* vec, const float* value, std::int32_t* count,
                      std::int32_t* positions);
std::int32_t VLOCATE(const float* value, const std::int32_t* n, const float* vec);
// `vec` starts at index `firstIndex`; start and end are indices of that numbering.
std::int32_t NEARIDX(const std::int32_t* firstIndex, const std::int32_t* start, const std::int32_t* end,
                     const float* vec, const float* value);
// n is writable, unlike the counts of the searches. By dropAbove's rule, limit 5 turns 7, 3, 9, 5
// into 3, 5, 0, 0 with 2 removed.
std::int32_t IVECDROP(const std::int32_t* limit, std::int32_t* n, std::int32_t* vec);
void IND2SUB(const std::int32_t* linear, const std::int32_t* n, const std::int32_t* extents,
             std::int32_t* subscripts);
std::int32_t SUB2IND(const std::int32_t* n, const std::int32_t* subscripts, const std::int32_t* extents);
void SHUFFLI(const std::int32_t* n, std::int32_t* vec);
void SHUFFLR(const std::int32_t* n, float* vec);
// rgb takes three values: code 305 gives 153, 0, 255.
void CODE2RGB(const std::int32_t* code, std::int32_t* rgb);
}
