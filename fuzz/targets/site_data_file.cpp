// The front end's site data file: read, saved, read again. A saved copy that
// holds a parameter reads again, and a second save of it writes the same file.
#include <cstdint>
#include <fstream>
#include <iterator>
#include <optional>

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

// Reads `file` into a fresh list and saves it as `copy`; nothing when the read
// refused it, else the number of parameters the save wrote (a value that is
// neither empty, missing nor an uncommented default).
std::optional<int> readAndSave(const std::string& file, const std::string& copy) {
  CModParamList list;
  RegisterKorvelpParams(list);
  std::string balance, title;
  try {
    list.ReadDataFile(file, 4, kOutputNames, balance, title);
  } catch (const ModelError&) {
    return std::nullopt;
  }
  list.WriteDataFile(copy, kvfuzz::scratchDir().string() + "/", kOutputNames, balance, 0, false);
  int written = 0;
  for (int i = 0; i < list.Count(); ++i) {
    const CModParam& p = list.GetItem(i);
    if (!p.Value.empty() && !p.Value.starts_with("Missing") && !(p.IsDefault && p.Comment.empty())) ++written;
  }
  return written;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kvfuzz::provideExampleFiles();
  const std::string dir = kvfuzz::scratchDir().string() + "/";
  const std::string file = kvfuzz::writeInput("front.inp", kvfuzz::asText(data, size));
  const std::optional<int> written = readAndSave(file, dir + "saved1.inp");
  if (!written) return 0;
  // A copy of defaults only holds no parameter and is refused like any such file.
  if (!readAndSave(dir + "saved1.inp", dir + "saved2.inp")) {
    if (*written > 0) kvfuzz::finding("a saved copy does not read again");
    return 0;
  }
  if (contentOf(dir + "saved1.inp") != contentOf(dir + "saved2.inp")) kvfuzz::finding("a second save differs");
  return 0;
}
