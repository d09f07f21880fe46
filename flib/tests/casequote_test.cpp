// Case, quotes, character search and replacement.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "flib/casequote.h"
#include "flib/casequote_abi.h"

namespace {

// Drives the text routines through their pointer-and-length interface and compares whole results,
// trailing blanks included. Texts keep their length: shorter results are filled with blanks and
// longer ones lose their end. The first tests give a separate output buffer, while the replacement
// tests change the text in place.
std::int32_t len(const std::string& s) { return static_cast<std::int32_t>(s.size()); }

TEST(CaseAndQuotes, OnlyAsciiLettersChangeCase) {
  const std::string text = "  abc1\xc3\xa9 ";
  std::string result(text.size(), '?');
  LOW2UPP(text.data(), len(text), result.data());
  EXPECT_EQ(result, "  ABC1\xc3\xa9 ");
  UPP2LOW("  ", 2, result.data());
  EXPECT_EQ(result.substr(0, 2), "  ");
}

TEST(CaseAndQuotes, UnquoteRemovesOneMatchingPair) {
  struct Case {
    std::string text;
    std::string result;
  } cases[] = {
      {"  'abc'  ", "  abc    "}, {"\"abc'", "\"abc'"}, {"'abc", "'abc"},  {"    ", "    "},
      {"  '  ", "     "},         {"''a''", "'a'  "},   {"a'b'c", "a'b'c"},
  };
  // Characters after a removed quote move left and blanks fill the end: the 9 characters of "
  // 'abc'  " become two blanks, abc and four blanks.
  for (const auto& c : cases) {
    std::string result(c.text.size(), '?');
    UNQUOTE(c.text.data(), len(c.text), result.data());
    EXPECT_EQ(result, c.result) << c.text;
  }
}

TEST(CaseAndQuotes, CountAndLocateCharacterOutsideQuotes) {
  struct Case {
    std::int32_t mode;
    std::string text;
    std::int32_t count;
  } cases[] = {
      {1, "a,'b,c',d", 3}, {2, "a,'b,c',d", 2}, {3, "a,'b,c',d", 0}, {2, "'a,b,c',d", 1}, {1, "   ", 0},
  };
  // Mode 1 counts all three commas of "a,'b,c',d"; mode 2 passes over the one between b and c and
  // gives 2.
  for (const auto& c : cases) EXPECT_EQ(CHCOUNT(&c.mode, ",", 1, c.text.data(), len(c.text)), c.count) << c.text;

  const std::string abc = "a,b,c";
  const std::int32_t all = 1;
  std::int32_t k = 2;
  EXPECT_EQ(CHNTH(&all, &k, ",", 1, abc.data(), len(abc)), 4);
  // There is no third comma, and since positions count from 1, 0 can mean "not found".
  k = 3;
  EXPECT_EQ(CHNTH(&all, &k, ",", 1, abc.data(), len(abc)), 0);
  std::int32_t n = 0;
  std::vector<std::int32_t> positions(5, 0);
  CHPOS(&all, ",", 1, abc.data(), len(abc), &n, positions.data());
  EXPECT_EQ(n, 2);
  EXPECT_EQ(positions[0], 2);
  EXPECT_EQ(positions[1], 4);
}

TEST(Replacement, EveryOccurrenceLeftToRight) {
  struct Case {
    std::string oldText;
    std::string newText;
    std::string text;
    std::string result;
  } cases[] = {
      {"ab", "xyz", "ab ab     ", "xyz xyz   "},
      {" ", "", "1 * 2", "1*2  "},
      {"a", "aa", "aaa   ", "aaaaaa"},    // no endless replacement
      {"a", "aa", "aaa  ", "aaaaa"},       // what is pushed past the end is lost
      {"x", "y", "     ", "     "},
  };
  for (const auto& c : cases) {
    // CREPLACE writes into its argument, so it works on a copy and c.text stays whole for the
    // failure output.
    std::string text = c.text;
    CREPLACE(c.oldText.data(), len(c.oldText), c.newText.data(), len(c.newText), text.data(), len(text));
    EXPECT_EQ(text, c.result) << c.text;
  }
}

TEST(Replacement, PlaceholdersOneToNine) {
  std::vector<std::string> values(9, "    ");
  values[0] = "x   ";
  values[1] = "y   ";
  std::string vec;
  for (const auto& v : values) vec += v;
  std::string text = "$1+$2=$3    ";
  // The 4 is the width of one value inside vec. Trailing blanks of a value are dropped, so the
  // blank third value makes $3 vanish.
  CVARSUB(vec.data(), 4, text.data(), len(text));
  EXPECT_EQ(text, "x+y=        ");

  std::string chained = "$1      ";
  // The inserted "$2" is itself replaced, by "z".
  flib::substitutePlaceholders(std::vector<std::string>{"$2", "z"}, chained);
  EXPECT_EQ(chained, "z       ");
}

}  // namespace
