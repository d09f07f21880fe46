// Parameter lines of a site data file: key, value and the comment stripped.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "birnel/site_file.h"
#include "kvabi/fixed_text.h"
#include "kvabi/message.h"

namespace {

// One row of the table below: the raw line and the key and value that must come out of it.
struct LineCase {
  const char* line;
  const char* key;
  const char* value;
};

// Each row feeds one line straight to parseSiteLine, so no file is needed. An empty key is the
// expected result for lines that carry no parameter, while a key with an empty value is still a
// parameter.
TEST(SiteLine, KeyValueAndComment) {
  const LineCase cases[] = {
      {"thick      0.5 ! measured 2010", "thick", "0.5"},
      {"thick\t0.5\r", "thick", "0.5"},
      {"period 1880 2100", "period", "1880 2100"},
      {"SiteInfo Spruce, upland (example) ! title", "SiteInfo", "Spruce, upland (example)"},
      {"note a!b", "note", "a!b"},                          // "!" inside a word is no comment
      {"note \"x ! y\" ! real", "note", "\"x ! y\""},       // nor inside quotes
      {"RCOOpars !only a comment", "RCOOpars", ""},
      {"period", "period", ""},
      {"  thick 0.5", "thick", "0.5"},
      {"! a comment line", "", ""},
      {"   ! an indented comment line", "", ""},
      {"\t!Cpool_0 9000", "", ""},
      {"   ", "", ""},
      {"", "", ""},
  };
  // Each expectation prints the raw line on a mismatch, because the loop gives no other hint which
  // row failed.
  for (const LineCase& c : cases) {
    const birnel::SiteLine parsed = birnel::parseSiteLine(c.line);
    EXPECT_EQ(parsed.key, c.key) << c.line;
    EXPECT_EQ(parsed.value, c.value) << c.line;
  }
}

// GoogleTest builds a new fixture for each TEST_F, so every test starts with an empty directory
// and leaves none behind.
class SiteFileTest : public ::testing::Test {
 protected:
  // The process id keeps test programs that run at the same time out of each other's directory.
  std::filesystem::path dir = std::filesystem::temp_directory_path() / ("birnel_site_file_test_" + std::to_string(getpid()));
  void SetUp() override { std::filesystem::create_directories(dir); }
  void TearDown() override { std::filesystem::remove_all(dir); }
  std::string write(const std::string& name, const std::string& text) {
    const auto path = dir / name;
    // Binary mode keeps "\r\n" exactly as the test wrote it. The stream is a temporary, so it is
    // flushed and closed at the end of this statement, before the path is handed to a reader.
    std::ofstream(path, std::ios::binary) << text;
    return path.string();
  }
};

TEST_F(SiteFileTest, DictionaryHoldsEveryLineInOrderWithGotSet) {
  // Five lines, of which the comment and the empty one take no slot. The repeated key "thick" is
  // not merged: 0.5 stays in slot 0 and 0.7 goes to slot 2.
  const std::string path = write("site.inp", "! head\r\nthick 0.5 ! m\r\n\r\nperiod 1900 2000\r\nthick 0.7\r\n");
  kvabi::ParDictRecord dict{};
  kvabi::toFixed(dict.MODEL, sizeof dict.MODEL, "Korvel");
  kvabi::toCString(dict.FILES, sizeof dict.FILES, path);
  // Slot 5 lies beyond the three stored lines, so it reads 0 later only if the whole flag arrays
  // are reset, not just the slots in use.
  dict.GOT[5] = 1;  // stale flags of an earlier use are cleared
  dict.DEF[5] = 1;

  birnel::storeInDictionary(birnel::readSiteFile(path), dict);

  // ASSERT ends the test here on a wrong count, since the checks below read slots 0 to 2.
  ASSERT_EQ(dict.NPAR, 3);
  EXPECT_EQ(kvabi::fromFixed(dict.KEY[0], 16), "thick");
  EXPECT_EQ(kvabi::fromFixed(dict.LINE[0], 256), "0.5");
  EXPECT_EQ(kvabi::fromFixed(dict.KEY[1], 16), "period");
  EXPECT_EQ(kvabi::fromFixed(dict.LINE[2], 256), "0.7");
  for (int i = 0; i < 256; ++i) {
    EXPECT_EQ(dict.GOT[i], i < 3 ? 1 : 0) << i;
    EXPECT_EQ(dict.DEF[i], 0) << i;
  }
  // The directory is expected to come from the path placed in FILES, with a closing slash; MODEL
  // and FILES themselves must come through unchanged.
  EXPECT_EQ(kvabi::fromFixed(dict.DIR, 256), dir.string() + "/");
  EXPECT_EQ(kvabi::fromFixed(dict.MODEL, 16), "Korvel");
  EXPECT_EQ(kvabi::fromCString(dict.FILES, 256), path);
}

TEST_F(SiteFileTest, FailuresNameWhatFailed) {
  kvabi::ParDictRecord dict{};
  try {
    birnel::readSiteFile((dir / "missing.inp").string());
    FAIL() << "no failure";
  } catch (const kvabi::Failure& f) {
    // rfind with start position 0 can match only at the very beginning, so this demands that the
    // message starts with "x".
    EXPECT_EQ(std::string(f.what()).rfind("x", 0), 0u);
    EXPECT_NE(std::string(f.what()).find("missing.inp"), std::string::npos);
  }

  std::string many;
  // Keys k0 to k256 make 257 parameters, one more than the 256 slots of the dictionary.
  for (int i = 0; i < 257; ++i) many += "k" + std::to_string(i) + " 1\n";
  EXPECT_THROW(birnel::storeInDictionary(birnel::readSiteFile(write("many.inp", many)), dict), kvabi::Failure);

  // The value has 257 characters, one more than the 256 of a LINE slot, and the message has to
  // name the key it belongs to.
  const std::string longValue = "Clf " + std::string(257, 'a') + "\n";
  try {
    birnel::storeInDictionary(birnel::readSiteFile(write("long.inp", longValue)), dict);
    FAIL() << "no failure";
  } catch (const kvabi::Failure& f) {
    EXPECT_NE(std::string(f.what()).find("Clf"), std::string::npos);
  }
}

// A line longer than 64 KiB and a file that is not a regular one are refused
// with a short message naming the file; the line is never quoted.
TEST_F(SiteFileTest, LineWithoutEndAndIrregularFilesAreRefused) {
  std::filesystem::create_directory(dir / "folder");
  const std::string fifo = (dir / "fifo.inp").string();
  ::mkfifo(fifo.c_str(), 0600);
  const struct {
    const char* what;
    std::string file;
    std::string expected;
  } cases[] = {
      {"line of 20 MB", write("line.inp", "thick 0.5\nClf " + std::string(20u << 20, 'a') + "\nperiod 1 2\n"),
       "line 2 of site data file " + (dir / "line.inp").string() + " is longer than 65536 characters"},
      {"directory", (dir / "folder").string(), "is a directory, not a regular file"},
      {"FIFO", fifo, "is a FIFO, not a regular file"},
      {"device", "/dev/null", "File /dev/null is a device, not a regular file"},
  };
  // ADD_FAILURE does not leave the function, so the remaining rows still run after one that is not
  // refused.
  for (const auto& c : cases) {
    try {
      birnel::readSiteFile(c.file);
      ADD_FAILURE() << c.what << ": no failure";
    } catch (const kvabi::Failure& f) {
      const std::string message = f.what();
      // Only the first 300 characters are printed, so a message that did quote the huge line would
      // not flood the test output.
      EXPECT_NE(message.find(c.expected), std::string::npos) << c.what << ": " << message.substr(0, 300);
      EXPECT_LT(message.size(), 400u) << c.what;
    }
  }
}

}  // namespace
