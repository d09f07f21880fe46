#pragma once
// Gap filling and smoothing on a grid whose first index runs fastest. A cell
// is present when its value is greater than the missing bound. Neighbours are
// the eight surrounding cells inside the grid; diagonal ones weigh 0.7071068,
// edge ones 1 (in the grid's precision).
#include <cstddef>
#include <span>

namespace flib {

// Extents of a grid of ni x nj cells, cell (i, j) at i + ni * j (0-based).
struct GridShape {
  std::size_t ni = 0;
  std::size_t nj = 0;
};

// Every missing cell with present neighbours takes their weighted mean. Only
// cells present before the call feed the means, so a wide gap closes by its rim.
void fillGridGaps(GridShape shape, std::span<float> grid, float missingBound);
void fillGridGaps(GridShape shape, std::span<double> grid, double missingBound);

// Every present cell with present neighbours becomes ownWeight times itself
// plus (1 - ownWeight) times their weighted mean (all from the grid before the
// call); missing cells never change. ownWeight >= 1 leaves the grid as it is.
void smoothGrid(GridShape shape, std::span<double> grid, double ownWeight, double missingBound);

}  // namespace flib
