#include "fetools/gentools.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace {

TEST(IsNumber, TellsNumbersFromFileReferences) {
  struct Case {
    const char* text;
    bool number;
  } cases[] = {
      {"1.5E-3", true}, {"-12.5", true}, {"3;4", true}, {"12a", true},  // last character not examined
      {"", true},       {"x", true},     {"1850 2100", true},
      {"2e9", true},    {"1.5E3", true}, {"-4.2e+12", true}, {"2e9 1e-3", true},  // exponent forms
      {"a12", false},   {"1e-5e+3", false}, {"dep.txt;2", false}, {"../dep.txt;1", false},
      {"inf5", false},  {"nan0", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsNumber(c.text), c.number) << "'" << c.text << "'";
}

TEST(Paths, DirectoryAndAbsoluteNames) {
  EXPECT_EQ(DirectoryOfPath("/a/b.txt"), "/a/");
  EXPECT_EQ(DirectoryOfPath("b.txt"), "");
  EXPECT_EQ(DirectoryOfPath("/b.txt"), "/");

  struct Case {
    const char* name;
    const char* expected;
  } cases[] = {
      {"data.dat", "/site/data.dat"},
      {"dep.txt;2", "/site/dep.txt;2"},
      {"../dep.txt;1", "/site/../dep.txt;1"},  // relative to the site, not to the current directory
      {"./dep.txt", "/site/./dep.txt"},
      {"/abs/dep.txt;1", "/abs/dep.txt;1"},
      {"D:dep.txt;1", "D:dep.txt;1"},  // a drive is never rebased: the readers refuse it
      {"C:\\Modelle\\percol.txt", "C:\\Modelle\\percol.txt"},
      {"x", "x"},
      {"", ""},
  };
  for (const auto& c : cases) {
    std::string name = c.name;
    MakeAbsolutePath(name, "/site/");
    EXPECT_EQ(name, c.expected) << c.name;
  }
}

TEST(Texts, SplitCutTrimAndReplace) {
  using V = std::vector<std::string>;
  EXPECT_EQ(SplitString("a,,b ", ","), (V{"a", "b "}));
  EXPECT_EQ(SplitString("a,,b ", " ,"), (V{"a", "b"}));
  EXPECT_EQ(SplitString("  one two\r\n", " "), (V{"one", "two"}));
  EXPECT_TRUE(SplitString(",,", ",").empty());

  EXPECT_EQ(CutAtSemicolon("file.dat;\\2"), "file.dat");
  EXPECT_EQ(CutAtSemicolon(";\\2"), "");
  EXPECT_EQ(CutAtSemicolon("plain"), "plain");

  char padded[] = "name   ";
  EXPECT_STREQ(TrimRight(padded), "name");
  char mixed[] = "AbC.Txt";
  LowerCaseInPlace(mixed);
  EXPECT_STREQ(mixed, "abc.txt");
  char path[] = "a\\b\\c";
  ReplaceChar(path, '\\', '/');
  EXPECT_STREQ(path, "a/b/c");
  EXPECT_EQ(TrimText(" \t value\r\n"), "value");
}

TEST(Extremes, StartFromTheirSentinels) {
  const float values[] = {-3.f, 7.5f, 2.f};
  EXPECT_FLOAT_EQ(MaxOfFloats(values, 3), 7.5f);
  EXPECT_FLOAT_EQ(MinOfFloats(values, 3), -3.f);
  EXPECT_FLOAT_EQ(MaxOfFloats(values, 0), -1e9f);
  EXPECT_FLOAT_EQ(MinOfFloats(values, 0), 1e9f);
  const float huge[] = {-2e9f};
  EXPECT_FLOAT_EQ(MaxOfFloats(huge, 1), -1e9f);
}

TEST(ShellSorts, AscendingWithCompanions) {
  // Equal keys keep their order within one pass only: the gap-3 pass moves the
  // second 1 in front of the first, and the final pass leaves it there.
  int keys[] = {3, 1, 2, 1, 3, 0};
  int first[] = {30, 10, 20, 11, 31, 0};
  int second[] = {-3, -1, -2, -11, -31, 0};
  ShellSortInt2(keys, first, second, 6);
  EXPECT_EQ(std::vector<int>(keys, keys + 6), (std::vector<int>{0, 1, 1, 2, 3, 3}));
  EXPECT_EQ(std::vector<int>(first, first + 6), (std::vector<int>{0, 11, 10, 20, 30, 31}));
  EXPECT_EQ(std::vector<int>(second, second + 6), (std::vector<int>{0, -11, -1, -2, -3, -31}));

  int k1[] = {5, 4};
  int c1[] = {50, 40};
  ShellSortInt(k1, c1, 2);
  EXPECT_EQ(c1[0], 40);

  double dk[] = {2.5, -1.0, 0.0};
  double dc[] = {25, -10, 0};
  ShellSortDouble(dk, dc, 3);
  EXPECT_EQ(std::vector<double>(dc, dc + 3), (std::vector<double>{-10, 0, 25}));

  int ints[] = {3, -2, 5};
  std::qsort(ints, 3, sizeof(int), CompareInts);
  EXPECT_EQ(ints[0], -2);
}

TEST(FindKeywordValue, MatchesTheWholeKeyCaseIncluded) {
  const auto path = std::filesystem::temp_directory_path() / "fetools_keyword.inp";
  {
    std::ofstream out(path);
    out << "precip 900\r\nPrecipX 1\r\nPrecip,1200\r\n";
  }
  std::string value = "old";
  EXPECT_TRUE(FindKeywordValue(path, "Precip", value));
  EXPECT_EQ(value, "1200");
  // A value with a decimal comma is found whole, not as its first number.
  const auto comma = std::filesystem::temp_directory_path() / "fetools_keyword_comma.inp";
  std::ofstream(comma) << "thick 0.5\nPrecip      0,85 !m/yr\n";
  EXPECT_TRUE(FindKeywordValue(comma, "Precip", value));
  EXPECT_EQ(value, "0,85");
  std::filesystem::remove(comma);
  EXPECT_FALSE(FindKeywordValue(path, "TempC", value));
  EXPECT_EQ(value, "");
  value = "kept";
  EXPECT_FALSE(FindKeywordValue((path.string() + ".none"), "Precip", value));
  EXPECT_EQ(value, "kept");
  std::filesystem::remove(path);
}

// The value is the rest of the line up to its comment: a file reference keeps the
// blanks of its folders and file name.
TEST(FindKeywordValue, TakesTheWholeValueUpToItsComment) {
  struct Case {
    const char* line;
    const char* value;
  } cases[] = {
      {"Precip      /home/u/Eigene Dateien/with space/climate.txt;0.001*Precip ! m/yr\n",
       "/home/u/Eigene Dateien/with space/climate.txt;0.001*Precip"},
      {"Precip  Klima und Depo.txt;0.001*P\r\n", "Klima und Depo.txt;0.001*P"},
      {"Precip /a  two/ lead/Buche L\xc3\xb6ss \xe2\x80\x93 Niederung/c.txt;\\2\t! mm\n",
       "/a  two/ lead/Buche L\xc3\xb6ss \xe2\x80\x93 Niederung/c.txt;\\2"},
      {"Precip /sites/wow!/c.txt;2\n", "/sites/wow!/c.txt;2"},  // a "!" inside a name is no comment
      {"Precip '/a !b/c.txt';2 ! mm\n", "'/a !b/c.txt';2"},    // nor inside quotes, as for the site-input reader
      {"Precip 1200 1300\n", "1200 1300"},
      {"Precip a b.txt;2\rx\n", "a b.txt;2"},  // a lone carriage return ends the line
      {"Precip   ! not given\n", ""},
      {"Precip\n", ""},
  };
  const auto path = std::filesystem::temp_directory_path() / "fetools_keyword_whole.inp";
  for (const auto& c : cases) {
    std::ofstream(path, std::ios::binary) << "thick 0.5\n" << c.line;
    std::string value = "old";
    EXPECT_TRUE(FindKeywordValue(path, "Precip", value)) << c.line;
    EXPECT_EQ(value, c.value) << c.line;
  }
  std::filesystem::remove(path);
}

}  // namespace
