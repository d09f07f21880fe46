// Library edge of the decimal exponent and nice-range routines.
#include "flib/nicerange_abi.h"

#include "flib/nicerange.h"

extern "C" {

std::int32_t DECEXP(const float* x) { return flib::decimalExponent(*x); }

void NICERANGE(const float* xmin, const float* xmax, float* lo, float* hi) {
  const auto range = flib::niceRange(*xmin, *xmax);
  *lo = range.lo;
  *hi = range.hi;
}

std::int32_t L2I(const std::int32_t* flag) { return *flag != 0 ? 1 : 0; }

}  // extern "C"
