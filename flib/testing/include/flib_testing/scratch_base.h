#pragma once
// Where a test makes its scratch folder. The libraries take file names and give
// messages in fields of about 128 characters: a test of files in an ordinary
// folder must not run past them only because the temporary folder is deep, so a
// temporary folder deeper than kDeepestScratchBase gives way to /tmp. Tests of
// deep folders build their depth below this base themselves.
#include <cstddef>
#include <filesystem>

namespace flib_testing {

inline constexpr std::size_t kDeepestScratchBase = 40;

inline std::filesystem::path scratchBase() {
  std::filesystem::path base = std::filesystem::temp_directory_path();
  if (base.string().size() > kDeepestScratchBase) base = "/tmp";
  return base;
}

}  // namespace flib_testing
