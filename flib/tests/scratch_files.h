#pragma once
// A fixture for the tests whose case is a small file written on the spot: each
// test gets an empty directory of its own (named after the suite and the
// process, so test programs running side by side never share one), removed
// after the test.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include "flib_testing/scratch_base.h"

namespace flib::testing {

class ScratchFiles : public ::testing::Test {
 protected:
  ScratchFiles()
      : dir_(flib_testing::scratchBase() /
             ("flib_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name()) +
              "_" + std::to_string(::getpid()))) {
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  ~ScratchFiles() override {
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }

  const std::filesystem::path& dir() const { return dir_; }
  std::string path(const std::string& name) const { return (dir_ / name).string(); }
  std::string write(const std::string& name, const std::string& content) const {
    std::ofstream(path(name), std::ios::binary) << content;
    return path(name);
  }
  static std::string read(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

 private:
  std::filesystem::path dir_;
};

}  // namespace flib::testing
