#pragma once
// What the isoline window takes of one simulated year of the last soil-model run,
// its chart title and its fixed axes.
#include <string>

class CKorvelp;

namespace veg {

struct IsoYearConditions {
  int year = 0;
  float cnRatio = 0.f;      // g/g, the run's result
  float nDeposition = 0.f;  // eq/m2/yr
  float temperature = 0.f;  // oC
  float precipitation = 0.f;  // mm/yr
};

// The conditions of `year`; throws VegError for a year outside the last run.
IsoYearConditions IsoConditionsOfYear(const CKorvelp& model, int year);

// "<set name> in <year> (Maximum probalities from 3-D)" and its 2-D and 5-D forms.
std::string IsolineTitle(const std::string& setName, int year, int maximumOption);

struct IsoAxisLimits {
  double xMin = 0, xMax = 0, yMin = 0, yMax = 0;
};
// The deposition plane's fixed axes: the ends of the library's axes (0.4 eq/m2/yr)
// in kg N/ha/yr and kg S/ha/yr.
constexpr IsoAxisLimits kDepositionPlaneAxes{0.0, 56.0, 0.0, 64.0};

}  // namespace veg
