/*
 * Picks the chart that belongs to the open page; on the Bayes page the two selection flags decide,
 * with the CDF winning when both are set, and a request for a message passes through just when
 * neither is.
 */
#include "results/active_chart.h"

namespace results {

ActiveChartChoice ChooseActiveChart(ChartPage page, bool cdfSelected, bool correlationSelected, bool withMessage) {
  switch (page) {
    case ChartPage::CriticalLoads:
      return {ChartKind::CriticalLoad, false};
    case ChartPage::XYGraph:
      return {ChartKind::XY, false};
    case ChartPage::BayesGraphs:
      if (cdfSelected) return {ChartKind::BayesCdf, false};
      if (correlationSelected) return {ChartKind::BayesCorrelation, false};
      return {ChartKind::None, withMessage};
    case ChartPage::VegetationSpeciesCover:
      return {ChartKind::VegetationCover, false};
    case ChartPage::VegetationDiversity:
      return {ChartKind::VegetationDiversity, false};
    case ChartPage::TimeDevelopment:
    case ChartPage::Other:
      break;
  }
  // Time development and other pages end here with a default-constructed choice.
  return {};
}

}  // namespace results
