/*
 * Gives a test a directory named from a tag and the process id, in which it writes inputs and
 * reads results back. The directory lasts as long as its ScratchDir object. Two objects with the
 * same tag in one process share a path, and creating the second empties it for the first.
 */
#pragma once
// A scratch directory per test process (removed at exit), so concurrent test
// programs never share files, and small file helpers.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>
#include "flib_testing/scratch_base.h"

namespace quirra::testing {

class ScratchDir {
 public:
  explicit ScratchDir(const std::string& tag) {
    path_ = flib_testing::scratchBase() / (tag + "_" + std::to_string(::getpid()));
    // Clears what an earlier process with the same id may have left behind.
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~ScratchDir() {
    std::error_code ec;
    // The overload with an error code keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(path_, ec);
  }
  std::string file(const std::string& name) const { return (path_ / name).string(); }
  std::string path() const { return path_.string(); }
  std::string write(const std::string& name, const std::string& text) const {
    // The temporary stream closes at the end of this statement, so the text is in the file before
    // its path is returned.
    std::ofstream(file(name), std::ios::binary) << text;
    return file(name);
  }

 private:
  std::filesystem::path path_;
};

inline std::string readFile(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline std::vector<std::string> readLines(const std::string& name) {
  // Binary mode leaves a carriage return at the end of a line visible to the comparison.
  std::ifstream in(name, std::ios::binary);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

}  // namespace quirra::testing
