// What follows a library's message wherever the front end shows one: the file of
// another letter case beside a file not found, whatever reader's words say so, and
// the readers' own notes about how a file or a row is written.
#include "fetools/library_message_notes.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "flib/decimal_comma.h"
#include "flib/text_form.h"

namespace fs = std::filesystem;

namespace {

class LibraryMessageNotesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(dir_ / "Daten");
    std::ofstream(dir_ / "Daten" / "PH.obs") << "1990 4.1\n";
  }
  void TearDown() override { fs::remove_all(dir_); }

  const fs::path dir_ = fs::temp_directory_path() / ("fetools_notes_" + std::to_string(::getpid()));
  const std::string d_ = dir_.string() + "/";
};

TEST_F(LibraryMessageNotesTest, AFileNotFoundBesideOneOfAnotherCaseIsNamedWhateverReaderSaysSo) {
  const std::string other = "\n" + d_ + "Daten/PH.obs exists there: file names that differ only by case are "
                            "different names on this system.";
  struct Case {
    std::string what, message, caseNote;
  } cases[] = {
      {"the series readers", "xpHobs: File  " + d_ + "daten/ph.obs  does not exist! (line 4 of /s/site.inp)", other},
      {"the keyword reader", "xPARAGET: File " + d_ + "daten/ph.obs does not exist!", other},
      {"the calibration's observation reader", "xFile  " + d_ + "daten/ph.obs  not found", other},
      {"the Bayesian chain", "xCannot find the observation file:" + d_ + "daten/ph.obs", other},
      {"the species reader", "xINITNIMBRA: cannot open species file " + d_ + "daten/ph.obs", other},
      {"a data-file dialog", "Cannot open file " + d_ + "daten/ph.obs", other},
      {"a name written with \"\\\"", "xFile  " + d_ + "daten\\ph.obs  does not exist!", other},
      {"no file of another case", "xFile  " + d_ + "daten/cal.obs  does not exist!", ""},
      {"the file exists as named", "xFile  " + d_ + "Daten/PH.obs: no column of observed values", ""},
      {"a row that cannot be read",
       "xSO2_dep: VARIN01: File " + d_ + "dep.txt: Cannot read data in line 5: \"1880;0\"", ""},
      {"no file at all", "xKORVELCORE: no water flux (percolation must be above 0) (year 1880)", ""},
  };
  for (const Case& c : cases) {
    const std::string notes = LibraryMessageNotes(c.message);
    EXPECT_EQ(notes, c.caseNote + flib::textFormNotes(c.message) + flib::numberSyntaxNotes(c.message)) << c.what;
    EXPECT_EQ(WithLibraryMessageNotes(c.message), c.message + notes) << c.what;
  }
  // The row that cannot be read gets how rows are written.
  EXPECT_FALSE(LibraryMessageNotes(cases[9].message).empty());
}

TEST_F(LibraryMessageNotesTest, NotesComeOnceAndFromTheLibrarysOwnLine) {
  const std::string missing = "xFile  " + d_ + "daten/ph.obs  does not exist!";
  const std::string told = WithLibraryMessageNotes(missing);
  ASSERT_NE(told, missing);
  EXPECT_EQ(WithLibraryMessageNotes(told), told);
  // A line after the library's (a note, a place) is not read as its words.
  EXPECT_EQ(LibraryMessageNotes("xno simulation period\nCannot open file " + d_ + "daten/ph.obs"), "");
}

}  // namespace
