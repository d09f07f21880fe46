#pragma once
// Decimal exponents and tidy axis ranges, in single precision.
#include <cstdint>

namespace flib {

// Marks the decimal exponent of 0.
inline constexpr std::int32_t kExponentOfZero = -999;

// floor(log10(|x|)) found by repeated scaling in single precision; values a
// little below a power of ten (within 1e-6 relative) count as that power.
// 0 gives kExponentOfZero; NaN and infinities give 0.
std::int32_t decimalExponent(float x);

struct ValueRange {
  float lo = 0.0f;
  float hi = 0.0f;
};

// Widens [xmin, xmax] to tidy bounds: each bound rounded outward to a whole
// multiple of its own power of ten, zero brought in when the range is far from
// it. An empty or reversed range comes back unchanged.
ValueRange niceRange(float xmin, float xmax);

// Nearest whole number, halves away from zero, in single precision.
float roundHalfAway(float x);

}  // namespace flib
