/*
 * Turns abiotic values into occurrence probabilities by a logistic regression per species. A value
 * is first put on a log scale where its variable needs it, then standardised with the mean and
 * standard deviation; the terms of all variables and the constant add up to a logit, which becomes
 * a probability. Standardising exists in double and in single precision, and the two can differ in
 * the last digits.
 */
#include "nimbra/probability.h"

#include <algorithm>
#include <cmath>

namespace nimbra {

SpeciesCoefficients coefficientsOf(const kvabi::SpeciesRecord& s) {
  SpeciesCoefficients c;
  c.constant = s.Con;
  // Both lists must keep the order of Variable, which indexes the values everywhere else here.
  c.linear = {s.LinpH, s.LinCN, s.LinNdep, s.eLinP, s.eLinT};
  c.quadratic = {s.QadpH, s.QadCN, s.QadNdep, s.QadP, s.QadT};
  return c;
}

float transformed(Variable v, float value) {
  switch (v) {
    case kCN:
    case kNDep:
      return std::log(value);
    case kPrecip:
      // The added 1 lets a precipitation of 0 give log(1) = 0; the logarithms above have no such
      // shift and need values above 0.
      return std::log(value + 1.0f);
    default:
      return value;
  }
}

double standardised(Variable v, float value, const kvabi::ScalingRecord& scaling) {
  // Only the subtraction and division are in double; the logarithm is still a single precision
  // one. A pH of 6 with mean 5 and deviation 2 gives 0.5.
  return (static_cast<double>(transformed(v, value)) - scaling.mean[v]) / scaling.stdDev[v];
}

float standardisedSingle(Variable v, float value, const kvabi::ScalingRecord& scaling) {
  return (transformed(v, value) - scaling.mean[v]) / scaling.stdDev[v];
}

double logistic(double logit) {
  // The floor bounds the exponent, so that exp cannot overflow for a very negative logit.
  if (!(logit > kLogitFloor)) logit = kLogitFloor;  // also catches NaN
  return 1.0 / (1.0 + std::exp(-logit));
}

namespace {

using StandardisedValues = std::array<double, kVariables>;

StandardisedValues standardisedValues(const AbioticValues& values, const kvabi::ScalingRecord& scaling) {
  StandardisedValues z{};
  for (int i = 0; i < kVariables; ++i) z[i] = standardised(static_cast<Variable>(i), values[i], scaling);
  return z;
}

double probabilityAt(const StandardisedValues& z, const SpeciesCoefficients& c) {
  double logit = c.constant;
  for (int i = 0; i < kVariables; ++i) logit += logitTerm(c, static_cast<Variable>(i), z[i]);
  return logistic(logit);
}

}  // namespace

double speciesProbability(const AbioticValues& values, const kvabi::ScalingRecord& scaling,
                          const SpeciesCoefficients& c) {
  return probabilityAt(standardisedValues(values, scaling), c);
}

AbioticValues abioStand(const AbioticValues& values, const kvabi::ScalingRecord& scaling) {
  AbioticValues z{};
  for (int i = 0; i < kVariables; ++i) z[i] = standardisedSingle(static_cast<Variable>(i), values[i], scaling);
  return z;
}

// Undoes abioStand in reverse order: scale and mean first, then exp, and for precipitation the 1
// taken off again.
AbioticValues abioUnstand(const AbioticValues& z, const kvabi::ScalingRecord& s) {
  auto raw = [&](int i) { return z[i] * s.stdDev[i] + s.mean[i]; };
  return {raw(kPH), std::exp(raw(kCN)), std::exp(raw(kNDep)), std::exp(raw(kPrecip)) - 1.0f, raw(kTemp)};
}

double occurrenceProbabilities(std::span<const kvabi::SpeciesRecord> species, const AbioticValues& values,
                               double minProbability, const kvabi::ScalingRecord& scaling,
                               std::span<double> probabilities) {
  // The values are the same for every species: their logarithms are taken once.
  const StandardisedValues z = standardisedValues(values, scaling);
  double sum = 0.0;
  for (std::size_t j = 0; j < species.size(); ++j) {
    double p = probabilityAt(z, coefficientsOf(species[j]));
    // A probability equal to the minimum is kept. With a minimum of 0.1, the values 0.05, 0.1 and
    // 0.3 are stored as 0, 0.1 and 0.3, and the sum is 0.4.
    if (p < minProbability) p = 0.0;
    probabilities[j] = p;
    sum += p;
  }
  return sum;
}

float clampToLimits(Variable v, float value, const kvabi::LimitsRecord& limits) {
  const auto& r = limits.range[v];
  // A NaN passes through unchanged, and if lower exceeds upper the result is upper.
  return std::min(std::max(value, r.lower), r.upper);
}

}  // namespace nimbra
