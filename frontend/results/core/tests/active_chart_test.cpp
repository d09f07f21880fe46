// The chart the print, save and clear commands act on, and the file kind of a save name.
#include "results/active_chart.h"

#include <gtest/gtest.h>

namespace {

using results::ChartKind;
using results::ChartPage;

TEST(ChooseActiveChart, ByThePageInFront) {
  struct Case {
    ChartPage page;
    bool cdf, correlation, withMessage;
    ChartKind chart;
    bool ask;
  };
  const Case cases[] = {
      {ChartPage::CriticalLoads, false, false, true, ChartKind::CriticalLoad, false},
      {ChartPage::XYGraph, false, false, true, ChartKind::XY, false},
      {ChartPage::BayesGraphs, true, true, true, ChartKind::BayesCdf, false},
      {ChartPage::BayesGraphs, false, true, true, ChartKind::BayesCorrelation, false},
      {ChartPage::BayesGraphs, false, false, true, ChartKind::None, true},
      {ChartPage::BayesGraphs, false, false, false, ChartKind::None, false},
      {ChartPage::VegetationSpeciesCover, false, false, true, ChartKind::VegetationCover, false},
      {ChartPage::VegetationDiversity, false, false, true, ChartKind::VegetationDiversity, false},
      {ChartPage::TimeDevelopment, false, false, true, ChartKind::None, false},
      {ChartPage::Other, true, false, true, ChartKind::None, false},
  };
  for (const Case& test : cases) {
    const auto choice = results::ChooseActiveChart(test.page, test.cdf, test.correlation, test.withMessage);
    EXPECT_EQ(choice.chart, test.chart) << static_cast<int>(test.page);
    EXPECT_EQ(choice.askToClick, test.ask) << static_cast<int>(test.page);
  }
}

TEST(SaveKindOf, ExtensionComparedExactly) {
  struct Case {
    const char* name;
    results::SaveKind kind;
  };
  const Case cases[] = {
      {"/tmp/chart.svg", results::SaveKind::Svg},   {"/tmp/chart.bmp", results::SaveKind::Bitmap},
      {"/tmp/chart.SVG", results::SaveKind::Unknown}, {"/tmp/chart.txt", results::SaveKind::Unknown},
      {"/tmp/chart", results::SaveKind::Unknown},     {"/tmp/a.svg/chart", results::SaveKind::Unknown},
  };
  for (const Case& test : cases) EXPECT_EQ(results::SaveKindOf(test.name), test.kind) << test.name;
}

}  // namespace
