#pragma once
// Highest occurrence probability one species can reach when some variables are
// held at given values and the others range over their limits. The logit is a
// sum of one term per variable, so each free variable is maximised on its own
// grid of 101 points from its lower to its upper limit. Single precision
// throughout, as the habitat suitability has always been computed.
#include <array>

#include "nimbra/probability.h"

namespace nimbra {

constexpr int kMaxSearchSteps = 100;  // 101 grid points per variable

using FixedFlags = std::array<bool, kVariables>;

struct MaximumResult {
  double probability = 0.0;
  AbioticValues values{};  // fixed values as given, free ones at their best grid point
};

// MAXPROB2S
MaximumResult maximumProbability(const kvabi::ScalingRecord& scaling, const kvabi::LimitsRecord& limits,
                                 const kvabi::SpeciesRecord& species, const FixedFlags& fixed,
                                 const AbioticValues& values);

// Fixed flags and values for the maximum modes of the iso-probability routines:
// 0 over pH and N deposition (C/N, precipitation, temperature held),
// 1 over pH, C/N and N deposition (precipitation, temperature held),
// any other value over all five variables.
struct MaximumSetup {
  FixedFlags fixed{};
  AbioticValues values{};
};
MaximumSetup maximumSetup(int maximumMode, float cnRatio, float precipitation, float temperature, bool clamp,
                          const kvabi::LimitsRecord& limits);

}  // namespace nimbra
