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
  return {};
}

SaveKind SaveKindOf(const std::string& fileName) {
  const std::size_t slash = fileName.find_last_of('/');
  const std::size_t dot = fileName.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return SaveKind::Unknown;
  const std::string extension = fileName.substr(dot);
  if (extension == ".svg") return SaveKind::Svg;
  if (extension == ".bmp") return SaveKind::Bitmap;
  return SaveKind::Unknown;
}

}  // namespace results
