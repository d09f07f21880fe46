#pragma once
// What the critical-load chart keeps between computations: the lines collected for
// comparison and their colours, the axis ranges that only widen while lines are
// collected, the section shown, and the mapping of a click to deposition values.
#include <array>
#include <functional>
#include <optional>
#include "fetools/rgb.h"

namespace results {

inline constexpr int kMaxLoadLines = 15;
inline constexpr int kSectionStep = 5;
inline constexpr int kLastSectionStart = 25;

using fetools::Rgb;
// Colour of an earlier line k (0-based) once a newer line is drawn; the newest is red.
inline constexpr std::array<Rgb, kMaxLoadLines> kEarlierLineColours = {{
    {153, 255, 255}, {153, 204, 255}, {153, 153, 255}, {153, 255, 153}, {153, 204, 153},
    {153, 153, 153}, {153, 204, 102}, {153, 153, 102}, {153, 102, 102}, {255, 204, 153},
    {255, 153, 153}, {255, 102, 153}, {255, 204, 255}, {255, 153, 255}, {255, 102, 255},
}};

// Where the next computed line goes. With every line in use the newest line is
// replaced and the user told to clear the chart.
struct LinePlacement {
  int Index;      // series that receives the line
  int NewCount;   // lines drawn afterwards
  bool TooMany;   // "too many lines; clear graph !"
};
LinePlacement PlaceLine(int lineCount);

// The section after `index`: 0, 5, ..., 25, then back to 0 ("At end of CL range").
struct SectionStep {
  int Index;
  bool Wrapped;
};
SectionStep NextSection(int index);

// Rounds 0..upper to nice axis bounds (the outside routine GETNICEINT).
using NiceInterval = std::function<void(float lower, float upper, float& niceLower, float& niceUpper)>;

struct AxisSpan {
  double Min = 0.0, Max = 0.0;
  bool Contains(double value) const { return value >= Min && value <= Max; }
};

// The axes of the chart (X bottom, Y left) as remembered while lines collect.
class LoadAxisRange {
 public:
  // Widens the remembered ranges by new bounds (minimum of minima, maximum of maxima).
  void Merge(const AxisSpan& x, const AxisSpan& y);
  // Sets both ranges (a clear).
  void Reset(const AxisSpan& x, const AxisSpan& y);
  const AxisSpan& X() const { return x_; }
  const AxisSpan& Y() const { return y_; }

 private:
  AxisSpan x_{1e9, -1e9};
  AxisSpan y_{1e9, -1e9};
};

// Bounds 0..nice(maxX) and 0..nice(maxY) when both are above 0, else 0..1000 each.
std::pair<AxisSpan, AxisSpan> LineAxisBounds(double maxX, double maxY, const NiceInterval& nice);

// The plot area of the chart in pixels and the axis ranges shown there.
struct PlotGeometry {
  double Left, Top, Width, Height;
  AxisSpan X, Y;
};
// Axis values of a pixel (Y counted upwards from the bottom edge); none when the
// point lies outside either axis range.
std::optional<std::pair<double, double>> ValuesAtPixel(const PlotGeometry& plot, double px, double py);

}  // namespace results
