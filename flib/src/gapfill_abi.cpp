// Library edge of the grid gap fillers and the smoother.
#include "flib/gapfill_abi.h"

#include <span>

#include "flib/gapfill.h"

namespace {

flib::GridShape shapeOf(const std::int32_t* i1, const std::int32_t* i2, const std::int32_t* j1,
                        const std::int32_t* j2) {
  // Both bounds are inclusive, so 2 to 5 gives 4 cells. Reversed bounds leave here, before a
  // negative difference could be cast to a huge std::size_t.
  if (*i2 < *i1 || *j2 < *j1) return {};
  return {static_cast<std::size_t>(*i2 - *i1 + 1), static_cast<std::size_t>(*j2 - *j1 + 1)};
}

}  // namespace

extern "C" {

void FILLGAPR(const std::int32_t* i1, const std::int32_t* i2, const std::int32_t* j1, const std::int32_t* j2,
              float* grid, const float* missingBound) {
  const auto s = shapeOf(i1, i2, j1, j2);
  // Scalars arrive by pointer and are read without a null check. The grid must hold ni * nj
  // contiguous values, because the span's length is computed from the bounds and not measured.
  flib::fillGridGaps(s, std::span<float>(grid, s.ni * s.nj), *missingBound);
}

void FILLGAPD(const std::int32_t* i1, const std::int32_t* i2, const std::int32_t* j1, const std::int32_t* j2,
              double* grid, const double* missingBound) {
  const auto s = shapeOf(i1, i2, j1, j2);
  flib::fillGridGaps(s, std::span<double>(grid, s.ni * s.nj), *missingBound);
}

void SMOOTHD(const std::int32_t* i1, const std::int32_t* i2, const std::int32_t* j1, const std::int32_t* j2,
             double* grid, const double* ownWeight, const double* missingBound) {
  const auto s = shapeOf(i1, i2, j1, j2);
  // The grid is both input and output; an ownWeight of 1 or more leaves it unchanged.
  flib::smoothGrid(s, std::span<double>(grid, s.ni * s.nj), *ownWeight, *missingBound);
}

}  // extern "C"
