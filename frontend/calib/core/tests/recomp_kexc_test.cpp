// Fine tuning of the exchange constants with the conversions of the real Morvix
// library: the scale, the round trip from a position to constants and back, and
// the refusal of inputs the split cannot be computed from.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "calib/recomp_kexc.h"
#include "kvabi/dynamic_library.h"

using namespace calib;

namespace {

// Checks ExchangeTuning with the conversion routines of the real library, which SetUp looks up by
// name. A tuning turns concentrations and two constants into a starting split of ebc, eal and eh;
// AtPosition goes the other way, from a whole-number position to a split and its constants. The
// tests walk through the positions, feed constants back in and try inputs that must be refused.
// The library stays a member of the fixture because conversions_ points into it.
class ExchangeTuningTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // An absent library skips the test, but one that is present and does not load, or lacks a
    // routine, fails it.
    if (!std::filesystem::exists(std::filesystem::path(KV_BIN_DIR) / "libMorvix.so")) GTEST_SKIP();
    ASSERT_TRUE(morvix_.isLoaded()) << morvix_.error();
    conversions_.ratioFromLog = morvix_.symbol<kvabi::EFROMLOG_fn>("EFROMLOG");
    conversions_.logFromRatio = morvix_.symbol<kvabi::LOGFROME_fn>("LOGFROME");
    ASSERT_TRUE(conversions_.ratioFromLog && conversions_.logFromRatio);
  }
  static ExchangeTuningInputs inputs(int option) {
    ExchangeTuningInputs in;
    in.exchangeOption = option;
    in.ebc = 0.4f;
    in.lgKAlBc = -1.2f;
    in.lgKHBc = 2.1f;
    in.cH = 0.08f;
    in.cAl = 0.07f;
    in.cBc = 0.15f;
    return in;
  }
  kvabi::DynamicLibrary morvix_{"libMorvix.so", KV_BIN_DIR};
  ExchangeConversions conversions_;
};

TEST_F(ExchangeTuningTest, EveryPositionGivesFiniteConstantsThatSetUpBackToIt) {
  for (int option : {1, 2}) {
    const ExchangeTuning tuning(inputs(option), conversions_);
    EXPECT_EQ(tuning.Minimum(), 1);
    // With ebc at 0.4, 0.6 is left for aluminium and hydrogen, which is 6000 steps of 0.0001. The
    // last step would leave no hydrogen, so the range ends at 5999.
    EXPECT_EQ(tuning.Maximum(), 5999);
    for (int position = 1; position <= tuning.Maximum(); ++position) {
      const ExchangeSplit split = tuning.AtPosition(position);
      ASSERT_TRUE(std::isfinite(split.lgKAlBc) && std::isfinite(split.lgKHBc)) << option << " " << position;
      // Each position is checked for finite constants, but only 1, 98, 195 and so on, and the last
      // one, make the round trip.
      if (position % 97 != 1 && position != tuning.Maximum()) continue;
      ExchangeTuningInputs again = inputs(option);
      again.lgKAlBc = split.lgKAlBc;
      again.lgKHBc = split.lgKHBc;
      const ExchangeTuning back(again, conversions_);
      // The tolerance is a tenth of a step, so rounding still leads back to the same position.
      EXPECT_NEAR(back.Start().eal, position * 0.0001, 1e-5) << option << " " << position;
      EXPECT_EQ(back.StartPosition(), position) << option << " " << position;
    }
    // The right end keeps a little hydrogen; the left end a little aluminium.
    EXPECT_NEAR(tuning.AtPosition(tuning.Maximum()).eh, 0.0001, 1e-8);
    EXPECT_NEAR(tuning.AtPosition(1).eal, 0.0001, 1e-12);
  }
}

TEST_F(ExchangeTuningTest, TheStartingSplitFollowsTheConstants) {
  const ExchangeTuning tuning(inputs(1), conversions_);
  const ExchangeSplit& start = tuning.Start();
  EXPECT_FLOAT_EQ(start.lgKAlBc, -1.2f);
  EXPECT_NEAR(start.ebc + start.eal + start.eh, 1.0, 1e-12);
  EXPECT_GT(start.eh, 0.0);
  // OK without a move: the constants of the start position make the split shown.
  const ExchangeSplit atStart = tuning.AtPosition(tuning.StartPosition());
  // Positions are whole steps, so the split at the start position may differ from the exact one by
  // up to half a step.
  EXPECT_NEAR(atStart.eal, start.eal, 0.5e-4);
}

TEST_F(ExchangeTuningTest, InputsTheSplitCannotComeFromAreRefused) {
  struct Case {
    const char* what;
    void (*change)(ExchangeTuningInputs&);
  };
  // Each case spoils one input and leaves the others valid. NAN needs its own case because
  // comparisons such as "less than or equal to 0" are false for it. An ebc of 1 leaves no share
  // for aluminium and hydrogen.
  const Case cases[] = {
      {"[H] 0", [](ExchangeTuningInputs& in) { in.cH = 0.f; }},
      {"[Al] negative", [](ExchangeTuningInputs& in) { in.cAl = -0.1f; }},
      {"[Bc] 0", [](ExchangeTuningInputs& in) { in.cBc = 0.f; }},
      {"[Bc] not a number", [](ExchangeTuningInputs& in) { in.cBc = NAN; }},
      {"EBC 0", [](ExchangeTuningInputs& in) { in.ebc = 0.f; }},
      {"EBC 1", [](ExchangeTuningInputs& in) { in.ebc = 1.f; }},
      {"EBC above 1", [](ExchangeTuningInputs& in) { in.ebc = 1.2f; }},
  };
  for (const Case& c : cases) {
    ExchangeTuningInputs in = inputs(1);
    c.change(in);
    EXPECT_THROW(ExchangeTuning(in, conversions_), std::invalid_argument) << c.what;
  }
  // Missing conversion routines are refused on construction, before a position could call them.
  EXPECT_THROW(ExchangeTuning(inputs(1), ExchangeConversions{}), std::invalid_argument);
  const ExchangeTuning tuning(inputs(1), conversions_);
  EXPECT_THROW(tuning.AtPosition(0), std::domain_error);
  // Position 6000 would bring hydrogen to 0, as position 0 would aluminium, and the logarithm in
  // the constants has no finite value there.
  EXPECT_THROW(tuning.AtPosition(6000), std::domain_error);
}

}  // namespace
