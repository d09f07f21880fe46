// The library's uniform generator: fixed start, range [0, 1), plausible spread.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "flib/random.h"
#include "flib/random_abi.h"

namespace {

// Checks that a reset makes the shared uniform generator repeat its sequence, and that long runs
// of draws keep to the range and spread of a uniform distribution.
TEST(UniformGenerator, StartsFromFixedSeedsAndContinues) {
  flib::resetUniformGeneratorForTesting();
  std::vector<double> first;
  for (int i = 0; i < 5; ++i) first.push_back(flib::uniformDeviate());
  flib::resetUniformGeneratorForTesting();
  for (int i = 0; i < 5; ++i) EXPECT_EQ(flib::uniformDeviate(), first[static_cast<std::size_t>(i)]);
  // Without a reset the sequence goes on instead of starting again.
  EXPECT_NE(flib::uniformDeviate(), first[0]);
}

TEST(UniformGenerator, StaysInHalfOpenUnitIntervalWithUniformMoments) {
  flib::resetUniformGeneratorForTesting();
  const int n = 200000;
  double sum = 0.0;
  double sumSq = 0.0;
  int lowQuarter = 0;
  for (int i = 0; i < n; ++i) {
    float u = 0.0f;
    RANDNUM(&u);
    // Checked apart from the double, since a double just below 1 can round to 1 as a float.
    ASSERT_GE(u, 0.0f);
    ASSERT_LT(u, 1.0f);
    double d = 0.0;
    RANDNUMD(&d);
    ASSERT_GE(d, 0.0);
    ASSERT_LT(d, 1.0);
    sum += d;
    sumSq += d * d;
    lowQuarter += d < 0.25 ? 1 : 0;
  }
  const double mean = sum / n;
  EXPECT_NEAR(mean, 0.5, 0.005);
  // A uniform variable on [0, 1) has variance 1/12, about 0.0833.
  EXPECT_NEAR(sumSq / n - mean * mean, 1.0 / 12.0, 0.002);
  EXPECT_NEAR(static_cast<double>(lowQuarter) / n, 0.25, 0.005);
}

}  // namespace
