#pragma once
// Which chart the commands "Print Graph", "Save Graph" and "Clear Graph" act on,
// and which file kind a save name asks for (the chart library's, named here too).
#include <string>

#include "charts/chart_file_kind.h"
#include "charts/chart_messages.h"

namespace results {

// The page in front, as far as the chart commands tell pages apart.
enum class ChartPage {
  CriticalLoads,
  TimeDevelopment,
  XYGraph,
  BayesGraphs,
  VegetationSpeciesCover,
  VegetationDiversity,
  Other
};

enum class ChartKind { None, CriticalLoad, XY, BayesCdf, BayesCorrelation, VegetationCover, VegetationDiversity };

struct ActiveChartChoice {
  ChartKind chart = ChartKind::None;
  bool askToClick = false;  // show "Click on the graph to print !"
};

// The time-development page has no single chart: its commands treat it on their own.
ActiveChartChoice ChooseActiveChart(ChartPage page, bool cdfSelected, bool correlationSelected, bool withMessage);

using charts::kSaveGraphFilter;
using charts::kUnknownFileType;
using charts::SaveKind;
using charts::SaveKindOf;
using charts::kClickToPrint;
using charts::kPrintFailed;
using charts::kTryingToPrint;

}  // namespace results
