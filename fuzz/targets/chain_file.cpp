// A finished chain's file read back for the scatter graph, for a number of
// parameters taken from the first byte: never more samples than the table holds.
#include <cstdint>
#include <memory>

#include "../fuzz_input.h"
#include "calib/chain_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const auto samples = std::make_unique<calib::ChainSamples>();
  if (size == 0) return 0;
  const int parameters = static_cast<int>(data[0]) - 4;  // a few below zero and beyond the table
  const std::string file = kvfuzz::writeInput("bcChain_00.out", kvfuzz::asText(data + 1, size - 1));
  if (!samples->Read(file, parameters)) kvfuzz::finding("a readable chain file refused");
  if (samples->Length() < 0 || samples->Length() > calib::ChainSamples::kSamples)
    kvfuzz::finding("a chain length outside the table");
  return 0;
}
