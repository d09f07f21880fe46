/*
 * Prepares soil-model data for the isoline calculation and turns the vegetation library's flat
 * point arrays into separate line segments. DepositionInputsOfYear reads one year from the model's
 * series, SegmentsOf cuts the returned coordinates by their end offsets, and PointCount totals the
 * points over the levels.
 */
#include "veg/isoline_set.h"

#include <bit>
#include <cmath>

#include "femodel/korvelp_model.h"
#include "veg/cveg.h"

namespace veg {

std::size_t IsolineSet::PointCount() const {
  std::size_t count = 0;
  for (const auto& level : levels)
    for (const auto& segment : level) count += segment.x.size();
  return count;
}

DepositionYearInputs DepositionInputsOfYear(const CKorvelp& model, int year) {
  // kYears is one past the last valid index, so this bound protects the series reads below.
  if (year < 0 || year >= CMOD::kYears) throw VegError("Year " + std::to_string(year) + " is outside the model's series");
  const auto y = static_cast<std::size_t>(year);
  DepositionYearInputs inputs;
  inputs.baseCationInput = model.NetBcInput[y];
  inputs.nRemoval = model.NetNInput[y];
  inputs.waterFlux = model.percol[y];
  inputs.lossFraction = 0.f;
  inputs.yearPrep = model.YearPrep[y];
  // The library copies this slot bit for bit into the organic-acid concentration.
  inputs.chemistryOption = std::bit_cast<std::int32_t>(model.cRCOO[y]);
  for (std::size_t i = 0; i < 3; ++i) inputs.chemistryValues[i] = model.RCOOpars[i];
  return inputs;
}

// Line k covers the points from ends[k] up to, not including, ends[k + 1]. With ends {0, 3, 5} and
// two lines, the first gets points 0 to 2 and the second points 3 and 4.
std::vector<IsolineSegment> SegmentsOf(int lines, const std::vector<std::int32_t>& ends, const std::vector<double>& x,
                                       const std::vector<double>& y) {
  // The table needs one entry more than there are lines, hence >= and not >.
  if (lines < 0 || static_cast<std::size_t>(lines) >= ends.size())
    throw VegError("The vegetation model returned " + std::to_string(lines) + " isolines, more than it has room for");
  std::vector<IsolineSegment> segments(static_cast<std::size_t>(lines));
  for (int k = 0; k < lines; ++k) {
    const std::int32_t from = ends[static_cast<std::size_t>(k)], to = ends[static_cast<std::size_t>(k) + 1];
    // Checked before the iterator arithmetic, which is undefined outside the vectors. Equal
    // offsets pass and give an empty segment.
    if (from < 0 || to < from || static_cast<std::size_t>(to) > x.size() || static_cast<std::size_t>(to) > y.size())
      throw VegError("The vegetation model returned an isoline outside its point arrays");
    IsolineSegment& segment = segments[static_cast<std::size_t>(k)];
    segment.x.assign(x.begin() + from, x.begin() + to);
    segment.y.assign(y.begin() + from, y.begin() + to);
  }
  return segments;
}

}  // namespace veg
