/*
 * Widens a range outwards to round multiples of a step that is 1, 2, 2.5, 5 or 10 times a power of
 * ten, with fallbacks for missing or equal bounds.
 */
#include "morvix/nice_interval.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace morvix {
namespace {

bool isMissing(float x) { return !std::isfinite(x) || x <= kMissingSeriesValue; }

}  // namespace

double niceStep(double raw) {
  const double power = std::pow(10.0, std::floor(std::log10(raw)));
  // The slack keeps rounding from skipping a fitting step: 23 has power 10 and gives 25.
  for (double m : {1.0, 2.0, 2.5, 5.0, 10.0})
    if (m * power >= raw * (1.0 - 1e-9)) return m * power;
  return 10.0 * power;
}

Interval niceInterval(float lower, float upper) {
  if (isMissing(lower) && isMissing(upper)) return {0.0f, 1.0f};
  if (isMissing(lower)) lower = upper;
  if (isMissing(upper)) upper = lower;
  double lo = lower, hi = upper;
  if (hi < lo) std::swap(lo, hi);
  if (hi == lo) {
    const double widen = lo == 0.0 ? 0.0 : 0.1 * std::fabs(lo);
    if (widen == 0.0) return lo == 0.0 ? Interval{0.0f, 1.0f} : Interval{lower, upper};
    lo -= widen;
    hi += widen;
  }
  // Aims at about five intervals: 0 to 23 gives 4.6, so step 5 and bounds 0 and 25.
  const double step = niceStep((hi - lo) / 5.0);
  // Near the largest float a bound rounded outwards would become infinite.
  const double largest = std::numeric_limits<float>::max();
  const double niceLo = std::max(std::floor(lo / step + 1e-9) * step, -largest);
  const double niceHi = std::min(std::ceil(hi / step - 1e-9) * step, largest);
  return {static_cast<float>(niceLo), static_cast<float>(niceHi)};
}

}  // namespace morvix
