#pragma once
// Which chart the commands "Print Graph", "Save Graph" and "Clear Graph" act on,
// and which file kind a save name asks for.
#include <string>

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

enum class SaveKind { Svg, Bitmap, Unknown };
// By the extension of the name, compared exactly with its dot (".svg", ".bmp").
SaveKind SaveKindOf(const std::string& fileName);

inline constexpr const char* kSaveGraphFilter = "Scalable Vector Graphics|*.svg|Bitmap|*.bmp";
inline constexpr const char* kUnknownFileType = "Unknown file type (has to be .bmp or .svg !)";
inline constexpr const char* kClickToPrint = "Click on the graph to print !";
inline constexpr const char* kTryingToPrint = "Trying to send graphics to currently selected printer....";
inline constexpr const char* kPrintFailed = "Print failed...";

}  // namespace results
