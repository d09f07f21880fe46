/*
 * Ticks are computed from a step and an anchor, then turned into text whose precision grows until
 * no two read alike. TickLabels formats the whole set again with one more decimal per round, while
 * DecimalsForStep finds a precision from the step alone. Nothing is kept between calls.
 */
#include "charts/axis_labels.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

namespace charts {

namespace {
constexpr int kMostDecimals = 12;
}

std::string FormatAxisValue(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  std::string s(text);
  // Zeros go only behind a point: with 0 decimals "50" has none and must not shrink to "5".
  if (s.find('.') != std::string::npos) {
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
  }
  if (s == "-0") s = "0";
  return s;
}

std::vector<double> StepTicks(double min, double max, double step, double anchor) {
  std::vector<double> ticks;
  if (!(min < max) || !(step > 0)) return ticks;
  const double tolerance = step * 1e-9;
  // The tolerance keeps an end tick that rounding pushes just outside the range. With min 3.7,
  // step 0.5 and anchor 3.5, k starts at ceil(0.4) = 1, so the first tick is 4.
  for (double k = std::ceil((min - anchor - tolerance) / step);
       anchor + k * step <= max + tolerance && ticks.size() < 1000; k += 1.0) {
    const double tick = anchor + k * step;
    ticks.push_back(std::fabs(tick) < tolerance ? 0.0 : tick);
  }
  return ticks;
}

std::vector<std::string> TickLabels(const std::vector<double>& ticks) {
  for (int decimals = 3;; ++decimals) {
    std::vector<std::string> labels;
    std::set<std::string> seen;
    for (double tick : ticks) {
      labels.push_back(FormatAxisValue(tick, decimals));
      seen.insert(labels.back());
    }
    // Equal ticks would never read differently, so the cap is what ends the loop for them.
    if (seen.size() == labels.size() || decimals >= kMostDecimals) return labels;
  }
}

int DecimalsForStep(double step, int minDecimals) {
  if (!(step > 0) || !std::isfinite(step)) return minDecimals;
  // Enough decimals that neighbouring ticks differ, and the step itself where it
  // ends within two more (0.25 reads 0.25, a third 0.333).
  int distinct = 0;
  while (distinct < kMostDecimals && std::pow(10.0, -distinct) > step * (1 + 1e-9)) ++distinct;
  // Step 0.25 gives distinct = 1; 2.5 is not whole at one decimal, 25 is at two, so the answer is
  // 2.
  for (int decimals = std::max(minDecimals, distinct); decimals < kMostDecimals; ++decimals) {
    const double scaled = step * std::pow(10.0, decimals);
    if (std::fabs(scaled - std::round(scaled)) <= 1e-6 * scaled || decimals >= distinct + 2) return decimals;
  }
  return kMostDecimals;
}

}  // namespace charts
