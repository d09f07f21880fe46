// The X-Y graph: the list of selectable variables, the step buttons and the
// animation, the trajectory within the display window, the year point, the axes
// and the animation speed.
#include "results/xy_graph.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>

namespace {

using results::XYPair;
using results::XYSelection;

// Checks the reckoning behind the X-Y graph with hand-made records and no window. Record lists
// built here go through ListSelectedOutputs, and the step calls or animation ticks on the
// resulting selection must return exact variable pairs. The remaining tests call free functions
// with literal inputs or a simple formula in place of simulated values, so the expected points,
// labels, ranges and intervals can be worked out by hand. Each test builds its own selection or
// input, so none depends on another having run.
struct Records {
  explicit Records(std::vector<int> positions) {
    for (int p : positions) {
      owned.push_back(std::make_unique<COutParam>());
      owned.back()->DisplayPos = p;
    }
    for (auto& r : owned) list.push_back(r.get());
  }
  std::vector<std::unique_ptr<COutParam>> owned;
  results::DisplayRecords list;
};

// Three selectable variables a = 1, b = 3, c = 4 among five records.
XYSelection threeVariables() {
  // A position of 0 or more marks a record as selected, here indices 1, 3 and 4. Their positions
  // 0, 2 and 1 do not rise with the index, so a list sorted by position would read 1, 4, 3 and
  // fail. The records die on return, so the selection has to work without them afterwards.
  Records records({-1, 0, -1, 2, 1});
  XYSelection selection;
  selection.ListSelectedOutputs(records.list);
  return selection;
}
constexpr int a = 1, b = 3, c = 4;

TEST(XYSelection, ListsDisplayedVariablesInIndexOrderAndKeepsPositions) {
  XYSelection selection = threeVariables();
  EXPECT_EQ(selection.Variables(), (std::vector<int>{a, b, c}));
  // No X yet, but Y already stands on the second variable, which is why the first X step gives (a,
  // b).
  EXPECT_EQ(selection.IndexX, -1);
  EXPECT_EQ(selection.IndexY, 1);
  EXPECT_EQ(selection.Current(), std::nullopt);
}

TEST(XYSelection, StepButtonsFollowTheirWrapRules) {
  struct Case {
    const char* steps;  // X next, x previous, Y next, y previous
    std::vector<XYPair> shown;
  };
  // Forward, Y goes from c back to b; backward, it goes from b to a and then to c. X runs through
  // all three variables and wraps in both directions.
  const Case cases[] = {
      {"XXXX", {{a, b}, {b, b}, {c, b}, {a, b}}},
      {"XYY", {{a, b}, {a, c}, {a, b}}},  // Y wraps to the second variable, never the first
      {"Xy", {{a, b}, {a, a}}},
      {"Xyy", {{a, b}, {a, a}, {a, c}}},
      {"Xx", {{a, b}, {c, b}}},
      {"Y", {}},  // X has no position yet
      {"y", {}},
  };
  for (const Case& test : cases) {
    XYSelection selection = threeVariables();
    std::vector<XYPair> shown;
    for (const char* s = test.steps; *s; ++s) {
      std::optional<XYPair> pair = *s == 'X'   ? selection.NextX()
                                   : *s == 'x' ? selection.PreviousX()
                                   : *s == 'Y' ? selection.NextY()
                                               : selection.PreviousY();
      // A step that yields no pair adds nothing, so "Y" before the first X step must leave the
      // list empty.
      if (pair) shown.push_back(*pair);
    }
    EXPECT_EQ(shown, test.shown) << test.steps;
  }
}

TEST(XYSelection, FewerThanTwoVariablesShowNothing) {
  Records records({-1, 0, -1});
  XYSelection selection;
  selection.ListSelectedOutputs(records.list);
  EXPECT_EQ(selection.NextX(), std::nullopt);
  EXPECT_EQ(selection.NextY(), std::nullopt);
  EXPECT_TRUE(selection.Tick().empty());
  EXPECT_EQ(selection.IndexX, -1);
}

TEST(XYSelection, TheLastOutputVariableCanBeShown) {
  Records records({0, -1, -1, 1});
  XYSelection selection;
  selection.ListSelectedOutputs(records.list);
  EXPECT_EQ(selection.NextX(), (XYPair{0, 3}));
  EXPECT_EQ(selection.NextX(), (XYPair{3, 3}));
}

TEST(XYSelection, AnimationStepsOverYAndMovesYWhenXWraps) {
  XYSelection selection = threeVariables();
  selection.NextX();  // (a, b), as after a run
  // X lands on b, where Y already is, so the same tick steps once more to c.
  EXPECT_EQ(selection.Tick(), (std::vector<XYPair>{{b, b}, {c, b}}));
  // X wraps from c to a, and with that Y moves from b to c.
  EXPECT_EQ(selection.Tick(), (std::vector<XYPair>{{a, b}, {a, c}}));
  EXPECT_EQ(selection.Tick(), (std::vector<XYPair>{{b, c}}));
  // The double step carries X past the last variable: Y moves on as well.
  EXPECT_EQ(selection.Tick(), (std::vector<XYPair>{{c, c}, {a, c}, {a, b}}));
}

TEST(XYSelection, AnimationReachesEveryPairOfThirteenVariables) {
  Records records(std::vector<int>(13, 0));
  XYSelection selection;
  selection.ListSelectedOutputs(records.list);
  selection.NextX();
  std::set<std::pair<int, int>> seen = {{0, 1}};
  // Y takes 12 values, each with 12 other values of X, which makes 144 pairs. The first is shown
  // before the loop and each tick ends on one more, so 144 ticks come round to the start again.
  for (int tick = 0; tick < 12 * 12; ++tick) {
    const std::vector<XYPair> shown = selection.Tick();
    // Only the last pair of a tick stays on display; those before it are passed through.
    if (!shown.empty()) seen.insert({shown.back().x, shown.back().y});
  }
  for (int x = 0; x < 13; ++x)
    for (int y = 1; y < 13; ++y) {
      if (x != y) {
        EXPECT_TRUE(seen.count({x, y})) << x << " against " << y;
      }
    }
}

// Puts variable and year into one number: variable 1 in 1990 gives 1090, so a wrong year or
// variable shows in the value.
float lookup(int v, int y) { return static_cast<float>(1000 * v + (y - 1900)); }

TEST(XYTrajectory, CoversTheDisplayedYears) {
  struct Case {
    results::DisplayWindow window;
    double firstX;
    std::size_t count;
  };
  // A third value of 3 starts the line at 1902, leaving 2100 - 1902 + 1 = 199 points; 1 and -1
  // leave out nothing. With a begin of 1990 there are 111 points, up to 2100.
  const Case cases[] = {
      {{0, 0, -1, {}}, 1000, 201},     // 1900..2100
      {{1990, 2050, -1, {}}, 1090, 111},  // from the begin to the last simulated year
      {{0, 0, 3, {}}, 1002, 199},      // the first two years left out
      {{0, 0, 1, {}}, 1000, 201},
  };
  for (const Case& test : cases) {
    const auto points = results::XYTrajectory({1, 2}, lookup, {1900, 2100}, test.window);
    // Must stop the test on a mismatch, since front() and back() are undefined on an empty vector.
    ASSERT_EQ(points.size(), test.count);
    EXPECT_EQ(points.front().x, test.firstX);
    EXPECT_EQ(points.front().y, test.firstX + 1000);
    EXPECT_EQ(points.back().x, 1200);
  }
}

TEST(XYYearPoint, LiesOnTheYearsValuesWithItsLabel) {
  const auto point = results::XYYearPoint({1, 2}, lookup, {1900, 2100}, 1990);
  ASSERT_TRUE(point);
  EXPECT_EQ(point->point, (results::Point{1090, 2090}));
  EXPECT_EQ(point->label, "Year 1990");
  const auto first = results::XYYearPoint({1, 2}, lookup, {1900, 2100}, 1900);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->label, "Year 1900");
  EXPECT_FALSE(results::XYYearPoint({1, 2}, lookup, {1900, 2100}, 1899));
  EXPECT_FALSE(results::XYYearPoint({1, 2}, lookup, {1900, 2100}, 2101));
}

TEST(XYAxis, FixedAxesRunOverTheStoredLimitsInTenIntervals) {
  COutParam record;
  record.Ymin = 2.f;
  record.Ymax = 7.f;
  const results::XYAxisScale fixed = results::XYAxisFor(record, false);
  EXPECT_FALSE(fixed.automatic);
  EXPECT_EQ(fixed.min, 2.0);
  EXPECT_EQ(fixed.max, 7.0);
  EXPECT_DOUBLE_EQ(fixed.interval, 0.5);
  EXPECT_TRUE(results::XYAxisFor(record, true).automatic);
  for (float upper : {2.f, 1.f}) {  // no room between the limits: scaled automatically
    record.Ymax = upper;
    EXPECT_TRUE(results::XYAxisFor(record, false).automatic) << upper;
  }
}

TEST(XYAxis, AutomaticRangeIsNeverEmpty) {
  EXPECT_EQ(results::XYAutomaticRange({3.0, 1.0, 2.0}), (std::pair<double, double>{1.0, 3.0}));
  // Equal values would give a range of no width, so the limits must move apart on both sides.
  const auto flat = results::XYAutomaticRange({4.0, 4.0});
  EXPECT_LT(flat.first, 4.0);
  EXPECT_GT(flat.second, 4.0);
  EXPECT_LT(results::XYAutomaticRange({}).first, results::XYAutomaticRange({}).second);
}

TEST(XYTimerInterval, FollowsTheSpeed) {
  EXPECT_EQ(results::XYTimerInterval(1), 20000);
  // 20000 / 3 is 6666.67, and the fraction is dropped.
  EXPECT_EQ(results::XYTimerInterval(3), 6666);
  EXPECT_EQ(results::XYTimerInterval(20), 1000);
  EXPECT_EQ(results::XYTimerInterval(0), std::nullopt);
}

}  // namespace
