// KORVELCORE as the soil model's year calls it: 33 pointers, the flag word, the
// message, and the state carried from one year to the next in the caller's variables.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "core_call.h"

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();


TEST(Korvelcore, FirstYearFindsTheSteadyStateWithoutReadingTheIncomingSolution) {
  for (int32_t excMod : {1, 2}) {
    SCOPED_TRACE(excMod);
    CoreCall c;
    c.excMod = excMod;
    if (excMod == 2) {
      c.kHBc = 11.2f;
      c.kAlBc = 3.1f;
    }
    c.conc.fill(kNaN);
    c.h = kNaN;
    c.run();
    EXPECT_EQ(c.msg[0], ' ') << c.message();
    EXPECT_EQ(c.flags, -2) << "only bit 0 is cleared";
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(c.percol * c.conc[i], c.net[i], 1e-6 * c.net[i]) << i;
    EXPECT_NEAR(c.chargeBalance() - c.anc, 0.0, 1e-6);
    EXPECT_NEAR(c.eCa + c.eMg + c.eK + c.eAl + c.eH, 1.0, 1e-6);
    EXPECT_NEAR(c.eCa / c.eMg, c.conc[3] / c.conc[4], 1e-5);
    EXPECT_GT(c.eCa, 0.0f);
    const double ph = 3 - std::log10(c.h);
    EXPECT_GT(ph, 3.5);
    EXPECT_LT(ph, 6.0);
    EXPECT_NEAR(c.al, 189.3 * std::pow(double(c.h), 3), 1e-5 * c.al);

    // The following years with the same inputs stay where they are.
    const CoreCall first = c;
    for (int year = 0; year < 5; ++year) c.run();
    EXPECT_EQ(c.msg[0], ' ') << c.message();
    EXPECT_EQ(c.flags, -2);
    EXPECT_NEAR(c.h / first.h, 1.0f, 1e-5f);
    EXPECT_NEAR(c.eCa, first.eCa, 1e-6f);
    EXPECT_NEAR(c.eAl, first.eAl, 1e-6f);
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(c.conc[i], first.conc[i], 1e-5f * first.conc[i]) << i;
  }
}

TEST(Korvelcore, FirstYearStartsFromGivenFractions) {
  CoreCall c;
  c.eCa = 0.15f;
  c.eMg = 0.04f;
  c.eK = 0.01f;
  c.conc.fill(kNaN);
  c.run();
  ASSERT_EQ(c.msg[0], ' ') << c.message();
  EXPECT_EQ(c.flags, -2);
  // One year moves a 36 eq/m2 exchanger only a little.
  EXPECT_NEAR(c.eCa + c.eMg + c.eK, 0.2f, 0.01f);
  EXPECT_NEAR(c.chargeBalance() - c.anc, 0.0, 1e-6);
}

// Year after year through the caller's 4-byte variables, constant inputs lead from a
// depleted exchanger to the steady state that a first year finds directly.
TEST(Korvelcore, ManyYearsOfConstantInputsReachTheSteadyState) {
  CoreCall steady;
  steady.cec = 10.0f;
  steady.run();
  ASSERT_EQ(steady.msg[0], ' ') << steady.message();

  CoreCall run;
  run.cec = 10.0f;
  run.eCa = 0.01f;
  run.eMg = 0.005f;
  run.eK = 0.001f;
  for (int year = 0; year < 3000; ++year) {
    run.run();
    ASSERT_EQ(run.msg[0], ' ') << run.message();
  }
  EXPECT_NEAR(run.h / steady.h, 1.0f, 1e-4f);
  EXPECT_NEAR(run.eCa, steady.eCa, 1e-5f);
  EXPECT_NEAR(run.eMg, steady.eMg, 1e-5f);
  EXPECT_NEAR(run.eAl, steady.eAl, 1e-5f);
  for (int i = 0; i < 9; ++i) EXPECT_NEAR(run.conc[i], steady.conc[i], 1e-4f * (1e-3f + steady.conc[i])) << i;
}

TEST(Korvelcore, CalcareousSoilIsBaseSaturatedNearCalcitePh) {
  CoreCall c;
  c.parentCa = 0.5f;
  c.run();
  ASSERT_EQ(c.msg[0], ' ') << c.message();
  EXPECT_NEAR(c.eCa + c.eMg + c.eK, 1.0f, 1e-6f);
  EXPECT_EQ(c.eAl, 0.0f);
  EXPECT_EQ(c.eH, 0.0f);
  EXPECT_NEAR(3 - std::log10(c.h), 7.5, 0.3);
  EXPECT_NEAR(c.chargeBalance() - c.anc, 0.0, 1e-5 * c.anc);
}

TEST(Korvelcore, AnyExchangeCodeOtherThanOneIsGapon) {
  CoreCall gapon, other;
  gapon.excMod = 2;
  other.excMod = 0;
  gapon.run();
  other.run();
  EXPECT_EQ(gapon.h, other.h);
  EXPECT_EQ(gapon.eCa, other.eCa);
}

struct FailureCase {
  const char* name;
  void (*spoil)(CoreCall&);
};

const FailureCase kFailures[] = {
    {"no percolation", [](CoreCall& c) { c.percol = 0.0f; }},
    {"NaN deposition", [](CoreCall& c) { c.net[0] = kNaN; }},
    {"NaN temperature", [](CoreCall& c) { c.temp = kNaN; }},
    {"infinite CEC", [](CoreCall& c) { c.cec = INFINITY; }},
    {"negative organic acids", [](CoreCall& c) { c.cRCOO = -0.1f; }},
    {"NaN pK with organic acids", [](CoreCall& c) { c.rcooPars[1] = kNaN; }},
    {"calcareous without CO2", [](CoreCall& c) {
       c.parentCa = 1.0f;
       c.prep.pCO2 = 0.0f;
     }},
};

TEST(Korvelcore, FailureGivesAnXMessageAndLeavesTheStateAlone) {
  for (const auto& f : kFailures) {
    SCOPED_TRACE(f.name);
    CoreCall c;
    f.spoil(c);
    c.h = 0.123f;
    c.eCa = -1.0f;
    c.run();
    EXPECT_EQ(c.msg[0], 'x');
    EXPECT_NE(c.message().find("KORVELCORE"), std::string::npos) << c.message();
    EXPECT_EQ(c.flags, -1) << "the first year is not done";
    EXPECT_EQ(c.h, 0.123f);
    EXPECT_EQ(c.eCa, -1.0f);
  }
}

TEST(Korvelcore, UnsetPkParametersDoNotMatterWithoutOrganicAcids) {
  CoreCall c;
  c.cRCOO = 0.0f;
  c.rcooPars.fill(kNaN);
  c.run();
  EXPECT_EQ(c.msg[0], ' ') << c.message();
  EXPECT_EQ(c.org, 0.0f);
}

TEST(Korvelcore, SuccessBlanksAnEarlierMessage) {
  CoreCall c;
  c.percol = 0.0f;
  c.run();
  ASSERT_EQ(c.msg[0], 'x');
  c.percol = 0.55f;
  c.run();
  EXPECT_EQ(c.msg[0], ' ');
  EXPECT_EQ(c.message(), "");
}

// The work record carries what speeds up a run's later years (its checked
// constants, last year's change in [H+]); the first-year flag starts it afresh,
// so a run gives the same outputs after any other run as in a fresh record.
TEST(Korvelcore, ARunDoesNotDependOnTheRunBeforeIt) {
  const auto run = [](CoreCall& c, float acid) {
    std::vector<std::array<float, 19>> years;
    c.flags = -1;
    c.eCa = 0.2f, c.eMg = 0.05f, c.eK = 0.02f;
    for (int year = 0; year < 12; ++year) {
      c.net[0] = acid * (1.0f + 0.1f * static_cast<float>(year));  // SO4 rising
      c.run();
      EXPECT_EQ(c.msg[0], ' ') << c.message();
      years.push_back(c.outputs());
    }
    return years;
  };
  CoreCall fresh;
  const auto expected = run(fresh, 0.08f);
  CoreCall reused;
  reused.cec = 30.0f;
  run(reused, 0.3f);  // another run first, with another exchanger and inputs
  reused.cec = fresh.cec;
  EXPECT_EQ(run(reused, 0.08f), expected);
  EXPECT_EQ(run(reused, 0.08f), expected);
}

}  // namespace
