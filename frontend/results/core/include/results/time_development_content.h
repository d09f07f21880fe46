#pragma once
// What the time-development charts hold after a run: per graph (display position
// 0..15) its value axis and, per variable of the graph (at most nine), the run's
// line, the lines of up to four comparison files and the observations with their
// error bars. Also the display window (begin, end, years skipped, integration
// period) and the years the year slider covers.
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "fetools/comparison_file.h"
#include "kvabi/morvix.h"
#include "results/output_var_positions.h"

namespace results {

inline constexpr int kMaxCharts = 16;
inline constexpr int kMaxLinesPerChart = 9;
inline constexpr int kMaxDrawnComparisons = 4;

struct Point {
  double x = 0.0, y = 0.0;
  bool operator==(const Point&) const = default;
};

struct ErrorBar {
  double x = 0.0, low = 0.0, high = 0.0;
};

// The observations of one variable as FREADOBSDIR gives them for a reference as
// written in the site data file and the folder of that file (ending in "/").
struct ObservationSet {
  std::vector<Point> points;
  std::vector<ErrorBar> bars;  // observations with a standard deviation above 0
  char symbol = ' ';           // 'x', 'o', 'n', 't', 'v'
  std::string message;         // a failure of the reader, empty when none
};
ObservationSet ReadObservationSet(kvabi::FREADOBSDIR_fn* reader, const std::string& folder,
                                  const std::string& reference);

// The display settings of "Output settings" that the drawing uses.
struct DisplayWindow {
  int begin = 0;  // 0: no bound
  int end = 0;    // 0: no bound
  int skip = -1;  // points start at the skip-th year of the display
  std::optional<int> integrationPeriod;  // nullopt: the edit holds no whole number
};
// Throws RunSettingsError naming the field when the skip count is no whole number.
DisplayWindow ParseDisplayWindow(const std::string& begEnd, const std::string& nrSkip, const std::string& module);

struct SimulatedPeriod {
  int first = 0, last = -1;
};

// The years of the results shown: the simulated period within begin and end.
std::pair<int, int> DisplayYearRange(const SimulatedPeriod& period, const DisplayWindow& window);

struct LineContent {
  int variable = -1;
  std::string title;
  std::vector<Point> run;
  std::array<std::vector<Point>, kMaxDrawnComparisons> comparison;
  const ObservationSet* observations = nullptr;  // null: none drawn
};

struct GraphContent {
  int position = 0;
  double yMin = 0.0, yMax = 1.0;
  int intervals = 1;
  bool automaticTicks = false;  // the stored axis had no intervals or minimum >= maximum
  double xMin = 0.0, xMax = 1.0;
  std::vector<LineContent> lines;
};

using ResultLookup = std::function<float(int variable, int year)>;
using ObservationLookup = std::function<const ObservationSet*(int variable)>;

// The graphs of display positions 0..15 with their lines. Throws RunSettingsError
// when an integrated variable is drawn and the integration period is not a whole
// number of at least 1.
std::vector<GraphContent> BuildTimeDevelopment(const DisplayRecords& records, const ResultLookup& results,
                                               const SimulatedPeriod& period, const DisplayWindow& window,
                                               const std::vector<const ComparisonData*>& comparisons,
                                               const ObservationLookup& observations);

// The value a line holds in a year; nullopt when it has no point there.
std::optional<double> ValueAtYear(const std::vector<Point>& line, int year);

// The comparison files and observations read for drawing. They are read once and
// kept for redrawing (resize, page change); a new run or another set of names,
// references or observation folder drops them. Each failure is reported once,
// when the files are read.
class ChartSources {
 public:
  // Reads what is not held yet; returns the messages of this reading. The records'
  // observation references are as written; `observationFolder` is the folder their
  // files are named relative to.
  std::vector<std::string> Update(const std::vector<std::string>& comparisonNames,
                                  const std::vector<std::string>& outputNames, const DisplayRecords& records,
                                  const std::string& observationFolder, kvabi::FREADOBSDIR_fn* reader);
  void Drop();
  // One entry per comparison file in the order of the list (at most four); a file
  // that could not be read has none (null) and an empty name.
  std::vector<const ComparisonData*> Comparisons() const;
  // Absolute names of the comparison files drawn, by their place in the list.
  const std::vector<std::string>& ComparisonNames() const { return drawnNames_; }
  const ObservationSet* ObservationsOf(int variable) const;
  int Reads() const { return reads_; }  // files and references read since construction

 private:
  bool valid_ = false;
  std::vector<std::string> names_;
  std::vector<std::string> references_;
  std::string observationFolder_;
  std::vector<std::string> drawnNames_;
  std::vector<std::unique_ptr<ComparisonData>> comparisons_;
  std::vector<std::pair<int, ObservationSet>> observations_;
  int reads_ = 0;
};

}  // namespace results
