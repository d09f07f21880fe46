// KORVELCORE as the soil model's year calls it: 33 pointers, the flag word, the
// message, and the state carried from one year to the next in the caller's variables.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "kvabi/korvelcore.h"
#include "kvabi/message.h"

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// The caller's variables of one layer, with the example spruce site's values
// (Gaines-Thomas lgKHBC 4.1 and lgKAlBC 1.2, lgKAlox 7.8 in model units).
struct CoreCall {
  int32_t flags = -1;
  float parentCa = -1.0f;
  float thick = 0.5f, bulkdens = 1.1f, temp = 6.0f, percol = 0.55f, theta = 0.25f, thetaPrev = 0.25f;
  float so4AdMax = 2.0f, so4Half = 0.05f, po4AdMax = 0.0f, po4Half = 0.0f;
  float cec = 65.0f;
  int32_t excMod = 1;
  float kAlBc = 14084.0f, kHBc = 25.18f;
  float cRCOO = 0.08f;
  std::array<float, 3> rcooPars{4.5f, 0.0f, 0.0f};
  kvabi::YearPrepRecord prep{0, 0, 0.004f, 189.3f, 0, 3.0f};
  std::array<float, 9> net{0.08f, 0.03f, 0.005f, 0.04f, 0.015f, 0.01f, 0.02f, 0.025f, 0.001f};
  std::array<float, 9> conc{};
  float h = 0, al = 0, org = 0, hco3 = 0, anc = 0;
  kvabi::CoreWorkRecord work{};
  float eCa = -1.0f, eMg = -1.0f, eK = -1.0f, eAl = 0, eH = 0;
  char msg[kvabi::kMessageSize];

  void run() {
    KORVELCORE(&flags, &parentCa, &thick, &bulkdens, &temp, &percol, &theta, &thetaPrev, &so4AdMax, &so4Half,
               &po4AdMax, &po4Half, &cec, &excMod, &kAlBc, &kHBc, &cRCOO, rcooPars.data(), &prep, net.data(),
               conc.data(), &h, &al, &org, &hco3, &anc, &work, &eCa, &eMg, &eK, &eAl, &eH, msg);
  }
  std::string message() const { return kvabi::message(msg); }
  double chargeBalance() const {
    return double(conc[3]) + conc[4] + conc[5] + conc[6] - conc[7] - conc[0] - conc[1] + conc[2] - conc[8];
  }
};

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

}  // namespace
