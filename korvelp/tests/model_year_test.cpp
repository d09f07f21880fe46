// One model year: nitrogen process fractions, the bounded net inputs, the
// first-year rules and what a failing year leaves behind.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "korvelp/model_year.h"
#include "site_fixture.h"

namespace {

using namespace korvelp;
using korvelp::testing::SiteFixture;

TEST(NitrogenProcesses, FractionsFromTheStartingPH) {
  struct Case {
    const char* what;
    // NAN in one of the two expected columns means that this fraction is not checked for the case.
    // Where pH halves the exponent, the expected value is spelled out: 3 * 2 = 6 becomes 3 for
    // nitrification at pH 2.75, and 4 * 0.1 = 0.4 becomes 0.2 for denitrification at pH 5.
    float k, rf, pH, nitrified, denitrified;
  } cases[] = {
      {"acid soil, first year", 4.f, 1.f, 4.f, 0.9812f, NAN},
      {"calcareous soil, first year", 4.f, 1.f, 7.f, 0.9817f, NAN},
      {"pH 2.75 halves the exponent", 3.f, 2.f, 2.75f, 1.f - std::exp(-3.f), NAN},
      {"denitrification at pH 4", 4.f, 0.1f, 4.f, NAN, 0.0299f},
      {"denitrification at pH 5", 4.f, 0.1f, 5.f, NAN, 1.f - std::exp(-0.2f)},
      {"no rate", 0.f, 1.f, 4.f, 0.f, 0.f},
  };
  for (const auto& c : cases) {
    // The test has to be isnan: NAN equals nothing, itself included, and EXPECT_NEAR against it
    // would fail.
    if (!std::isnan(c.nitrified)) {
      EXPECT_NEAR(nitrifiedFraction(c.k, c.rf, c.pH), c.nitrified, 1e-4f) << c.what;
    }
    if (!std::isnan(c.denitrified)) {
      EXPECT_NEAR(denitrifiedFraction(c.k, c.rf, c.pH), c.denitrified, 1e-4f) << c.what;
    }
  }
}

// Each case sets the few terms that matter and leaves the others 0, so that one bound at a time
// decides the result.
TEST(NetInputs, BoundedByWhatTheSoilHolds) {
  SiteFixture site;
  const LayerProperties& layer = site.layer;  // 0.5 m, 1.2 g/cm3, CEC 60, no sorption
  struct Case {
    const char* what;
    // Selects the rule for base cations. A first year without fractions raises each input to at
    // least 0.001: calcium at 0.1 - 0.3 = -0.2 becomes 0.001, while potassium at 0.02 - 0.01 =
    // 0.01 stays. A later year may be negative, down to what the soil can give up.
    bool firstYear;
    // The values stand in the order SO4, NO3, NH4, Ca, Mg, K, Na, Cl, PO4. For sulphate 0.01 -
    // 0.05 = -0.04 is wanted; with 0.03 in storage the result stops at -0.03, and with nothing
    // dissolved at 0.
    IonRecord deposition, weathering, uptake, storage, previousConc;
    // Used for Ca, Mg and K alike; -1 stands for a fraction that is not given. At 0.2 the
    // exchanger holds 0.2 * 1.2 * 0.5 * 60 = 7.2 of calcium, and with 0.04 dissolved an uptake of
    // 50 is cut to a net input of -7.24.
    float eCa;
    // Not every component is compared: NO3, NH4 and PO4 never are, Mg and K only in first-year
    // cases. For sodium the sum is 0.03 + 0.5 * 0.02 = 0.04; chloride stays at its deposition of
    // 0.04 although the case also gives it weathering.
    IonRecord expected;
  } cases[] = {
      {"sulphate uptake beyond deposition without a previous concentration", false,
       {0.01f, 0, 0, 0, 0, 0, 0, 0, 0}, {}, {0.05f, 0, 0, 0, 0, 0, 0, 0, 0}, {}, {}, 0.2f,
       {0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"sulphate release limited to the dissolved amount", false,
       {0.01f, 0, 0, 0, 0, 0, 0, 0, 0}, {}, {0.05f, 0, 0, 0, 0, 0, 0, 0, 0}, {0.03f, 0, 0, 0, 0, 0, 0, 0, 0},
       {0.2f, 0, 0, 0, 0, 0, 0, 0, 0}, 0.2f, {-0.03f, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"first year without fractions: each base cation's input at least 0.001", true,
       {0, 0, 0, 0.1f, 0, 0, 0, 0, 0}, {}, {0, 0, 0, 0.3f, 0.1f, 0.1f, 0, 0, 0}, {}, {}, -1.f,
       {0, 0, 0, 0.001f, 0.001f, 0.001f, 0, 0, 0}},
      {"first year without fractions: a positive input stands", true,
       {0, 0, 0, 0.1f, 0.0005f, 0.02f, 0, 0, 0}, {}, {0, 0, 0, 0.3f, 0, 0.01f, 0, 0, 0}, {}, {}, -1.f,
       {0, 0, 0, 0.001f, 0.001f, 0.01f, 0, 0, 0}},
      {"later year: the exchangeable plus dissolved calcium at most", false,
       {}, {}, {0, 0, 0, 50.f, 0, 0, 0, 0, 0}, {0, 0, 0, 0.04f, 0, 0, 0, 0, 0}, {}, 0.2f,
       {0, 0, 0, -(0.2f * 1.2f * 0.5f * 60.f + 0.04f), 0, 0, 0, 0, 0}},
      {"sodium: weathering times thickness plus deposition, whatever its uptake", false,
       {0, 0, 0, 0, 0, 0, 0.03f, 0.04f, 0}, {0, 0, 0, 0, 0, 0, 0.02f, 0.5f, 0}, {0, 0, 0, 0, 0, 0, 9.f, 9.f, 0},
       {}, {}, 0.2f, {0, 0, 0, 0, 0, 0, 0.03f + 0.5f * 0.02f, 0.04f, 0}},
  };
  for (const auto& c : cases) {
    YearDrivers year;
    year.percolationMPerYr = 0.35f;
    year.depositionEqPerM2PerYr = c.deposition;
    year.weatheringEqPerM3PerYr = c.weathering;
    SoilState state;
    // -1 has every bit set, the first-year bit among them; 0 makes it a later year.
    state.flags = c.firstYear ? -1 : 0;
    state.exchange = {c.eCa, c.eCa, c.eCa, 0, 0};
    state.solution.conc = c.previousConc;
    const IonRecord net = netInputs(layer, site.npar, year, c.uptake, c.storage, state);
    EXPECT_NEAR(net.SO4, c.expected.SO4, 1e-6f) << c.what;
    EXPECT_NEAR(net.Ca, c.expected.Ca, 1e-5f) << c.what;
    // The zeros that later-year cases carry for Mg and K are placeholders, not expectations.
    if (c.firstYear) {
      EXPECT_FLOAT_EQ(net.Mg, c.expected.Mg) << c.what;
      EXPECT_FLOAT_EQ(net.K, c.expected.K) << c.what;
    }
    EXPECT_FLOAT_EQ(net.Na, c.expected.Na) << c.what;
    EXPECT_FLOAT_EQ(net.Cl, c.expected.Cl) << c.what;
  }
}

// The drivers of year i of the fixture.
YearDrivers driversOf(const SiteFixture& site, std::size_t i) {
  YearDrivers y;
  y.prep = site.prep[i];
  // The same moisture at both ends of the year, so no change in stored water enters the balance.
  y.theta = y.thetaPrev = site.theta[i];
  y.tempC = site.tempC[i];
  y.percolationMPerYr = site.percolation[i];
  y.cRCOO = site.cRCOO[i];
  // Per cubic metre of soil, unlike the deposition below, which is per square metre; netInputs
  // multiplies it by the layer thickness before adding the two.
  y.weatheringEqPerM3PerYr = site.weathering[i];
  y.depositionEqPerM2PerYr = site.deposition[i];
  y.rfMiR = site.rfMiR[i];
  y.rfNit = site.rfNit[i];
  y.rfDenit = site.rfDenit[i];
  y.clfGCPerM2PerYr = site.clf[i];
  y.nlfGNPerM2PerYr = site.nlf[i];
  y.qilf = site.qilf[i];
  y.nfixEqPerM2PerYr = site.nfix[i];
  return y;
}

// Only the flags and the organic part are set. Exchange fractions and solution keep the defaults
// of SoilState, so a test that wants initial fractions must set them itself.
SoilState startState(const SiteFixture& site) {
  SoilState s;
  s.flags = -1;
  s.organic = site.start.organic;
  return s;
}

TEST(ModelYear, AFailingYearKeepsThePreviousSolution) {
  SiteFixture site;
  SoilState state = startState(site);
  IonRecord uptake = site.uptake[0];
  float demand = uptake.NO3 + uptake.NH4;
  // Fatal, because the comparisons below need the solution of a completed first year.
  ASSERT_EQ(computeModelYear(site.layer, site.npar, driversOf(site, 0), uptake, demand, state), "");
  EXPECT_FALSE(state.firstYear());  // the core chemistry cleared the first-year bit
  const SoilSolution before = state.solution;
  const ExchangeFractions exchangeBefore = state.exchange;

  YearDrivers bad = driversOf(site, 1);
  bad.nlfGNPerM2PerYr = 0.0f;  // no N at all with 250 g C of litter
  demand = 0.05f;
  const std::string message = computeModelYear(site.layer, site.npar, bad, uptake, demand, state);
  // 19 characters end just after the first digit of the value, so the way the number is written
  // out does not matter.
  EXPECT_EQ(message.substr(0, 19), "xNlf of the year (0");
  // Exact equality is intended: these values must be the ones saved before the call, not merely
  // close to them.
  EXPECT_EQ(state.solution.cH, before.cH);
  EXPECT_EQ(state.solution.conc.SO4, before.conc.SO4);
  EXPECT_EQ(state.solution.conc.Ca, before.conc.Ca);
  EXPECT_EQ(state.exchange.eCa, exchangeBefore.eCa);
}

TEST(ModelYear, InitialFractionsCountOnlyWhenAllThreeAreGiven) {
  SiteFixture site;
  // Starts from a fresh state on each call, so the runs differ only in the fractions given. The
  // check inside is EXPECT_EQ because the fatal ASSERT macros return without a value and do not
  // compile in a function that returns one.
  const auto firstYear = [&](float eCa, float eMg, float eK) {
    SoilState state = startState(site);
    state.exchange = {eCa, eMg, eK, 0, 0};
    IonRecord uptake = site.uptake[0];
    float demand = uptake.NO3 + uptake.NH4;
    EXPECT_EQ(computeModelYear(site.layer, site.npar, driversOf(site, 0), uptake, demand, state), "");
    return state;
  };
  const SoilState found = firstYear(-1.f, -1.f, -1.f);
  // Only Mg is missing, yet the 0.3 and 0.05 given must be ignored too and the results match the
  // run without any fractions.
  const SoilState partly = firstYear(0.3f, -1.f, 0.05f);
  EXPECT_EQ(partly.exchange.eCa, found.exchange.eCa);
  EXPECT_EQ(partly.exchange.eMg, found.exchange.eMg);
  EXPECT_EQ(partly.exchange.eK, found.exchange.eK);
  EXPECT_EQ(partly.solution.cH, found.solution.cH);
  // A negative value here would mean that the -1 for "not given" had survived the year.
  EXPECT_GE(found.exchange.eMg, 0.0f);
}

// A site whose uptake takes more base cations than deposition and weathering
// bring: the first year finds its exchangeable fractions from inputs of 0.001
// eq/m2/yr each, so every base cation keeps a share of the exchanger.
TEST(ModelYear, FirstYearOfABaseCationStarvedSiteFloorsEachInput) {
  SiteFixture site;
  SoilState state = startState(site);  // no initial fractions
  const YearDrivers year = driversOf(site, 0);
  IonRecord uptake = site.uptake[0];
  // The same large uptake for all three pushes each net input down to the floor, so one expected
  // concentration serves for them all.
  uptake.Ca = uptake.Mg = uptake.K = 0.5f;
  float demand = uptake.NO3 + uptake.NH4;
  ASSERT_EQ(computeModelYear(site.layer, site.npar, year, uptake, demand, state), "");
  // What enters in the year leaves with the percolating water, so concentration is input over
  // percolation: at 0.35 m/yr, 0.001 eq/m2 gives about 0.00286 eq/m3.
  const float floorConc = 0.001f / year.percolationMPerYr;
  // The tolerance is relative, a thousandth of the expected value; a fixed one could be larger
  // than so small a concentration.
  EXPECT_NEAR(state.solution.conc.Ca, floorConc, 1e-3f * floorConc);
  EXPECT_NEAR(state.solution.conc.Mg, floorConc, 1e-3f * floorConc);
  EXPECT_NEAR(state.solution.conc.K, floorConc, 1e-3f * floorConc);
  EXPECT_GT(state.exchange.eMg, 0.0f);
  EXPECT_GT(state.exchange.eK, 0.0f);
}

TEST(ModelYear, UnusableInputsGiveMessages) {
  struct Case {
    const char* what;
    // A plain function pointer is enough since the lambdas capture nothing. Each spoils one input
    // of an otherwise valid first year, so the message can come from one check only; the
    // fractions, for example, add up to 0.6 + 0.3 + 0.2 = 1.1.
    void (*spoil)(LayerProperties&, YearDrivers&, SoilState&);
    std::string message;
  } cases[] = {
      {"zero thickness", [](LayerProperties& l, YearDrivers&, SoilState&) { l.thickM = 0; }, "xthick must be above 0"},
      {"negative Theta", [](LayerProperties&, YearDrivers& y, SoilState&) { y.theta = -0.1f; },
       "xTheta must not be negative (-0.1)"},
      {"deposition not a number", [](LayerProperties&, YearDrivers& y, SoilState&) { y.depositionEqPerM2PerYr.Cl = NAN; },
       "xdeposition is not a finite number"},
      {"fractions above 1", [](LayerProperties&, YearDrivers&, SoilState& s) { s.exchange = {0.6f, 0.3f, 0.2f, 0, 0}; },
       "xinitial exchangeable fractions ECa + EMg + EK exceed 1"},
      {"no [H+] in a later year", [](LayerProperties&, YearDrivers&, SoilState& s) { s.flags = 0; s.solution.cH = 0; },
       "x[H+] of the previous year must be a number above 0"},
  };
  for (const auto& c : cases) {
    SiteFixture site;
    LayerProperties layer = site.layer;
    YearDrivers year = driversOf(site, 0);
    SoilState state = startState(site);
    // Must come after the three copies are filled, or the valid values would overwrite the spoiled
    // one.
    c.spoil(layer, year, state);
    IonRecord uptake = site.uptake[0];
    float demand = 0.05f;
    EXPECT_EQ(computeModelYear(layer, site.npar, year, uptake, demand, state), c.message) << c.what;
  }
}

// A run's constants pass the checks of its first year and are not checked
// again while they stay the same; a later year whose constant changed, or
// whose own values are unusable, gets the message a full check gives.
TEST(ModelYear, LaterYearsCheckWhatChanged) {
  struct Case {
    const char* what;
    // Takes the nitrogen parameters instead of the soil state: the state comes from the two years
    // already run and is left alone. The first four cases change a constant of the run, the last
    // four a value of the year.
    void (*spoil)(LayerProperties&, NitrogenParameters&, YearDrivers&);
    std::string message;
  } cases[] = {
      {"bulk density turned negative", [](LayerProperties& l, NitrogenParameters&, YearDrivers&) { l.bulkdens = -1; },
       "xbulkdens must not be negative (-1)"},
      {"KHBC turned NaN", [](LayerProperties& l, NitrogenParameters&, YearDrivers&) { l.kHBC = NAN; },
       "xKHBC is not a finite number"},
      {"Nupeff turned infinite", [](LayerProperties&, NitrogenParameters& n, YearDrivers&) { n.nupeff = INFINITY; },
       "xNupeff is not a finite number"},
      {"fr_N2O_nit above 1", [](LayerProperties&, NitrogenParameters& n, YearDrivers&) { n.frN2ONit = 1.5f; },
       "xfr_N2O_nit must not exceed 1"},
      {"negative Theta of the year", [](LayerProperties&, NitrogenParameters&, YearDrivers& y) { y.theta = -0.1f; },
       "xTheta must not be negative (-0.1)"},
      {"rf_denit NaN", [](LayerProperties&, NitrogenParameters&, YearDrivers& y) { y.rfDenit = NAN; },
       "xrf_denit is not a finite number"},
      {"temperature NaN", [](LayerProperties&, NitrogenParameters&, YearDrivers& y) { y.tempC = NAN; },
       "xtemperature is not a finite number"},
      {"percolation infinite", [](LayerProperties&, NitrogenParameters&, YearDrivers& y) { y.percolationMPerYr = INFINITY; },
       "xpercolation is not a finite number"},
  };
  for (const auto& c : cases) {
    SiteFixture site;
    SoilState state = startState(site);
    IonRecord uptake = site.uptake[0];
    float demand = uptake.NO3 + uptake.NH4;
    ASSERT_EQ(computeModelYear(site.layer, site.npar, driversOf(site, 0), uptake, demand, state), "");
    // Uptake is set anew for each year, while demand carries on from the first call.
    uptake = site.uptake[1];
    // This second year has the same constants as the first, so the third is the first to see a
    // changed one.
    ASSERT_EQ(computeModelYear(site.layer, site.npar, driversOf(site, 1), uptake, demand, state), "");
    LayerProperties layer = site.layer;
    NitrogenParameters npar = site.npar;
    YearDrivers year = driversOf(site, 2);
    // Works on copies, with drivers taken from the third year, so the site keeps the constants
    // that the first two years ran with.
    c.spoil(layer, npar, year);
    uptake = site.uptake[2];
    EXPECT_EQ(computeModelYear(layer, npar, year, uptake, demand, state), c.message) << c.what;
  }
}

}  // namespace
