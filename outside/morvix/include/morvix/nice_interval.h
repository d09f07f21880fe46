#pragma once
// Axis bounds: a value range rounded outwards to multiples of a step of
// 1, 2, 2.5 or 5 times a power of ten, the step chosen so that the range spans
// about five steps. Missing values (-99999 or below, NaN, infinities) are
// ignored; a range of zero width is widened by 10 % of its value (0 becomes 0..1).
namespace morvix {

inline constexpr float kMissingSeriesValue = -99999.0f;

struct Interval {
  float lower = 0;
  float upper = 1;
};

Interval niceInterval(float lower, float upper);

// The smallest step of 1, 2, 2.5 or 5 times a power of ten not below `raw` (> 0).
double niceStep(double raw);

}  // namespace morvix
