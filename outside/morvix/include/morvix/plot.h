#pragma once
// The plot of a run as a PostScript page (A4 landscape): one chart per graph
// of the selected output variables, laid out like the time-development page,
// each with the lines of its variables (at most nine), the dashed lines of the
// comparison files, the observations with their standard deviations and the
// marker year.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "kvabi/korvelp.h"
#include "kvabi/obsdef.h"
#include "morvix/output_file.h"

namespace morvix {

struct PlotLine {
  std::int32_t variable = 0;  // 1-based index into the table and the results
  std::int32_t graph = 0;     // graph number from 1
  bool integrate = false;     // running sum over integrationYears
};

struct PlotRequest {
  std::string fileName;
  std::string title;  // in Windows-1252, as the page's fonts are encoded
  std::vector<PlotLine> lines;
  std::span<const kvabi::VarInfoRecord> varTable;
  std::int32_t firstSimYear = 0;
  std::span<const float> times;  // one per simulated year
  ResultsView results;
  float begin = 0;  // displayed years
  float end = 0;
  std::int32_t yearsSkipped = 0;
  std::int32_t integrationYears = 0;
  float markerYear = -99999.0f;
  float lineThickness[9] = {1, 1, 1, 1, 1, 1, 1, 1, 1};
  std::int32_t rgb[27] = {};
  std::vector<std::string> comparisonFiles;
  std::span<const kvabi::ObsDefRecord> obsDefs;  // record k-1 for variable k
};

// Writes the page. Comparison and observation files that cannot be read are
// left out. Throws kvabi::Failure when the plot file cannot be written.
void writePostScriptPlot(const PlotRequest& request);

}  // namespace morvix
