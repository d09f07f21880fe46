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
