// Preparation of a run: yearly chemistry records, exchange constants and the
// split of an initial base saturation.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "korvelp/preparation.h"

namespace {

using namespace korvelp;
using kvabi::IonRecord;

// Index 0 of the series is year iy0 = 10, so the simulated years 12 to 14 are entries 2 to 4. The
// expected pCO2 is the factor times 0.0004, and kGibb follows 3 * 10^(lgKAlox + 3 - 3 expAl): 8
// and 3 give 300, 8 and 2 give 3e5.
TEST(PrepareYears, ChemistryRecordsOfTheSimulatedYearsOnly) {
  struct Case {
    float pco2fac, lgKAlox, expAl, pCO2, kGibb;
  } cases[] = {
      {1.f, 8.f, 3.f, 0.0004f, 300.f},
      {10.f, 8.f, 2.f, 0.004f, 3e5f},
      {2.5f, 7.8f, 3.f, 0.001f, 3.f * std::pow(10.f, 1.8f)},
  };
  for (const auto& c : cases) {
    PreparationInputs in;
    in.iy0 = 10;
    in.iy1 = 12;
    in.iy2 = 14;
    std::vector<float> pco2(6, c.pco2fac), lgk(6, c.lgKAlox);
    in.pco2fac = pco2;
    in.lgKAlox = lgk;
    in.expAl = c.expAl;
    // Every field starts with a different negative value, so a write to a reserved field or to a
    // year outside the run shows up.
    kvabi::YearPrepRecord marker{-1, -2, -3, -4, -5, -6};
    std::vector<kvabi::YearPrepRecord> prep(6, marker);
    prepareYears(in, prep);
    for (int i = 0; i < 6; ++i) {
      const auto& r = prep[static_cast<std::size_t>(i)];
      EXPECT_EQ(r.reserved0, -1);
      EXPECT_EQ(r.reserved1, -2);
      EXPECT_EQ(r.reserved4, -5);
      if (i < 2 || i > 4) {  // years 10, 11 and 15 are not simulated
        EXPECT_EQ(r.pCO2, -3);
        EXPECT_EQ(r.kGibb, -4);
        continue;
      }
      EXPECT_FLOAT_EQ(r.pCO2, c.pCO2);
      // The constant runs from about 189 to 3e5 over the cases, so the tolerance scales with it.
      EXPECT_NEAR(r.kGibb, c.kGibb, 2e-6f * c.kGibb);
      EXPECT_EQ(r.expAl, c.expAl);
    }
  }
}

TEST(PrepareExchange, ConstantsInModelUnits) {
  PreparationInputs in;
  ExchangeSetup ex;
  in.excmod = 1;
  prepareExchange(in, ex);
  EXPECT_NEAR(ex.kHBC, 0.002f, 1e-7f);
  in.excmod = 2;
  prepareExchange(in, ex);
  // With the same input constant, model 2 expects the square root of model 1's value: sqrt(0.002)
  // = 0.044721.
  EXPECT_NEAR(ex.kHBC, 0.044721f, 1e-6f);
}

// In the first case the negative K input counts as zero, so Ca gets 0.5 * 0.03 / 0.04 = 0.375. In
// the second, uptake outweighs every input and is left out, and K gets 0.5 * 0.02 / 0.04 = 0.25.
TEST(PrepareExchange, InitialBaseSaturationSplit) {
  struct Case {
    const char* what;
    float bsat0;
    IonRecord deposition, weathering, uptake;
    float eCa, eMg, eK;
  } cases[] = {
      {"in proportion to the net inputs", 0.5f, {0, 0, 0, 0.03f, 0.01f, -0.01f, 0, 0, 0}, {}, {}, 0.375f, 0.125f, 0.f},
      {"net inputs all negative: deposition plus weathering", 0.5f, {0, 0, 0, 0.01f, 0.01f, 0, 0, 0, 0},
       {0, 0, 0, 0, 0, 0.04f, 0, 0, 0}, {0, 0, 0, 0.1f, 0.1f, 0.1f, 0, 0, 0}, 0.125f, 0.125f, 0.25f},
      {"no base-cation input at all: an equal split", 0.6f, {}, {}, {}, 0.2f, 0.2f, 0.2f},
      {"not given: fractions as the caller gave them", -1.f, {0, 0, 0, 0.03f, 0, 0, 0, 0, 0}, {}, {}, 0.1f, 0.05f,
       -1.f},
  };
  for (const auto& c : cases) {
    PreparationInputs in;
    // Weathering is multiplied by this thickness before it joins deposition: the second case's
    // 0.04 becomes 0.02.
    in.thickM = 0.5f;
    in.bsat0 = c.bsat0;
    in.deposition = c.deposition;
    in.weathering = c.weathering;
    in.uptake = c.uptake;
    ExchangeSetup ex;
    // These presets must survive only when bsat0 is negative, and then even the -1 of eK stays. In
    // the other cases they are overwritten.
    ex.eCa = 0.1f;
    ex.eMg = 0.05f;
    ex.eK = -1.f;
    prepareExchange(in, ex);
    EXPECT_FLOAT_EQ(ex.eCa, c.eCa) << c.what;
    EXPECT_FLOAT_EQ(ex.eMg, c.eMg) << c.what;
    EXPECT_FLOAT_EQ(ex.eK, c.eK) << c.what;
  }
}

}  // namespace
