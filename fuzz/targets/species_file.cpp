// Species files as INITNIMBRA reads them: limits, scaling and coefficients
// are finite, standard deviations above 0, and a file read gives species.
#include <cmath>
#include <cstdint>

#include "../fuzz_input.h"
#include "kvabi/message.h"
#include "nimbra/species_file.h"

// Reads the input as a species file and checks the numbers that come back. A kvabi::Failure is a
// proper refusal, so only a file that was read can give a finding.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string file = kvfuzz::writeInput("species.dat", kvfuzz::asText(data, size));
  try {
    const nimbra::SpeciesFile species = nimbra::readSpeciesFile(file);
    // A file without species has to be refused by exception; returning an empty list counts as a
    // finding.
    if (species.species.empty()) kvfuzz::finding("no species and no message");
    // Infinity is not accepted as an open end: both sides of each range must be finite.
    for (const auto& r : species.limits.range)
      if (!std::isfinite(r.lower) || !std::isfinite(r.upper)) kvfuzz::finding("a limit not finite");
    for (float m : species.scaling.mean)
      if (!std::isfinite(m)) kvfuzz::finding("a mean not finite");
    // Zero is reported too, not just negative values.
    for (float s : species.scaling.stdDev)
      if (!std::isfinite(s) || !(s > 0)) kvfuzz::finding("a standard deviation not finite or not above 0");
    for (const auto& sp : species.species)
      for (double c : {sp.MeanDev, sp.Con, sp.LinpH, sp.LinCN, sp.LinNdep, sp.eLinP, sp.eLinT, sp.QadpH, sp.QadCN,
                       sp.QadNdep, sp.QadP, sp.QadT})
        if (!std::isfinite(c)) kvfuzz::finding("a coefficient not finite");
  } catch (const kvabi::Failure&) {
  }
  return 0;
}
