// The yearly deposition as points of the critical-load plane: by calendar year over
// the simulated years, in eq/ha/yr, in the layout of the criterion mode.
#include <gtest/gtest.h>

#include <vector>

#include "results/deposition_series.h"

using namespace results;

namespace {

struct Series {
  Series() : S(5001, 0.f), NOx(5001, 0.f), NH3(5001, 0.f), N(5001, 0.f) {
    // Years before and after the simulated period hold large values that must not count.
    for (int year : {0, 1879, 2101, 5000}) set(year, 9.f, 9.f, 9.f);
    set(1880, 0.05f, 0.02f, 0.03f);
    set(1980, 0.20f, 0.07f, 0.01f);
    set(2100, 0.03f, 0.04f, 0.065f);
  }
  void set(int year, float s, float nox, float nh3) {
    const auto y = static_cast<std::size_t>(year);
    S[y] = s;
    NOx[y] = nox;
    NH3[y] = nh3;
    N[y] = nox + nh3;
  }
  DepositionInputs inputs() const { return {S, NOx, NH3, N, 1880, 2100}; }
  std::vector<float> S, NOx, NH3, N;
};

}  // namespace

TEST(DepositionSeries, OnePointPerSimulatedYearInTheLayoutOfTheMode) {
  const Series series;
  const DepositionCloud normal = DepositionByYear(series.inputs(), false);
  ASSERT_EQ(normal.Points.size(), 221u);
  EXPECT_EQ(normal.Points.front().Year, 1880);
  EXPECT_EQ(normal.Points.back().Year, 2100);
  EXPECT_NEAR(normal.Points.front().X, 500.0, 1e-3);  // N = NOx + NH3
  EXPECT_NEAR(normal.Points.front().Y, 500.0, 1e-3);  // S
  EXPECT_NEAR(normal.MaxY, 2000.0, 1e-3);
  EXPECT_NEAR(normal.MaxX, 1050.0, 1e-3);

  const DepositionCloud nitrogen = DepositionByYear(series.inputs(), true);
  EXPECT_NEAR(nitrogen.Points.back().X, 400.0, 1e-3);  // NOx
  EXPECT_NEAR(nitrogen.Points.back().Y, 650.0, 1e-3);  // NH3
  EXPECT_NEAR(nitrogen.MaxX, 1050.0, 1e-3);
  EXPECT_NEAR(nitrogen.MaxY, 2000.0, 1e-3);

  const DepositionPoint year = DepositionOfYear(series.inputs(), 1980, false);
  EXPECT_NEAR(year.X, 800.0, 1e-3);
  EXPECT_NEAR(year.Y, 2000.0, 1e-3);
}

TEST(DepositionSeries, AxisMaximaCoverTheSimulatedYearsByCalendarYear) {
  Series series;
  DepositionMaxima maxima = SimulatedDepositionMaxima(series.inputs());
  EXPECT_NEAR(maxima.S, 2000.0, 1e-3);
  EXPECT_NEAR(maxima.N, 1050.0, 1e-3);
  // A period with no deposition at all gives 0, not the values outside it.
  DepositionInputs none = series.inputs();
  none.FirstYear = 1881;
  none.LastYear = 1979;
  maxima = SimulatedDepositionMaxima(none);
  EXPECT_EQ(maxima.S, 0.0);
  EXPECT_EQ(maxima.N, 0.0);
  EXPECT_TRUE(DepositionByYear(DepositionInputs{}, false).Points.empty());
}
