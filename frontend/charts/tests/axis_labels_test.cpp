// Axis labels in "###0.###" that never repeat a tick value.
#include "charts/axis_labels.h"

#include <gtest/gtest.h>

namespace {

// The value -0.0001 prints as "-0.000", is stripped to "-0" and must end as "0". A value with more
// than three decimals is rounded, not cut: 1234.5678 reads 1234.568.
TEST(AxisLabels, ValuesReadAsTheFormatGivesThem) {
  struct Case {
    double value;
    const char* label;
  };
  const Case cases[] = {{0, "0"},           {2, "2"},         {0.5, "0.5"},       {1234.5678, "1234.568"},
                        {0.0001, "0"},      {-0.0001, "0"},   {-2.25, "-2.25"},   {1000000, "1000000"},
                        {0.1 + 0.2, "0.3"}, {12.0004, "12"}};
  for (const Case& c : cases) EXPECT_EQ(charts::FormatAxisValue(c.value), c.label) << c.value;
}

TEST(AxisLabels, TicksOfAnAxisNeverShareALabel) {
  struct Case {
    std::vector<double> ticks;
    std::vector<std::string> labels;
  };
  // Step 0.0005 needs a fourth decimal, since at three its ticks collide. Where min is no multiple
  // of the step from the anchor, the first tick lies inside the range: 1880 with step 50 starts at
  // 1900.
  const Case cases[] = {
      {charts::StepTicks(0, 1, 0.25), {"0", "0.25", "0.5", "0.75", "1"}},
      {charts::StepTicks(3.5, 6, 0.5, 3.5), {"3.5", "4", "4.5", "5", "5.5", "6"}},
      {charts::StepTicks(0, 0.002, 0.0005), {"0", "0.0005", "0.001", "0.0015", "0.002"}},
      {charts::StepTicks(0.1, 0.4, 0.3 / 3, 0.1), {"0.1", "0.2", "0.3", "0.4"}},
      {charts::StepTicks(-0.3, 0.25, 0.1), {"-0.3", "-0.2", "-0.1", "0", "0.1", "0.2"}},
      {charts::StepTicks(1880, 2101, 50), {"1900", "1950", "2000", "2050", "2100"}},
      {charts::StepTicks(3.7, 6.2, 0.5, 3.5), {"4", "4.5", "5", "5.5", "6"}},
  };
  for (const Case& c : cases) EXPECT_EQ(charts::TickLabels(c.ticks), c.labels);
  // An empty range or a zero step gives no ticks instead of an endless loop.
  EXPECT_TRUE(charts::StepTicks(1, 1, 0.25).empty());
  EXPECT_TRUE(charts::StepTicks(0, 1, 0).empty());
}

TEST(AxisLabels, DecimalsTellTicksOfAStepApart) {
  struct Case {
    double step;
    int least, decimals;
  };
  // A zero step returns the minimum unchanged, and step 2 with minimum 1 keeps 1 although 0 would
  // do. A third never ends, so it stops two decimals after the first that tells ticks apart: 1 + 2
  // = 3.
  const Case cases[] = {{0.25, 0, 2}, {1, 0, 0}, {50, 0, 0},      {0.05, 0, 2},
                        {0.001, 0, 3}, {2, 1, 1}, {0, 2, 2},      {1.0 / 3, 0, 3}};
  for (const Case& c : cases) EXPECT_EQ(charts::DecimalsForStep(c.step, c.least), c.decimals) << c.step;
}

}  // namespace
