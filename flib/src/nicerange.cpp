#include "flib/nicerange.h"

#include <cmath>

namespace flib {

std::int32_t decimalExponent(float x) {
  if (x == 0.0f) return kExponentOfZero;
  float c = std::fabs(x);
  // An infinite value would scale for ever; like NaN it has no exponent to count.
  if (!std::isfinite(c)) return 0;
  std::int32_t count = 0;
  if (c >= 10.0f) {
    while (c >= 10.0f) {
      c *= 0.1f;
      ++count;
    }
    return count;
  }
  if (c >= 1.0f) return 0;
  while (c < 0.999999f) {
    c *= 10.0f;
    --count;
  }
  return count;
}

float roundHalfAway(float x) { return std::round(x); }

namespace {

// 10^e in single precision by repeated multiplication (the reciprocal for e < 0).
float powerOfTen(std::int32_t e) {
  float p = 1.0f;
  for (std::int32_t i = 0; i < (e < 0 ? -e : e); ++i) p *= 10.0f;
  // Below 1e-38 the reciprocal of an overflowed power would be 0 (and a range
  // bound NaN); the subnormal power itself is still representable.
  if (e < 0 && std::isinf(p)) return std::pow(10.0f, static_cast<float>(e));
  return e < 0 ? 1.0f / p : p;
}

}  // namespace

ValueRange niceRange(float xmin, float xmax) {
  ValueRange r{xmin, xmax};
  if (xmin >= xmax) return r;
  if (xmax != 0.0f) {
    const float b = powerOfTen(decimalExponent(xmax));
    r.hi = b * roundHalfAway(xmax / b + 0.499999f);
  } else {
    r.hi = 0.0f;
  }
  if (xmin != 0.0f) {
    const float c = powerOfTen(decimalExponent(xmin));
    r.lo = c * roundHalfAway(xmin / c - 0.499999f);
  } else {
    r.lo = 0.0f;
  }
  if (r.lo * r.hi > 0.0f && std::fabs(r.hi / r.lo) > 5.0f) {
    if (r.lo > 0.0f) {
      r.lo = 0.0f;
    } else {
      r.hi = 0.0f;
    }
  }
  if (r.lo < 0.0f && r.hi > 0.0f && -r.hi / r.lo > 10.0f) r.lo = -0.1f * r.hi;
  return r;
}

}  // namespace flib
