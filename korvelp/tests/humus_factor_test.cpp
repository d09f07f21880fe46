// The humus N factor of a year with too little mineral N: the carbon-nitrogen
// module decides most midpoints of its halving from a bracket found by a few
// false-position trials, or, from last year's factor, finds the cell the
// halving ends in and confirms it with a trial at each end. Its answer must be
// the plain halving's, to the bit: the factor, the humus C:N it leaves and the
// net immobilisation.
#include <gtest/gtest.h>

#include <string>

#include "korvelp/carbon_nitrogen.h"
#include "korvelp/decomposition.h"

namespace {

using namespace korvelp;

CarbonNitrogenInputs poorYear(float rfMiR) {
  CarbonNitrogenInputs in;
  in.storedNO3EqPerM2 = 0.002f;
  in.storedNH4EqPerM2 = 0.001f;
  in.rfMiR = rfMiR;
  in.nfixEqPerM2PerYr = 0.001f;
  in.clfGCPerM2PerYr = 200.0f;
  in.nlfGNPerM2PerYr = 4.0f;
  in.clayPct = 5.0f;
  return in;
}

// Pools after a first year on a spruce site: 10 kg C/m2 at C:N 25.
OrganicMatter afterFirstYear() {
  OrganicMatter om;
  om.cpoolGPerM2 = 10000.0f;
  om.cnRatioSoil = 25.0f;
  CarbonNitrogenInputs first = poorYear(1.0f);
  first.firstYear = true;
  float demand = 0.0f;
  CarbonNitrogenResult out;
  EXPECT_EQ(stepCarbonNitrogen(first, demand, om, out), "");
  return om;
}

float organicNitrogenEq(const std::array<float, kOrganicPools>& carbon, const std::array<float, kOrganicPools>& cn) {
  float n = 0;
  for (int i = 0; i < kOrganicPools; ++i)
    if (carbon[i] != 0) n += carbon[i] / (14.0f * cn[i]);
  return n;
}

// The year's balance B(r) written out in full, as the module states it.
struct Balance {
  YearDecomposition decomposition;
  OrganicMatter om;
  float available, organicBefore, demand;

  Balance(const CarbonNitrogenInputs& in, const OrganicMatter& start, float demandEq)
      : decomposition(decompositionRates(in.rfMiR), clayFactor(in.clayPct), start),
        om(start),
        available(in.storedNO3EqPerM2 + in.storedNH4EqPerM2 +
                  in.nupeff * (in.depositionNO3EqPerM2PerYr + in.depositionNH4EqPerM2PerYr) +
                  in.nfixEqPerM2PerYr),
        organicBefore(organicNitrogenEq(start.carbonGPerM2, start.cnRatio)),
        demand(demandEq) {}

  // Organic N after the year at r, and the humus C:N it gives.
  float organicAfter(float r, float& humusCn) const {
    const YearDecomposition::State y = decomposition.integrate(r);
    std::array<float, kOrganicPools> carbon = om.carbonGPerM2, cn = om.cnRatio;
    for (int i = 0; i <= kIOM; ++i) carbon[i] = y[i];
    humusCn = cn[kHUM] = y[kHUM] / y[YearDecomposition::kStateNHUM];
    return organicNitrogenEq(carbon, cn);
  }
  float at(float r) const {
    float humusCn = 0;
    return available + organicBefore - organicAfter(r, humusCn) - demand;
  }
};

struct Halving {
  float r = 0, humusCn = 0, immobilisationEq = 0;
};

// Every midpoint tried, until (hi - lo) <= 1e-5 hi, or hi - lo <= 1e-7 at the lower end.
Halving plainHalving(const Balance& b, float nfix) {
  float lo = 0.0f, hi = 1.0f, mid = 0.0f;
  for (int halving = 0; halving < 500; ++halving) {
    mid = 0.5f * (lo + hi);
    (b.at(mid) < 0 ? hi : lo) = mid;
    if (hi - lo <= 1e-5f * hi) break;
    if (hi - lo <= 1e-7f) {
      mid = lo;
      break;
    }
  }
  Halving h;
  h.r = mid;
  h.immobilisationEq = b.organicAfter(mid, h.humusCn) - nfix - b.organicBefore;
  return h;
}

TEST(HumusFactor, IsThePlainHalvingsAnswerWhereverTheRootLies) {
  const OrganicMatter start = afterFirstYear();
  for (float rfMiR : {0.5f, 1.0f, 2.0f}) {
    const CarbonNitrogenInputs in = poorYear(rfMiR);
    const Balance none(in, start, 0.0f);
    const float demandAtZero = none.at(0.0f), demandAtOne = none.at(1.0f);
    // Demands that put the root all over (0, 1), next to both ends included.
    for (int j = 0; j <= 40; ++j) {
      const float share = j == 0 ? 1e-6f : j == 40 ? 1.0f - 1e-6f : static_cast<float>(j) / 40.0f;
      const float demand = demandAtOne + share * (demandAtZero - demandAtOne);
      const Balance balance(in, start, demand);
      if (!(balance.at(0.0f) >= 0 && balance.at(1.0f) < 0)) continue;  // no root inside
      const Halving expected = plainHalving(balance, in.nfixEqPerM2PerYr);

      // Without last year's factor, next to this year's, far from it, and at the ends of (0, 1).
      for (float hint : {-1.0f, expected.r * 1.0003f, expected.r * 0.98f, 0.5f * expected.r + 0.25f, 1e-4f,
                         0.9999f}) {
        CarbonNitrogenInputs withHint = in;
        withHint.humusNFactorHint = hint;
        OrganicMatter om = start;
        float d = demand;
        CarbonNitrogenResult out;
        ASSERT_EQ(stepCarbonNitrogen(withHint, d, om, out), "") << rfMiR << " " << j;
        const std::string where = "rf_miR " + std::to_string(rfMiR) + " case " + std::to_string(j) + " hint " +
                                  std::to_string(hint);
        EXPECT_EQ(out.humusNFactor, expected.r) << where;
        EXPECT_EQ(om.cnRatio[kHUM], expected.humusCn) << where;
        EXPECT_EQ(out.netImmobilisationEqPerM2PerYr, expected.immobilisationEq) << where;
        EXPECT_EQ(om.nDeficitEqPerM2PerYr, 0.0f);
      }
    }
  }
}

TEST(HumusFactor, LastYearsFactorLeavesThreeTrialsOrFour) {
  const OrganicMatter start = afterFirstYear();
  const CarbonNitrogenInputs in = poorYear(1.0f);
  const Balance none(in, start, 0.0f);
  const float demandAtZero = none.at(0.0f), demandAtOne = none.at(1.0f);
  for (int j = 2; j <= 38; ++j) {
    const float demand = demandAtOne + static_cast<float>(j) / 40.0f * (demandAtZero - demandAtOne);
    const Halving expected = plainHalving(Balance(in, start, demand), in.nfixEqPerM2PerYr);
    struct Case {
      float hint;
      int mostTrials;  // the guess, the answer, the other end of the cell; one more Newton step from afar or from r = 1
    } cases[] = {{expected.r * 1.0005f, 3}, {expected.r - 0.01f, 4}, {-1.0f, 5}};
    for (const Case& c : cases) {
      CarbonNitrogenInputs withHint = in;
      withHint.humusNFactorHint = c.hint;
      OrganicMatter om = start;
      float d = demand;
      CarbonNitrogenResult out;
      ASSERT_EQ(stepCarbonNitrogen(withHint, d, om, out), "");
      EXPECT_EQ(out.humusNFactor, expected.r) << j << " " << c.hint;
      EXPECT_LE(out.decompositionTrials, c.mostTrials) << j << " " << c.hint;
      EXPECT_GE(out.decompositionTrials, 2) << j << " " << c.hint;
    }
  }
}

}  // namespace
