// The site-input reader's refusals of the working copy, told with the user's site
// file, and lines of a file quoted in a message.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "femodel/korvelp_params.h"
#include "femodel/mod_param.h"
#include "femodel/site_value_message.h"
#include "flib/colref.h"
#include "recording_dialogs.h"
#include "temporary_folder.h"

namespace fs = std::filesystem;

namespace {

class WorkingCopyMessageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterKorvelpParams(list_);
  }
  // Reads a site file of these lines; its name.
  std::string read(const std::string& lines) {
    const std::string file = (dir_ / "site.inp").string();
    std::ofstream(file, std::ios::binary) << lines;
    std::string balanceFile, title;
    list_.ReadDataFile(file, 1, {"ps"}, balanceFile, title);
    return file;
  }

  TemporaryFolder dir_{"femodel_message"};
  RecordingDialogs dialogs_;
  CModParamList list_{nullptr, &dialogs_};
};

TEST_F(WorkingCopyMessageTest, ARefusalOfTheWorkingCopyNamesTheUsersFile) {
  const std::string longValue = std::string("/").append(260, 'v').append(";1");
  const std::string site = read("thick 0.5\nSO2_dep dep.txt;SO2\nNOx_dep " + longValue + "\n");
  // The reader's message as its 128 bytes hold it: the working copy's name cut.
  const std::string copy = "/home/user/" + std::string(150, 'f') + "/korvelpdata.tmp";
  const auto fromReader = [](const std::string& text) { return text.substr(0, 127); };
  struct Case {
    std::string message;
    std::string told;  // "@" stands for the user's site file
  } cases[] = {
      {fromReader("xvalue of SO2_dep longer than 256 characters in " + copy),
       "xvalue of SO2_dep longer than 256 characters once the site's folder is put in front of its file name "
       "(line 2 of @)"},
      {fromReader("xvalue of NOx_dep longer than 256 characters in " + copy),
       "xvalue of NOx_dep longer than 256 characters (line 3 of @)"},
      {fromReader("xmore than 256 parameters in " + copy), "xmore than 256 parameters in @"},
      {fromReader("xvalue of bsatobs longer than 256 characters in " + copy),
       "xvalue of bsatobs longer than 256 characters in @"},
      // Another reader's wording stays as it is.
      {"xdirectory name longer than 256 characters: /d/", "xdirectory name longer than 256 characters: /d/"},
  };
  for (const Case& c : cases) {
    std::string expected = c.told;
    if (const auto at = expected.find('@'); at != std::string::npos) expected.replace(at, 1, site);
    EXPECT_EQ(ForUsersSite(c.message, list_), expected) << c.message;
  }

  // A value typed on the sheet, and a sheet that was never saved, name the sheet.
  list_.SetValue("SO2_dep", "other.txt;SO2");
  EXPECT_EQ(ForUsersSite("xvalue of SO2_dep longer than 256 characters in " + copy.substr(0, 60), list_),
            "xvalue of SO2_dep longer than 256 characters once the site's folder is put in front of its file name "
            "(typed in the field SO2_dep of the parameter sheet)");
  CModParamList unsaved(nullptr, &dialogs_);
  EXPECT_EQ(ForUsersSite("xmore than 256 parameters in " + copy.substr(0, 60), unsaved),
            "xmore than 256 parameters on the parameter sheet");
}

// A library's message about a value of the user's site is followed by the way out:
// which character of the reference the readers took for syntax, the file of another
// case that exists, what a data row must look like, where an unsaved site looks.
class SiteValueNotesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterKorvelpParams(list_);
    fs::create_directories(dir_ / "Daten");
    std::ofstream(dir_ / "Daten" / "Climate.TXT") << "! Year Tanom\n1880 0\n";
    fs::create_directories(dir_ / "o;x");
    std::ofstream(dir_ / "o;x" / "ph.obs") << "1990 4.1\n";
    std::ofstream(dir_ / "my !data.txt") << "1990 1\n";
  }
  std::string read(const std::string& lines) {
    const std::string file = (dir_ / "site.inp").string();
    std::ofstream(file, std::ios::binary) << lines;
    std::string balanceFile, title;
    list_.ReadDataFile(file, 2, {"ps", "bsat"}, balanceFile, title);
    return file;
  }
  const std::string& site() const { return list_.SourceFile(); }
  std::string folder() const { return list_.SourceDir(); }

  TemporaryFolder dir_{"femodel_notes"};
  RecordingDialogs dialogs_;
  CModParamList list_{nullptr, &dialogs_};
};

TEST_F(SiteValueNotesTest, AReferenceThatDidNotReadIsQuotedWithTheCharacterTakenForSyntax) {
  read("thick 0.5\n"
       "TempC       Klima;Depo.txt;T\n"
       "percol      peter's/climate.txt;Tanom+6.5 ! comment\n"
       "bsatobs     Beobachtungen/b;sat.obs;\\1 \\2\n"
       "psobs       " + (dir_ / "o;x" / "ph.obs").string() + ";\\1 \\2\n"
       "Precip      my !data.txt\n");
  const std::string d = folder();
  const std::string wayOut = ". Rename the file or the folder so that its name holds no ";
  struct Case {
    std::string message, told;
  } cases[] = {
      {"xTempC: File  " + d + "Klima  does not exist!",
       "xTempC: File  " + d + "Klima  does not exist! (line 2 of " + site() + ")\nLine 2 of " + site() +
           " reads \"TempC       Klima;Depo.txt;T\": the readers took the \";\" after \"Klima\" for the separator "
           "between a file's name and its column, so the file's name ends before it" + wayOut + "\";\"."},
      {"xpercol: File  " + d + "peter's/climate.txt;Tanom+6.5 ! comment  does not exist!",
       "xpercol: File  " + d + "peter's/climate.txt;Tanom+6.5 ! comment  does not exist! (line 3 of " + site() +
           ")\nLine 3 of " + site() + " reads \"percol      peter's/climate.txt;Tanom+6.5 ! comment\": the readers "
           "took the \"'\" after \"peter\" for the start of a quotation, so the rest of the line was read as part of "
           "the file's name" + wayOut + "\"'\"."},
      // Observation lines are no parameters: the reader's words, then the line.
      {"xbsatobs: File  " + d + "Beobachtungen/b  does not exist!",
       "xbsatobs: File  " + d + "Beobachtungen/b  does not exist!\nLine 4 of " + site() +
           " reads \"bsatobs     Beobachtungen/b;sat.obs;\\1 \\2\": the readers took the \";\" after \"b\" for the "
           "separator between a file's name and its column, so the file's name ends before it" + wayOut + "\";\"."},
      {"xpsobs: File " + d + "o is a directory, not a regular file",
       "xpsobs: File " + d + "o is a directory, not a regular file\nLine 5 of " + site() + " reads \"psobs       " +
           d + "o;x/ph.obs;\\1 \\2\": the readers took the \";\" after \"o\" for the separator between a file's name "
           "and its column, so the file's name ends before it" + wayOut + "\";\"."},
      {"xPrecip: File  " + d + "my  does not exist!",
       "xPrecip: File  " + d + "my  does not exist! (line 6 of " + site() + ")\nLine 6 of " + site() +
           " reads \"Precip      my !data.txt\": the readers took the \"!\" after \"my \" for the start of a "
           "comment, so the file's name ends before it" + wayOut + "\"!\"."},
  };
  for (const Case& c : cases) EXPECT_EQ(ForUsersSite(c.message, list_), c.told) << c.message;

  // A value without such a character, and one typed on the sheet, get no such line;
  // the sheet's value is quoted from its field.
  list_.SetValue("TempC", "Klima.txt;T");
  EXPECT_EQ(ForUsersSite("xTempC: File  " + d + "Klima.txt  does not exist!", list_),
            "xTempC: File  " + d + "Klima.txt  does not exist! (typed in the field TempC of the parameter sheet)");
  list_.SetValue("TempC", "Wetter;Depo.txt;T");
  EXPECT_EQ(ReferenceSyntaxNote("TempC", "Wetter;Depo.txt;T", list_),
            "\nThe field TempC of the parameter sheet holds \"Wetter;Depo.txt;T\": the readers took the \";\" after "
            "\"Wetter\" for the separator between a file's name and its column, so the file's name ends before it" +
                wayOut + "\";\".");
}

// The note goes by what the readers read of the line: the file part up to the ";"
// outside quotes, "\" as a folder separator, completed with the site's folder. It
// speaks of a character only where the name with that character names a file.
TEST_F(SiteValueNotesTest, TheCharacterTakenForSyntaxIsFoundAsTheReadersReadTheLine) {
  fs::create_directories(dir_ / "daten");
  std::ofstream(dir_ / "daten" / "my;x.txt") << "1880 1\n";
  std::ofstream(dir_ / "kl!ma 'x;y'.txt") << "! Year Tanom\n1880 1\n";
  read("thick 0.5\n"
       "TempC       daten\\my;x.txt\n"
       "percol      kl!ma 'x;y'.txt;Tanom\n"
       "SO2_dep     daten\\dep.txt;SO4\n"
       "Precip      climate.txt;Tanom's\n");
  const std::string wayOut = ". Rename the file or the folder so that its name holds no ";
  struct Case {
    std::string key, note;
  } cases[] = {
      {"TempC", "\nLine 2 of " + site() + " reads \"TempC       daten\\my;x.txt\": the readers took the \";\" after "
                "\"my\" for the separator between a file's name and its column, so the file's name ends before it" +
                wayOut + "\";\"."},
      // The ";" inside quotes is part of the name; the "!" ended it for the front end's reader.
      {"percol", "\nLine 3 of " + site() + " reads \"percol      kl!ma 'x;y'.txt;Tanom\": the readers took the \"!\" "
                 "after \"kl\" for the start of a comment, so the file's name ends before it" + wayOut + "\"!\"."},
      // A ";" that ends a file's name, and a quotation left open in the column part.
      {"SO2_dep", ""},
      {"Precip", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ReferenceSyntaxNote(c.key, list_.GetValue(c.key), list_), c.note) << c.key;
}

TEST_F(SiteValueNotesTest, OtherWaysOut) {
  read("thick 0.5\nTempC       daten\\climate.txt;Tanom\nSO2_dep     deposition.txt;SO4dep\n");
  const std::string d = folder();
  struct Case {
    std::string what, message, told;
  } cases[] = {
      {"a file of another case",
       "xTempC: File  " + d + "daten/climate.txt  does not exist!",
       "xTempC: File  " + d + "daten/climate.txt  does not exist! (line 2 of " + site() + ")\n" + d +
           "Daten/Climate.TXT exists there: file names that differ only by case are different names on this system."},
      {"values separated by \";\"",
       "xSO2_dep: VARIN01: File " + d + "deposition.txt: Cannot read data in line 5: \"1880;0\"",
       "xSO2_dep: VARIN01: File " + d + "deposition.txt: Cannot read data in line 5: \"1880;0\" (line 3 of " +
           site() + ")\n\".\" is the decimal separator, and values are separated by blanks, TABs or commas, with no "
           "thousands separator."},
      {"the working copy",
       "xno simulation period (key period) in /tmp/korvelpstudio-1/korvelpdata.tmp",
       "xno simulation period (key period) in " + site()},
      {"the working copy in a folder with blanks",
       "xcannot open site data file /home/a b/korvelpdata.tmp",
       "xcannot open site data file " + site()},
  };
  for (const Case& c : cases) EXPECT_EQ(ForUsersSite(c.message, list_), c.told) << c.what;

  // A site never saved: its relative names are looked for in a folder of the program's.
  CModParamList unsaved(nullptr, &dialogs_);
  RegisterKorvelpParams(unsaved);
  unsaved.SetValue("percol", "percol.txt");
  EXPECT_EQ(ForUsersSite("xpercol: File  /tmp/korvelpstudio-1/percol.txt  does not exist!", unsaved),
            "xpercol: File  /tmp/korvelpstudio-1/percol.txt  does not exist! (typed in the field percol of the "
            "parameter sheet)\nThe site has not been saved yet, so a file named without its folder is looked for in "
            "the folder named above: save the site into its folder first, or give the full path.");
  EXPECT_EQ(ForUsersSite("xno simulation period (key period) in /tmp/korvelpstudio-1/korvelpdata.tmp", unsaved),
            "xno simulation period (key period) in the parameter sheet (not saved yet)");
}

// A drive the series reader refuses is told whole, also where the library's 128
// bytes cut the end of its refusal.
TEST_F(WorkingCopyMessageTest, ARefusedDriveIsToldWhole) {
  const std::string percol = "C:\\Modelle\\Fichtenstandorte\\Solling\\daten\\percol.txt";
  const std::string site = read("thick 0.5\npercol " + percol + "\n");
  const std::string library = ("xpercol: " + flib::driveRefusal(percol)).substr(0, 127);
  EXPECT_EQ(ForUsersSite(library, list_), "xpercol: " + flib::driveRefusal(percol) + " (line 2 of " + site + ")");
}

TEST(LineForMessage, ControlCharactersAreEscapedAndALongLineIsCutBetweenLetters) {
  const std::string a199(199, 'a');
  struct Case {
    std::string line, shown;
  } cases[] = {
      {"period", "period"},
      {"\x01\x02" "abc\x1b[0m\x7f", "\\x01\\x02abc\\x1b[0m\\x7f"},
      {"Fl\xc3\xa4" "che 3", "Fl\xc3\xa4" "che 3"},
      {std::string(200, 'p'), std::string(200, 'p')},
      {std::string(201, 'p'), std::string(200, 'p') + "..."},
      // An escape or a letter of two bytes that does not fit whole is left out whole.
      {a199 + "\x01" + "b", a199 + "..."},
      {a199 + "\xc3\xa4" + "b", a199 + "..."},
      {std::string(300, '\x03'), [] {
         std::string s;
         for (int i = 0; i < 50; ++i) s += "\\x03";
         return s + "...";
       }()},
  };
  for (const Case& c : cases) EXPECT_EQ(LineForMessage(c.line), c.shown) << c.shown;
}

}  // namespace
