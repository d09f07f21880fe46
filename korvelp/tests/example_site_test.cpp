// The example site run 1880-2100 exactly as the front end runs it (see
// front_end_run.h): every output finite, the charge balance closed, the soil
// responding to the deposition peak, the carbon pool near equilibrium.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "front_end_run.h"

namespace {

using korvelp::testing::FrontEndRun;

class ExampleSite : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(m.load(KV_BIN_DIR), "");
    ASSERT_EQ(m.readAndPrepare(std::string(KV_EXAMPLES_DIR) + "/spruce_podzol.inp"), "");
  }
  FrontEndRun m;
};

TEST_F(ExampleSite, Runs1880To2100WithRealisticResponses) {
  ASSERT_EQ(m.run(), "");
  ASSERT_EQ(m.firstSim, 1880);
  ASSERT_EQ(m.lastSim, 2100);
  const std::size_t years = 2100 - 1880 + 1;
  for (int r = 1; r <= FrontEndRun::kRows; ++r) {
    for (std::size_t k = 0; k < years; ++k) {
      const float v = m.results[static_cast<std::size_t>(r - 1) * FrontEndRun::kHeld + k];
      ASSERT_TRUE(std::isfinite(v)) << "row " << r << " year " << 1880 + k;
      if (r > 57) {
        ASSERT_EQ(v, 0.0f) << "row " << r;
      }
    }
    // Nothing is written beyond the simulated years.
    ASSERT_EQ(m.results[static_cast<std::size_t>(r - 1) * FrontEndRun::kHeld + years], 0.0f) << "row " << r;
  }

  struct Extreme {
    int year = 0;
    float value = 0;
  };
  const auto extreme = [&](const char* name, bool highest) {
    Extreme e{1880, m.row(name, 1880)};
    for (int y = 1881; y <= 2100; ++y) {
      const float v = m.row(name, y);
      if (highest ? v > e.value : v < e.value) e = {y, v};
    }
    return e;
  };
  for (int y = 1880; y <= 2100; ++y) ASSERT_NEAR(m.row("balance", y), 0.0f, 1e-5f) << y;

  // Deposition peaks around 1980: the soil acidifies towards it and recovers after.
  const Extreme sdep = extreme("Sdep", true);
  EXPECT_GE(sdep.year, 1970);
  EXPECT_LE(sdep.year, 1990);
  const Extreme pH = extreme("pH", false);
  EXPECT_GE(pH.year, 1975);
  EXPECT_LE(pH.year, 2000);
  EXPECT_GT(m.row("pH", 1880) - pH.value, 0.3f);
  EXPECT_GT(m.row("pH", 2100) - pH.value, 0.2f);
  const Extreme bsat = extreme("bsat", false);
  EXPECT_GE(bsat.year, 1980);
  EXPECT_LE(bsat.year, 2020);  // the exchanger lags behind the solution
  EXPECT_GT(m.row("bsat", 1880) - bsat.value, 0.1f);
  EXPECT_GT(m.row("bsat", 2100), bsat.value);
  const Extreme alBc = extreme("AlBc", true);
  EXPECT_GE(alBc.year, 1975);
  EXPECT_LE(alBc.year, 2000);
  EXPECT_GT(alBc.value, 5.0f * m.row("AlBc", 1880));
  EXPECT_LT(m.row("AlBc", 2100), 0.5f * alBc.value);

  // The carbon pool stays near its equilibrium; the N pool follows its own balance.
  for (int y = 1880; y <= 2100; ++y) {
    EXPECT_NEAR(m.row("Cpool", y), m.cpool0, 0.03f * m.cpool0) << y;
    EXPECT_GT(m.row("CNrat", y), 15.0f);
    EXPECT_LT(m.row("CNrat", y), 35.0f);
  }
  for (int y = 1881; y <= 2100; ++y) {
    const float change = m.row("Npool", y) - m.row("Npool", y - 1);
    // Fixation minus mineralisation (eq) plus the litter's nitrogen (g).
    const float expected =
        14.0f * (m.nfix[static_cast<std::size_t>(y)] - m.row("Nmi", y)) + m.row("Nlf", y);
    ASSERT_NEAR(change, expected, 1e-4f * m.row("Npool", y)) << y;
  }
}

}  // namespace
