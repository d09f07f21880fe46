// What the critical-load chart keeps: line placement and colours, sections, axis
// ranges that only widen, and the mapping of a click to deposition values.
#include <gtest/gtest.h>

#include <cmath>
#include <tuple>

#include "results/load_chart_state.h"

using namespace results;

TEST(LoadChartState, LinesCollectUpToFifteenThenTheNewestIsReplaced) {
  struct Case {
    int count;
    LinePlacement expected;
  } cases[] = {{0, {0, 1, false}}, {1, {1, 2, false}}, {14, {14, 15, false}}, {15, {14, 15, true}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    const LinePlacement p = PlaceLine(c.count);
    EXPECT_EQ(p.Index, c.expected.Index);
    EXPECT_EQ(p.NewCount, c.expected.NewCount);
    EXPECT_EQ(p.TooMany, c.expected.TooMany);
  }
  // The table of earlier-line colours: first, sixth and last entries.
  EXPECT_EQ(kEarlierLineColours[0].Green, 255);
  EXPECT_EQ(kEarlierLineColours[5].Red + kEarlierLineColours[5].Green + kEarlierLineColours[5].Blue, 3 * 153);
  EXPECT_EQ(kEarlierLineColours[14].Blue, 255);
}

TEST(LoadChartState, SectionsStepByFiveAndWrapAfterTwentyFive) {
  int index = 0;
  std::vector<int> shown;
  bool wrapped = false;
  for (int step = 0; step < 6; ++step) {
    const SectionStep s = NextSection(index);
    index = s.Index;
    wrapped = s.Wrapped;
    shown.push_back(index);
  }
  EXPECT_EQ(shown, (std::vector<int>{5, 10, 15, 20, 25, 0}));
  EXPECT_TRUE(wrapped);
}

TEST(LoadChartState, AxisRangesWidenToTheUnionOfAllLines) {
  LoadAxisRange range;
  range.Merge({0, 2000}, {0, 500});
  range.Merge({0, 1000}, {0, 3000});
  EXPECT_DOUBLE_EQ(range.X().Max, 2000);
  EXPECT_DOUBLE_EQ(range.Y().Max, 3000);
  range.Reset({0, 500}, {0, 500});
  EXPECT_DOUBLE_EQ(range.X().Max, 500);

  // Nice bounds: a stand-in rounding up to the next thousand.
  const NiceInterval nice = [](float lower, float upper, float& niceLower, float& niceUpper) {
    niceLower = lower;
    niceUpper = 1000.f * std::ceil(upper / 1000.f);
  };
  auto [x, y] = LineAxisBounds(2345.0, 120.0, nice);
  EXPECT_DOUBLE_EQ(x.Max, 3000);
  EXPECT_DOUBLE_EQ(y.Max, 1000);
  std::tie(x, y) = LineAxisBounds(0.0, 120.0, nice);  // an empty function: 0..1000
  EXPECT_DOUBLE_EQ(x.Max, 1000);
  EXPECT_DOUBLE_EQ(y.Max, 1000);
}

TEST(LoadChartState, ClickMapsPixelsToAxisValuesInsideThePlotOnly) {
  const PlotGeometry plot{100, 50, 400, 200, {500, 1500}, {0, 1000}};
  struct Case {
    double px, py;
    bool inside;
    double x, y;
  } cases[] = {{100, 250, true, 500, 0},      // bottom-left corner: the axis minima
               {500, 50, true, 1500, 1000},   // top-right corner
               {300, 150, true, 1000, 500},   // centre
               {99, 150, false, 0, 0},        // left of the plot
               {300, 251, false, 0, 0}};      // below it
  for (const Case& c : cases) {
    SCOPED_TRACE(c.px);
    const auto values = ValuesAtPixel(plot, c.px, c.py);
    ASSERT_EQ(values.has_value(), c.inside);
    if (!values) continue;
    EXPECT_NEAR(values->first, c.x, 1e-9);
    EXPECT_NEAR(values->second, c.y, 1e-9);
  }
}
