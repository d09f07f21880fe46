// The yearly [H+] search: a root found from a hint is the root of the whole range,
// whatever the hint and the first step; the evaluators it uses agree with the plain equilibria.
#include "korvelcore/root_search.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

#include "korvelcore/exchange.h"
#include "korvelcore/solution.h"
#include "korvelcore/year.h"
#include "site.h"

namespace korvelcore {
namespace {

const double kLo = std::log(1e-13), kHi = std::log(1e5);

struct SearchCase {
  const char* name;
  double rootU;  // root in u = ln x
  std::optional<double> hintU;
};

TEST(DecreasingLogSearch, FindsTheRootFromAnyHint) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const SearchCase cases[] = {
      {"no hint", -5.0, std::nullopt},
      {"hint at the root", -5.0, -5.0},
      {"hint just below", -5.0, -5.001},
      {"hint far above", -5.0, 10.0},
      {"hint far below", -5.0, -29.0},
      {"hint outside the range", -5.0, 50.0},
      {"hint not a number", -5.0, nan},
      {"root near the lower end", kLo + 1e-6, 3.0},
      {"root near the upper end", kHi - 1e-6, -20.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    int calls = 0;
    // Decreasing, flat at the root and steep away from it: a hard case for interpolation.
    const auto g = [&](double u) {
      ++calls;
      const double d = c.rootU - u;
      return d * d * d + 1e-3 * d;
    };
    const auto u = solveDecreasingLog(g, kLo, kHi, c.hintU);
    ASSERT_TRUE(u.has_value());
    EXPECT_NEAR(*u, c.rootU, 1e-9);
    EXPECT_LT(calls, 200);
  }
}

// A first step near the distance to the root brackets it more tightly than the
// fixed step and costs fewer evaluations; any first step finds the same root.
TEST(DecreasingLogSearch, AFirstStepNearTheRootSavesEvaluations) {
  const double root = -3.0;
  const auto callsFrom = [&](double hint, double firstStep, double& found) {
    int calls = 0;
    const auto g = [&](double u) {
      ++calls;
      return std::exp(root - u) - 1.0;  // smooth, as the yearly balances are
    };
    const auto u = solveDecreasingLog(g, kLo, kHi, hint, 1e-13, firstStep);
    found = u ? *u : std::nan("");
    return calls;
  };
  double fixed = 0, tight = 0;
  const int fixedCalls = callsFrom(root - 0.003, 0.0, fixed);
  const int tightCalls = callsFrom(root - 0.003, 0.004, tight);
  EXPECT_NEAR(fixed, root, 1e-12);
  EXPECT_NEAR(tight, root, 1e-12);
  EXPECT_LT(tightCalls, fixedCalls);
  for (double step : {1e-9, 1e-4, 0.5, 40.0, -1.0, std::nan("")}) {
    double found = 0;
    callsFrom(root + 0.2, step, found);
    EXPECT_NEAR(found, root, 1e-12) << step;
  }
}

TEST(DecreasingLogSearch, NoRootOrNonFiniteEndsGiveNothing) {
  const auto positive = [](double u) { return 1.0 + std::exp(u); };
  EXPECT_FALSE(solveDecreasingLog(positive, kLo, kHi, std::nullopt));
  EXPECT_FALSE(solveDecreasingLog(positive, kLo, kHi, -3.0));
  // Not finite anywhere but at the hint: the whole range is tried and refused.
  const auto broken = [](double u) { return u == -3.0 ? 1.0 : std::numeric_limits<double>::infinity(); };
  EXPECT_FALSE(solveDecreasingLog(broken, kLo, kHi, -3.0));
}

TEST(EquilibriaAtLogHydrogen, AgreeWithTheSolutionEquilibria) {
  struct Case {
    const char* name;
    double expAl;
    double organicAcid;
    std::array<double, 3> pars;
  };
  const Case cases[] = {{"gibbsite cube, no organic acids", 3.0, 0.0, {4.5, 0, 0}},
                        {"other exponent, monoprotic", 2.6, 0.1, {4.5, 0, 0}},
                        {"Oliver", 3.0, 0.2, {0.96, 0.9, -0.039}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SolutionEquilibria eq;
    eq.khco3TimesPco2 = 0.019 * 0.004;
    eq.kGibb = 189.0;
    eq.expAl = c.expAl;
    eq.organicAcidConc = c.organicAcid;
    eq.rcooPars = c.pars;
    const EquilibriaAtLogHydrogen atLog(eq);
    for (double x : {1e-6, 1e-3, 0.01, 0.1, 1.0}) {
      const auto p = atLog.at(std::log(x), true);
      EXPECT_NEAR(p.x / x, 1.0, 1e-14);
      EXPECT_NEAR(p.al / eq.aluminium(x), 1.0, 1e-13);
      EXPECT_NEAR(p.alCbrt / std::cbrt(eq.aluminium(x)), 1.0, 1e-13);
      EXPECT_NEAR(p.anc, eq.anc(x), 1e-13 * (std::fabs(eq.anc(x)) + x + eq.aluminium(x) + eq.bicarbonate(x)));
      // The species a year reports at its root.
      EXPECT_NEAR(p.org, eq.organicAnion(x), 1e-13 * eq.organicAnion(x));
      EXPECT_NEAR(p.hco3 / eq.bicarbonate(x), 1.0, 1e-14);
    }
  }
}

TEST(BaseSaturationAt, AgreesWithTheExchangeEquilibriumInAnyOrderOfCalls) {
  for (ExchangeModel model : {ExchangeModel::GainesThomas, ExchangeModel::Gapon}) {
    SCOPED_TRACE(model == ExchangeModel::Gapon ? "Gapon" : "Gaines-Thomas");
    const ExchangeConstants k = testsite::conditionsOf({"", model}).exchangeConstants;
    BaseSaturationAt eBcAt(model, k);
    // Jumps between very different solutions, as a bracket search makes them.
    for (double h : {0.01, 1e-5, 3.0, 0.2, 1e-4, 0.05}) {
      for (double bc : {1e-9, 0.3, 1e-3, 5.0}) {
        const double al = 189.0 * h * h * h;
        const double expected = exchangeEquilibrium(model, k, h, al, bc).bc;
        EXPECT_NEAR(eBcAt(h, al, std::cbrt(al), bc), expected, 1e-13 * (1.0 + expected)) << h << " " << bc;
      }
    }
  }
}

TEST(YearSolution, TheHintChangesNothingButTheWork) {
  for (ExchangeModel model : {ExchangeModel::GainesThomas, ExchangeModel::Gapon}) {
    for (bool calcareous : {false, true}) {
      testsite::Variant v{"", model, calcareous, 0.1, 5.0};
      const LayerProperties layer = testsite::layerOf(v);
      const YearConditions cond = testsite::conditionsOf(v);
      testsite::Variant past = v;
      past.acidInput = 0.3;
      const YearResult before = solveSteadyState(layer, cond, testsite::netInputsOf(past));
      const LayerState start{before.conc, before.fractions};
      const IonArray net = testsite::netInputsOf(v);
      const YearResult plain = solveYear(layer, cond, net, start);
      for (double hint : {before.hConc, plain.hConc, 1e-12, 1e4, -1.0, 0.0, std::nan("")}) {
        // Last year's change in ln [H+]: none, small, large, the wrong way, not a number.
        for (double change : {0.0, 1e-7, 0.05, -3.0, 30.0, std::nan("")}) {
          SCOPED_TRACE(::testing::Message() << hint << " " << change);
          const YearResult r = solveYear(layer, cond, net, start, hint, change);
          EXPECT_NEAR(r.hConc / plain.hConc, 1.0, 1e-12);
          EXPECT_NEAR(r.fractions.sum(), plain.fractions.sum(), 1e-12);
          for (std::size_t i = 0; i < kIonCount; ++i)
            EXPECT_NEAR(r.conc[i], plain.conc[i], 1e-12 * (1 + plain.conc[i]));
          // How far ln [H+] moved from a usable hint, for the next year's search.
          const bool usable = hint > 1e-13 && hint < 1e5;
          EXPECT_NEAR(r.logHydrogenChange, usable ? std::log(r.hConc) - std::log(hint) : 0.0, 1e-12);
        }
      }
    }
  }
}

}  // namespace
}  // namespace korvelcore
