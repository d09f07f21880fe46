// Observation files as FREADOBS reads them for the charts: every observation
// kept has a finite value and standard deviation (0 or less in the file means none).
// The reference names the file relative to its folder, handed over apart, as the
// program hands it.
#include <cmath>
#include <cstdint>

#include "../fuzz_input.h"
#include "kvabi/message.h"
#include "morvix/observations.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  static const char* const kColumns[] = {";\\1 \\2", ";\\1", ";#2 #3", "/x;0.5*\\1 \\2"};
  kvfuzz::writeInput("values.obs", kvfuzz::asText(data + 1, size - 1));
  try {
    const auto read = morvix::readReferencedObservations(std::string("values.obs") + kColumns[data[0] % 4],
                                                         kvfuzz::scratchDir().string() + "/", 800);
    if (!read) kvfuzz::finding("a file reference read as blank");
    if (read->set.observations.size() > 800) kvfuzz::finding("more observations than the caller holds");
    for (const auto& o : read->set.observations)
      if (!std::isfinite(o.value) || !std::isfinite(o.sd)) kvfuzz::finding("an observation not sane");
  } catch (const kvabi::Failure&) {
  }
  return 0;
}
