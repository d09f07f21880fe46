// Isolines of habitat suitability over N and S deposition, with the charge
// balance of the core chemistry library solved at every grid point.
#include <gtest/gtest.h>

// Built only where the core chemistry and Birnel libraries are part of the build.
#if NIMBRA_WITH_CORE_CHEMISTRY

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "kvabi/birnel.h"
#include "kvabi/korvelcore.h"
#include "kvabi/message.h"
#include "kvabi/nimbra.h"
#include "nimbra/deposition_plane.h"
#include "nimbra/max_probability.h"
#include "nimbra/species_file.h"

namespace {

using kvabi::SpeciesRecord;

const std::string kSmallFile = std::string(KV_TEST_DATA_DIR) + "/species_small.dat";
// The same two solver entry points are handed to every C++ chemistry object built below, while
// ISONS2S takes no such argument.
const nimbra::CoreChemistry kCore{&CHBALKORVEL, &FKHCO3};

// A podzolic forest site: 0.08 eq/m2/yr base cations, 0.3 m/yr percolation.
nimbra::DepositionSite site() {
  nimbra::DepositionSite s;
  s.baseCationInputEqPerM2PerYr = 0.08f;
  s.nRemovalEqPerM2PerYr = 0.05f;
  s.waterFluxMPerYr = 0.3f;
  s.lossFraction = 0.3f;
  s.yearPrep = {0.0f, 0.0f, 0.004f, 300.0f, 0.0f, 3.0f};
  s.chemistryOption = 0;
  s.chemistryValues = {0.96f, 0.90f, -0.039f};
  return s;
}

// ISONS2S receives these buffers without any size argument, so they must be allocated here at the
// full kNimbraIso capacities. The count starts at -1, which lets a test that expects 0 lines tell
// a written result from an untouched one.
struct Lines {
  std::int32_t count = -1;
  std::vector<std::int32_t> ends = std::vector<std::int32_t>(kvabi::kNimbraIsoLineEndCapacity, -7);
  std::vector<double> x = std::vector<double>(kvabi::kNimbraIsoPointCapacity, -7.0);
  std::vector<double> y = std::vector<double>(kvabi::kNimbraIsoPointCapacity, -7.0);
  char message[kvabi::kNimbraIsoMessageSize];
  std::string text() const { return kvabi::message(message, sizeof message); }
};

// ISONS2S takes each argument by address, so the inputs live here as variables. The flag recompute
// is both input and output: a successful run sets it to 0 and a failed one leaves it at 1. The
// surface itself is kept behind ISONS2S, not in this object, so copies of a call share it.
struct DepositionCall {
  nimbra::DepositionSite s = site();
  // The kept surface outlives a single test, so the first run of a test must start with recompute
  // at 1 or it would trace the lines of an earlier one.
  std::int32_t clamp = 0, maximumMode = 0, recompute = 1;
  float nMax = 0.4f, sMax = 0.4f, cn = 22.0f, precipitation = 850.0f, temperature = 7.5f;
  kvabi::ScalingRecord scaling{};
  kvabi::LimitsRecord limits{};

  Lines run(const std::vector<SpeciesRecord>& species, double level) {
    Lines l;
    std::memset(l.message, ' ', sizeof l.message);
    const std::int32_t n = static_cast<std::int32_t>(species.size());
    ISONS2S(&clamp, &s.baseCationInputEqPerM2PerYr, &s.nRemovalEqPerM2PerYr, &s.waterFluxMPerYr, &s.lossFraction,
            &s.yearPrep.reserved0, &s.chemistryOption, s.chemistryValues.data(), &n, &scaling, &limits,
            species.data(), &maximumMode, &nMax, &sMax, &cn, &precipitation, &temperature, &level, &recompute,
            &l.count, l.ends.data(), l.x.data(), l.y.data(), l.message);
    return l;
  }
  // The braces fill the request by position, so the order here must follow the field order of
  // DepositionRequest. The level and recompute are left out because they matter only to tracing
  // and to keeping the surface.
  nimbra::DepositionRequest request() const {
    return {clamp, maximumMode, nMax, sMax, cn, precipitation, temperature};
  }
};

class DepositionPlaneTest : public ::testing::Test {
 protected:
  // Scaling and limits are copied into the call so that ISONS2S and the direct C++ calculations
  // work from the same numbers.
  void SetUp() override {
    file_ = nimbra::readSpeciesFile(kSmallFile);
    call_.scaling = file_.scaling;
    call_.limits = file_.limits;
  }
  // Suitability at a deposition given in kg N and kg S per ha and year.
  double suitabilityAt(double nKg, double sKg, const std::vector<SpeciesRecord>& species) {
    // An equivalent is 14 g of N or 16 g of S, and 1 kg/ha is 0.1 g/m2, hence the divisors 140 and
    // 160. For example, 14 kg N per ha is 1.4 g/m2, or 0.1 eq/m2.
    nimbra::DepositionChemistry chemistry(call_.s, call_.temperature, kCore);
    const auto solution = chemistry.solve(static_cast<float>(nKg / 140.0), static_cast<float>(sKg / 160.0));
    // An ASSERT would not compile here, because it returns without a value and this function
    // returns a double.
    EXPECT_EQ(solution.message, "");
    return nimbra::meanSuitability(solution.pH, static_cast<float>(nKg / 140.0), call_.request(), file_.scaling,
                                   file_.limits, species);
  }
  nimbra::SpeciesFile file_;
  DepositionCall call_;
};

TEST_F(DepositionPlaneTest, LinePointsBackEvaluateToTheLevel) {
  // Each point lies on an edge of the deposition grid; the suitability solved
  // afresh at the edge's two grid points, interpolated to the point, is the level.
  const std::vector<SpeciesRecord> species(file_.species.begin(), file_.species.begin() + 3);
  // Both axes have 101 grid points and so 100 steps. N starts at 1e-4 and S at 0, which is why
  // only the N step subtracts an offset.
  const double nStep = (0.4f - 1e-4f) / 100.0, sStep = 0.4f / 100.0;
  auto gridSuitability = [&](int i, int j) {
    return suitabilityAt(nimbra::nDepositionAt(i, 0.4f) * 140.0, nimbra::sDepositionAt(j, 0.4f) * 160.0, species);
  };
  for (double level : {0.2, 0.35, 0.5}) {
    SCOPED_TRACE(level);
    // Only the first level computes the surface; the other two are traced on the one that was
    // kept.
    call_.recompute = level == 0.2 ? 1 : 0;  // one surface, several levels
    const Lines l = call_.run(species, level);
    ASSERT_EQ(l.text(), "");
    ASSERT_GT(l.count, 0);
    // The entry at index count is the end of the last line and so the total number of points.
    // Every fourth point is checked, as each costs up to three chemistry solutions.
    for (std::int32_t p = 0; p < l.ends[l.count]; p += 4) {
      // Converts kg/ha back to fractional grid indices. A point at 28 kg N is 0.2 eq/m2 and gives
      // gi = 0.1999 / 0.003999, about 49.99; 32 kg S gives gj = 50.
      const double gi = (l.x[p] / 140.0 - 1e-4) / nStep, gj = l.y[p] / 160.0 / sStep;
      const bool onColumn = std::fabs(gi - std::round(gi)) < 1e-6;
      ASSERT_TRUE(onColumn || std::fabs(gj - std::round(gj)) < 1e-6) << gi << ", " << gj;
      // The whole index names the grid line the point lies on and the other is rounded down to the
      // start of the edge. With gi = 12 and gj = 30.25 the edge runs from (12, 30) to (12, 31) and
      // t is 0.25.
      const int i0 = onColumn ? static_cast<int>(std::round(gi)) : static_cast<int>(std::floor(gi));
      const int j0 = onColumn ? static_cast<int>(std::floor(gj)) : static_cast<int>(std::round(gj));
      const double t = onColumn ? gj - j0 : gi - i0;
      const double a = gridSuitability(i0, j0);
      // A point exactly on a grid node needs no second end, and on the last row or column that end
      // would have index 101, outside the grid.
      const double b = t == 0.0 ? a : gridSuitability(onColumn ? i0 : i0 + 1, onColumn ? j0 + 1 : j0);
      EXPECT_NEAR(a + t * (b - a), level, 1e-6) << "point " << l.x[p] << ", " << l.y[p];
      // Away from the steep start of the logarithmic N axis the point itself is close to the level.
      if (l.x[p] > 5.0) {
        EXPECT_NEAR(suitabilityAt(l.x[p], l.y[p], species), level, 0.01);
      }
    }
  }
}

TEST_F(DepositionPlaneTest, SurfaceOfOneSpeciesIsItsProbabilityOverItsMaximum) {
  const std::vector<SpeciesRecord> one = {file_.species[1]};
  // In mode 2 the divisor has to equal maximumProbability called with its last two arguments
  // empty, as is done below.
  call_.maximumMode = 2;
  nimbra::DepositionPlaneIsolines plane;
  ASSERT_EQ(plane.computeSurface(call_.s, call_.request(), file_.scaling, file_.limits, one, kCore), "");
  const double maximum =
      nimbra::maximumProbability(file_.scaling, file_.limits, one[0], {}, {}).probability;
  nimbra::DepositionChemistry chemistry(call_.s, call_.temperature, kCore);
  for (auto [i, j] : {std::pair{0, 0}, std::pair{100, 0}, std::pair{37, 64}, std::pair{100, 100}}) {
    const float n = nimbra::nDepositionAt(i, call_.nMax), s = nimbra::sDepositionAt(j, call_.sMax);
    const float pH = chemistry.solve(n, s).pH;
    const double p = nimbra::speciesProbability({pH, call_.cn, n, call_.precipitation, call_.temperature},
                                                file_.scaling, nimbra::coefficientsOf(one[0]));
    // N runs fastest in the surface, so grid point (37, 64) is stored at 37 + 101 * 64 = 6501.
    EXPECT_NEAR(plane.surface()[i + 101 * j], p / maximum, 1e-9) << i << "," << j;
  }
  EXPECT_EQ(nimbra::nDepositionAt(0, 0.4f), 1e-4f);
  EXPECT_EQ(nimbra::sDepositionAt(0, 0.4f), 0.0f);
  EXPECT_FLOAT_EQ(nimbra::nDepositionAt(100, 0.4f), 0.4f);
}

TEST_F(DepositionPlaneTest, ClampingAndMaximumModesAgreeWithThePointwiseSuitability) {
  const std::vector<SpeciesRecord> species(file_.species.begin(), file_.species.end());
  kvabi::LimitsRecord narrow = file_.limits;
  narrow.range[nimbra::kPH] = {4.2f, 4.6f};       // the solved pH lies partly outside
  narrow.range[nimbra::kNDep] = {0.02f, 0.25f};   // so do both ends of the N axis
  narrow.range[nimbra::kCN] = {10.0f, 18.0f};     // the held C/N of 22 too
  // One chemistry object serves all nine combinations, since neither the clamp nor the maximum
  // mode enters the pH solution.
  nimbra::DepositionChemistry chemistry(call_.s, call_.temperature, kCore);
  for (std::int32_t clamp : {0, 1, 2}) {
    for (std::int32_t mode : {0, 1, 2}) {
      SCOPED_TRACE("clamp " + std::to_string(clamp) + " maximum mode " + std::to_string(mode));
      call_.clamp = clamp;
      call_.maximumMode = mode;
      nimbra::DepositionPlaneIsolines plane;
      ASSERT_EQ(plane.computeSurface(call_.s, call_.request(), file_.scaling, narrow, species, kCore), "");
      // These columns fall on both sides of the narrowed N range: columns 0 and 3 (about 0.012)
      // lie below 0.02, column 50 (about 0.2) inside, and column 100 (0.4) above 0.25.
      for (auto [i, j] : {std::pair{0, 0}, std::pair{3, 90}, std::pair{50, 50}, std::pair{100, 12}}) {
        const float n = nimbra::nDepositionAt(i, call_.nMax);
        const float pH = chemistry.solve(n, nimbra::sDepositionAt(j, call_.sMax)).pH;
        const double expected = nimbra::meanSuitability(pH, n, call_.request(), file_.scaling, narrow, species);
        // The tolerance is relative, so small suitabilities are checked as strictly as large ones
        // and an expected 0 must be met exactly.
        EXPECT_NEAR(plane.surface()[i + 101 * j], expected, 1e-9 * expected) << i << "," << j;
      }
    }
  }
}

TEST_F(DepositionPlaneTest, NRemainderBelowTheFloorGivesOneNitrateConcentration) {
  // With 0.05 removed, N deposition up to 0.05 + 1e-4 leaves the floor of 1e-4.
  nimbra::DepositionChemistry chemistry(call_.s, call_.temperature, kCore);
  const float a = chemistry.solve(1e-4f, 0.1f).pH;
  // The remainders -0.05, -0.02 and 0 are all raised to the same floor, so the solver sees
  // identical input and exact equality can be demanded.
  EXPECT_EQ(chemistry.solve(0.03f, 0.1f).pH, a);
  EXPECT_EQ(chemistry.solve(0.05f, 0.1f).pH, a);
  EXPECT_LT(chemistry.solve(0.3f, 0.1f).pH, a);  // more nitrate, more acid
}

TEST_F(DepositionPlaneTest, SurfaceIsKeptUntilRecomputeIsAsked) {
  const std::vector<SpeciesRecord> species(file_.species.begin(), file_.species.begin() + 2);
  const Lines first = call_.run(species, 0.3);
  ASSERT_EQ(call_.recompute, 0);
  // The copy carries recompute = 0 along. Its changed water flux and its different species must
  // therefore both be ignored.
  DepositionCall other = call_;
  other.s.waterFluxMPerYr = 0.0f;  // would fail if it were used
  const Lines again = other.run({file_.species[4]}, 0.3);
  EXPECT_EQ(again.text(), "");
  ASSERT_EQ(again.count, first.count);
  EXPECT_EQ(again.x[0], first.x[0]);
}

TEST_F(DepositionPlaneTest, RootFailureKeepsThePreviousSurfaceAndTheFlag) {
  const std::vector<SpeciesRecord> species(file_.species.begin(), file_.species.begin() + 2);
  const Lines before = call_.run(species, 0.3);
  ASSERT_GT(before.count, 0);

  DepositionCall broken = call_;
  broken.recompute = 1;
  broken.s.waterFluxMPerYr = 0.0f;  // undefined concentrations: no sign change to find
  const Lines failed = broken.run(species, 0.3);
  EXPECT_EQ(failed.text().substr(0, 11), "EchbalKORVE");
  EXPECT_NE(failed.text().find("ROOTIO: root not bracketed."), std::string::npos) << failed.text();
  EXPECT_EQ(failed.message[131], '\0');
  // With the flag still set, a caller that corrects its input and calls again gets a new surface
  // without having to set it.
  EXPECT_EQ(broken.recompute, 1);
  EXPECT_EQ(failed.count, 0);

  call_.recompute = 0;
  const Lines after = call_.run(species, 0.3);
  ASSERT_EQ(after.count, before.count);
  // Exact equality holds because the same level is traced on the same stored surface.
  for (std::int32_t p = 0; p < before.ends[before.count]; ++p) EXPECT_EQ(after.x[p], before.x[p]);
}

TEST_F(DepositionPlaneTest, NoSpeciesGivesAnEmptySurface) {
  nimbra::DepositionPlaneIsolines plane;
  ASSERT_EQ(plane.computeSurface(call_.s, call_.request(), file_.scaling, file_.limits, {}, kCore), "");
  for (double v : plane.surface()) ASSERT_EQ(v, 0.0);
  // The surface is flat at 0, so level 0.5 crosses nothing; that counts as a result without lines,
  // not as an error.
  const Lines l = call_.run({}, 0.5);
  EXPECT_EQ(l.count, 0);
  EXPECT_EQ(l.text(), "");
}

TEST_F(DepositionPlaneTest, SpeciesWhoseMaximumIsZeroAddsNothing) {
  // A constant so low that the single-precision maximum underflows to 0: the
  // species counts in the mean with suitability 0 instead of 0/0.
  SpeciesRecord absent = file_.species[1];
  absent.Con = -1.0e4;
  ASSERT_EQ(nimbra::maximumProbability(file_.scaling, file_.limits, absent, {}, {}).probability, 0.0);
  call_.maximumMode = 2;
  const std::vector<SpeciesRecord> one = {file_.species[1]}, both = {file_.species[1], absent};
  nimbra::DepositionPlaneIsolines alone, withAbsent;
  ASSERT_EQ(alone.computeSurface(call_.s, call_.request(), file_.scaling, file_.limits, one, kCore), "");
  ASSERT_EQ(withAbsent.computeSurface(call_.s, call_.request(), file_.scaling, file_.limits, both, kCore), "");
  // The stride of 97 is 4 short of a row of 101, so successive samples shift column as they move
  // up the rows.
  for (std::size_t k = 0; k < alone.surface().size(); k += 97)
    ASSERT_DOUBLE_EQ(withAbsent.surface()[k], alone.surface()[k] / 2.0) << k;
}

}  // namespace

#endif  // NIMBRA_WITH_CORE_CHEMISTRY
