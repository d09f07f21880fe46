#pragma once
// Library edge of the interpolation and plane-geometry routines. Tables with a
// lower bound `lo`: element i of a table is its (i - lo + 1)-th stored value,
// and only rows i1..i2 are used.
#include <cstdint>

extern "C" {
float TABINTP(const std::int32_t* lo, const std::int32_t* i1, const std::int32_t* i2, const float* xv,
              const float* fv, const float* x);
float TABINVINT(const std::int32_t* lo, const std::int32_t* i1, const std::int32_t* i2, const float* xv,
                const float* fv, const float* f);
float YEARINTP(const std::int32_t* n, const std::int32_t* iyv, const float* vec, const std::int32_t* year);
float RAMP(const float* x, const float* x1, const float* x2, const float* y1, const float* y2);
double CELLAREA(const double* lat, const double* dlon, const double* dlat);
void LINEFOOT(const float* x1, const float* y1, const float* x2, const float* y2, const float* px, const float* py,
              float* fx, float* fy);
void SEGNEAR(const float* px, const float* py, const float* x1, const float* y1, const float* x2, const float* y2,
             float* qx, float* qy);
float SEGDIST(const float* px, const float* py, const float* x1, const float* y1, const float* x2, const float* y2);
// intp receives the kept indices (in the numbering from lo), room for i2 - i1 + 1;
// error flag 1 when i1 < lo, else 0.
void POLYSIMP(const std::int32_t* lo, const std::int32_t* i1, const std::int32_t* i2, const float* xv,
              const float* yv, const float* tol, std::int32_t* nkeep, std::int32_t* intp, std::int32_t* error);
}
