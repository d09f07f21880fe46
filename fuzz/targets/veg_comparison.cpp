// The vegetation results file read back as a comparison run over a short period.
// A refused file leaves no comparison run; an accepted one has a value for every
// year on each line it kept, and no more lines than the tables hold.
#include <cstdint>
#include <memory>

#include "../fuzz_input.h"
#include "veg/cveg.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const auto veg = [] {
    auto made = std::make_unique<veg::CVEG>("NIMBRA", 3, KV_BIN_DIR);
    made->SetPeriod(1990, 1992);
    return made;
  }();
  const std::string file = kvfuzz::writeInput("compare.veg", kvfuzz::asText(data, size));
  veg->DropComparison();
  try {
    veg->ReadVegComparison(file);
  } catch (const veg::VegError&) {
    if (veg->HasComparison()) kvfuzz::finding("a refused file left a comparison run");
    return 0;
  }
  const veg::VegComparison& read = veg->Comparison();
  const std::size_t years = static_cast<std::size_t>(veg->Years());
  if (read.habitatSuitability.size() != years || read.brayCurtis.size() != years)
    kvfuzz::finding("yearly indices of another length");
  if (read.species.size() > static_cast<std::size_t>(veg::CVEG::kMaxComparisonSpecies) ||
      read.groups.size() > static_cast<std::size_t>(veg::CVEG::kMaxComparisonGroups))
    kvfuzz::finding("more lines than the tables hold");
  for (const auto* lines : {&read.species, &read.groups})
    for (const auto& line : *lines)
      if (line.byYear.size() != years) kvfuzz::finding("a line without a value for every year");
  (void)veg->FindCompSpecies("Calluna vulgaris");
  (void)veg->SelectionMatchesComparison();
  return 0;
}
