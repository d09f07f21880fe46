#pragma once
// A test's own folder <scratch base>/<tag>_<pid>, empty or holding a copy of the examples:
// what an earlier run left there goes first, and the folder goes at the end, so
// that tests running side by side never share files and nothing is left behind.
#include <filesystem>
#include <string>
#include <system_error>

#include <unistd.h>

#include "flib_testing/scratch_base.h"

class TemporaryFolder {
 public:
  enum class Contents { kNothing, kExamples };

  explicit TemporaryFolder(const std::string& tag, Contents contents = Contents::kNothing)
      : path(flib_testing::scratchBase() / (tag + "_" + std::to_string(::getpid()))) {
    std::filesystem::remove_all(path);
    if (contents == Contents::kExamples)
      std::filesystem::copy(KV_EXAMPLES_DIR, path, std::filesystem::copy_options::recursive);
    else
      std::filesystem::create_directories(path);
  }
  ~TemporaryFolder() {
    std::error_code ignored;  // a folder a test left unwritable must not end the run
    std::filesystem::remove_all(path, ignored);
  }
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;

  // The path of `name` within the folder.
  std::filesystem::path operator/(const std::filesystem::path& name) const { return path / name; }

  const std::filesystem::path path;
};
