// The carbon-nitrogen module: initial pools, the yearly decomposition with its
// nitrogen balance, the humus N factor search and the litterfall.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "korvelp/carbon_nitrogen.h"
#include "korvelp/decomposition.h"

namespace {

using namespace korvelp;

// A spruce site: 10 kg C/m2 at C:N 25, 200 g C/m2/yr of litter at C:N 50.
CarbonNitrogenInputs siteYear(bool first) {
  CarbonNitrogenInputs in;
  in.firstYear = first;
  in.depositionNO3EqPerM2PerYr = 0.05f;
  in.depositionNH4EqPerM2PerYr = 0.06f;
  in.storedNO3EqPerM2 = 0.002f;
  in.storedNH4EqPerM2 = 0.001f;
  in.rfMiR = 1.0f;
  in.nfixEqPerM2PerYr = 0.001f;
  in.nupeff = 0.92f;
  in.clfGCPerM2PerYr = 200.0f;
  in.nlfGNPerM2PerYr = 4.0f;
  in.qilf = 0.25f;
  in.clayPct = 5.0f;
  return in;
}

OrganicMatter siteStart() {
  OrganicMatter om;
  om.cpoolGPerM2 = 10000.0f;
  om.cnRatioSoil = 25.0f;
  return om;
}

// A nitrogen-poor later year: no deposition, so the uptake rests on mineralisation.
CarbonNitrogenInputs poorYear() {
  CarbonNitrogenInputs in = siteYear(false);
  in.depositionNO3EqPerM2PerYr = in.depositionNH4EqPerM2PerYr = 0.0f;
  return in;
}

// Later years start from the pools the site's first year leaves.
class CarbonNitrogenYear : public ::testing::Test {
 protected:
  void SetUp() override {
    float demand = 0.0f;
    CarbonNitrogenResult out;
    ASSERT_EQ(stepCarbonNitrogen(siteYear(true), demand, afterFirstYear, out), "");
  }
  OrganicMatter afterFirstYear = siteStart();
};
using CarbonNitrogenDecomposition = CarbonNitrogenYear;

TEST(CarbonNitrogenRates, ClayFactorAndRateConstants) {
  EXPECT_NEAR(clayFactor(0.0f), 5.7615f, 1e-4f);
  EXPECT_NEAR(clayFactor(100.0f), 3.0905f, 1e-3f);
  const DecompositionRates k = decompositionRates(1.0f);
  EXPECT_FLOAT_EQ(k.dpm, 6.0f);
  EXPECT_FLOAT_EQ(k.rpm, 0.18f);
  EXPECT_FLOAT_EQ(k.bio, 0.396f);
  EXPECT_FLOAT_EQ(k.hum, 0.012f);
}

TEST(CarbonNitrogenFirstYear, PoolsHoldTheSiteCarbonAndNitrogen) {
  OrganicMatter om = siteStart();
  CarbonNitrogenInputs in = siteYear(true);
  in.clfGCPerM2PerYr = 0.0f;  // no litter: DPM, RPM and BIO start empty
  in.nlfGNPerM2PerYr = 0.0f;
  float demand = 0.0f;
  CarbonNitrogenResult out;
  ASSERT_EQ(stepCarbonNitrogen(in, demand, om, out), "");
  EXPECT_EQ(om.carbonGPerM2[kDPM], 0.0f);
  EXPECT_EQ(om.carbonGPerM2[kRPM], 0.0f);
  EXPECT_EQ(om.cnRatio[kDPM], 1.0f);
  EXPECT_NEAR(om.carbonGPerM2[kIOM], 929.4f, 0.1f);  // 4.9 * 100^1.139, inert
  for (int i = 5; i < kOrganicPools; ++i) EXPECT_EQ(om.carbonGPerM2[i], 0.0f);
}

TEST(CarbonNitrogenFirstYear, LitterPoolsFromTheFirstYearsLitterfall) {
  // 200 g C with QIlf 0.25: 40 decomposable, 160 resistant; after one year of
  // decomposition and the new litter the pools are back near their start values.
  OrganicMatter om = siteStart();
  float demand = 0.0f;
  CarbonNitrogenResult out;
  ASSERT_EQ(stepCarbonNitrogen(siteYear(true), demand, om, out), "");
  // Built: DPM = (1/6 + 1) 40 = 46.67, RPM = (1/0.18 + 1) 160 = 1048.9; a year
  // of decay (e^-6, e^-0.18) plus the litter brings them back.
  EXPECT_NEAR(om.carbonGPerM2[kDPM], 46.67f * std::exp(-6.0f) + 40.0f, 0.05f);
  EXPECT_NEAR(om.carbonGPerM2[kRPM], 1048.9f * std::exp(-0.18f) + 160.0f, 0.5f);
  EXPECT_EQ(om.cnRatio[kRPM], 100.0f);
  EXPECT_EQ(om.cnRatio[kBIO], 15.0f);
  EXPECT_EQ(om.cnRatio[kIOM], 10.0f);
  EXPECT_GT(om.npoolGPerM2, 0.0f);
  EXPECT_NEAR(om.cpoolGPerM2 / om.npoolGPerM2, om.cnRatioSoil, 1e-3f);
}

TEST(CarbonNitrogenFirstYear, UnusableStartsGiveMessagesNotNumbers) {
  struct Case {
    const char* what;
    float cpool, cnrat, clf, nlf, rfMiR, qilf;
    std::string messageStart;
  } cases[] = {
      {"litter pools exceed Cpool", 1000.f, 25.f, 200.f, 4.f, 1.f, 0.25f, kInitialCpoolTooSmall},
      {"no humus left beside BIO and IOM", 1200.f, 25.f, 200.f, 4.f, 1.f, 0.25f, "xInitial Cpool (1200"},
      {"Nlf too small for Clf", 10000.f, 25.f, 200.f, 1.6f, 1.f, 0.25f, "xNlf of the first year (1.6"},
      {"Nlf zero with litter", 10000.f, 25.f, 200.f, 0.f, 1.f, 0.25f, "xNlf of the first year (0"},
      {"C:N too high for the litter's N", 10000.f, 2000.f, 200.f, 4.f, 1.f, 0.25f, "xInitial CNrat (2000)"},
      {"rf_miR zero", 10000.f, 25.f, 200.f, 4.f, 0.f, 0.25f, "xrf_miR of the first simulated year"},
      {"rf_miR negative", 10000.f, 25.f, 200.f, 4.f, -1.f, 0.25f, "xrf_miR must not be negative"},
      {"QIlf -1", 10000.f, 25.f, 200.f, 4.f, 1.f, -1.f, "xQIlf must not be negative"},
      {"Cpool zero", 0.f, 25.f, 0.f, 0.f, 1.f, 0.25f, "xinitial Cpool must be above 0"},
      {"CNrat zero", 10000.f, 0.f, 200.f, 4.f, 1.f, 0.25f, "xinitial CNrat must be above 0"},
      {"Clf not a number", 10000.f, 25.f, NAN, 4.f, 1.f, 0.25f, "xClf is not a finite number"},
  };
  for (const auto& c : cases) {
    OrganicMatter om = siteStart();
    om.cpoolGPerM2 = c.cpool;
    om.cnRatioSoil = c.cnrat;
    CarbonNitrogenInputs in = siteYear(true);
    in.clfGCPerM2PerYr = c.clf;
    in.nlfGNPerM2PerYr = c.nlf;
    in.rfMiR = c.rfMiR;
    in.qilf = c.qilf;
    float demand = 0.02f;
    CarbonNitrogenResult out;
    const std::string message = stepCarbonNitrogen(in, demand, om, out);
    EXPECT_EQ(message.substr(0, c.messageStart.size()), c.messageStart) << c.what << ": " << message;
    EXPECT_LE(message.size(), 127u) << c.what;
  }
}

TEST_F(CarbonNitrogenYear, LaterYearWithoutDecompositionKeepsItsPools) {
  OrganicMatter om = afterFirstYear;
  CarbonNitrogenResult out;
  CarbonNitrogenInputs in = siteYear(false);
  in.rfMiR = 0.0f;  // allowed after the first year: nothing decomposes
  in.clfGCPerM2PerYr = 0.0f;
  in.nlfGNPerM2PerYr = 0.0f;
  const OrganicMatter before = om;
  float demand = 0.01f;
  ASSERT_EQ(stepCarbonNitrogen(in, demand, om, out), "");
  for (int i = 0; i < kOrganicPools; ++i) EXPECT_FLOAT_EQ(om.carbonGPerM2[i], before.carbonGPerM2[i]) << i;
  EXPECT_NEAR(out.netImmobilisationEqPerM2PerYr, -in.nfixEqPerM2PerYr, 1e-6f);
}

TEST_F(CarbonNitrogenYear, NegativeOrBrokenPoolsOfALaterYearAreRefused) {
  float demand = 0.0f;
  CarbonNitrogenResult out;
  OrganicMatter negative = afterFirstYear;
  negative.carbonGPerM2[kHUM] = -5.0f;
  EXPECT_EQ(stepCarbonNitrogen(siteYear(false), demand, negative, out).substr(0, 28), "xorganic carbon pool 4 is ne");
  OrganicMatter noRatio = afterFirstYear;
  noRatio.cnRatio[kBIO] = 0.0f;
  EXPECT_EQ(stepCarbonNitrogen(siteYear(false), demand, noRatio, out).substr(0, 30), "xC:N ratio of organic pool 3 m");
}

TEST_F(CarbonNitrogenYear, UptakeSplitTakesAmmoniumFirst) {
  for (float demand : {0.005f, 0.02f, 0.08f}) {
    OrganicMatter om = afterFirstYear;
    CarbonNitrogenInputs in = siteYear(false);
    in.depositionNO3EqPerM2PerYr = 0.5f;  // plenty: r stays 1
    float d = demand;
    CarbonNitrogenResult out;
    ASSERT_EQ(stepCarbonNitrogen(in, d, om, out), "");
    EXPECT_EQ(out.humusNFactor, 1.0f);
    EXPECT_EQ(om.nDeficitEqPerM2PerYr, 0.0f);
    EXPECT_EQ(d, demand);
    const float ammonium = std::max(0.0f, in.storedNH4EqPerM2 + in.nupeff * in.depositionNH4EqPerM2PerYr -
                                              out.netImmobilisationEqPerM2PerYr);
    EXPECT_FLOAT_EQ(out.uptakeNH4EqPerM2PerYr, std::min(demand, ammonium)) << demand;
    EXPECT_FLOAT_EQ(out.uptakeNH4EqPerM2PerYr + out.uptakeNO3EqPerM2PerYr, demand) << demand;
  }
}

// The N balance of the year at r = 0, found by asking for far too much.
float balanceAtZero(const OrganicMatter& start, const CarbonNitrogenInputs& in) {
  OrganicMatter om = start;
  const float huge = 5.0f;
  float d = huge;
  CarbonNitrogenResult out;
  EXPECT_EQ(stepCarbonNitrogen(in, d, om, out), "");
  return om.nDeficitEqPerM2PerYr + huge;  // what r = 0 leaves for uptake
}

TEST_F(CarbonNitrogenYear, ShortfallIsCarriedToTheNextYear) {
  OrganicMatter om = afterFirstYear;
  CarbonNitrogenResult out;
  const CarbonNitrogenInputs poor = poorYear();
  const float available = balanceAtZero(om, poor);

  float demand = available + 0.01f;
  ASSERT_EQ(stepCarbonNitrogen(poor, demand, om, out), "");
  EXPECT_NEAR(om.nDeficitEqPerM2PerYr, -0.01f, 1e-5f);
  EXPECT_NEAR(demand, available, 1e-5f);  // the uptake is cut by the shortfall
  EXPECT_EQ(out.humusNFactor, 0.0f);

  CarbonNitrogenInputs rich = siteYear(false);
  rich.depositionNO3EqPerM2PerYr = 0.5f;
  float next = 0.03f;
  ASSERT_EQ(stepCarbonNitrogen(rich, next, om, out), "");
  EXPECT_NEAR(next, 0.04f, 1e-5f);  // owed 0.01 on top
  EXPECT_EQ(om.nDeficitEqPerM2PerYr, 0.0f);
}

TEST_F(CarbonNitrogenYear, HumusFactorSearchConvergesAnywhereInItsBracket) {
  const OrganicMatter& start = afterFirstYear;
  CarbonNitrogenResult out;
  const CarbonNitrogenInputs poor = poorYear();
  const float atZero = balanceAtZero(start, poor);
  // Demands just around what r = 0 leaves put the root at (or next to) 0,
  // where a purely relative bracket test never converges.
  for (int j = -6; j <= 6; ++j) {
    OrganicMatter om = start;
    float demand = atZero * (1.0f + 1e-7f * static_cast<float>(j));
    const std::string message = stepCarbonNitrogen(poor, demand, om, out);
    EXPECT_EQ(message, "") << j;
    EXPECT_TRUE(std::isfinite(out.netImmobilisationEqPerM2PerYr)) << j;
    EXPECT_GE(out.humusNFactor, 0.0f);
    EXPECT_LT(out.humusNFactor, 1e-3f) << j;
  }
  // A root in the middle: the balance is met to the bracket's precision.
  OrganicMatter om = start;
  float demand = atZero - 0.002f;
  ASSERT_EQ(stepCarbonNitrogen(poor, demand, om, out), "");
  EXPECT_GT(out.humusNFactor, 0.0f);
  EXPECT_LT(out.humusNFactor, 1.0f);
  EXPECT_EQ(om.nDeficitEqPerM2PerYr, 0.0f);
}

TEST_F(CarbonNitrogenYear, NitrogenPoolChangesByFixationMinusMineralisationPlusLitter) {
  OrganicMatter om = afterFirstYear;
  CarbonNitrogenResult out;
  // Rich, poor and in-between years in turn: r = 1, r = 0 with a deficit, r searched.
  const float no3Deposition[] = {0.2f, 0.0f, 0.01f, 0.05f, 0.0f, 0.3f};
  const float demands[] = {0.05f, 0.3f, 0.04f, 0.06f, 0.02f, 0.05f};
  for (int year = 0; year < 6; ++year) {
    CarbonNitrogenInputs in = siteYear(false);
    in.depositionNO3EqPerM2PerYr = no3Deposition[year];
    in.depositionNH4EqPerM2PerYr = 0.5f * no3Deposition[year];
    const float npoolBefore = om.npoolGPerM2;
    float demand = demands[year];
    ASSERT_EQ(stepCarbonNitrogen(in, demand, om, out), "") << year;
    const float mineralisedEq = -out.netImmobilisationEqPerM2PerYr;
    const float expected = npoolBefore + 14.0f * (in.nfixEqPerM2PerYr - mineralisedEq) + in.nlfGNPerM2PerYr;
    EXPECT_NEAR(om.npoolGPerM2, expected, 1e-5f * npoolBefore) << "year " << year;
    float cpool = 0;
    for (float c : om.carbonGPerM2) cpool += c;
    EXPECT_FLOAT_EQ(om.cpoolGPerM2, cpool);
  }
}

// The pools' year as one linear map per Runge-Kutta step and the humus N as
// its own recurrence give the Runge-Kutta integration of the whole system,
// stage by stage, up to rounding: after the first year, without litter pools,
// and with the fastest rates the stepping still damps.
TEST_F(CarbonNitrogenDecomposition, HumusNitrogenAloneMatchesTheWholeSystem) {
  OrganicMatter noLitter = afterFirstYear;
  noLitter.carbonGPerM2[kDPM] = noLitter.carbonGPerM2[kRPM] = 0.0f;
  for (const OrganicMatter* start : {&afterFirstYear, &noLitter}) {
    for (float rfMiR : {0.3f, 1.0f, 2.5f, 5.0f}) {
      const YearDecomposition decomposition(decompositionRates(rfMiR), clayFactor(12.0f), *start);
      for (float r : {0.0f, 1e-7f, 0.3f, 0.5f, 0.77f, 1.0f}) {
        const YearDecomposition::State fast = decomposition.integrate(r);
        const YearDecomposition::State whole = decomposition.integrateWholeSystem(r);
        for (int i = 0; i < YearDecomposition::kStateCount; ++i) {
          EXPECT_NEAR(fast[i], whole[i], 2e-7f * std::fabs(whole[i])) << "rf " << rfMiR << " r " << r << " " << i;
        }
        // The humus N with its slope in r: the same state, and the slope of a central difference.
        double humusN = 0, slope = 0;
        const YearDecomposition::State withSlope = decomposition.integrate(r, humusN, slope);
        EXPECT_EQ(withSlope, fast);
        EXPECT_EQ(static_cast<float>(humusN), fast[YearDecomposition::kStateNHUM]);
        if (r > 0.1f && r < 0.9f) {
          double lo = 0, hi = 0, unused = 0;
          decomposition.integrate(r - 0.05f, lo, unused);
          decomposition.integrate(r + 0.05f, hi, unused);
          const double difference = (hi - lo) / (static_cast<double>(r + 0.05f) - static_cast<double>(r - 0.05f));
          EXPECT_NEAR(slope, difference, 1e-4 * std::fabs(difference)) << "rf " << rfMiR << " r " << r;
        }
      }
      // Humus N grows with r; the carbon does not depend on it.
      EXPECT_LT(decomposition.integrate(0.2f)[YearDecomposition::kStateNHUM],
                decomposition.integrate(0.8f)[YearDecomposition::kStateNHUM]);
      EXPECT_EQ(decomposition.integrate(0.2f)[kHUM], decomposition.integrate(0.8f)[kHUM]);
    }
  }
}

TEST(CarbonNitrogenSteadyState, PoolsForAConstantLitterfall) {
  std::array<float, kOrganicPools> pools{};
  pools.fill(7.0f);
  const float total = steadyStatePools(0.0f, 100.0f, 1.0f, 1.0f, 0.0f, pools);
  EXPECT_NEAR(pools[kDPM], 8.333f, 1e-3f);
  EXPECT_NEAR(pools[kRPM], 277.78f, 1e-2f);
  EXPECT_NEAR(pools[kBIO], 20.16f, 1e-2f);
  EXPECT_NEAR(pools[kHUM], 781.0f, 0.1f);
  EXPECT_EQ(pools[kIOM], 0.0f);
  for (int i = 5; i < kOrganicPools; ++i) EXPECT_EQ(pools[i], 0.0f);
  EXPECT_FLOAT_EQ(total, pools[0] + pools[1] + pools[2] + pools[3]);
  // No litter and no decomposition: empty pools, not 0 / 0.
  EXPECT_EQ(steadyStatePools(0.0f, 0.0f, 1.0f, 0.0f, 0.0f, pools), 0.0f);
}

}  // namespace
