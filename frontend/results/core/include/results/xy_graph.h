#pragma once
// The page "X-Y graphs": one displayed output variable against another, one point
// per year. XYSelection keeps the variables that can be chosen and the positions of
// the X and the Y variable among them, with the rules of the step buttons and of
// the animation; the free functions compute the trajectory, the year point and the
// axes the widgets apply.
#include <optional>
#include <string>
#include <vector>

#include "results/output_var_positions.h"
#include "results/time_development_content.h"

namespace results {

// The output variables on the two axes.
struct XYPair {
  int x = -1, y = -1;
  bool operator==(const XYPair&) const = default;
};

class XYSelection {
 public:
  // The variables with a display position, in index order; the positions are kept.
  void ListSelectedOutputs(const DisplayRecords& records);
  // Back to the start: the first step of X shows the first two variables.
  void Reset();

  // Each step returns the pair to show, nullopt when nothing is shown.
  std::optional<XYPair> NextX();
  std::optional<XYPair> PreviousX();
  // Y never wraps onto the first variable.
  std::optional<XYPair> NextY();
  std::optional<XYPair> PreviousY();
  // One tick of the animation: the pairs shown, in order. X steps over Y's own
  // position; whenever X wraps to the first variable, Y moves on.
  std::vector<XYPair> Tick();

  // The pair at the current positions, nullopt when a position is not a variable.
  std::optional<XYPair> Current() const;
  int Count() const { return static_cast<int>(variables_.size()); }
  const std::vector<int>& Variables() const { return variables_; }
  int IndexX = -1, IndexY = 1;

 private:
  std::vector<int> variables_;
};

// The trajectory of x against y over the simulated period: years before the begin
// of the display are left out, and the first skip - 1 years of the display (as in
// the time-development charts); the end of the display is not applied.
std::vector<Point> XYTrajectory(const XYPair& pair, const ResultLookup& results, const SimulatedPeriod& period,
                                const DisplayWindow& window);

// The point of one year, labelled "Year <year>"; nullopt outside the simulated period.
struct YearPoint {
  Point point;
  std::string label;
};
std::optional<YearPoint> XYYearPoint(const XYPair& pair, const ResultLookup& results, const SimulatedPeriod& period,
                                     int year);

// One axis of the X-Y chart. Fixed axes run over the variable's stored limits in
// ten intervals; limits whose minimum is not below the maximum leave the axis
// automatic (scaled to the trajectory).
struct XYAxisScale {
  bool automatic = true;
  double min = 0.0, max = 1.0, interval = 0.1;
};
XYAxisScale XYAxisFor(const COutParam& record, bool automaticAxes);
// The automatic range of a set of values: their extent, widened when it is empty.
std::pair<double, double> XYAutomaticRange(const std::vector<double>& values);

// Milliseconds between animation steps at a speed of 1..20; nullopt at speed 0
// (the interval is then left as it is).
std::optional<int> XYTimerInterval(int speed);

}  // namespace results
