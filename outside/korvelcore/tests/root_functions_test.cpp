// The equilibrium and root functions as the critical-load and vegetation routines
// call them: signs at the ends of their brackets, roots that mean what they say, and
// the textbook calcite solution.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "korvelcore/exchange.h"
#include "kvabi/korvelcore.h"
#include "outside/carbonate.h"

namespace {

// The vegetation library hands a single 4-byte zero as the N-process record.
int32_t gZeroNproc = 0;

// A record whose unused bytes are NaN: a function reading them would return NaN.
kvabi::ChemParRecord poisonedRecord() {
  kvabi::ChemParRecord r;
  // A test has to set each field its function reads: one left out turns the result into NaN, which
  // fails EXPECT_LT, EXPECT_GT and EXPECT_NEAR alike.
  float* f = reinterpret_cast<float*>(&r);
  for (std::size_t i = 0; i < sizeof r / sizeof(float); ++i) f[i] = std::numeric_limits<float>::quiet_NaN();
  return r;
}

// Fills what the charge balances share and leaves the rest NaN: a caller still sets ancTarget for
// CHBALKORVEL, or kCaCO3 and chargeTerm for FCARB.
kvabi::ChemParRecord chargeRecord(float tempC, float pco2, float organicAcid, float kGibb, float expAl) {
  kvabi::ChemParRecord r = poisonedRecord();
  r.khco3TimesPco2 = outside::carbonate::bicarbonateConstant(tempC) * pco2;
  r.expAl = expAl;
  r.kGibb = kGibb;
  r.organicAcidConc = organicAcid;
  r.rcooPars[0] = 0.96f;
  r.rcooPars[1] = 0.90f;
  r.rcooPars[2] = -0.039f;
  return r;
}

// Bisection on log x, as the system's root finder would do it.
template <class F>
double bisect(F f, double lo, double hi) {
  // The sign at hi tells which end to move, so rising and falling functions both work. The bracket
  // must hold a sign change, which is not checked: without one each step pulls hi down and the
  // result is lo.
  const bool riseRight = f(hi) > 0;
  for (int i = 0; i < 200; ++i) {
    // The geometric mean halves the bracket in log x, so lo must be above 0; from 1e-6 and 10 the
    // first midpoint is about 3.2e-3.
    const double mid = std::sqrt(lo * hi);
    ((f(mid) > 0) == riseRight ? hi : lo) = mid;
  }
  return std::sqrt(lo * hi);
}

struct ChargeCase {
  float tempC, pco2, organicAcid, kGibb, expAl, ancTarget;
};

// The targets cover both signs. In the fifth case, with no organic acid and little bicarbonate,
// -0.5 = -x - 30 x^3 puts the root near x = 0.21.
const ChargeCase kChargeCases[] = {
    {8, 0.0004f, 0.0f, 300, 3, 0.0f},    {8, 0.004f, 0.1f, 300, 3, -0.2f},  {0, 0.04f, 0.0f, 300, 3, 1.0f},
    {25, 0.0004f, 0.3f, 3e5f, 2, 0.05f}, {15, 0.001f, 0.0f, 30, 3, -0.5f},  {8, 0.004f, 0.0f, 300, 3, 2.0f},
};

TEST(ChargeBalanceRoot, ChangesSignInItsBracketAndMeetsTheTarget) {
  for (const auto& c : kChargeCases) {
    SCOPED_TRACE(testing::Message() << "pCO2 " << c.pco2 << " target " << c.ancTarget);
    kvabi::ChemParRecord r = chargeRecord(c.tempC, c.pco2, c.organicAcid, c.kGibb, c.expAl);
    r.ancTarget = c.ancTarget;
    float lo = 1e-6f, hi = 10.0f;
    // At small x bicarbonate, khco3TimesPco2 / x, lifts the ANC above the target; at large x
    // hydrogen and aluminium pull it below. The function thus has the sign of target minus ANC.
    EXPECT_LT(CHBALKORVEL(&lo, &r, &gZeroNproc), 0.0f);
    EXPECT_GT(CHBALKORVEL(&hi, &r, &gZeroNproc), 0.0f);
    const double x = bisect(
        [&](double v) {
          float xf = float(v);
          return double(CHBALKORVEL(&xf, &r, &gZeroNproc));
        },
        1e-6, 10.0);
    float xf = float(x);
    EXPECT_NEAR(ANC_KORVEL(&xf, &r, &gZeroNproc), c.ancTarget, 1e-4 * (1 + std::fabs(c.ancTarget)));
  }
}

TEST(ChargeBalanceRoot, AncIsItsComponents) {
  const kvabi::ChemParRecord r = chargeRecord(8, 0.004f, 0.1f, 300, 3);
  for (float x : {1e-4f, 3e-2f, 0.5f}) {
    const double hco3 = double(r.khco3TimesPco2) / x;
    // 300 and the cube repeat the kGibb and expAl passed to chargeRecord above and must change
    // with them; at x = 0.5 this is 37.5.
    const double al = 300.0 * double(x) * x * x;
    const double expected = hco3 + FOLIVER(&x, &r) - x - al;
    EXPECT_NEAR(ANC_KORVEL(&x, &r, &gZeroNproc), expected, 1e-6 * (1 + std::fabs(expected)));
  }
}

struct OrganicCase {
  const char* name;
  float pars[3];
  float ph;
  double dissociated;  // fraction of the sites
};

// The dissociated fraction is 1 / (1 + 10^(pK - pH)), with pK = a + b pH + c pH^2 from the three
// parameters. For the last case pK = 0.96 + 0.90 * 4.5 - 0.039 * 20.25 = 4.22025; with b and c
// zero the pK is constant.
const OrganicCase kOrganicCases[] = {
    {"monoprotic at its pK", {4.5f, 0, 0}, 4.5f, 0.5},
    {"monoprotic two units above its pK", {4.0f, 0, 0}, 6.0f, 1.0 / 1.01},
    {"Oliver at pH 4.5 (pK 4.22)", {0.96f, 0.90f, -0.039f}, 4.5f, 1.0 / (1.0 + std::pow(10.0, 4.22025 - 4.5))},
};

TEST(OrganicAnions, FollowTheDissociationConstant) {
  for (const auto& c : kOrganicCases) {
    SCOPED_TRACE(c.name);
    kvabi::ChemParRecord r = poisonedRecord();
    r.organicAcidConc = 0.2f;
    for (int i = 0; i < 3; ++i) r.rcooPars[i] = c.pars[i];
    // x is in eq/m3, a thousand times mol/l, hence the 3: pH 4.5 gives 10^-1.5, about 0.032.
    const float x = std::pow(10.0f, 3.0f - c.ph);
    EXPECT_NEAR(FOLIVER(&x, &r), 0.2 * c.dissociated, 2e-6);
  }
  // The pK parameters stay NaN here, so an exact 0 also shows that they do not reach the result
  // without organic acids.
  kvabi::ChemParRecord none = poisonedRecord();
  none.organicAcidConc = 0.0f;
  const float x = 0.01f;
  EXPECT_EQ(FOLIVER(&x, &none), 0.0f);
}

TEST(CalciteRoot, CalciteAloneGivesTheTextbookSolution) {
  // Calcite in water under soil CO2 of 0.004 atm at 8 deg C, nothing else dissolved.
  kvabi::ChemParRecord r = chargeRecord(8, 0.004f, 0.0f, 300, 3);
  r.kCaCO3 = outside::carbonate::calciteConstant(8.0f);
  r.chargeTerm = 0.0f;
  const double x = bisect(
      [&](double v) {
        float xf = float(v);
        return double(FCARB(&xf, &r, &gZeroNproc));
      },
      1e-7, 0.1);
  EXPECT_NEAR(3.0 - std::log10(x), 7.55, 0.01);
  // Calcium follows from the calcite equilibrium at the root found. With nothing else dissolved it
  // must balance bicarbonate, equivalent for equivalent; [H+], about 2.8e-5 at pH 7.55, is too
  // small to matter at this tolerance.
  const double hco3 = r.khco3TimesPco2 / x;
  const double ca = r.kCaCO3 * x / hco3;
  EXPECT_NEAR(ca / hco3, 1.0, 1e-4);
}

TEST(CalciteRoot, ChangesSignInItsBracket) {
  for (float tempC : {0.0f, 8.0f, 25.0f}) {
    for (float pco2 : {0.0004f, 0.004f, 0.04f}) {
      for (float chargeTerm : {-2.0f, 0.0f, 2.0f}) {
        SCOPED_TRACE(testing::Message() << tempC << " " << pco2 << " " << chargeTerm);
        kvabi::ChemParRecord r = chargeRecord(tempC, pco2, 0.1f, 300, 3);
        r.kCaCO3 = outside::carbonate::calciteConstant(tempC);
        r.chargeTerm = chargeTerm;
        float lo = 1e-7f, hi = 0.1f;
        EXPECT_LT(FCARB(&lo, &r, &gZeroNproc), 0.0f);
        EXPECT_GT(FCARB(&hi, &r, &gZeroNproc), 0.0f);
      }
    }
  }
}

TEST(GainesThomasRoot, BaseSaturationSatisfiesTheExchangeEquations) {
  const double kHBc = 20.0, kAlBc = 88.9;
  struct Solution {
    double h, al, bc;
  };
  for (const Solution s : {Solution{0.06, 0.07, 0.2}, Solution{1e-3, 3e-7, 1.0}, Solution{0.5, 30.0, 0.01}}) {
    kvabi::ChemParRecord r = poisonedRecord();
    // With E the base saturation, the exchange equations become E + gtHydrogenTerm * E^0.5 +
    // gtAluminiumTerm * E^1.5 = 1. The first solution gives sqrt(20 / 0.2) * 0.06 = 0.6 and
    // sqrt(88.9 / 0.2) * 0.07 / 0.2, about 7.4.
    r.gtHydrogenTerm = float(std::sqrt(kHBc / s.bc) * s.h);
    r.gtAluminiumTerm = float(std::sqrt(kAlBc / s.bc) * s.al / s.bc);
    float zero = 0.0f, one = 1.0f;
    // At E = 0 the three shares vanish and only the -1 is left; at E = 1 the base cations alone
    // fill the exchanger, so the acid terms make the residual positive.
    EXPECT_FLOAT_EQ(FGTN(&zero, &r, &gZeroNproc), -1.0f);
    EXPECT_GT(FGTN(&one, &r, &gZeroNproc), 0.0f);
    const double bsat = bisect(
        [&](double v) {
          float xf = float(v);
          return double(FGTN(&xf, &r, &gZeroNproc));
        },
        1e-12, 1.0);
    const auto e = korvelcore::exchangeEquilibrium(korvelcore::ExchangeModel::GainesThomas, {kHBc, kAlBc}, s.h,
                                                   s.al, s.bc);
    EXPECT_NEAR(bsat, e.bc, 1e-6 * (1 + e.bc));
  }
}

}  // namespace
