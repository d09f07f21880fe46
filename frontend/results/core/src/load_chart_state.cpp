/*
 * Holds the arithmetic behind the load chart: the slot of the next line, the start of the next
 * section, the axis ranges, and the way back from a pixel to axis values.
 */
#include "results/load_chart_state.h"

#include <algorithm>

namespace results {

LinePlacement PlaceLine(int lineCount) {
  // A full chart reuses its last slot and the count stays at kMaxLoadLines.
  if (lineCount >= kMaxLoadLines) return {kMaxLoadLines - 1, kMaxLoadLines, true};
  const int index = std::max(lineCount, 0);
  return {index, index + 1, false};
}

SectionStep NextSection(int index) {
  if (index < kLastSectionStart) return {index + kSectionStep, false};
  return {0, true};
}

void LoadAxisRange::Merge(const AxisSpan& x, const AxisSpan& y) {
  x_ = {std::min(x_.Min, x.Min), std::max(x_.Max, x.Max)};
  y_ = {std::min(y_.Min, y.Min), std::max(y_.Max, y.Max)};
}

void LoadAxisRange::Reset(const AxisSpan& x, const AxisSpan& y) {
  x_ = x;
  y_ = y;
}

std::pair<AxisSpan, AxisSpan> LineAxisBounds(double maxX, double maxY, const NiceInterval& nice) {
  // Written as a negation so that NaN, too, gets the default axes.
  if (!(maxX > 0.0 && maxY > 0.0)) return {{0.0, 1000.0}, {0.0, 1000.0}};
  float lowX = 0.f, highX = 0.f, lowY = 0.f, highY = 0.f;
  nice(0.f, static_cast<float>(maxY), lowY, highY);
  nice(0.f, static_cast<float>(maxX), lowX, highX);
  return {{lowX, highX}, {lowY, highY}};
}

std::optional<std::pair<double, double>> ValuesAtPixel(const PlotGeometry& plot, double px, double py) {
  if (plot.Width <= 0.0 || plot.Height <= 0.0) return std::nullopt;
  const double x = plot.X.Min + (plot.X.Max - plot.X.Min) * (px - plot.Left) / plot.Width;
  // Pixels count downwards and values upwards, hence the distance from the bottom edge: with
  // Height 200 and Y from 0 to 1000, 50 pixels above the bottom gives 250.
  const double y = plot.Y.Min + (plot.Y.Max - plot.Y.Min) * (plot.Top + plot.Height - py) / plot.Height;
  if (!plot.X.Contains(x) || !plot.Y.Contains(y)) return std::nullopt;
  return std::make_pair(x, y);
}

}  // namespace results
