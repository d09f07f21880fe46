// Column data files read into a yearly series through a column reference.
#include <cstdint>
#include <vector>

#include "../fuzz_input.h"
#include "flib/colref.h"
#include "kvabi/message.h"

// The first byte picks the column reference appended to the path (7 % 5 = 2 gives ";#3"); the
// remaining bytes become the file.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  static const char* const kColumns[] = {";\\1", ";\\2", ";#3", ";SO4", ";0.5*\\1"};
  const std::string file = kvfuzz::writeInput("series.txt", kvfuzz::asText(data + 1, size - 1));
  // One element per year, both ends included: 2100 - 1880 + 1 = 221.
  std::vector<float> stretch(221, 0.0f);
  try {
    flib::readYearSeries(file + kColumns[data[0] % 5], 1880, 2100, 1, flib::kSeriesMissingBound, stretch);
  } catch (const kvabi::Failure&) {
  }
  return 0;
}
