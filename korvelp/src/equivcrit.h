#pragma once
// Equivalent criteria: the values of the other chemical criteria that hold in the
// same steady-state soil solution of a year as a given criterion value.
#include <cstdint>
#include <span>
#include <string>

#include "critload_chemistry.h"

namespace korvelp::loads {

struct EquivalentCriteriaRequest {
  int32_t criterion = 1;  // 1-6 or 8
  float value = 0;
  SteadyStateYear year;
};

// Writes the values by criterion position (1 Al/Bc, 2 [Al], 3 base saturation,
// 4 pH, 5 [ANC], 6 Bc/H, 8 Al/Ca at index position - 1); index 6 (Al leaching)
// is never written. The caller's memory: what a failure leaves written stays.
// Returns "" or a 'W' warning of a root search that ran out of iterations;
// throws kvabi::Failure on an error.
std::string equivalentCriteria(const EquivalentCriteriaRequest& request, std::span<float, 8> equivalents,
                               RootSearch& roots);

}  // namespace korvelp::loads
