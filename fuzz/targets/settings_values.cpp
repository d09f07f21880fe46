// The settings the program reads back at start: the paths, the options of
// "Display" and a typed option table. Every number taken is finite and every
// table entry read holds what its type promises.
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "../settings_store.h"
#include "widgets/settings.h"

namespace {

// Fills the settings store from the input under these keys, then reads it back in three ways and
// reports a finding when a result breaks its promise. The store has to be filled before the first
// read.
const std::vector<std::string> kKeys = {
    "LastDataFile",      "DataInstallDir",      "Display/AutoAxis",   "Display/Xmin",      "Display/Xmax",
    "Display/Ymin",      "Display/Ymax",        "Display/NrAngles",   "Display/iShft",     "Display/OnePoint",
    "Display/minCL",     "Display/kRed",        "Display/DispPrevRun", "Display/ShowDepWin", "Display/BsatAcc",
    "Display/TitleInGraph", "Display/Iss",      "Display/GraphRes",   "Display/LLCov",     "Display/NrRunBC",
    "Display/StepSizeBC", "Display/BurnInBC",   "Options/Count",      "Options/Name",      "Options/Factor"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kvfuzz::fillSettings(kvfuzz::asText(data, size), kKeys);
  const std::string version = kvfuzz::kSettingsVersion;

  std::string lastDataFile, dataInstallDir;
  studio::ReadRegistryPaths(version, lastDataFile, dataInstallDir);
  // An empty directory is accepted, and it must be ruled out first because back() on an empty
  // string is undefined.
  if (!dataInstallDir.empty() && dataInstallDir.back() != '/') kvfuzz::finding("a data directory without its /");

  studio::StoredOptions options;
  studio::ReadRegistryOptions(version, options);
  for (double v : {options.Xmin, options.Xmax, options.Ymin, options.Ymax, options.LLCov, options.StepSizeBC,
                   options.BurnInBC, static_cast<double>(options.BsatAcc)})
    if (!std::isfinite(v)) kvfuzz::finding("an option that is not a finite number");

  // The names match the "Options/" keys above, and the checks below rely on this order: entry 0 is
  // the integer, entry 2 the float.
  std::vector<studio::OptVec> table = {{"Count", "integer", ""}, {"Name", "string", ""}, {"Factor", "float", ""}};
  if (studio::ReadRegistryTable(version, "Options", table)) {
    char* end = nullptr;
    // strtol leaves end at the first character it cannot use, so "12x" stops at the x and is
    // reported. Empty text needs its own test, as end then already points at the terminator.
    std::strtol(table[0].Value.c_str(), &end, 10);
    if (table[0].Value.empty() || *end != '\0') kvfuzz::finding("an integer entry that is no integer");
    if (!std::isfinite(std::strtod(table[2].Value.c_str(), &end)) || *end != '\0')
      kvfuzz::finding("a float entry that is not a finite number");
  }
  return 0;
}
