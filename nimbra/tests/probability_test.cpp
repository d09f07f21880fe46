// Occurrence probabilities of NIMBRACOMP against an evaluation of the logistic
// model written out here, and the edge cases of the probability module.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "kvabi/nimbra.h"
#include "nimbra/probability.h"
#include "nimbra/species_file.h"

namespace {

const std::string kSmallFile = std::string(KV_TEST_DATA_DIR) + "/species_small.dat";

// The model as the regression defines it, written independently of the library.
double expectedProbability(const kvabi::SpeciesRecord& s, const kvabi::ScalingRecord& sc, float pH, float cn,
                           float nDep, float precip, float temp) {
  // Logarithms are taken before standardising. Adding 1 keeps precipitation 0 defined, as ln 1 =
  // 0; C/N and N deposition must be positive here.
  const double x[5] = {pH, std::log(cn), std::log(nDep), std::log(precip + 1.0f), temp};
  const double lin[5] = {s.LinpH, s.LinCN, s.LinNdep, s.eLinP, s.eLinT};
  const double qad[5] = {s.QadpH, s.QadCN, s.QadNdep, s.QadP, s.QadT};
  double logit = s.Con;
  for (int i = 0; i < 5; ++i) {
    const double z = (x[i] - sc.mean[i]) / sc.stdDev[i];
    logit += lin[i] * z + qad[i] * z * z;
  }
  // The floor keeps the exponential finite: exp(700) is about 1e304, while a double overflows just
  // below exp(710).
  return 1.0 / (1.0 + std::exp(-std::max(logit, -700.0)));
}

// Site values in plain units. This order differs from the argument order of NIMBRACOMP, which
// nimbraComp takes care of.
struct Site {
  float pH, cn, nDep, precip, temp;
};

// Returns the sum and fills probabilities, which the caller must already have sized to at least
// one element per species. The initial sum of -1 cannot result from adding probabilities.
double nimbraComp(const std::vector<kvabi::SpeciesRecord>& species, const kvabi::ScalingRecord& scaling,
                  const Site& s, float minProbability, std::vector<double>& probabilities) {
  const std::int32_t n = static_cast<std::int32_t>(species.size());
  double sum = -1.0;
  NIMBRACOMP(&n, species.data(), &s.temp, &s.precip, &s.cn, &s.pH, &s.nDep, &minProbability, &scaling,
             probabilities.data(), &sum);
  return sum;
}

TEST(NimbraComp, MatchesTheLogisticModelForTheBundledSpecies) {
  const nimbra::SpeciesFile file = nimbra::readSpeciesFile(kSmallFile);
  ASSERT_EQ(file.species.size(), 5u);
  const Site sites[] = {
      {4.2f, 18.0f, 0.12f, 850.0f, 7.5f},  {5.5f, 25.0f, 0.05f, 1200.0f, 9.0f}, {3.8f, 35.0f, 0.3f, 600.0f, 4.0f},
      {6.9f, 12.0f, 0.02f, 1800.0f, 11.0f}, {5.2f, 22.2f, 0.0743f, 812.0f, 7.5f},
  };
  for (const Site& s : sites) {
    std::vector<double> p(file.species.size(), -1.0);
    // A minimum of 0 sets no probability to zero, so the sum can be compared with the plain total
    // of the expected values.
    const double sum = nimbraComp(file.species, file.scaling, s, 0.0f, p);
    double expectedSum = 0.0;
    for (std::size_t k = 0; k < p.size(); ++k) {
      const double e = expectedProbability(file.species[k], file.scaling, s.pH, s.cn, s.nDep, s.precip, s.temp);
      EXPECT_NEAR(p[k], e, 1e-6) << "species " << k << " at pH " << s.pH;
      expectedSum += e;
    }
    EXPECT_NEAR(sum, expectedSum, 1e-6);
  }
}

// Omitted arrays mean coefficients of zero, so species(0.0) has logit 0 and probability exactly
// 0.5 at ordinary sites.
kvabi::SpeciesRecord species(double con, std::array<double, 5> lin = {}, std::array<double, 5> qad = {}) {
  kvabi::SpeciesRecord s{};
  s.Con = con;
  s.LinpH = lin[0], s.LinCN = lin[1], s.LinNdep = lin[2], s.eLinP = lin[3], s.eLinT = lin[4];
  s.QadpH = qad[0], s.QadCN = qad[1], s.QadNdep = qad[2], s.QadP = qad[3], s.QadT = qad[4];
  return s;
}

// With mean 0 and deviation 1, z equals the transformed value and expected logits can be worked
// out by hand.
const kvabi::ScalingRecord kUnitScaling{{0, 0, 0, 0, 0}, {1, 1, 1, 1, 1}};

TEST(NimbraComp, EdgeCasesOfTheModel) {
  // About 1e-304: tiny, but still a nonzero double, so a floored logit differs from a probability
  // of 0.
  const double floorProbability = 1.0 / (1.0 + std::exp(700.0));
  // Values whose transformed values are all 0: pH 0, C/N 1, Ndep 1, P 0, T 0.
  const Site zero{0.0f, 1.0f, 1.0f, 0.0f, 0.0f};
  struct Case {
    const char* what;
    kvabi::SpeciesRecord s;
    Site site;
    double expected;
  };
  // Expected values are written out instead of taken from expectedProbability. In the last case ln
  // 0 is -infinity: the factored form (qad * z + lin) * z gives +infinity, whereas that function's
  // separate lin * z would be 0 * -infinity, which is NaN.
  const Case cases[] = {
      {"all coefficients 0", species(0.0), {4.5f, 20.0f, 0.1f, 900.0f, 8.0f}, 0.5},
      {"all z = 0 leaves the constant", species(1.3, {5, 5, 5, 5, 5}, {3, 3, 3, 3, 3}), zero,
       1.0 / (1.0 + std::exp(-1.3))},
      {"logit -800 floored at -700", species(-800.0), zero, floorProbability},
      {"precipitation 0 adds ln 1 = 0", species(0.0, {0, 0, 0, 2.0, 0}), zero, 0.5},
      {"negative C/N gives an undefined logit, floored", species(0.0, {0, 1.0, 0, 0, 0}),
       {0.0f, -1.0f, 1.0f, 0.0f, 0.0f}, floorProbability},
      {"+infinite logit gives 1", species(0.0, {}, {0, 0, 1.0, 0, 0}), {0.0f, 1.0f, 0.0f, 0.0f, 0.0f}, 1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<double> p(1, -1.0);
    nimbraComp({c.s}, kUnitScaling, c.site, 0.0f, p);
    EXPECT_DOUBLE_EQ(p[0], c.expected);
  }
}

TEST(NimbraComp, MinimumProbabilityAndArgumentOrder) {
  // pH drives species 0 up, temperature species 1; the five values arrive in the
  // order temperature, precipitation, C/N, pH, N deposition.
  const std::vector<kvabi::SpeciesRecord> two = {species(0.0, {1.0, 0, 0, 0, 0}), species(0.0, {0, 0, 0, 0, 1.0})};
  std::vector<double> p(2, -1.0);
  // Only pH and temperature carry coefficients, giving logits 2 and -3. Passing either value in
  // another position would change a probability.
  const float temperature = -3.0f, precipitation = 0.0f, cn = 1.0f, pH = 2.0f, nDep = 1.0f, minP = 0.0f;
  const std::int32_t n = 2;
  double sum = 0.0;
  NIMBRACOMP(&n, two.data(), &temperature, &precipitation, &cn, &pH, &nDep, &minP, &kUnitScaling, p.data(), &sum);
  EXPECT_DOUBLE_EQ(p[0], 1.0 / (1.0 + std::exp(-2.0)));
  EXPECT_DOUBLE_EQ(p[1], 1.0 / (1.0 + std::exp(3.0)));

  // A probability just below the minimum becomes 0 and adds nothing to the sum.
  std::vector<double> q(2, -1.0);
  const Site site{2.0f, 1.0f, 1.0f, 0.0f, -3.0f};
  // The factor 1.0001 lifts the minimum above p[1], about 0.0474, by far more than the rounding to
  // float can take away.
  sum = nimbraComp(two, kUnitScaling, site, static_cast<float>(p[1]) * 1.0001f, q);
  EXPECT_EQ(q[1], 0.0);
  EXPECT_DOUBLE_EQ(sum, q[0]);
  // One equal to the minimum stays (all coefficients 0 give exactly 0.5).
  std::vector<double> r(1, -1.0);
  nimbraComp({species(0.0)}, kUnitScaling, site, 0.5f, r);
  EXPECT_EQ(r[0], 0.5);
  // The next float above 0.5 is about 0.50000006, the smallest step that puts the minimum above
  // the probability.
  nimbraComp({species(0.0)}, kUnitScaling, site, std::nextafter(0.5f, 1.0f), r);
  EXPECT_EQ(r[0], 0.0);
}

TEST(NimbraComp, NoSpeciesLeavesTheArrayAlone) {
  // With a count of 0 or below, the null species pointer must not be read. The sum is still
  // written, replacing 5 by 0.
  for (std::int32_t n : {0, -3}) {
    double p[2] = {7.0, 7.0};
    double sum = 5.0;
    const float v = 1.0f, minP = 1e-5f;
    NIMBRACOMP(&n, nullptr, &v, &v, &v, &v, &v, &minP, &kUnitScaling, p, &sum);
    EXPECT_EQ(sum, 0.0);
    EXPECT_EQ(p[0], 7.0);
  }
}

TEST(Standardisation, StandAndUnstandAreInverse) {
  const kvabi::ScalingRecord scaling{{5.2f, 3.1f, -2.6f, 6.7f, 7.5f}, {1.1f, 0.35f, 0.9f, 0.45f, 2.8f}};
  const nimbra::AbioticValues values{4.6f, 23.0f, 0.08f, 950.0f, 6.5f};
  const auto z = nimbra::abioStand(values, scaling);
  EXPECT_NEAR(z[nimbra::kCN], (std::log(23.0) - 3.1) / 0.35, 1e-5);
  // Precipitation 950 enters as ln(950 + 1), so the way back has to subtract 1 after the
  // exponential.
  EXPECT_NEAR(z[nimbra::kPrecip], (std::log(951.0) - 6.7) / 0.45, 1e-5);
  const auto back = nimbra::abioUnstand(z, scaling);
  // The tolerance is relative because the values range from 0.08 to 950: it allows 8e-6 for N
  // deposition and 0.095 for precipitation.
  for (int i = 0; i < 5; ++i) EXPECT_NEAR(back[i], values[i], 1e-4 * std::fabs(values[i])) << i;
}

}  // namespace
