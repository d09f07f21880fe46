#pragma once
// What the result graphs of a chain show: the posterior histogram of a parameter
// from its percentiles, the density curve of its prior, the axis range, and the
// colour band of each sample of the scatter graph.
#include <utility>
#include <vector>

#include "calib/prior_grid.h"
#include "fetools/rgb.h"

namespace calib {

struct HistogramBar {
  double Centre = 0.0;
  double Height = 0.0;  // density: the bars enclose unit area
};

// Ten bars between the first and the hundredth percentile (percentiles[k] is the
// (k+1)-th percentile). When all are equal, one bar at that value of height 1.
std::vector<HistogramBar> PosteriorHistogram(const float (&percentiles)[100]);
// Width of one bar: a tenth of the percentile range (0 when all are equal).
double HistogramBinWidth(const float (&percentiles)[100]);

struct AxisRange {
  double Minimum = 0.0;
  double Maximum = 1.0;
};
// The distribution graph's bottom axis: a uniform prior's range, else the first
// percentile less a bin width to the hundredth; never empty.
AxisRange DistributionAxis(const CalPar& prior, const float (&percentiles)[100]);

// Points of the prior's density: a box just inside a uniform prior, 51 points of a
// normal prior from mean - 2.5 sd to mean + 2.5 sd; none for other codes or an
// empty range.
std::vector<std::pair<double, double>> PriorCurve(const CalPar& prior);

using fetools::Rgb;
inline constexpr int kScatterBands = 5;
// The band (0..4) of sample j of a chain of `length` samples: one per fifth of the chain.
int ScatterBand(int sample, int length);
Rgb ScatterBandColour(int band);
inline constexpr Rgb kHistogramColour{10, 10, 100};

}  // namespace calib
