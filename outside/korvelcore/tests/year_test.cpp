// Invariants of a solved year on a grid of realistic sites: charge balance, the
// balance of every ion and of the exchanger, the exchange equations, no negative
// concentration; steady states that stay put and long runs that reach them.
#include "korvelcore/year.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "kvabi/message.h"
#include "site.h"

namespace korvelcore {
namespace {

using testsite::Variant;

// Values are positional, in the field order of Variant, and fields left out keep their defaults.
// The low CEC row must therefore spell out the default CO2 pressure and temperature (0.004, 6.0)
// to reach the acid factor 4.0 behind them.
const Variant kGrid[] = {
    {"GT acid podzol"},
    {"Gapon acid podzol", ExchangeModel::Gapon},
    {"GT organic acids", ExchangeModel::GainesThomas, false, 0.1},
    {"Gapon organic acids, sulphate sorption", ExchangeModel::Gapon, false, 0.1, 5.0},
    {"GT sulphate sorption, warm", ExchangeModel::GainesThomas, false, 0.0, 5.0, 65.0, 0.004, 20.0},
    {"GT low CEC, heavy acid load", ExchangeModel::GainesThomas, false, 0.0, 0.0, 5.0, 0.004, 6.0, 4.0},
    {"Gapon no carbonate", ExchangeModel::Gapon, false, 0.1, 0.0, 65.0, 0.0},
    {"GT no acid input", ExchangeModel::GainesThomas, false, 0.0, 0.0, 65.0, 0.004, 6.0, 0.0},
    {"calcareous", ExchangeModel::GainesThomas, true},
    {"calcareous, organic acids, sorption", ExchangeModel::Gapon, true, 0.1, 5.0},
};

double stockOf(const LayerProperties& layer, Ion ion, double conc, double fraction, double water) {
  double stock = water * conc;
  if (ion == SO4) stock += layer.so4.sorbed(conc);
  if (ion == PO4) stock += layer.po4.sorbed(conc);
  if (ion == Ca || ion == Mg || ion == K) stock += layer.exchangeCapacityEqPerM2() * fraction;
  return stock;
}

// Ions that have no fraction of their own give 0, so the mass balance can loop over all ions
// without sorting them first.
double fractionOf(const BaseCationFractions& f, Ion ion) {
  return ion == Ca ? f.ca : ion == Mg ? f.mg : ion == K ? f.k : 0.0;
}

// Two checks that belong together: the charge left over by the main ions must equal ancConc, and
// ancConc must equal bicarbonate plus organic anions minus H+ and Al. The first tolerance grows
// with sulphate and bicarbonate, as the rounding error of the sum does.
void expectChargeBalanced(const YearResult& r) {
  EXPECT_NEAR(chargeBalance(r.conc) - r.ancConc, 0.0, 1e-10 * (1.0 + r.conc[SO4] + r.hco3Conc));
  EXPECT_NEAR(r.ancConc, r.hco3Conc + r.orgConc - r.hConc - r.alConc, 1e-12);
}

// Exchanger fractions also have an upper bound of 1; concentrations have none.
void expectNothingNegative(const YearResult& r) {
  for (double c : r.conc) EXPECT_GE(c, 0.0);
  for (double c : {r.hConc, r.alConc, r.orgConc, r.hco3Conc}) EXPECT_GE(c, 0.0);
  for (double e : {r.fractions.ca, r.fractions.mg, r.fractions.k, r.eAl, r.eH}) {
    EXPECT_GE(e, 0.0);
    EXPECT_LE(e, 1.0);
  }
}

// Both models are tested as a quotient of the two sides against 1, which makes the tolerance
// relative: a tiny fraction is held as strictly as a large one. A calcareous layer has its
// exchanger full of base cations, with no H+ on it, so it leaves before the equations.
void expectExchangeEquilibrium(const YearConditions& cond, bool calcareous, const YearResult& r) {
  const double eBc = r.fractions.sum();
  const double bc = r.conc[Ca] + r.conc[Mg] + r.conc[K];
  EXPECT_NEAR(eBc + r.eH + r.eAl, 1.0, 1e-12);
  if (calcareous) {
    EXPECT_DOUBLE_EQ(r.eH, 0.0);
    EXPECT_NEAR(eBc, 1.0, 1e-12);
    return;
  }
  // A fatal assertion ends only this helper, not the calling test; it keeps the divisions by bc
  // below from running on zero.
  ASSERT_GT(bc, 0.0);
  // Each base cation holds the share of the exchanger that it holds of the solution.
  EXPECT_NEAR(r.fractions.ca / eBc, r.conc[Ca] / bc, 1e-12);
  const auto& k = cond.exchangeConstants;
  if (cond.exchangeModel == ExchangeModel::GainesThomas) {
    // The powers follow the charges: two H+ replace one divalent base cation, and two Al3+ replace
    // three, hence the squares of eH and eAl and the cubes of eBc and bc.
    EXPECT_NEAR(r.eH * r.eH / eBc / (k.kHBc * r.hConc * r.hConc / bc), 1.0, 1e-9);
    EXPECT_NEAR(r.eAl * r.eAl / std::pow(eBc, 3) / (k.kAlBc * r.alConc * r.alConc / std::pow(bc, 3)), 1.0, 1e-9);
  } else {
    // Gapon's form is written per unit of charge, so each concentration enters with the root of
    // its charge: H+ as it is, the base cations as a square root, Al as a cube root.
    EXPECT_NEAR(r.eH / eBc / (k.kHBc * r.hConc / std::sqrt(bc)), 1.0, 1e-9);
    EXPECT_NEAR(r.eAl / eBc / (k.kAlBc * std::cbrt(r.alConc) / std::sqrt(bc)), 1.0, 1e-9);
  }
}

// End stock = start stock + net input - Q * c_end, per ion; calcite makes Ca open on a
// calcareous soil.
void expectMassBalance(const LayerProperties& layer, double q, const IonArray& net, const LayerState& start,
                       const YearResult& r) {
  for (std::size_t i = 0; i < kIonCount; ++i) {
    const Ion ion = static_cast<Ion>(i);
    if (layer.calcareous && ion == Ca) continue;
    // The start stock uses last year's water and the end stock this year's, so a change of soil
    // moisture counts as a change of stock.
    const double before = stockOf(layer, ion, start.conc[i], fractionOf(start.fractions, ion), layer.waterPrevM());
    const double after = stockOf(layer, ion, r.conc[i], fractionOf(r.fractions, ion), layer.waterM());
    SCOPED_TRACE(i);
    // Leaching is taken at the concentration of the year's end. The tolerance grows with the start
    // stock, because subtracting two large pools loses digits in their small difference.
    EXPECT_NEAR(after - before, net[i] - q * r.conc[i], 1e-10 * (1.0 + before));
  }
}

TEST(YearSolution, InvariantsHoldOnAGridOfSites) {
  for (const Variant& v : kGrid) {
    SCOPED_TRACE(v.name);
    const LayerProperties layer = testsite::layerOf(v);
    const YearConditions cond = testsite::conditionsOf(v);
    // Start from the steady state of the pre-industrial inputs, then a year of today's load
    // with a wetter soil than the year before.
    Variant past = v;
    // The factor is set, not scaled: past SO4 input is 0.08 * 0.5 = 0.04 in each row. The row with
    // factor 4 thus sees its acid load rise eightfold, and the row with factor 0 sees it stop.
    // Layer and conditions don't depend on this factor, so those of v serve both years.
    past.acidInput = 0.5;
    const YearResult before = solveSteadyState(layer, cond, testsite::netInputsOf(past));
    const LayerState start{before.conc, before.fractions};
    LayerProperties wetter = layer;
    // theta stays at 0.25. With equal water contents, a solver that mixed up the two years would
    // go unnoticed.
    wetter.thetaPrev = 0.2;
    const IonArray net = testsite::netInputsOf(v);
    const YearResult r = solveYear(wetter, cond, net, start);

    expectChargeBalanced(r);
    expectNothingNegative(r);
    expectExchangeEquilibrium(cond, v.calcareous, r);
    expectMassBalance(wetter, cond.percolationMPerYr, net, start, r);
    const double ph = phFromHydrogen(r.hConc);
    EXPECT_GT(ph, v.calcareous ? 6.5 : 3.0);
    EXPECT_LT(ph, v.calcareous ? 8.5 : 7.5);
  }
}

TEST(YearSolution, SteadyStateLeachesWhatComesIn) {
  for (const Variant& v : kGrid) {
    SCOPED_TRACE(v.name);
    const LayerProperties layer = testsite::layerOf(v);
    const YearConditions cond = testsite::conditionsOf(v);
    const IonArray net = testsite::netInputsOf(v);
    const YearResult r = solveSteadyState(layer, cond, net);
    for (std::size_t i = 0; i < kIonCount; ++i) {
      if (v.calcareous && i == Ca) continue;
      // In a steady state no stock changes, so sorption and exchange drop out and the
      // concentration is net input over percolation: SO4 at factor 1 is 0.08 / 0.55 = 0.145. Ca on
      // a calcareous layer is left out, since calcite sets it.
      EXPECT_NEAR(cond.percolationMPerYr * r.conc[i], net[i], 1e-15) << i;
    }
    expectChargeBalanced(r);
    expectNothingNegative(r);
    expectExchangeEquilibrium(cond, v.calcareous, r);
  }
}

TEST(YearSolution, ASteadyYearRepeatedChangesNothing) {
  for (const Variant& v : kGrid) {
    SCOPED_TRACE(v.name);
    const LayerProperties layer = testsite::layerOf(v);
    const YearConditions cond = testsite::conditionsOf(v);
    const IonArray net = testsite::netInputsOf(v);
    // Without given start fractions the first year has to be the steady state of its inputs. The
    // next year must then reproduce it, which also relies on layerOf giving theta and thetaPrev
    // the same value: a change in water would move the concentrations.
    const YearResult first = solveFirstYear(layer, cond, net, std::nullopt);
    const YearResult next = solveYear(layer, cond, net, {first.conc, first.fractions});
    EXPECT_NEAR(next.hConc / first.hConc, 1.0, 1e-10);
    for (std::size_t i = 0; i < kIonCount; ++i) EXPECT_NEAR(next.conc[i], first.conc[i], 1e-12 * (1 + first.conc[i]));
    EXPECT_NEAR(next.fractions.ca, first.fractions.ca, 1e-12);
    EXPECT_NEAR(next.fractions.mg, first.fractions.mg, 1e-12);
    EXPECT_NEAR(next.fractions.k, first.fractions.k, 1e-12);
    EXPECT_NEAR(next.eAl, first.eAl, 1e-12);
  }
}

// From a strongly base-depleted start, constant inputs lead back to the steady state
// of those inputs, and the large exchangeable pool makes that a matter of many years.
TEST(YearSolution, ConstantInputsConvergeToTheirSteadyState) {
  // A CEC of 10 instead of 65 shrinks the exchangeable pool to 1.1 * 0.5 * 10 = 5.5 eq/m2, so that
  // the slow approach is complete within the 3000 years of the loop below.
  const Variant variants[] = {
      {"GT", ExchangeModel::GainesThomas, false, 0.0, 0.0, 10.0},
      {"Gapon, organic acids, sorption", ExchangeModel::Gapon, false, 0.1, 5.0, 10.0},
      {"calcareous", ExchangeModel::GainesThomas, true, 0.0, 0.0, 10.0},
  };
  for (const Variant& v : variants) {
    SCOPED_TRACE(v.name);
    const LayerProperties layer = testsite::layerOf(v);
    const YearConditions cond = testsite::conditionsOf(v);
    const IonArray net = testsite::netInputsOf(v);
    const YearResult steady = solveSteadyState(layer, cond, net);

    // Base saturation starts at 0.01 + 0.005 + 0.002 = 0.017. This call is the first year; the
    // loop adds 2999 more, each starting from the result of the one before.
    YearResult year = solveFirstYear(layer, cond, net, BaseCationFractions{0.01, 0.005, 0.002});
    const double bsatAfterFirstYear = year.fractions.sum();
    YearResult afterTenYears{};
    for (int y = 1; y < 3000; ++y) {
      year = solveYear(layer, cond, net, {year.conc, year.fractions});
      if (y == 10) afterTenYears = year;
    }
    // On a calcareous layer the base cations fill the exchanger from the first year on, so there
    // is no gap to close.
    if (!v.calcareous) {
      // Ten years recover only part of the base saturation the inputs can sustain.
      const double gapAtStart = steady.fractions.sum() - bsatAfterFirstYear;
      const double gapAfterTenYears = steady.fractions.sum() - afterTenYears.fractions.sum();
      // With a gap of 0.4 after the first year, for example, the gap ten years later must lie
      // between 0.08 and 0.4.
      EXPECT_GT(gapAfterTenYears, 0.2 * gapAtStart);
      EXPECT_LT(gapAfterTenYears, gapAtStart);
    }
    // The approach is gradual, hence the wider tolerance than for a year started at the steady
    // state.
    EXPECT_NEAR(year.hConc / steady.hConc, 1.0, 1e-6);
    EXPECT_NEAR(year.fractions.ca, steady.fractions.ca, 1e-6);
    EXPECT_NEAR(year.fractions.mg, steady.fractions.mg, 1e-6);
    EXPECT_NEAR(year.eAl, steady.eAl, 1e-6);
    for (std::size_t i = 0; i < kIonCount; ++i) EXPECT_NEAR(year.conc[i], steady.conc[i], 1e-6) << i;
  }
}

// Sodium far in excess of the strong anions under air CO2 makes the solution alkaline
// while the exchanger stays acid: hardly any base cations remain in solution, and the
// balance in [H+] turns so steep that neighbouring representable [H+] values straddle
// it. The base cations of the year must still all be accounted for.
TEST(YearSolution, BaseCationsAreKeptWhenTheSolutionHoldsAlmostNone) {
  for (double sodium : {0.4, 1.0, 2.0}) {
    SCOPED_TRACE(sodium);
    Variant v{"GT, air CO2"};
    v.pco2 = 0.0004;
    const LayerProperties layer = testsite::layerOf(v);
    const YearConditions cond = testsite::conditionsOf(v);
    IonArray net = testsite::netInputsOf(v);
    net[Na] = sodium;
    const LayerState start{{}, {0.15, 0.05, 0.05}};
    const YearResult r = solveYear(layer, cond, net, start);
    const double bc = r.conc[Ca] + r.conc[Mg] + r.conc[K];
    EXPECT_LT(bc, 1e-6);
    // The year brings 0.04 + 0.015 + 0.01 = 0.065 eq/m2 of base cations. Even if all of it stays
    // on the exchanger of 35.75 eq/m2, the sum rises by only 0.002 from 0.25.
    EXPECT_NEAR(r.fractions.sum(), 0.25, 0.01);
    expectMassBalance(layer, cond.percolationMPerYr, net, start, r);
    expectChargeBalanced(r);
    expectNothingNegative(r);
    EXPECT_NEAR(r.fractions.sum() + r.eH + r.eAl, 1.0, 1e-12);
  }
}

TEST(YearSolution, AcidLoadLowersPhAndBaseSaturation) {
  Variant v{"GT"};
  std::vector<double> ph, bsat;
  for (double load : {0.0, 1.0, 2.0, 4.0}) {
    v.acidInput = load;
    const YearResult r = solveSteadyState(testsite::layerOf(v), testsite::conditionsOf(v), testsite::netInputsOf(v));
    ph.push_back(phFromHydrogen(r.hConc));
    bsat.push_back(r.fractions.sum());
  }
  // Read from the back, the values must not fall, so pH and base saturation never rise as the load
  // grows. Equal neighbours pass; the last check demands a real drop in pH between no load and
  // load 4.
  EXPECT_TRUE(std::is_sorted(ph.rbegin(), ph.rend()));
  EXPECT_TRUE(std::is_sorted(bsat.rbegin(), bsat.rend()));
  EXPECT_GT(ph.front() - ph.back(), 0.5);
}

TEST(YearSolution, CalcareousSoilIsBufferedNearCalcitePh) {
  Variant v{"calcareous"};
  v.calcareous = true;
  for (double load : {0.0, 1.0, 4.0}) {
    v.acidInput = load;
    const YearResult r = solveSteadyState(testsite::layerOf(v), testsite::conditionsOf(v), testsite::netInputsOf(v));
    SCOPED_TRACE(load);
    EXPECT_NEAR(phFromHydrogen(r.hConc), 7.5, 0.3);
    EXPECT_NEAR(r.fractions.sum(), 1.0, 1e-12);
  }
}

// spoil is a plain function pointer, so the lambdas in the table can't capture anything; they
// reach the input through the references alone.
struct BadInputCase {
  const char* name;
  void (*spoil)(LayerProperties&, YearConditions&, IonArray&, LayerState&);
  const char* messagePart;
};

const BadInputCase kBadInputs[] = {
    {"no percolation", [](LayerProperties&, YearConditions& c, IonArray&, LayerState&) { c.percolationMPerYr = 0; },
     "no water flux"},
    {"negative percolation",
     [](LayerProperties&, YearConditions& c, IonArray&, LayerState&) { c.percolationMPerYr = -0.1; }, "no water flux"},
    {"NaN input", [](LayerProperties&, YearConditions&, IonArray& n, LayerState&) { n[Cl] = std::nan(""); },
     "net input of Cl"},
    {"infinite Kgibb",
     [](LayerProperties&, YearConditions& c, IonArray&, LayerState&) { c.equilibria.kGibb = INFINITY; }, "Kgibb"},
    {"zero thickness", [](LayerProperties& l, YearConditions&, IonArray&, LayerState&) { l.thickM = 0; },
     "thickness"},
    {"fractions above 1",
     [](LayerProperties&, YearConditions&, IonArray&, LayerState& s) { s.fractions = {0.6, 0.3, 0.2}; }, "exceed 1"},
    {"negative start concentration",
     [](LayerProperties&, YearConditions&, IonArray&, LayerState& s) { s.conc[NO3] = -1; }, "NO3"},
    {"sorption without half-saturation",
     [](LayerProperties& l, YearConditions&, IonArray&, LayerState&) { l.so4 = {3.0, 0.0}; }, "SO4half"},
    {"calcareous without CO2",
     [](LayerProperties& l, YearConditions& c, IonArray&, LayerState&) {
       // Zero CO2 alone is valid input, as the "Gapon no carbonate" row of kGrid shows; it is
       // refused here in combination with calcite.
       l.calcareous = true;
       c.equilibria.khco3TimesPco2 = 0;
     },
     "CO2"},
    // Without carbonate or organic acids nothing can balance base cations against a
    // solution whose anions are outnumbered: no [H+] exists.
    {"no root",
     [](LayerProperties&, YearConditions& c, IonArray& n, LayerState& s) {
       // The variant has no organic acid either. The start concentrations are cleared as well,
       // since the steady state they come from holds SO4, NO3 and Cl that would carry over into
       // the year.
       c.equilibria.khco3TimesPco2 = 0;
       n[SO4] = n[NO3] = n[Cl] = 0;
       s.conc = {};
     },
     "no [H+]"},
};

TEST(YearSolution, BadInputIsRefusedWithAMessage) {
  for (const auto& c : kBadInputs) {
    SCOPED_TRACE(c.name);
    Variant v{"GT"};
    LayerProperties layer = testsite::layerOf(v);
    YearConditions cond = testsite::conditionsOf(v);
    IonArray net = testsite::netInputsOf(v);
    // Built afresh for each case and before spoil runs, so the steady state is solved from valid
    // input and no case inherits the damage of another.
    LayerState start{solveSteadyState(layer, cond, net).conc, {0.3, 0.1, 0.05}};
    c.spoil(layer, cond, net, start);
    try {
      solveYear(layer, cond, net, start);
      // Reached only when solveYear returns; an exception of another type passes the handler and
      // fails the test through the framework.
      ADD_FAILURE() << "no failure";
    } catch (const kvabi::Failure& f) {
      const std::string text = f.what();
      EXPECT_EQ(text[0], 'x');
      EXPECT_NE(text.find(c.messagePart), std::string::npos) << text;
    }
  }
}

}  // namespace
}  // namespace korvelcore
