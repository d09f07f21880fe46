/*
 * Picks two of the displayed outputs to plot against each other and turns their yearly results
 * into points, axis limits and a timer delay. The selection holds a list of shown output indexes
 * and two positions in that list. The stepping methods move one position and return the pair to
 * draw, and Tick drives them for automatic play. ListSelectedOutputs has to run first, because
 * stepping yields nothing with fewer than two outputs. The free functions keep no state.
 */
#include "results/xy_graph.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace results {

void XYSelection::ListSelectedOutputs(const DisplayRecords& records) {
  variables_.clear();
  for (std::size_t v = 0; v < records.size(); ++v)
    if (records[v] && records[v]->DisplayPos >= 0) variables_.push_back(static_cast<int>(v));
}

void XYSelection::Reset() {
  IndexX = -1;
  IndexY = 1;
}

// ListSelectedOutputs leaves both positions alone, so they may lie past the end of a list that has
// become shorter; hence the check against n.
std::optional<XYPair> XYSelection::Current() const {
  const int n = Count();
  if (IndexX < 0 || IndexY < 0 || IndexX >= n || IndexY >= n) return std::nullopt;
  return XYPair{variables_[static_cast<std::size_t>(IndexX)], variables_[static_cast<std::size_t>(IndexY)]};
}

std::optional<XYPair> XYSelection::NextX() {
  if (Count() <= 1) return std::nullopt;
  if (++IndexX >= Count()) IndexX = 0;
  return Current();
}

std::optional<XYPair> XYSelection::PreviousX() {
  if (Count() <= 1) return std::nullopt;
  if (--IndexX < 0) IndexX = Count() - 1;
  if (IndexY < 0) return std::nullopt;
  return Current();
}

// Wraps to 1, where Reset starts, not to 0. Without an X it returns before moving, whereas
// PreviousY moves Y first.
std::optional<XYPair> XYSelection::NextY() {
  if (Count() <= 1 || IndexX < 0 || IndexY < 0) return std::nullopt;
  if (++IndexY >= Count()) IndexY = 1;
  return Current();
}

std::optional<XYPair> XYSelection::PreviousY() {
  if (Count() <= 1) return std::nullopt;
  if (--IndexY < 0) IndexY = Count() - 1;
  if (IndexX < 0) return std::nullopt;
  return Current();
}

// With three outputs after Reset, successive ticks return positions (0,1), then (1,1) and (2,1),
// then (0,1) and (0,2).
std::vector<XYPair> XYSelection::Tick() {
  std::vector<XYPair> shown;
  if (Count() <= 1) return shown;
  bool wrapped = false;
  auto stepX = [&] {
    const int before = IndexX;
    if (auto pair = NextX()) shown.push_back(*pair);
    wrapped = wrapped || (before >= 0 && IndexX < before);
  };
  const bool overY = IndexX + 1 == IndexY;
  stepX();
  // X steps over Y's own position; the pair X = Y is drawn and at once replaced.
  if (overY) stepX();
  // Whenever X came round to the first variable (also by the double step), Y moves on.
  if (wrapped)
    if (auto pair = NextY()) shown.push_back(*pair);
  return shown;
}

std::vector<Point> XYTrajectory(const XYPair& pair, const ResultLookup& results, const SimulatedPeriod& period,
                                const DisplayWindow& window) {
  std::vector<Point> points;
  const int begin = window.begin > 0 ? window.begin : 0;
  int counted = 1;
  for (int year = period.first; year <= period.last; ++year) {
    if (year < begin) continue;
    // The counter is not reset, so skip trims the start: begin 1900 and skip 3 give 1902 as first
    // year.
    if (counted >= window.skip) points.push_back({results(pair.x, year), results(pair.y, year)});
    ++counted;
  }
  return points;
}

std::optional<YearPoint> XYYearPoint(const XYPair& pair, const ResultLookup& results, const SimulatedPeriod& period,
                                     int year) {
  if (year < period.first || year > period.last) return std::nullopt;
  char label[32];
  std::snprintf(label, sizeof label, "Year %d", year);
  return YearPoint{{results(pair.x, year), results(pair.y, year)}, label};
}

XYAxisScale XYAxisFor(const COutParam& record, bool automaticAxes) {
  XYAxisScale scale;
  // Limits without room between them would give a zero increment: such an axis is scaled automatically.
  if (automaticAxes || !(record.Ymin < record.Ymax)) return scale;
  scale.automatic = false;
  scale.min = record.Ymin;
  scale.max = record.Ymax;
  scale.interval = (scale.max - scale.min) / 10.0;
  return scale;
}

std::pair<double, double> XYAutomaticRange(const std::vector<double>& values) {
  double low = 0.0, high = 0.0;
  bool any = false;
  for (double v : values) {
    if (!std::isfinite(v)) continue;
    low = any ? std::min(low, v) : v;
    high = any ? std::max(high, v) : v;
    any = true;
  }
  if (!any) return {0.0, 1.0};
  if (high <= low) {
    // A constant 20 gets the range 19 to 21; a constant 0 has no size to scale by and gets -1 to
    // 1.
    const double room = low == 0.0 ? 1.0 : std::fabs(low) * 0.05;
    return {low - room, high + room};
  }
  return {low, high};
}

std::optional<int> XYTimerInterval(int speed) {
  if (speed <= 0) return std::nullopt;
  // The floating 20.0 keeps the fraction: speed 40 gives 500, where integer division would give 0.
  return static_cast<int>(20.0 / speed * 1000.0);
}

}  // namespace results
