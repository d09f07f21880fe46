// The front end's site data file: read, saved, read again. What one read takes
// a save must write back so that it reads again, and a second save of the
// saved copy writes the same file.
#include <cstdint>
#include <fstream>
#include <iterator>

#include "../fuzz_input.h"
#include "femodel/korvelp_params.h"
#include "femodel/mod_param.h"
#include "femodel/model_error.h"

namespace {

const std::vector<std::string> kOutputNames = {"ps", "Sdep", "bsat", "pH", "Cpool", "CNrat"};

std::string contentOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Reads `file` into a fresh list and saves it as `copy`; false when the read refused it.
bool readAndSave(const std::string& file, const std::string& copy) {
  CModParamList list;
  RegisterKorvelpParams(list);
  std::string balance, title;
  try {
    list.ReadDataFile(file, 4, kOutputNames, balance, title);
  } catch (const ModelError&) {
    return false;
  }
  list.WriteDataFile(copy, kvfuzz::scratchDir().string() + "/", kOutputNames, balance, 0, false);
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kvfuzz::provideExampleFiles();
  const std::string dir = kvfuzz::scratchDir().string() + "/";
  const std::string file = kvfuzz::writeInput("front.inp", kvfuzz::asText(data, size));
  if (!readAndSave(file, dir + "saved1.inp")) return 0;
  if (!readAndSave(dir + "saved1.inp", dir + "saved2.inp")) kvfuzz::finding("a saved copy does not read again");
  if (contentOf(dir + "saved1.inp") != contentOf(dir + "saved2.inp")) kvfuzz::finding("a second save differs");
  return 0;
}
