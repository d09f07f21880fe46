#pragma once
// Quantiles of ascending samples, with and without weights, for one
// probability or an ascending list of them; and the distribution of the number
// of successes among independent trials (Poisson binomial).
#include <cstdint>
#include <span>
#include <vector>

namespace flib {

// Outcome of a quantile routine; the numbers are those the library edge reports.
enum class QuantileStatus : std::int32_t {
  Done = 0,
  EmptySample = 1,
  SampleNotAscending = 2,
  ProbabilityOutOfRange = 3,  // single probability outside 0..1, or list not ascending
  ListOutOfRange = 4,         // list: first below 0 or last above 1
};

struct QuantileResult {
  QuantileStatus status = QuantileStatus::Done;
  float value = 0.0f;  // meaningful only when status is Done
};

// Element int(p * n) of the sorted sample (p * n in single precision), the
// largest element for p = 1.
QuantileResult quantile(float p, std::span<const float> sorted);
// First element at which the running weight exceeds p times the total weight.
QuantileResult weightedQuantile(float p, std::span<const float> sorted, std::span<const float> weights);

// For an ascending list of probabilities; `out` must hold one value per
// probability and is written only when the status is Done.
QuantileStatus quantiles(std::span<const float> probabilities, std::span<const float> sorted, std::span<float> out);
QuantileStatus weightedQuantiles(std::span<const float> probabilities, std::span<const float> sorted,
                                 std::span<const float> weights, std::span<float> out);

// probability[k] of exactly k successes, k = 0..n, among trials with the
// success probabilities given.
std::vector<double> poissonBinomial(std::span<const double> successProbabilities);

}  // namespace flib
