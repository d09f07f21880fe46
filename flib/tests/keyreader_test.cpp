// Echo of a parameter file and the two-line keyword file on unit 1.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "flib/keyreader_abi.h"
#include "flib/units.h"
#include "scratch_files.h"

namespace {

class KeywordCompanions : public flib::testing::ScratchFiles {
 protected:
  void TearDown() override {
    flib::closeUnit(1);
    flib::closeUnit(7);
  }
  // Opens the two-line keyword file on unit 1, as callers do.
  void openKeywordFile(const std::string& content) { flib::openUnit(1, write("two.txt", content), flib::FileStatus::Old); }
  static std::string trimmedMessage(const char* errmsg) {
    std::string m(errmsg);
    m.erase(m.find_last_not_of(' ') + 1);
    return m;
  }
};

constexpr const char* kKeywordFile = "alpha\n1\nbeta    trailing words\n2 ! beta's value\nalpha\nsecond\n";

TEST_F(KeywordCompanions, FindsKeysOnTheirKeyLinesOnly) {
  openKeywordFile("alpha\nbeta\nbeta\n2\n");  // "beta" first stands as alpha's value
  struct Case {
    std::string key;
    bool found;
    std::string next;  // the line read after the call
  };
  const Case cases[] = {
      {"beta", true, "2"},
      {"alpha   ", true, "beta"},
      {"gamma", false, ""},
      {"Beta", false, ""},
      {"bet", false, ""},
  };
  for (const Case& c : cases) {
    char errmsg[128];
    EXPECT_EQ(PARFOUND(c.key.data(), static_cast<std::int32_t>(c.key.size()), errmsg), c.found) << c.key;
    EXPECT_EQ(trimmedMessage(errmsg), "");
    if (c.found) {
      EXPECT_EQ(flib::readRecord(1).value_or("<eof>"), c.next);
    }
  }
}

TEST_F(KeywordCompanions, KeyIsTheFirstEightCharacters) {
  openKeywordFile("longkey1xyz\nv1\nlongkey\nv2\nlongkey12\nv3\n");
  EXPECT_TRUE(PARFOUND("longkey1", 8));
  EXPECT_EQ(flib::readRecord(1).value_or(""), "v1");
  EXPECT_TRUE(PARFOUND("longkey", 7));  // matches only a key line blank after the key up to column 8
  EXPECT_EQ(flib::readRecord(1).value_or(""), "v2");
  EXPECT_FALSE(PARFOUND("longkey12", 9));  // longer than 8 characters: never a key
}

TEST_F(KeywordCompanions, CopiesKeyAndValue) {
  openKeywordFile(kKeywordFile);
  flib::openUnit(7, path("out.txt"), flib::FileStatus::Replace);
  const std::int32_t out = 7;
  char errmsg[128];
  PARCOPY(&out, "beta    ", 8, errmsg);
  EXPECT_EQ(trimmedMessage(errmsg), "");
  PARCOPY(&out, "none", 4, errmsg);  // absent: nothing written
  PARCOPY(&out, "alpha", 5, errmsg);  // the first occurrence
  flib::closeUnit(7);
  EXPECT_EQ(read(path("out.txt")), "beta\n2 ! beta's value\nalpha\n1\n");
}

TEST_F(KeywordCompanions, YesNo) {
  openKeywordFile("a\nyes\nb\nY\nc\nno\nd\n'y'\ne\n\n");
  struct Case {
    std::string key, dflt;
    bool yes;
  };
  const Case cases[] = {
      {"a", "n", true}, {"b", "n", true}, {"c", "y", false}, {"d", "n", true},
      {"zz", "yes", true}, {"zz", "No", false},
      {"e", "y", true},  // a blank value line: the default decides
  };
  for (const Case& c : cases) {
    EXPECT_EQ(YESS(c.key.data(), static_cast<std::int32_t>(c.key.size()), c.dflt.data(),
                   static_cast<std::int32_t>(c.dflt.size())),
              c.yes)
        << c.key;
  }
}

TEST_F(KeywordCompanions, WritesValueLinesAsAFile) {
  openKeywordFile("files\na;b\nother\nx;y\nfiles\n'p;q';r;s;t\n");
  const std::string target = path("made.txt");
  const std::int32_t n = 3;
  char errmsg[128];
  EXPECT_EQ(MADEFILE("files", 5, target.data(), static_cast<std::int32_t>(target.size()), &n, errmsg), 2);
  EXPECT_EQ(trimmedMessage(errmsg), "");
  // Three lines per occurrence; a missing piece is an empty line, the last takes the rest.
  EXPECT_EQ(read(target), "a\nb\n\n'p;q'\nr\ns;t\n");

  const std::string untouched = write("keep.txt", "old\n");
  EXPECT_EQ(MADEFILE("none", 4, untouched.data(), static_cast<std::int32_t>(untouched.size()), &n, errmsg), 0);
  EXPECT_EQ(read(untouched), "old\n");
}

TEST_F(KeywordCompanions, EchoesAParameterFile) {
  const std::string file = write("site.inp", "  thick 0.5  \n! remark\n\nperiod 1900 2100\n");
  flib::openUnit(7, path("echo.txt"), flib::FileStatus::Replace);
  const std::int32_t unit = -7;  // the magnitude names the unit
  const std::string prog = "korvelp ";
  const std::string prefix = "# ";
  char errmsg[128];
  PARSUSED(prog.data(), static_cast<std::int32_t>(prog.size()), &unit, prefix.data(), 2, file.data(),
           static_cast<std::int32_t>(file.size()), errmsg);
  EXPECT_EQ(trimmedMessage(errmsg), "");
  const std::int32_t none = 0;
  PARSUSED(prog.data(), 8, &none, prefix.data(), 2, file.data(), static_cast<std::int32_t>(file.size()), errmsg);
  const std::string missing = path("missing.inp");
  PARSUSED(prog.data(), 8, &unit, prefix.data(), 2, missing.data(), static_cast<std::int32_t>(missing.size()), errmsg);
  flib::closeUnit(7);
  EXPECT_EQ(read(path("echo.txt")),
            "# -- Begin: Parameters used by korvelp  --\n"
            "# thick 0.5\n# ! remark\n# \n# period 1900 2100\n"
            "# -- End: Parameters used by korvelp  --\n");
}

TEST_F(KeywordCompanions, FailuresBecomeMessages) {
  char errmsg[128];
  // Unit 1 not open.
  EXPECT_FALSE(PARFOUND("alpha", 5, errmsg));
  EXPECT_EQ(trimmedMessage(errmsg), "xUnit 1 is not open");
  // A last key line without its value line.
  openKeywordFile("alpha\n1\nlast\n");
  flib::openUnit(7, path("out.txt"), flib::FileStatus::Replace);
  const std::int32_t out = 7;
  PARCOPY(&out, "last", 4, errmsg);
  EXPECT_EQ(trimmedMessage(errmsg), "xKey last has no value line on unit 1");
  // Writing the echo to a unit that is not open.
  const std::string file = write("p.inp", "a 1\n");
  const std::int32_t closed = 55;
  PARSUSED("p", 1, &closed, "", 0, file.data(), static_cast<std::int32_t>(file.size()), errmsg);
  EXPECT_EQ(trimmedMessage(errmsg), "xUnit 55 is not open");
  const std::int32_t smallest = std::numeric_limits<std::int32_t>::min();
  PARSUSED("p", 1, &smallest, "", 0, file.data(), static_cast<std::int32_t>(file.size()), errmsg);
  EXPECT_EQ(trimmedMessage(errmsg), "xUnit -2147483648 is not open");
}

}  // namespace
