#pragma once
// Library edge of the text-vector routines. A character vector travels as its
// pointer followed by its element length (by value), elements one after the
// other; a text as pointer followed by its length. Positions count from 1.
// Elements freed by a removal are blanked.
#include <cstdint>

extern "C" {
bool FINDSTR(const std::int32_t* n, const char* vec, std::int32_t elementLength, const char* text,
             std::int32_t textLength, std::int32_t* pos);
// vec must have room for n + m elements.
void CVECADD(std::int32_t* n, char* vec, std::int32_t elementLength, const std::int32_t* m, const char* vec2,
             std::int32_t elementLength2);
std::int32_t CVECDUP(const std::int32_t* n, const char* vec, std::int32_t elementLength);
void CVECUNIQ(std::int32_t* n, char* vec, std::int32_t elementLength);
void CVECDEL(const std::int32_t* l, std::int32_t* n, char* vec, std::int32_t elementLength, const std::int32_t* m,
             const char* vec2, std::int32_t elementLength2);
bool CVDISJ(const std::int32_t* na, const char* veca, std::int32_t elementLengthA, const std::int32_t* nb,
            const char* vecb, std::int32_t elementLengthB);
// Counts elements up to the first blank one; `capacity` (may be null) bounds
// the number of elements read when the caller knows the vector's size.
std::int32_t NCVEC(const char* vec, std::int32_t elementLength, const std::int32_t* capacity = nullptr);
}
