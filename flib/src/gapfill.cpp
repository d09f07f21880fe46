/*
 * Fills missing cells of a two-dimensional grid from their neighbours, and smooths the cells that
 * hold values. Both jobs mark the valid cells first, then let neighbourSums collect a weighted sum
 * and its weight for one cell at a time, and write the result back in place. Cells lie with i
 * varying fastest, and a value counts as valid when it is strictly above missingBound.
 */
#include "flib/gapfill.h"

#include <array>
#include <utility>
#include <vector>

namespace flib {
namespace {

struct Neighbour {
  int di;
  int dj;
  bool diagonal;
};

// Walking round a cell from the one before it in both indices.
constexpr std::array<Neighbour, 8> kNeighbours = {{
    {-1, -1, true}, {0, -1, false}, {1, -1, true}, {1, 0, false},
    {1, 1, true},   {0, 1, false},  {-1, 1, true}, {-1, 0, false},
}};

template <class T>
constexpr T weightOf(const Neighbour& n) {
  // A diagonal neighbour counts for less: a side value 4 and a diagonal value 8 average to about
  // 9.657 / 1.707 = 5.66.
  return n.diagonal ? static_cast<T>(0.7071068) : static_cast<T>(1);
}

// Weighted sum and weight sum of the marked neighbours of (i, j) in `values`.
template <class T>
std::pair<T, T> neighbourSums(GridShape s, std::span<const T> values, const std::vector<bool>& marked, std::size_t i,
                              std::size_t j) {
  T sum = 0;
  T weights = 0;
  for (const Neighbour& n : kNeighbours) {
    // Signed arithmetic lets an index step to -1 and be rejected below; in std::size_t it would
    // wrap round.
    const long ni = static_cast<long>(i) + n.di;
    const long nj = static_cast<long>(j) + n.dj;
    if (ni < 0 || nj < 0 || ni >= static_cast<long>(s.ni) || nj >= static_cast<long>(s.nj)) continue;
    const std::size_t at = static_cast<std::size_t>(ni) + s.ni * static_cast<std::size_t>(nj);
    if (!marked[at]) continue;
    const T w = weightOf<T>(n);
    sum += w * values[at];
    weights += w;
  }
  return {sum, weights};
}

template <class T>
void fillGridGapsImpl(GridShape s, std::span<T> grid, T missingBound) {
  const std::size_t cells = s.ni * s.nj;
  if (grid.size() < cells) return;
  std::vector<bool> original(cells);
  // The marks are fixed before anything is filled, so a filled cell never feeds another and the
  // scan order does not matter. NaN compares false and so counts as a gap.
  for (std::size_t c = 0; c < cells; ++c) original[c] = grid[c] > missingBound;
  for (std::size_t j = 0; j < s.nj; ++j) {
    for (std::size_t i = 0; i < s.ni; ++i) {
      const std::size_t at = i + s.ni * j;
      if (original[at]) continue;
      const auto [sum, weights] = neighbourSums<T>(s, grid, original, i, j);
      // A gap with no valid neighbour keeps its old value, so the middle of a wide hole stays
      // missing after one call.
      if (weights > 0) grid[at] = sum / weights;
    }
  }
}

}  // namespace

void fillGridGaps(GridShape shape, std::span<float> grid, float missingBound) { fillGridGapsImpl(shape, grid, missingBound); }
void fillGridGaps(GridShape shape, std::span<double> grid, double missingBound) {
  fillGridGapsImpl(shape, grid, missingBound);
}

void smoothGrid(GridShape s, std::span<double> grid, double ownWeight, double missingBound) {
  if (ownWeight >= 1.0) return;
  const std::size_t cells = s.ni * s.nj;
  if (grid.size() < cells) return;
  std::vector<bool> take(cells);
  for (std::size_t c = 0; c < cells; ++c) take[c] = grid[c] > missingBound;
  // Smoothing overwrites valid cells that later cells still need as neighbours, so every read goes
  // to this copy.
  const std::vector<double> before(grid.begin(), grid.begin() + static_cast<std::ptrdiff_t>(cells));
  for (std::size_t j = 0; j < s.nj; ++j) {
    for (std::size_t i = 0; i < s.ni; ++i) {
      const std::size_t at = i + s.ni * j;
      if (!take[at]) continue;
      const auto [sum, weights] = neighbourSums<double>(s, before, take, i, j);
      // With ownWeight 0.5, a cell of 10 whose neighbours average 6 becomes 8. A valid cell
      // without valid neighbours is left alone.
      if (weights > 0) grid[at] = ownWeight * before[at] + (1.0 - ownWeight) * (sum / weights);
    }
  }
}

}  // namespace flib
