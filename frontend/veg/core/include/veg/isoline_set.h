#pragma once
// The isolines the vegetation object keeps for the isoline window: per plane one set
// for all selected species together (set 0) and one per selected species, each with
// the lines the vegetation model library traced for every level, as many segments and
// points as it returned.
#include <cstdint>
#include <string>
#include <vector>

#include "kvabi/korvelcore.h"

class CKorvelp;

namespace veg {

// One traced line: x is the C:N ratio or N deposition (kg N/ha/yr), y the pH or
// S deposition (kg S/ha/yr), depending on the plane.
struct IsolineSegment {
  std::vector<double> x, y;
};

struct IsolineSet {
  std::string name;
  std::vector<std::vector<IsolineSegment>> levels;  // [level][segment]
  bool computed = false;                            // false: a set not asked for in the last computation

  int SegmentCount(int level) const { return static_cast<int>(levels.at(static_cast<std::size_t>(level)).size()); }
  std::size_t PointCount() const;
};

// The soil inputs of one simulated year that the deposition plane needs.
struct DepositionYearInputs {
  float baseCationInput = 0.f;  // eq/m2/yr
  float nRemoval = 0.f;         // eq/m2/yr
  float waterFlux = 0.f;        // m/yr
  // No input of the site gives the share of remaining N not leached; 0 leaches all
  // of it as nitrate, the cautious case.
  float lossFraction = 0.f;
  kvabi::YearPrepRecord yearPrep{};
  std::int32_t chemistryOption = 0;  // the organic-acid slot, bit for bit
  float chemistryValues[3] = {0.f, 0.f, 0.f};
};

// The deposition-plane inputs of `year` as the last soil-model run left them.
DepositionYearInputs DepositionInputsOfYear(const CKorvelp& model, int year);

// Splits what the library returned for one level into segments: line k holds the
// points ends[k] up to, not including, ends[k + 1]. Throws VegError for a line
// table that does not fit the returned arrays.
std::vector<IsolineSegment> SegmentsOf(int lines, const std::vector<std::int32_t>& ends, const std::vector<double>& x,
                                       const std::vector<double>& y);

}  // namespace veg
