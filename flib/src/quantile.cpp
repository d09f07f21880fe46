/*
 * Picks quantiles from an ascending sample, with or without weights, and computes the distribution
 * of a count of successes. A quantile here is an element of the sample, never a value in between:
 * the first one whose cumulative share exceeds p, or the last when none does. The single forms
 * look up one p, while the list forms walk sample and probabilities together and therefore need
 * both in ascending order. The input is checked before any output is written.
 */
#include "flib/quantile.h"

#include <algorithm>
#include <cstddef>

namespace flib {
namespace {

QuantileStatus checkSample(std::span<const float> sorted) {
  if (sorted.empty()) return QuantileStatus::EmptySample;
  // Equal neighbours are allowed; only a real descent is refused.
  for (std::size_t i = 1; i < sorted.size(); ++i) {
    if (sorted[i] < sorted[i - 1]) return QuantileStatus::SampleNotAscending;
  }
  return QuantileStatus::Done;
}

QuantileStatus checkList(std::span<const float> sorted, std::span<const float> probabilities) {
  const QuantileStatus sample = checkSample(sorted);
  if (sample != QuantileStatus::Done) return sample;
  for (std::size_t i = 1; i < probabilities.size(); ++i) {
    if (probabilities[i] < probabilities[i - 1]) return QuantileStatus::ProbabilityOutOfRange;
  }
  // Once the list is known to ascend, its two ends bound all the values between them.
  if (!probabilities.empty() && (probabilities.front() < 0.0f || probabilities.back() > 1.0f)) {
    return QuantileStatus::ListOutOfRange;
  }
  return QuantileStatus::Done;
}

float totalWeight(std::span<const float> weights) {
  float total = 0.0f;
  for (float w : weights) total += w;
  return total;
}

}  // namespace

QuantileResult quantile(float p, std::span<const float> sorted) {
  QuantileResult result;
  result.status = checkSample(sorted);
  if (result.status != QuantileStatus::Done) return result;
  if (!(p >= 0.0f && p <= 1.0f)) return {QuantileStatus::ProbabilityOutOfRange, 0.0f};  // NaN included
  const auto n = static_cast<std::int32_t>(sorted.size());
  const float product = p * static_cast<float>(n);  // single precision, as the percentiles rely on
  std::int32_t k = static_cast<std::int32_t>(product);
  // p = 1 gives k = n, one past the end. Otherwise the fraction is cut off: n = 4 and p = 0.5 give
  // k = 2, the third value.
  if (k >= n) k = n - 1;
  result.value = sorted[static_cast<std::size_t>(k)];
  return result;
}

QuantileResult weightedQuantile(float p, std::span<const float> sorted, std::span<const float> weights) {
  QuantileResult result;
  result.status = checkSample(sorted);
  if (result.status != QuantileStatus::Done) return result;
  if (!(p >= 0.0f && p <= 1.0f)) return {QuantileStatus::ProbabilityOutOfRange, 0.0f};
  // weights must be at least as long as the sample; extra weights are ignored.
  const float target = totalWeight(weights.first(sorted.size())) * p;
  float cumulative = 0.0f;
  for (std::size_t l = 0; l < sorted.size(); ++l) {
    cumulative += weights[l];
    // Strictly greater, to agree with the unweighted form: weights 1, 1, 2 and p = 0.5 give target
    // 2, sums 1, 2, 4, and so the third value.
    if (cumulative > target) {
      result.value = sorted[l];
      return result;
    }
  }
  // Reached for p = 1, where the sum equals the target but never exceeds it.
  result.value = sorted.back();
  return result;
}

QuantileStatus quantiles(std::span<const float> probabilities, std::span<const float> sorted, std::span<float> out) {
  const QuantileStatus status = checkList(sorted, probabilities);
  if (status != QuantileStatus::Done) return status;
  const float n = static_cast<float>(sorted.size());
  std::size_t i = 0;
  for (std::size_t l = 1; l <= sorted.size() && i < probabilities.size(); ++l) {
    // p * n < l first holds at l = trunc(p * n) + 1, so element l - 1 is the one quantile() picks.
    // i never moves back, which is why the probabilities must ascend; out needs one place for
    // each.
    while (i < probabilities.size() && probabilities[i] * n < static_cast<float>(l)) {
      out[i] = sorted[l - 1];
      ++i;
    }
  }
  for (; i < probabilities.size(); ++i) out[i] = sorted.back();
  return QuantileStatus::Done;
}

QuantileStatus weightedQuantiles(std::span<const float> probabilities, std::span<const float> sorted,
                                 std::span<const float> weights, std::span<float> out) {
  const QuantileStatus status = checkList(sorted, probabilities);
  if (status != QuantileStatus::Done) return status;
  const float total = totalWeight(weights.first(sorted.size()));
  float cumulative = 0.0f;
  std::size_t i = 0;
  for (std::size_t l = 0; l < sorted.size() && i < probabilities.size(); ++l) {
    cumulative += weights[l];
    // An element may serve several probabilities, hence a loop; one of weight 0 serves none, as it
    // does not raise the sum.
    while (i < probabilities.size() && total * probabilities[i] < cumulative) {
      out[i] = sorted[l];
      ++i;
    }
  }
  for (; i < probabilities.size(); ++i) out[i] = sorted.back();
  return QuantileStatus::Done;
}

// Entry k of the n + 1 results is the probability of exactly k successes in n independent trials
// with their own chances p. Trials are added one at a time, so the work grows with the square of
// n.
std::vector<double> poissonBinomial(std::span<const double> p) {
  const std::size_t n = p.size();
  std::vector<double> prob(n + 1, 0.0);
  prob[0] = 1.0;
  // With no trials, zero successes are certain; returning here also keeps p[0] from being read.
  if (n == 0) return prob;
  prob[0] = 1.0 - p[0];
  prob[1] = p[0];
  std::vector<double> previous(n);
  for (std::size_t i = 2; i <= n; ++i) {
    // The old row is copied because prob[k] needs the old entry k - 1, which the loop has just
    // overwritten.
    std::copy(prob.begin(), prob.begin() + static_cast<std::ptrdiff_t>(i), previous.begin());
    const double pi = p[i - 1];
    const double q = 1.0 - pi;
    prob[0] = previous[0] * q;
    // k successes come from k before and a failure now, or k - 1 before and a success now: chances
    // 0.5 and 0.5 turn {0.5, 0.5} into {0.25, 0.5, 0.25}.
    for (std::size_t k = 1; k < i; ++k) prob[k] = previous[k] * q + previous[k - 1] * pi;
    prob[i] = previous[i - 1] * pi;
  }
  return prob;
}

}  // namespace flib
