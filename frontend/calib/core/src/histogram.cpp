/*
 * Computes the numbers behind the result graphs from percentiles, priors and sample positions,
 * without drawing anything. The histogram and the axis of a prior that is not uniform share one
 * bin width, so the axis leaves one bar's room on the left.
 */
#include "calib/histogram.h"

#include <cmath>

namespace calib {

namespace {
constexpr int kBins = 10;
}

// Widening to double before subtracting avoids rounding the range to single precision.
double HistogramBinWidth(const float (&percentiles)[100]) {
  return (static_cast<double>(percentiles[99]) - percentiles[0]) * 0.1;
}

std::vector<HistogramBar> PosteriorHistogram(const float (&percentiles)[100]) {
  const double w = HistogramBinWidth(percentiles);
  // All kept states equal: one bar at that value rather than a scale of 1 / 0.
  if (!(w > 0.0) || !std::isfinite(w)) return {HistogramBar{percentiles[0], 1.0}};

  std::vector<HistogramBar> bars;
  double edge = percentiles[0];
  int start = 0;
  double area = 0.0;
  for (int j = 1; j <= kBins; ++j) {
    edge += w;
    // Each scan resumes where the previous bar stopped, which needs the percentiles in ascending
    // order.
    int k = start;
    while (k < 100 && percentiles[k] < edge) ++k;
    const int count = k < 100 ? k - start : 0;
    start = k < 100 ? k : 100;
    const double frequency = count * 0.01;
    bars.push_back({edge - 0.5 * w, frequency});
    area += frequency * w;
  }
  // Scales the bars to unit area: with width 2 and 99 percentiles counted the area is 1.98, so a
  // bar holding 10 of them goes from 0.1 to about 0.0505.
  if (area > 0.0)
    for (HistogramBar& bar : bars) bar.Height /= area;
  return bars;
}

AxisRange DistributionAxis(const CalPar& prior, const float (&percentiles)[100]) {
  AxisRange range;
  if (prior.Code == kUniform) {
    range = {prior.Minimum, prior.Maximum};
  } else {
    const double w = HistogramBinWidth(percentiles);
    range = {percentiles[0] - w, static_cast<double>(percentiles[99])};
  }
  if (!(range.Maximum > range.Minimum)) {
    // An empty range (equal percentiles or bounds): half a unit around the value.
    const double centre = range.Minimum;
    // The half-width is a tenth of the value's size, or 0.5 at zero: 5 gives 4.5 to 5.5, and 0
    // gives -0.5 to 0.5.
    const double half = std::fabs(centre) > 0.0 ? std::fabs(centre) * 0.1 : 0.5;
    range = {centre - half, centre + half};
  }
  return range;
}

std::vector<std::pair<double, double>> PriorCurve(const CalPar& prior) {
  std::vector<std::pair<double, double>> points;
  if (prior.Code == kUniform) {
    if (!(prior.Maximum > prior.Minimum)) return points;
    const double d = 1.0 / (prior.Maximum - prior.Minimum);
    points = {{1.01 * prior.Minimum, 0.0},
              {1.01 * prior.Minimum, d},
              {0.99 * prior.Maximum, d},
              {0.99 * prior.Maximum, 0.0}};
  } else if (prior.Code == kNormal) {
    const double m = prior.Mean, s = prior.StdDev;
    if (!(s > 0.0)) return points;
    const double pi = std::acos(-1.0);
    for (int i = 0; i <= 50; ++i) {
      // The step is a tenth of the standard deviation: mean 10 and deviation 2 run from 5 to 15 in
      // steps of 0.2, with the peak at i = 25.
      const double x = (m - 2.5 * s) + i * 0.02 * 5.0 * s;
      points.emplace_back(x, std::exp(-(x - m) * (x - m) / (2.0 * s * s)) / (std::sqrt(2.0 * pi) * s));
    }
  }
  return points;
}

int ScatterBand(int sample, int length) {
  if (length <= 0) return 0;
  // The cast prevents integer division. A boundary belongs to the upper band: of 1000 samples, 199
  // falls in band 0 and 200 in band 1.
  const double place = static_cast<double>(sample) / length;
  if (place < 0.2) return 0;
  if (place < 0.4) return 1;
  if (place < 0.6) return 2;
  if (place < 0.8) return 3;
  return 4;
}

Rgb ScatterBandColour(int band) {
  static constexpr Rgb kColours[kScatterBands] = {
      {10, 20, 250}, {10, 200, 250}, {10, 200, 150}, {10, 200, 10}, {10, 80, 40}};
  // A band outside 0 to 4 takes the nearest end colour instead of reading past the table.
  return kColours[band < 0 ? 0 : band >= kScatterBands ? kScatterBands - 1 : band];
}

}  // namespace calib
