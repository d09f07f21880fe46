/*
 * Checks that a path spelled in the wrong case is traced to the file that exists, both in folder
 * names and in the file name, and that the note built on it has the expected words. It relies on a
 * case-sensitive file system; elsewhere the misspelled names would exist as written.
 */
#include "fetools/file_name_case.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

TEST(SameNameOtherCase, FindsTheFileWhoseNameDiffersOnlyByCase) {
  // The process number keeps test runs that go on at the same time out of each other's folder.
  const fs::path dir = fs::temp_directory_path() / ("fetools_case_" + std::to_string(::getpid()));
  fs::create_directories(dir / "Daten");
  std::ofstream(dir / "Daten" / "Climate.TXT") << "! Year T\n";
  std::ofstream(dir / "dep.txt") << "! Year S\n";
  fs::create_directories(dir / "Obs.TXT");  // a folder is no file to read
  const std::string d = dir.string() + "/";
  struct Case {
    std::string file, found;
  } cases[] = {
      {d + "daten/climate.txt", d + "Daten/Climate.TXT"},
      {d + "Daten/climate.txt", d + "Daten/Climate.TXT"},
      {d + "DEP.TXT", d + "dep.txt"},
      {d + "dep.txt", ""},            // it exists as named
      {d + "daten/other.txt", ""},    // no name of another case either
      {d + "obs.txt", ""},            // only a folder of that name
      {d + "missing/climate.txt", ""},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(SameNameOtherCase(c.file), c.found) << c.file;
  EXPECT_EQ(CaseMismatchNote(d + "daten/climate.txt"),
            "\n" + d + "Daten/Climate.TXT exists there: file names that differ only by case are different names on "
                       "this system.");
  // No note for a file that exists as named.
  EXPECT_EQ(CaseMismatchNote(d + "dep.txt"), "");
  fs::remove_all(dir);
}

}  // namespace
