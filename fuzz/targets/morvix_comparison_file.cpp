// The output library's own reader of model output files drawn beside a run.
// Every row read has a year and no more values than there are columns.
#include <cstdint>

#include "../fuzz_input.h"
#include "morvix/output_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string file = kvfuzz::writeInput("compare.out", kvfuzz::asText(data, size));
  morvix::ComparisonFile read;
  if (!morvix::readComparisonFile(file, read)) kvfuzz::finding("a readable file refused");
  if (read.years.size() != read.values.size()) kvfuzz::finding("rows and years differ in number");
  for (const auto& row : read.values)
    if (row.size() > read.columns.size()) kvfuzz::finding("a row with more values than columns");
  return 0;
}
