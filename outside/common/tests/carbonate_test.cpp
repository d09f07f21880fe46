#include "outside/carbonate.h"

#include <gtest/gtest.h>

#include <cmath>

namespace oc = outside::carbonate;

namespace {

// Published log10 constants (Plummer and Busenberg 1982, their table of fitted values).
struct ConstantsCase {
  double tempC;
  double logKH, logK1, logK2, logKc;
};

const ConstantsCase kPublished[] = {
    {0.0, -1.11, -6.579, -10.625, -8.383},
    {25.0, -1.468, -6.352, -10.329, -8.480},
    {50.0, -1.71, -6.286, -10.172, -8.66},
};

}  // namespace

TEST(CarbonateConstants, MatchPublishedValues) {
  for (const auto& c : kPublished) {
    SCOPED_TRACE(c.tempC);
    EXPECT_NEAR(std::log10(oc::henryConstantCO2(c.tempC)), c.logKH, 0.01);
    EXPECT_NEAR(std::log10(oc::firstDissociationConstant(c.tempC)), c.logK1, 0.005);
    EXPECT_NEAR(std::log10(oc::secondDissociationConstant(c.tempC)), c.logK2, 0.005);
    EXPECT_NEAR(std::log10(oc::calciteSolubilityProduct(c.tempC)), c.logKc, 0.005);
  }
}

TEST(CarbonateConstants, ModelUnitsFollowFromTheMolarConstants) {
  for (float t : {-5.0f, 0.0f, 8.0f, 25.0f}) {
    SCOPED_TRACE(t);
    const double k1kh = oc::firstDissociationConstant(t) * oc::henryConstantCO2(t);
    EXPECT_FLOAT_EQ(oc::bicarbonateConstant(t), static_cast<float>(1e6 * k1kh));
    const double kc = oc::calciteSolubilityProduct(t) / oc::secondDissociationConstant(t);
    EXPECT_FLOAT_EQ(oc::calciteConstant(t), static_cast<float>(2000.0 * kc));
  }
  // At pH 5 (x = 0.01 eq/m3) and pCO2 0.0004 atm about 0.6 ueq/L bicarbonate at 25 deg C.
  EXPECT_NEAR(oc::bicarbonateConstant(25.0f) * 0.0004f / 0.01f, 6.0e-4, 0.3e-4);
}

TEST(CarbonateConstants, CalciteInOpenSystemGivesTextbookPh) {
  // Calcite with CO2 only: [Ca] = [HCO3] (eq/m3) with [HCO3] = A / x and [Ca] = B x / [HCO3],
  // so x^3 = A^2 / B.
  const double a = oc::bicarbonateConstant(8.0f) * 0.004;
  const double b = oc::calciteConstant(8.0f);
  const double x = std::cbrt(a * a / b);
  EXPECT_NEAR(3.0 - std::log10(x), 7.55, 0.01);
  // About 1.35 mmol/L calcium, as in hard karst water under soil CO2.
  EXPECT_NEAR(a / x, 2.69, 0.02);
}

TEST(CarbonateConstants, CO2IsLessSolubleWhenWarm) {
  EXPECT_GT(oc::henryConstantCO2(0.0), oc::henryConstantCO2(10.0));
  EXPECT_GT(oc::henryConstantCO2(10.0), oc::henryConstantCO2(25.0));
  EXPECT_GT(oc::calciteSolubilityProduct(0.0), oc::calciteSolubilityProduct(25.0));
}
