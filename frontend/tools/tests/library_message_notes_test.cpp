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

namespace {

class ReaderNotesTest : public LibraryMessageNotesTest {
 protected:
  std::string write(const std::string& name, const std::string& text) {
    std::ofstream(dir_ / name, std::ios::binary) << text;
    return d_ + name;
  }
};

// The column reader keeps quote marks in a header's names, so "Tanom" does not find
// "\"Tanom\"": the note says so where the header quotes the name, wherever the front
// end put the place of the value after the library's words.
TEST_F(ReaderNotesTest, AColumnNameTheHeaderQuotesIsNamedWithItsQuotes) {
  const std::string quoted = write("clim.txt", "!\"Year\",\"Tanom\",\"Precip\"\n1990,0.5,800\n");
  const std::string single = write("single.txt", "! 'Year' 'Tanom'\n1990 0.5\n");
  const std::string plain = write("plain.txt", "!Year Tmean\n1990 0.5\n");
  const std::string other = write("other.txt", "!\"Year\",\"Tmean\"\n1990,0.5\n");
  struct Case {
    std::string what, message, quotedName;  // empty: no note
  } cases[] = {
      {"a double-quoted header", "xTempC: VARIN01: Column with name  Tanom  not found in  " + quoted, "\"Tanom\""},
      {"with the value's place after it",
       "xTempC: VARIN01: Column with name  Tanom  not found in  " + quoted + " (line 12 of /s/site.inp)", "\"Tanom\""},
      {"a single-quoted header", "xColumn with name  Tanom  not found in  " + single, "'Tanom'"},
      {"a header without quotes", "xColumn with name  Tanom  not found in  " + plain, ""},
      {"a quoted header without the name", "xColumn with name  Tanom  not found in  " + other, ""},
      {"a file that is gone", "xColumn with name  Tanom  not found in  " + d_ + "gone.txt", ""},
  };
  for (const Case& c : cases) {
    const std::string notes = LibraryMessageNotes(c.message);
    if (c.quotedName.empty()) {
      EXPECT_EQ(notes.find("in quotes"), std::string::npos) << c.what << ": " << notes;
      continue;
    }
    EXPECT_NE(notes.find("\nThe header of " + dir_.string() + "/"), std::string::npos) << c.what << ": " << notes;
    EXPECT_NE(notes.find(" names the column " + c.quotedName + ", in quotes"), std::string::npos) << c.what;
    EXPECT_NE(notes.find("quote marks are not removed"), std::string::npos) << c.what;
  }
}

// The species reader counts every line after line 5, an empty one at the end too, and
// says only that the number is wrong: the note names the file, both numbers and the
// empty or comment lines at the end.
TEST_F(ReaderNotesTest, AWrongSpeciesCountNamesTheFileTheNumbersAndTheLinesAtTheEnd) {
  const std::string head = "! species\n!\n0,1,2,3,4,5,6,7,8,9,\n   2,1,1,1,1,1,1,1,1,1,1\n!SpecNr,vegtype\n";
  const std::string species = "1,grass,1,Poa,1,0,1,0,0,0,0,0,0,0,0,0,0\n2,grass,1,Festuca,1,0,1,0,0,0,0,0,0,0,0,0,0\n";
  const std::string message = "xINITGRNDVEG: Wrong number of species given!";
  struct Case {
    std::string what, text, counted, end;  // end: what the note says of the lines at the end
  } cases[] = {
      {"an empty line at the end", head + species + "\n", "3 lines follow line 5",
       " Of them the last line is empty: remove it."},
      {"comments at the end", head + species + "! end\n! really\n", "4 lines follow line 5",
       " Of them the last 2 lines are comments: remove them."},
      {"both, and a species too many", head + species + species.substr(0, species.find('\n') + 1) + "\n! end\n",
       "5 lines follow line 5", " Of them the last 2 lines are empty or comments: remove them, and set line 4 to "
                                "the number of species."},
      {"a species too few", head + species.substr(0, species.find('\n') + 1), "1 line follows line 5", ""},
  };
  for (const Case& c : cases) {
    const std::string file = write("species.txt", c.text);
    const std::string notes = LibraryMessageNotes(message, file);
    EXPECT_EQ(notes, "\n" + file + " announces 2 species on line 4; " + c.counted +
                         ", and every one of them counts as a species, an empty line or a comment too." + c.end)
        << c.what;
    EXPECT_EQ(WithLibraryMessageNotes(message, file), message + notes) << c.what;
  }
  // Without the file, or for another message, nothing is said.
  const std::string file = write("species.txt", head + species + "\n");
  EXPECT_EQ(LibraryMessageNotes(message), "");
  EXPECT_EQ(LibraryMessageNotes("xINITNIMBRA: line 7: \"1,grass\": 2 items", file), "");
}

// A value that is a year and numbers but for one item is taken for a file's name: the
// note says the line looks like an inline observation and names the item.
TEST_F(ReaderNotesTest, AnInlineObservationTakenForAFileNamesItsItemThatIsNoNumber) {
  struct Case {
    std::string name, item;  // empty: no note
  } cases[] = {
      {"1995   8'150.0  600.", "8'150.0"}, {"1995 NaN 600.", "NaN"}, {"1995 % 600.", "%"},
      {"1995 8150.0 n.a.", ""},           // letters: a name
      {"1995 survey.obs", ""},            {"obs 8'150.0", ""},     {"1995 1 2 3", ""},
  };
  for (const Case& c : cases) {
    const std::string message = "Cannot find observation file: " + d_ + c.name + "\nObservation file ignored !";
    const std::string notes = LibraryMessageNotes(message);
    if (c.item.empty()) {
      EXPECT_EQ(notes, "") << c.name;
      continue;
    }
    EXPECT_NE(notes.find("\n\"" + c.name + "\" looks like an inline observation"), std::string::npos) << notes;
    EXPECT_NE(notes.find("its item \"" + c.item + "\" is not a number, so the line was taken for a file's name"),
              std::string::npos)
        << notes;
  }
}

}  // namespace
