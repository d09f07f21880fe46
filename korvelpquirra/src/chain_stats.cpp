/*
 * Reduces a stored chain to covariances, correlations and percentiles of its parameters. The
 * burn-in rows are dropped, the remaining states are copied into a sample matrix for the kernel,
 * and each parameter's values are then sorted to read off its percentiles.
 */
#include "korvelpquirra/chain_stats.h"

#include <cmath>
#include <vector>

#include "flib/quantile.h"
#include "flib/sort.h"
#include "kvabi/message.h"

namespace quirra {

std::size_t burnInRows(float pBurnIn, std::size_t m) {
  // lround takes halves away from zero: 0.25 of 10 rows is 2.5 and drops 3. Rounding can also drop
  // everything, as 0.9 of 4 rows gives 4.
  return static_cast<std::size_t>(std::lround(pBurnIn * static_cast<float>(m)));
}

void chainStatistics(std::span<const float> chain, std::size_t m, std::span<CalParameter> parameters,
                     float pBurnIn, const MatrixView& correlation, const MatrixView& covariance) {
  // Written as a negation so that a NaN fraction is refused too.
  if (!(pBurnIn >= 0.0f && pBurnIn < 1.0f)) throw kvabi::Failure("pBurnIn must be: 0 <= pBurnIn < 1 !!");
  const std::size_t b = burnInRows(pBurnIn, m);
  const std::size_t k = m > b ? m - b : 0;
  const std::size_t n = parameters.size();
  if (k == 0) kvabi::fail("no state kept after the burn-in: no statistics; run more steps or lower the burn-in fraction");
  // Sample matrix: state j in column j, parameter i in row i.
  std::vector<float> samples(static_cast<std::size_t>(kMaxParameters) * k);
  const MatrixView x{samples, static_cast<std::size_t>(kMaxParameters)};
  for (std::size_t j = 0; j < k; ++j)
    for (std::size_t i = 0; i < n; ++i) x(i, j) = chain[(b + j) * kMaxParameters + i];
  if (k >= 2) {
    std::vector<float> means(kMaxParameters);
    // The kernel takes covariance before correlation, the reverse of this function's own
    // parameters; both have the same type, so a swap would compile.
    covarianceAndCorrelation(n, k, x, means, covariance, correlation);
  } else {
    // One state has no spread (the kernel would divide by k - 1 = 0).
    for (std::size_t i = 0; i < n; ++i)
      for (std::size_t j = 0; j < n; ++j) {
        covariance(i, j) = 0.0f;
        correlation(i, j) = i == j ? 1.0f : 0.0f;
      }
  }

  std::vector<float> work(k);
  for (std::size_t i = 0; i < n; ++i) {
    for (std::size_t j = 0; j < k; ++j) work[j] = x(i, j);
    flib::heapSort(std::span<float>(work));
    CalParameter& p = parameters[i];
    for (int j = 1; j <= 100; ++j) {
      const float prob = 0.01f * static_cast<float>(j);
      // Index 49 holds the quantile at 0.5, index 99 the one at 1.
      p.percentiles[static_cast<std::size_t>(j - 1)] = flib::quantile(prob, work).value;
    }
    p.keptStates = static_cast<std::int32_t>(k);
  }
}

}  // namespace quirra
