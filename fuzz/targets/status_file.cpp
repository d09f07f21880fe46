// The status file a running chain leaves, read back for its progress.
#include <cstdint>

#include "../fuzz_input.h"
#include "calib/chain_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = kvfuzz::asText(data, size);
  const std::string file = kvfuzz::writeInput("bcrunstat_00.tmp", text);
  const std::optional<int> steps = calib::ReadChainProgress(file);
  if (steps && text.find_first_of("0123456789") == std::string_view::npos) kvfuzz::finding("progress without a digit");
  return 0;
}
