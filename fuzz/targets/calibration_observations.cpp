// Observation files as the calibration reads them: every observation finite.
#include <cmath>
#include <cstdint>
#include <cstring>

#include "../fuzz_input.h"
#include "korvelpquirra/likelihood.h"
#include "kvabi/message.h"

// Takes column choices from the first byte and writes the rest as an observation file. A
// kvabi::Failure while reading is an accepted outcome; a returned year, value or sd that is not
// finite is a finding.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string file = kvfuzz::writeInput("calib.obs", kvfuzz::asText(data + 1, size - 1));
  kvabi::ObsDefRecord def;
  std::memset(&def, 0, sizeof def);
  def.inUse = 1;
  // Byte 7 gives valueItem 3 and sdItem 3, so both may name the same item.
  def.valueItem = 2 + data[0] % 2;
  def.sdItem = data[0] % 4;
  def.scale = 1.0f;
  try {
    for (const auto& o : quirra::readObservationFile(file, def, -999.0f, {1800, 2100}))
      if (!std::isfinite(o.year) || !std::isfinite(o.value) || !std::isfinite(o.sd))
        kvfuzz::finding("an observation not finite");
  } catch (const kvabi::Failure&) {
  }
  return 0;
}
