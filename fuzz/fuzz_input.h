#pragma once
// What every fuzz target needs: the input bytes as a file in a scratch
// directory of its own (the readers take file names), a copy of the example
// site's data files beside it (so relative references resolve), and a stop
// that any engine reports as a finding.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <system_error>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace kvfuzz {

// The scratch directory of this process, made once, removed at exit.
class ScratchDirectory {
 public:
  ScratchDirectory()
      : path_(std::filesystem::temp_directory_path() / ("kvfuzz_" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(path_);
  }
  ~ScratchDirectory() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

inline const std::filesystem::path& scratchDir() {
  static const ScratchDirectory dir;
  return dir.path();
}

// Writes the bytes to `name` in the scratch directory and returns its path.
inline std::string writeInput(const std::string& name, std::string_view bytes) {
  const std::filesystem::path path = scratchDir() / name;
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return path.string();
}

// Copies the example site's series and observation files into the scratch
// directory once, so a site file read from there finds what it references.
inline void provideExampleFiles() {
  static const bool done = [] {
    namespace fs = std::filesystem;
    std::error_code ignored;
    fs::copy(KV_EXAMPLES_DIR, scratchDir(), fs::copy_options::recursive | fs::copy_options::overwrite_existing,
             ignored);
    return true;
  }();
  (void)done;
}

inline std::string_view asText(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// A reader broke a promise (a value it returned is not what it promises): stop
// so that the engine keeps the input.
[[noreturn]] inline void finding(const char* what) {
  std::fprintf(stderr, "fuzz finding: %s\n", what);
  std::abort();
}

}  // namespace kvfuzz
