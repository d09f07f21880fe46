/*
 * Finds the highest probability a species can reach within the limits, with some variables held at
 * given values. The logit is a sum of one term per variable, so each free variable is scanned on
 * its own and the best terms are added, which avoids a search over all combinations. The setup
 * function decides which variables are held, and its result feeds the search.
 */
#include "nimbra/max_probability.h"

#include <cmath>

namespace nimbra {

namespace {

float singleTerm(const SpeciesCoefficients& c, Variable v, float z) {
  return static_cast<float>(logitTerm(c, v, static_cast<double>(z)));
}

}  // namespace

MaximumResult maximumProbability(const kvabi::ScalingRecord& scaling, const kvabi::LimitsRecord& limits,
                                 const kvabi::SpeciesRecord& species, const FixedFlags& fixed,
                                 const AbioticValues& values) {
  const SpeciesCoefficients c = coefficientsOf(species);
  MaximumResult result;
  result.values = values;
  std::array<float, kVariables> bestTerm{};
  for (int i = 0; i < kVariables; ++i) {
    const auto v = static_cast<Variable>(i);
    if (fixed[i]) {
      bestTerm[i] = singleTerm(c, v, standardisedSingle(v, values[i], scaling));
      continue;
    }
    const float lower = limits.range[i].lower;
    const float step = (limits.range[i].upper - lower) / static_cast<float>(kMaxSearchSteps);
    // If no term of the scan beats this start, as when all are NaN, the incoming value stays in
    // the result and the huge negative term drives the probability to 0.
    float best = -1.0e30f;
    for (int k = 0; k <= kMaxSearchSteps; ++k) {
      const float x = static_cast<float>(k) * step + lower;
      const float term = singleTerm(c, v, standardisedSingle(v, x, scaling));
      if (term > best) {  // ties keep the earlier point; NaN never wins
        best = term;
        result.values[i] = x;
      }
    }
    bestTerm[i] = best;
  }
  // The terms are added in single precision and in this order, and only the constant joins in
  // double; another order can change the last digits.
  float sum = bestTerm[0];
  for (int i = 1; i < kVariables; ++i) sum += bestTerm[i];
  sum = static_cast<float>(static_cast<double>(sum) + c.constant);
  result.probability = 1.0f / (1.0f + std::exp(-sum));
  return result;
}

MaximumSetup maximumSetup(int maximumMode, float cnRatio, float precipitation, float temperature, bool clamp,
                          const kvabi::LimitsRecord& limits) {
  MaximumSetup s;
  // With clamp on, a held value of 40 under an upper limit of 30 is stored as 30.
  auto hold = [&](Variable v, float value) {
    s.fixed[v] = true;
    s.values[v] = clamp ? clampToLimits(v, value, limits) : value;
  };
  // Mode 0 holds three variables, mode 1 leaves kCN free as well, and another mode holds none, so
  // that all are searched.
  if (maximumMode == 0 || maximumMode == 1) {
    if (maximumMode == 0) hold(kCN, cnRatio);
    hold(kPrecip, precipitation);
    hold(kTemp, temperature);
  }
  return s;
}

}  // namespace nimbra
