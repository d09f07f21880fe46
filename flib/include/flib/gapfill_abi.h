#pragma once
// Library edge of the grid gap fillers and the smoother: grid of index ranges
// i1..i2 by j1..j2, first index fastest.
#include <cstdint>

extern "C" {
void FILLGAPR(const std::int32_t* i1, const std::int32_t* i2, const std::int32_t* j1, const std::int32_t* j2,
              float* grid, const float* missingBound);
void FILLGAPD(const std::int32_t* i1, const std::int32_t* i2, const std::int32_t* j1, const std::int32_t* j2,
              double* grid, const double* missingBound);
void SMOOTHD(const std::int32_t* i1, const std::int32_t* i2, const std::int32_t* j1, const std::int32_t* j2,
             double* grid, const double* ownWeight, const double* missingBound);
}
