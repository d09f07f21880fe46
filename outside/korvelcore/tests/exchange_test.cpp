// Residuals of the exchange equations over a grid of solutions, both models.
#include "korvelcore/exchange.h"

#include <gtest/gtest.h>

#include <cmath>

namespace korvelcore {
namespace {

// The initialisers below fill k by position, kHBc before kAlBc; both are plain numbers, so a
// swapped pair would still compile.
struct ModelCase {
  ExchangeModel model;
  ExchangeConstants k;
};

const ModelCase kModels[] = {
    {ExchangeModel::GainesThomas, {20.0, 88.9}},
    {ExchangeModel::GainesThomas, {2000.0, 8.9e5}},
    {ExchangeModel::Gapon, {11.2, 3.1}},
    {ExchangeModel::Gapon, {0.04, 300.0}},
};

TEST(ExchangeEquilibrium, SatisfiesItsEquationsOnAGrid) {
  for (const auto& m : kModels) {
    for (double h : {1e-5, 1e-3, 0.06, 1.0}) {
      for (double al : {0.0, 1e-6, 0.07, 5.0}) {
        // bc stays above 0 here because the residuals below divide by it; the zero case has its
        // own test.
        for (double bc : {1e-4, 0.05, 0.5, 10.0}) {
          SCOPED_TRACE(testing::Message() << int(m.model) << " H " << h << " Al " << al << " Bc " << bc);
          const ExchangeFractions e = exchangeEquilibrium(m.model, m.k, h, al, bc);
          EXPECT_NEAR(e.bc + e.h + e.al, 1.0, 1e-12);
          EXPECT_GE(e.bc, 0.0);
          EXPECT_GE(e.h, 0.0);
          EXPECT_GE(e.al, 0.0);
          if (m.model == ExchangeModel::GainesThomas) {
            // Tolerances are relative, since the grid spans many decades: for kHBc 20, H 0.06 and
            // Bc 0.05 the ratio is 20 * 0.0036 / 0.05 = 1.44.
            EXPECT_NEAR(e.h * e.h / e.bc, m.k.kHBc * h * h / bc, 1e-9 * m.k.kHBc * h * h / bc);
            // Compared as squares, without dividing by e.al, which vanishes for al = 0; the 1e-300
            // keeps the tolerance above zero there.
            EXPECT_NEAR(e.al * e.al, m.k.kAlBc * al * al * std::pow(e.bc / bc, 3), 1e-9 * (1e-300 + e.al * e.al));
          } else {
            EXPECT_NEAR(e.h / e.bc, m.k.kHBc * h / std::sqrt(bc), 1e-9 * m.k.kHBc * h / std::sqrt(bc));
            EXPECT_NEAR(e.al / e.bc, m.k.kAlBc * std::cbrt(al) / std::sqrt(bc), 1e-9 * (1e-300 + e.al / e.bc));
          }
        }
      }
    }
  }
}

// A start for the Gaines-Thomas iteration (the v of a nearby solution, one
// left of the root, nonsense) leaves the fractions as the bound's start gives them.
TEST(ExchangeEquilibrium, AnyStartGivesTheSameFractions) {
  for (const auto& m : kModels) {
    for (double h : {1e-5, 0.06, 1.0}) {
      for (double al : {0.0, 0.07, 5.0}) {
        for (double bc : {1e-4, 0.5, 10.0}) {
          const ExchangeFractions plain = exchangeEquilibrium(m.model, m.k, h, al, bc);
          // With e.bc = bc * v^2 the Gaines-Thomas equations give e.h = sqrt(kHBc) * h * v and
          // e.al = sqrt(kAlBc) * al * v^3, so the sum of 1 becomes a cubic in v that rises for v
          // above 0 and has one root there.
          const double v = std::sqrt(plain.bc / bc);  // the root
          for (double start : {v * (1 + 1e-9), v * 1.3, v * (1 - 1e-9), v * 0.5, 1e300, -1.0, std::nan("")}) {
            SCOPED_TRACE(testing::Message() << int(m.model) << " H " << h << " Al " << al << " Bc " << bc << " start "
                                            << start / v);
            const ExchangeFractions e = exchangeEquilibrium(m.model, m.k, h, al, bc, start);
            EXPECT_NEAR(e.bc, plain.bc, 1e-13 * plain.bc + 1e-300);
            EXPECT_NEAR(e.h, plain.h, 1e-13 * plain.h + 1e-300);
            EXPECT_NEAR(e.al, plain.al, 1e-13 * plain.al + 1e-300);
          }
        }
      }
    }
  }
}

TEST(ExchangeEquilibrium, WithoutBaseCationsTheExchangerHoldsOnlyAcidity) {
  for (const auto& m : kModels) {
    const ExchangeFractions e = exchangeEquilibrium(m.model, m.k, 0.05, 0.1, 0.0);
    EXPECT_EQ(e.bc, 0.0);
    EXPECT_NEAR(e.h + e.al, 1.0, 1e-12);
    // Continuous with a trace of base cations.
    const ExchangeFractions trace = exchangeEquilibrium(m.model, m.k, 0.05, 0.1, 1e-14);
    // The Gapon share of base cations falls only with sqrt(bc): 1e-7 here, over kHBc * h + kAlBc *
    // cbrt(al), about 2 for the first Gapon set, gives e.bc near 5e-8, well inside the tolerance.
    EXPECT_NEAR(trace.h, e.h, 1e-5);
  }
}

TEST(ExchangeEquilibrium, ModelCodeOneIsGainesThomasAndAnyOtherGapon) {
  EXPECT_EQ(exchangeModelFromCode(1), ExchangeModel::GainesThomas);
  for (int code : {2, 0, -1, 3}) EXPECT_EQ(exchangeModelFromCode(code), ExchangeModel::Gapon);
}

}  // namespace
}  // namespace korvelcore
