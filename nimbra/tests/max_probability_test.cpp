// MAXPROB2S against a brute-force search and its edge cases.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "kvabi/fixed_text.h"
#include "kvabi/nimbra.h"
#include "nimbra/max_probability.h"
#include "nimbra/species_file.h"

namespace {

const std::string kSmallFile = std::string(KV_TEST_DATA_DIR) + "/species_small.dat";

struct Max {
  double probability;
  std::array<float, 5> values;
};

Max maxprob(const kvabi::ScalingRecord& scaling, const kvabi::LimitsRecord& limits, const kvabi::SpeciesRecord& s,
            std::array<std::int32_t, 5> flags, std::array<float, 5> values) {
  Max m{-1.0, values};
  MAXPROB2S(&scaling, &limits, &s, flags.data(), m.values.data(), &m.probability);
  return m;
}

float gridValue(const kvabi::LimitsRecord& limits, int v, int k) {
  const float step = (limits.range[v].upper - limits.range[v].lower) / 100.0f;
  return static_cast<float>(k) * step + limits.range[v].lower;
}

TEST(MaxProb2s, EqualsABruteForceSearchOnTheSameGrid) {
  const nimbra::SpeciesFile file = nimbra::readSpeciesFile(kSmallFile);
  const std::array<float, 5> held = {0.0f, 21.0f, 0.0f, 900.0f, 8.0f};
  for (const auto& species : file.species) {
    SCOPED_TRACE(kvabi::fromFixed(species.Species, 64));
    // pH and N deposition free, the rest held, searched over all 101 x 101 pairs.
    double best = -1.0;
    float bestPH = 0, bestN = 0;
    const auto c = nimbra::coefficientsOf(species);
    for (int a = 0; a <= 100; ++a)
      for (int b = 0; b <= 100; ++b) {
        const float pH = gridValue(file.limits, nimbra::kPH, a);
        const float n = gridValue(file.limits, nimbra::kNDep, b);
        const double p = nimbra::speciesProbability({pH, held[1], n, held[3], held[4]}, file.scaling, c);
        if (p > best) best = p, bestPH = pH, bestN = n;
      }
    const Max m = maxprob(file.scaling, file.limits, species, {0, 1, 0, 1, 1}, held);
    EXPECT_NEAR(m.probability, best, 1e-6);
    EXPECT_EQ(m.values[nimbra::kPH], bestPH);
    EXPECT_EQ(m.values[nimbra::kNDep], bestN);
    EXPECT_EQ(m.values[nimbra::kCN], 21.0f);  // held values stay
    EXPECT_EQ(m.values[nimbra::kTemp], 8.0f);
  }
}

kvabi::SpeciesRecord pHSpecies(double con, double lin, double qad) {
  kvabi::SpeciesRecord s{};
  s.Con = con;
  s.LinpH = lin;
  s.QadpH = qad;
  return s;
}

TEST(MaxProb2s, EdgeCases) {
  const kvabi::ScalingRecord unit{{0, 0, 0, 0, 0}, {1, 1, 1, 1, 1}};
  const kvabi::LimitsRecord limits{{{3.0f, 8.0f}, {10, 40}, {0.01f, 0.5f}, {500, 1500}, {0, 12}}};
  const std::array<std::int32_t, 5> allFree{0, 0, 0, 0, 0};
  const std::array<std::int32_t, 5> allHeld{1, 1, 1, 1, 1};
  const std::array<float, 5> someValues{4.4f, 20.0f, 0.1f, 800.0f, 6.0f};

  // Optimum of -(pH - 5.53)^2 inside the limits: the nearest grid value 5.55 (step 0.05).
  const Max inside = maxprob(unit, limits, pHSpecies(0.0, 2 * 5.53, -1.0), {0, 1, 1, 1, 1}, someValues);
  EXPECT_NEAR(inside.values[nimbra::kPH], 5.55f, 1e-5);
  // A positive quadratic coefficient puts the maximum at an end.
  const Max end = maxprob(unit, limits, pHSpecies(0.0, -2 * 5.0, 1.0), {0, 1, 1, 1, 1}, someValues);
  EXPECT_EQ(end.values[nimbra::kPH], 8.0f);  // farther from the vertex at 5 than 3 is
  // Symmetric about the middle of 0..100: both ends give a term of exactly 0, the earlier one wins.
  kvabi::LimitsRecord wide = limits;
  wide.range[nimbra::kPH] = {0.0f, 100.0f};
  const Max tie = maxprob(unit, wide, pHSpecies(0.0, -100.0, 1.0), {0, 1, 1, 1, 1}, someValues);
  EXPECT_EQ(tie.values[nimbra::kPH], 0.0f);

  // All held: the logistic of the logit at the values, which stay as given.
  const Max held = maxprob(unit, limits, pHSpecies(-20.0, 1.0, 0.5), allHeld, someValues);
  const float logit = static_cast<float>(-20.0 + (0.5 * 4.4f + 1.0) * 4.4f);
  EXPECT_NEAR(held.probability, 1.0 / (1.0 + std::exp(-static_cast<double>(logit))), 1e-7);
  EXPECT_EQ(held.values, someValues);

  // All coefficients 0: 0.5, and every free variable at its lower limit.
  const Max flat = maxprob(unit, limits, pHSpecies(0.0, 0.0, 0.0), allFree, someValues);
  EXPECT_EQ(flat.probability, 0.5);
  for (int v = 0; v < 5; ++v) EXPECT_EQ(flat.values[v], limits.range[v].lower) << v;

  // Equal limits: every grid point is the same; the first is returned.
  kvabi::LimitsRecord narrow = limits;
  narrow.range[nimbra::kPH] = {5.0f, 5.0f};
  EXPECT_EQ(maxprob(unit, narrow, pHSpecies(0.0, 1.0, -1.0), allFree, someValues).values[nimbra::kPH], 5.0f);

  // A logit so negative that the exponential overflows: no floor here, 0.
  EXPECT_EQ(maxprob(unit, limits, pHSpecies(-1.0e4, 0.0, 0.0), allHeld, someValues).probability, 0.0);
}

TEST(MaxProb2s, MaximumModesHoldTheirVariables) {
  const kvabi::LimitsRecord limits{{{3.0f, 8.0f}, {10, 40}, {0.01f, 0.5f}, {500, 1500}, {0, 12}}};
  struct Case {
    int mode;
    std::array<bool, 5> held;
  };
  for (const Case& c : {Case{0, {false, true, false, true, true}}, Case{1, {false, false, false, true, true}},
                        Case{2, {false, false, false, false, false}}, Case{-4, {false, false, false, false, false}}}) {
    const nimbra::MaximumSetup s = nimbra::maximumSetup(c.mode, 60.0f, 900.0f, 20.0f, true, limits);
    for (int v = 0; v < 5; ++v) EXPECT_EQ(s.fixed[v], c.held[v]) << "mode " << c.mode << " variable " << v;
    if (c.mode == 0) {
      EXPECT_EQ(s.values[nimbra::kCN], 40.0f);  // clamped into the limits
    }
    if (c.mode == 0 || c.mode == 1) {
      EXPECT_EQ(s.values[nimbra::kTemp], 12.0f);
    }
  }
  EXPECT_EQ(nimbra::maximumSetup(0, 60.0f, 900.0f, 20.0f, false, limits).values[nimbra::kCN], 60.0f);
}

}  // namespace
