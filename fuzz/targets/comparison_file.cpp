// Comparison files (model output files of earlier runs) for the charts.
#include <cmath>
#include <cstdint>
#include <memory>
#include <stdexcept>

#include "../fuzz_input.h"
#include "fetools/comparison_file.h"

// Reads the input as a comparison file for six fixed names. A false return or either caught
// exception ends the input quietly; otherwise the years and values of the first NRows rows must be
// finite.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::vector<std::string> kNames = {"ps", "Temp", "Sdep", "bsat", "pH", "Cpool"};
  const std::string file = kvfuzz::writeInput("compare.out", kvfuzz::asText(data, size));
  // The object outlives the call, so it is reset below to keep rows of an earlier input out.
  static auto comparison = std::make_unique<ComparisonData>();
  *comparison = ComparisonData{};
  try {
    if (!ReadComparisonFile(kNames, file, *comparison)) return 0;
  } catch (const std::runtime_error&) {
    return 0;
  } catch (const std::invalid_argument&) {
    return 0;
  }
  for (int r = 0; r < comparison->NRows; ++r) {
    if (!std::isfinite(comparison->Years[static_cast<std::size_t>(r)])) kvfuzz::finding("a year not finite");
    for (double v : comparison->Values[static_cast<std::size_t>(r)])
      if (!std::isfinite(v)) kvfuzz::finding("a value not finite");
  }
  return 0;
}
