// Directory names get their closing "/", file names a default or replaced extension.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "flib/filename_abi.h"

namespace {

std::string extdir(const std::string& dir) {
  std::string result(dir.size() + 1, '?');
  EXTDIR(result.data(), dir.data(), static_cast<std::int32_t>(dir.size()));
  return result;
}

std::string defext(const std::string& name, const std::string& ext) {
  std::string result(name.size() + ext.size(), '?');
  DEFEXT(result.data(), name.data(), static_cast<std::int32_t>(name.size()), ext.data(),
         static_cast<std::int32_t>(ext.size()));
  return result;
}

std::string chgext(const std::string& name, const std::string& ext) {
  std::string result(name.size(), '?');
  CHGEXT(result.data(), name.data(), static_cast<std::int32_t>(name.size()), ext.data(),
         static_cast<std::int32_t>(ext.size()));
  return result;
}

TEST(FileNames, DirectorySeparator) {
  struct Case {
    std::string dir, expected;
  };
  const Case cases[] = {
      {"/data/site  ", "/data/site/  "},
      {"/data/site/", "/data/site/ "},  // unchanged, one blank more
      {"    ", "     "},
      {std::string("a\t\0", 3), "a/  "},  // TAB and NUL count as blanks
      {"a", "a/"},
  };
  for (const Case& c : cases) EXPECT_EQ(extdir(c.dir), c.expected) << c.dir;
}

TEST(FileNames, DefaultExtension) {
  struct Case {
    std::string name, expected;  // expected before padding
  };
  const Case cases[] = {
      {"data    ", "data.txt"},
      {"data.csv", "data.csv"},
      {"data.   ", "data.txt"},
      {"old.d/data  ", "old.d/data.txt"},  // the dot of the directory does not count
      {".profile", ".profile.txt"},
      {"dir/.x", "dir/.x"},                 // after a separator a leading dot is an extension
      {"data\t  ", "data\t.txt"},            // only blanks are trailing: a TAB stays
  };
  for (const Case& c : cases) {
    const std::string result = defext(c.name, ".txt");
    EXPECT_EQ(result, c.expected + std::string(result.size() - c.expected.size(), ' ')) << c.name;
  }
  EXPECT_EQ(defext("data", ""), "data");  // no extension to give
}

TEST(FileNames, ChangedExtension) {
  struct Case {
    std::string name, expected;  // expected has the name's length
  };
  const Case cases[] = {
      {"data.csv", "data.txt"},
      {"run.1.out", "run.1.txt"},              // the last dot counts
      {"old.d/data    ", "old.d/data.txt"},
      {"old.d/data", "old.d/data"},            // cut to the declared length
      {"data.  ", "data.tx"},
  };
  for (const Case& c : cases) EXPECT_EQ(chgext(c.name, ".txt"), c.expected) << c.name;
}

}  // namespace
