// The posterior histogram, the prior's curve and the scatter graph's colour bands.
#include <gtest/gtest.h>

#include <cmath>

#include "calib/histogram.h"

using namespace calib;

// The range 0 to 10 is cut into ten bars of width 1. The 50 values at the maximum add to no bar,
// not even the last, so the first bar holds the whole area: height 1 times width 1.
TEST(PosteriorHistogram, HalfTheStatesAtZeroGiveOneBarOfUnitArea) {
  float p[100];
  for (int k = 0; k < 100; ++k) p[k] = k < 50 ? 0.f : 10.f;
  const auto bars = PosteriorHistogram(p);
  ASSERT_EQ(bars.size(), 10u);
  for (int j = 0; j < 10; ++j) {
    EXPECT_NEAR(bars[j].Centre, 0.5 + j, 1e-9);
    EXPECT_NEAR(bars[j].Height, j == 0 ? 1.0 : 0.0, 1e-9);
  }
}

TEST(PosteriorHistogram, EvenlySpreadStatesGiveEqualBars) {
  float p[100];
  // The bars are (100 - 1) / 10 = 9.9 wide, so the first centre lies at 1 + 4.95 and the heights
  // times 9.9 add up to 1.
  for (int k = 0; k < 100; ++k) p[k] = static_cast<float>(k + 1);  // 1..100
  const auto bars = PosteriorHistogram(p);
  double area = 0.0;
  for (const auto& bar : bars) area += bar.Height * 9.9;
  EXPECT_NEAR(area, 1.0, 1e-9);
  EXPECT_NEAR(bars[0].Centre, 1 + 4.95, 1e-5);
}

// Without any spread a tenth of the range is 0 and cannot serve as a bar width, so this case has a
// result of its own, and the axis must still open on both sides of the value.
TEST(PosteriorHistogram, EqualStatesAreOneBarAtTheirValueWithFiniteScale) {
  float p[100];
  for (float& v : p) v = 2.5f;
  const auto bars = PosteriorHistogram(p);
  ASSERT_EQ(bars.size(), 1u);
  EXPECT_EQ(bars[0].Centre, 2.5);
  EXPECT_EQ(bars[0].Height, 1.0);
  const AxisRange axis = DistributionAxis(CalPar{"x", kNormal, kNoBound, kNoBound, 2.5, 0.1}, p);
  EXPECT_LT(axis.Minimum, 2.5);
  EXPECT_GT(axis.Maximum, 2.5);
  EXPECT_TRUE(std::isfinite(axis.Minimum) && std::isfinite(axis.Maximum));
}

TEST(DistributionAxis, UniformPriorsShowTheirRangeOthersThePercentiles) {
  float p[100];
  for (int k = 0; k < 100; ++k) p[k] = static_cast<float>(k);  // 0..99, w = 9.9
  const AxisRange uniform = DistributionAxis(CalPar{"x", kUniform, -1, 1, 0, 0}, p);
  EXPECT_EQ(uniform.Minimum, -1);
  EXPECT_EQ(uniform.Maximum, 1);
  const AxisRange normal = DistributionAxis(CalPar{"x", kNormal, kNoBound, kNoBound, 50, 10}, p);
  // Only the lower end is moved out by one bar width, 0 - 9.9; the upper end is the largest
  // percentile itself.
  EXPECT_NEAR(normal.Minimum, -9.9, 1e-5);
  EXPECT_NEAR(normal.Maximum, 99, 1e-9);
}

TEST(PriorCurve, UniformBoxJustInsideAndNormalBell) {
  const auto box = PriorCurve(CalPar{"x", kUniform, 2, 4, 0, 0});
  ASSERT_EQ(box.size(), 4u);
  EXPECT_DOUBLE_EQ(box[0].first, 2.02);
  // The density of a uniform prior is 1 / (4 - 2) = 0.5.
  EXPECT_DOUBLE_EQ(box[1].second, 0.5);
  EXPECT_DOUBLE_EQ(box[2].first, 3.96);
  EXPECT_DOUBLE_EQ(box[3].second, 0.0);

  const auto bell = PriorCurve(CalPar{"x", kNormal, kNoBound, kNoBound, 0, 1});
  // The 51 points are 0.1 standard deviations apart, so index 25 is the mean, where the density is
  // 1 / sqrt(2 pi) = 0.3989.
  ASSERT_EQ(bell.size(), 51u);
  EXPECT_DOUBLE_EQ(bell.front().first, -2.5);
  EXPECT_NEAR(bell.back().first, 2.5, 1e-12);
  EXPECT_NEAR(bell[25].second, 0.3989, 1e-4);

  // A prior kind that is neither uniform nor normal has no curve, nor has a uniform range of zero
  // width, whose height would be 1 / 0.
  EXPECT_TRUE(PriorCurve(CalPar{"x", 2, 0, 1, 0, 1}).empty());
  EXPECT_TRUE(PriorCurve(CalPar{"x", kUniform, 3, 3, 0, 0}).empty());
}

TEST(ScatterBands, OneBandPerFifthOfTheChain) {
  // Samples 0 and 1 of 10 form the first fifth, 8 and 9 the last, so the bands run from 0 to 4.
  const int expected[10] = {0, 0, 1, 1, 2, 2, 3, 3, 4, 4};
  for (int j = 0; j < 10; ++j) EXPECT_EQ(ScatterBand(j, 10), expected[j]) << j;
  EXPECT_EQ(ScatterBandColour(0).Blue, 250);
  EXPECT_EQ(ScatterBandColour(4).Green, 80);
}
