// The calibration's parameter list ("calpar.lst"): every value read is finite.
#include <cmath>
#include <cstdint>

#include "../fuzz_input.h"
#include "korvelpquirra/priors.h"
#include "kvabi/message.h"

// Writes the whole input as a parameter list, reads it back and tests four numbers of each prior
// before checkPriors gets them.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string file = kvfuzz::writeInput("calpar.lst", kvfuzz::asText(data, size));
  try {
    const quirra::ParameterList list = quirra::readParameterList(file);
    for (const auto& p : list.parameters)
      for (float v : {p.minimum, p.maximum, p.mean, p.sd})
        if (!std::isfinite(v)) kvfuzz::finding("a prior value not finite");
    // Inside the try, so a kvabi::Failure here also ends the input without a finding.
    quirra::checkPriors(list.parameters);
  } catch (const kvabi::Failure&) {
  }
  return 0;
}
