/*
 * Gathers one simulated year's site conditions from a finished soil-model run and words the title
 * of an isoline plot. The result is a plain value struct, filled partly from the run's outputs and
 * partly from the model's yearly input series.
 */
#include "veg/iso_conditions.h"

#include "femodel/korvelp_model.h"
#include "veg/cveg.h"

namespace veg {

IsoYearConditions IsoConditionsOfYear(const CKorvelp& model, int year) {
  // Both run years are themselves accepted. The casts and array reads below rely on this check.
  if (!model.HasRunResults() || year < model.FirstRunYear || year > model.LastRunYear)
    throw VegError("Year " + std::to_string(year) + " is outside the last soil-model run");
  OutputIndexSet indices;
  model.GetOutputIndexSet(indices);
  // A negative index marks an output the run does not hold, so it must not reach ResultAt.
  if (indices.CNrat < 0) throw VegError("The soil model gives no C:N ratio for the isolines");
  const auto y = static_cast<std::size_t>(year);
  IsoYearConditions c;
  c.year = year;
  c.cnRatio = model.ResultAt(indices.CNrat, year);
  c.nDeposition = model.NDep[y];
  c.temperature = model.TempC[y];
  c.precipitation = model.Precip[y] * 1000.f;  // m/yr to mm
  return c;
}

std::string IsolineTitle(const std::string& setName, int year, int maximumOption) {
  std::string name = setName;
  while (!name.empty() && name.back() == ' ') name.pop_back();
  // Option 0 gives 2-D and 1 gives 3-D; whatever else is passed is titled 5-D.
  const char* dimensions = maximumOption == 0 ? "2-D" : maximumOption == 1 ? "3-D" : "5-D";
  return name + " in " + std::to_string(year) + " (Maximum probalities from " + dimensions + ")";
}

}  // namespace veg
