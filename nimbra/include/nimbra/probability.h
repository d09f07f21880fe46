#pragma once
// The logistic occurrence model of one plant species: five abiotic variables,
// transformed and standardised, one linear and one quadratic term each.
//
//   z_i   = (t_i(x_i) - mean_i) / sd_i   with t = pH, ln C/N, ln Ndep, ln(P + 1), T
//   logit = Con + sum_i (Qad_i * z_i + Lin_i) * z_i
//   p     = 1 / (1 + exp(-logit))
//
// The logarithms are taken in single precision, as the regression was made.
#include <array>
#include <cstdint>
#include <span>

#include "kvabi/nimbra.h"

namespace nimbra {

// Index of each abiotic variable in every record and flag vector.
enum Variable : int { kPH = 0, kCN = 1, kNDep = 2, kPrecip = 3, kTemp = 4 };
constexpr int kVariables = kvabi::kNimbraVariables;

// Values in the variables' own units, model order.
using AbioticValues = std::array<float, kVariables>;

// A logit at or below this (or not a number) is taken as this: exp(700) stays finite.
constexpr double kLogitFloor = -700.0;

struct SpeciesCoefficients {
  double constant = 0.0;
  std::array<double, kVariables> linear{};
  std::array<double, kVariables> quadratic{};
};

// SPECIESCOEF: the constant and the five linear and quadratic coefficients.
SpeciesCoefficients coefficientsOf(const kvabi::SpeciesRecord& species);

// Transformation applied before standardisation, single precision.
float transformed(Variable v, float value);
// (transformed(value) - mean) / sd, formed in double from single-precision parts.
double standardised(Variable v, float value, const kvabi::ScalingRecord& scaling);
// The same, all in single precision (grids and the maximum search work this way).
float standardisedSingle(Variable v, float value, const kvabi::ScalingRecord& scaling);

// One term of the logit: (Qad * z + Lin) * z.
inline double logitTerm(const SpeciesCoefficients& c, Variable v, double z) {
  return (c.quadratic[v] * z + c.linear[v]) * z;
}

// 1 / (1 + exp(-logit)) with the logit floored at kLogitFloor (NaN too).
double logistic(double logit);

// SPECIESPROB: occurrence probability of one species at the given values.
double speciesProbability(const AbioticValues& values, const kvabi::ScalingRecord& scaling,
                          const SpeciesCoefficients& coefficients);

// ABIOSTAND and ABIOUNSTAND: standardisation of the five values in single
// precision and its inverse.
AbioticValues abioStand(const AbioticValues& values, const kvabi::ScalingRecord& scaling);
AbioticValues abioUnstand(const AbioticValues& standardisedValues, const kvabi::ScalingRecord& scaling);

// NIMBRACOMP: probabilities of all species at one set of values; a probability below
// minProbability is stored as 0. Returns their sum. `probabilities` holds
// at least species.size() values; nothing is written for no species.
double occurrenceProbabilities(std::span<const kvabi::SpeciesRecord> species, const AbioticValues& values,
                               double minProbability, const kvabi::ScalingRecord& scaling,
                               std::span<double> probabilities);

// Value clamped into the variable's limits.
float clampToLimits(Variable v, float value, const kvabi::LimitsRecord& limits);

}  // namespace nimbra
