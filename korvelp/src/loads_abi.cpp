// The library edge of the critical loads, equivalent criteria and exceedance:
// each routine copies its pointer arguments into typed values, calls the typed
// core and hands results and message back.
#include <cstddef>
#include <span>
#include <string>

#include "exceed.h"
#include "kvabi/korvelp_loads.h"
#include "kvabi/message.h"

namespace {

// A blank message is 127 blanks and a NUL: callers test the first character for a blank.
void handBack(char* errmsg, const std::string& message) {
  if (message.empty()) {
    kvabi::clearMessage(errmsg);
  } else {
    kvabi::setMessage(errmsg, message);
  }
}

std::size_t nodeCount(int32_t steps) { return steps < 0 ? 0 : static_cast<std::size_t>(steps) + 1; }

}  // namespace

extern "C" {

__attribute__((visibility("default"))) void EXCEEDKORVELP(
    const int32_t* criterion, const float* sDeposition, const float* nh3Deposition, const float* noxDeposition,
    const int32_t* steps, const float* axisA, const float* axisB, const float* grid, float* exceedanceS,
    float* exceedanceNH3, float* exceedanceNOx, char* errmsg) {
  // Every failure leaves the exceedance at zero.
  *exceedanceS = 0;
  *exceedanceNH3 = 0;
  *exceedanceNOx = 0;
  kvabi::guard(errmsg, [&] {
    const std::size_t nodes = nodeCount(*steps);
    korvelp::loads::LoadFunctionGrid function{*steps, std::span<const float>(axisA, nodes),
                                              std::span<const float>(axisB, nodes),
                                              std::span<const float>(grid, nodes * nodes)};
    const korvelp::loads::Exceedance ex =
        korvelp::loads::exceedance(*criterion, {*sDeposition, *nh3Deposition, *noxDeposition}, function);
    *exceedanceS = ex.sulphur;
    *exceedanceNH3 = ex.nh3;
    *exceedanceNOx = ex.nox;
    handBack(errmsg, "");
  });
}

}  // extern "C"
