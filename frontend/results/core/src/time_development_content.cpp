/*
 * Collects everything the time development charts draw: the run's results, comparison files and
 * observations, arranged per graph. ChartSources reads the files and keeps them until its inputs
 * change; BuildTimeDevelopment then combines them with the results inside a display window. In
 * that window a begin or end of 0 means no limit. Lines hold points in rising year order for the
 * run, which ValueAtYear depends on.
 */
#include "results/time_development_content.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "fetools/gentools.h"
#include "fetools/library_message_notes.h"
#include "results/monitor_settings_builder.h"

namespace results {

ObservationSet ReadObservationSet(kvabi::FREADOBSDIR_fn* reader, const std::string& folder,
                                  const std::string& reference) {
  ObservationSet set;
  std::vector<int32_t> years(kvabi::kMaxObservations);
  std::vector<float> values(kvabi::kMaxObservations), sds(kvabi::kMaxObservations);
  std::array<char, 128> message{};
  // A blank first character stands for no message, so it is set before the call.
  message[0] = ' ';
  int32_t count = 0, valueItem = 0, sdItem = 0;
  char symbol = ' ';
  // Whole: the reader refuses a reference longer than it takes rather than read a cut one.
  reader(folder.c_str(), reference.c_str(), &count, years.data(), values.data(), sds.data(), &symbol, &valueItem,
         &sdItem, message.data());
  // Closed with a NUL before it is read as a string, since the reader may fill the buffer with
  // blanks to the end.
  message.back() = 0;
  if (message[0] != ' ' && message[0] != 0) {
    std::string text(message.data());
    while (!text.empty() && text.back() == ' ') text.pop_back();
    set.message = WithLibraryMessageNotes(text);
  }
  set.symbol = symbol;
  // The buffers hold kMaxObservations entries, so a count beyond that, or below 0, must not reach
  // the loop.
  count = std::clamp(count, 0, kvabi::kMaxObservations);
  for (int i = 0; i < count; ++i) {
    const auto k = static_cast<std::size_t>(i);
    set.points.push_back({static_cast<double>(years[k]), values[k]});
    // A bar needs a positive deviation: 40 with 5 runs from 35 to 45, while 0 leaves just the
    // point.
    if (sds[k] > 0.f) set.bars.push_back({static_cast<double>(years[k]), values[k] - sds[k], values[k] + sds[k]});
  }
  return set;
}

DisplayWindow ParseDisplayWindow(const std::string& begEnd, const std::string& nrSkip, const std::string& module) {
  DisplayWindow window;
  if (!TrimText(begEnd).empty()) std::sscanf(begEnd.c_str(), "%d %d", &window.begin, &window.end);
  // An empty text gives -1, and since the year counter in runLine starts at 1, nothing is then
  // left out.
  window.skip = ParseYearsSkipped(nrSkip, -1);
  int period = 0;
  char rest = 0;
  // Accepts a whole number and nothing after it; otherwise integrationPeriod is left as it was.
  if (std::sscanf(module.c_str(), "%d %c", &period, &rest) == 1) window.integrationPeriod = period;
  return window;
}

std::pair<int, int> DisplayYearRange(const SimulatedPeriod& period, const DisplayWindow& window) {
  // The overlap of the run and the window. When they do not meet, first ends up above last, and
  // the range is empty.
  int first = period.first, last = period.last;
  if (window.begin != 0 && window.begin > first) first = window.begin;
  if (window.end != 0 && window.end < last) last = window.end;
  return {first, last};
}

namespace {

std::vector<Point> runLine(const COutParam& record, int variable, const ResultLookup& results,
                           const SimulatedPeriod& period, const DisplayWindow& window) {
  std::vector<Point> points;
  points.reserve(static_cast<std::size_t>(std::max(0, period.last - period.first + 1)));
  // An individual variable is summed over blocks of this many years. BuildTimeDevelopment refuses
  // a period below 1 before calling, as the remainder below would divide by zero.
  const int integrationPeriod = record.Individual ? window.integrationPeriod.value_or(1) : 1;
  double sum = 0.0;
  int counter = 1;
  for (int year = period.first; year <= period.last; ++year) {
    if (window.begin != 0 && year < window.begin) continue;
    if (counter >= window.skip) {
      double value = results(variable, year);
      if (record.Individual) {
        sum += value;
        // The running total within the block is drawn, not the single year: with a period of 3,
        // the values 2, 4, 6, 1 give 2, 6, 12, 1.
        value = sum;
      }
      points.push_back({static_cast<double>(year), value});
      // Reset after the point is stored, so the last year of a block shows its full total.
      if (record.Individual && counter % integrationPeriod == 0) sum = 0.0;
    }
    // Counts the years from the start of the window, whether drawn or not, so leaving out the
    // first years does not shift the block boundaries.
    ++counter;
  }
  return points;
}

std::vector<Point> comparisonLine(const ComparisonData& data, int variable, const DisplayWindow& window) {
  std::vector<Point> points;
  // Values is indexed by variable below, so the limit must be tested first.
  if (variable >= ComparisonData::kMaxVariables) return points;
  for (int c = 0; c < data.NCols && c < ComparisonData::kMaxColumns; ++c) {
    // A column of the file counts only when it is assigned to this variable; a variable without a
    // column gives an empty line.
    if (data.ColVar[static_cast<std::size_t>(c)] != variable) continue;
    for (int r = 0; r < data.NRows && r < ComparisonData::kMaxRows; ++r) {
      const int year = static_cast<int>(data.Years[static_cast<std::size_t>(r)]);
      if (window.begin != 0 && year < window.begin) continue;
      if (window.end != 0 && year > window.end) continue;
      points.push_back({static_cast<double>(year),
                        data.Values[static_cast<std::size_t>(r)][static_cast<std::size_t>(variable)]});
    }
  }
  return points;
}

// A value axis from the data when the stored one cannot give ticks.
void automaticAxis(GraphContent& graph) {
  double low = INFINITY, high = -INFINITY;
  for (const LineContent& line : graph.lines)
    for (const Point& p : line.run)
      if (std::isfinite(p.y)) {
        low = std::min(low, p.y);
        high = std::max(high, p.y);
      }
  // With no finite value low is still infinite; 0 is used instead, and the padding below makes
  // that -1 to 1.
  if (!std::isfinite(low)) low = high = 0.0;
  if (high - low < 1e-12) {
    // A flat line needs some height for its axis: a tenth of the value and at least 1, so a
    // constant 50 gives 45 to 55.
    const double pad = std::max(std::fabs(low) * 0.1, 1.0);
    low -= pad;
    high += pad;
  }
  graph.yMin = low;
  graph.yMax = high;
  graph.intervals = 5;
  graph.automaticTicks = true;
}

}  // namespace

std::vector<GraphContent> BuildTimeDevelopment(const DisplayRecords& records, const ResultLookup& results,
                                               const SimulatedPeriod& period, const DisplayWindow& window,
                                               const std::vector<const ComparisonData*>& comparisons,
                                               const ObservationLookup& observations) {
  // The number of graphs is also the bound for DisplayPos, so positions must have no gaps: with
  // only 0 and 5 in use there are two graphs, and the variable at 5 is not drawn.
  const int nGraphs = std::min(CountGraphs(records), kMaxCharts);
  std::vector<GraphContent> graphs(static_cast<std::size_t>(nGraphs));
  const double xMin = window.begin != 0 ? window.begin : period.first;
  // One year extra, because the axis runs to the end of the last year.
  const double xMax = (window.end != 0 ? window.end : period.last) + 1;
  for (int g = 0; g < nGraphs; ++g) {
    graphs[static_cast<std::size_t>(g)].position = g;
    graphs[static_cast<std::size_t>(g)].xMin = xMin;
    graphs[static_cast<std::size_t>(g)].xMax = xMax;
  }
  for (std::size_t v = 0; v < records.size(); ++v) {
    const COutParam& record = *records[v];
    if (record.DisplayPos < 0 || record.DisplayPos >= nGraphs) continue;
    GraphContent& graph = graphs[static_cast<std::size_t>(record.DisplayPos)];
    // Tested before the axis is set, so a variable that no longer fits does not change the axis of
    // the others.
    if (static_cast<int>(graph.lines.size()) >= kMaxLinesPerChart) continue;
    // Only individual variables need the period, so a missing one does not disturb a display
    // without them.
    if (record.Individual && window.integrationPeriod.value_or(0) < 1)
      throw RunSettingsError("Integration period (years) must be a whole number of at least 1 !");
    // Every variable of a graph sets its value axis: a merged graph takes its last one's.
    graph.yMin = record.Ymin;
    graph.yMax = record.Ymax;
    graph.intervals = record.NIntervals;
    LineContent line;
    line.variable = static_cast<int>(v);
    line.title = record.Description;
    line.run = runLine(record, line.variable, results, period, window);
    // The index is the file's place in the list; a null entry leaves its line empty without moving
    // the next ones up.
    for (std::size_t i = 0; i < comparisons.size() && i < kMaxDrawnComparisons; ++i)
      if (comparisons[i]) line.comparison[i] = comparisonLine(*comparisons[i], line.variable, window);
    line.observations = observations ? observations(line.variable) : nullptr;
    graph.lines.push_back(std::move(line));
  }
  // Runs after all variables have set their axes. The negated comparison also catches NaN limits.
  for (GraphContent& graph : graphs)
    if (graph.intervals < 1 || !(graph.yMin < graph.yMax)) automaticAxis(graph);
  return graphs;
}

std::optional<double> ValueAtYear(const std::vector<Point>& line, int year) {
  // A binary search, so the points must be sorted by year. A year without a point gives no value;
  // nothing is interpolated.
  const auto at = std::lower_bound(line.begin(), line.end(), static_cast<double>(year),
                                   [](const Point& p, double x) { return p.x < x; });
  if (at == line.end() || at->x != year) return std::nullopt;
  return at->y;
}

std::vector<std::string> ChartSources::Update(const std::vector<std::string>& comparisonNames,
                                              const std::vector<std::string>& outputNames,
                                              const DisplayRecords& records, const std::string& observationFolder,
                                              kvabi::FREADOBSDIR_fn* reader) {
  std::vector<std::string> references;
  // One entry per record, empty without observations, so moving a reference to another variable
  // also counts as a change.
  for (const COutParam* r : records) references.push_back(r->HasObs ? r->ObsRef : std::string());
  // Only names, references and folder are compared, not the contents of files; after Drop the next
  // call reads everything again.
  if (valid_ && comparisonNames == names_ && references == references_ && observationFolder == observationFolder_)
    return {};

  std::vector<std::string> messages;
  // Must come before the new keys are stored, because it clears them too.
  Drop();
  names_ = comparisonNames;
  references_ = references;
  observationFolder_ = observationFolder;
  // Set before reading, so a file that fails is not tried again, and its message not repeated, on
  // each later call with the same inputs.
  valid_ = true;
  if (comparisonNames.size() > static_cast<std::size_t>(kMaxDrawnComparisons))
    messages.push_back("too many comparison file !");
  for (std::size_t i = 0; i < comparisonNames.size() && i < kMaxDrawnComparisons; ++i) {
    auto data = std::make_unique<ComparisonData>();
    ++reads_;
    // A file keeps its place (and so its colour) whether the files before it could be read or not.
    comparisons_.emplace_back();
    drawnNames_.emplace_back();
    try {
      if (!ReadComparisonFile(outputNames, comparisonNames[i], *data)) {
        messages.push_back("Non-existent comparison file!");
        continue;
      }
    } catch (const std::exception& error) {
      messages.push_back(error.what());
      continue;
    }
    // Reached only after a good read; a failed file keeps its null pointer and empty name.
    comparisons_.back() = std::move(data);
    drawnNames_.back() = comparisonNames[i];
  }
  if (reader)
    for (std::size_t v = 0; v < records.size(); ++v) {
      if (!records[v]->HasObs || records[v]->ObsRef.empty()) continue;
      ++reads_;
      ObservationSet set = ReadObservationSet(reader, observationFolder, records[v]->ObsRef);
      if (!set.message.empty()) messages.push_back(set.message);
      observations_.emplace_back(static_cast<int>(v), std::move(set));
    }
  return messages;
}

void ChartSources::Drop() {
  // Without this, an Update with empty inputs would match the cleared keys and skip reading.
  valid_ = false;
  names_.clear();
  references_.clear();
  observationFolder_.clear();
  drawnNames_.clear();
  comparisons_.clear();
  observations_.clear();
}

std::vector<const ComparisonData*> ChartSources::Comparisons() const {
  std::vector<const ComparisonData*> list;
  // Failed files stay in the list as null, so the index still tells which file it is; callers must
  // test for it.
  for (const auto& c : comparisons_) list.push_back(c.get());
  return list;
}

const ObservationSet* ChartSources::ObservationsOf(int variable) const {
  for (const auto& [v, set] : observations_)
    if (v == variable) return &set;
  return nullptr;
}

}  // namespace results
