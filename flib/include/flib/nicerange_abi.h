#pragma once
// Library edge of the decimal exponent and nice-range routines.
#include <cstdint>

extern "C" {
std::int32_t DECEXP(const float* x);
void NICERANGE(const float* xmin, const float* xmax, float* lo, float* hi);
// 1 for a true (non-zero) logical, else 0.
std::int32_t L2I(const std::int32_t* flag);
}
