// Counting, locating, splitting and re-delimiting items of a line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "flib/items.h"
#include "flib/items_abi.h"

namespace {

// The ABI functions take each text's length as a separate 32-bit argument, since the texts are not
// read up to a NUL.
std::int32_t len(const std::string& s) { return static_cast<std::int32_t>(s.size()); }

TEST(Items, CountWordsOrCommas) {
  struct Case {
    std::string text;
    std::int32_t items;
  } cases[] = {
      {"     ", 0}, {"a b c", 3}, {"a,b,c", 3}, {"'a b' c", 2}, {"a,,b", 3}, {"1 2,3", 2}, {"  5 ! years", 3},
  };
  // Once a comma occurs outside quotes, commas alone divide: "1 2,3" has two items, and "a,,b" has
  // three because the empty one counts. Without commas, words count, and "!" is a word like the
  // others.
  for (const auto& c : cases) EXPECT_EQ(NITEMS(c.text.data(), len(c.text)), c.items) << c.text;
}

TEST(Items, GapPositions) {
  // Positions count from 1: the first gap covers columns 3 and 4, the second only column 7. A gap
  // number that does not exist gives 0 for both ends.
  const std::string text = "ab  cd ef";
  struct Case {
    std::int32_t n;
    std::int32_t first;
    std::int32_t last;
  } cases[] = {{1, 3, 4}, {2, 7, 7}, {3, 0, 0}, {0, 0, 0}};
  for (const auto& c : cases) {
    std::int32_t first = -1;
    std::int32_t last = -1;
    GAPPOS(&c.n, text.data(), len(text), &first, &last);
    EXPECT_EQ(first, c.first) << c.n;
    EXPECT_EQ(last, c.last) << c.n;
  }
}

TEST(Items, DelimitKeepsQuotedBlanks) {
  // Leading blanks go, each run of blanks between items becomes one delimiter, and the rest of the
  // result is blank-filled. The count is that of delimiters written, 2 for three items.
  const std::string line = "  a  b 'c  d'  ";
  std::string result(line.size(), '?');
  std::int32_t count = -1;
  DELIMIT(result.data(), ";", 1, line.data(), len(line), &count);
  EXPECT_EQ(result, "a;b;'c  d'     ");
  EXPECT_EQ(count, 2);

  // A blank line leaves the count as the caller set it, so callers must give it a value
  // beforehand.
  std::int32_t untouched = 7;
  const std::string blank = "    ";
  std::string blankResult(4, '?');
  DELIMIT(blankResult.data(), ";", 1, blank.data(), 4, &untouched);
  EXPECT_EQ(blankResult, "    ");
  EXPECT_EQ(untouched, 7);
}

// One call of CVSPLIT: a null separators pointer stands for the argument being left out, and items
// holds the expected texts before blank padding.
struct SplitCase {
  std::string text;
  std::int32_t nmax;
  std::string quote;
  const char* separators;
  std::vector<std::string> items;
};

TEST(Items, SplitIntoCharacterVector) {
  const SplitCase cases[] = {
      {"a b c", 2, " ", nullptr, {"a", "b"}},
      {"x|y|", 5, " ", "|", {"x", "y", ""}},
      {"|x", 5, " ", "|", {"x"}},
      {"\"a b\" c", 5, "\"", nullptr, {"a b", "c"}},
      {"a.txt;1|b.txt;1", 3, " ", "|", {"a.txt;1", "b.txt;1"}},
      {"   ", 3, " ", nullptr, {}},
  };
  for (const auto& c : cases) {
    constexpr std::int32_t elementLength = 8;
    // The vector is one block of nmax elements of 8 characters, back to back and without
    // terminators; item i starts at i * 8, counted from 0.
    std::string vec(static_cast<std::size_t>(c.nmax * elementLength), '?');
    std::int32_t n = -1;
    // Items beyond nmax are dropped, as in "a b c" with room for two. A separator at the end adds
    // an empty item ("x|y|" gives three), but one at the start does not ("|x" gives one).
    CVSPLIT(c.text.data(), len(c.text), &c.nmax, vec.data(), elementLength, &n, c.quote.data(), len(c.quote),
            c.separators, c.separators ? 1 : 0);
    ASSERT_EQ(n, static_cast<std::int32_t>(c.items.size())) << c.text;
    for (std::size_t i = 0; i < c.items.size(); ++i) {
      std::string expected = c.items[i];
      expected.resize(elementLength, ' ');
      EXPECT_EQ(vec.substr(i * elementLength, elementLength), expected) << c.text << " item " << i + 1;
    }
  }
}

TEST(Items, ItemNumberAndItemPosition) {
  const std::string line = "a b c";
  // Item numbers start at 1, so 0 can mean not found. A blank item is never found, and blanks
  // around the wanted item do not count.
  EXPECT_EQ(ITEMNUM(line.data(), len(line), "b", 1), 2);
  EXPECT_EQ(ITEMNUM(line.data(), len(line), "d", 1), 0);
  EXPECT_EQ(ITEMNUM(line.data(), len(line), "  ", 2), 0);
  EXPECT_EQ(ITEMNUM(line.data(), len(line), " c  ", 4), 3);
  // The header of a column file: blanks and commas separate its words.
  EXPECT_EQ(flib::itemNumber(" Yr SOxdep, NoxDep  NH3Dep", "NoxDep", std::string_view(" ,")), 3);

  const std::string other = "xyz abc";
  EXPECT_EQ(ITEMPOS(other.data(), len(other), "ab", 2, " ", 1), 2);  // the item is cut to 2 characters
  // All three characters are compared here, and "abc" differs from "abd" in the last.
  EXPECT_EQ(ITEMPOS(other.data(), len(other), "abd", 3, " ", 1), 0);
  EXPECT_EQ(ITEMPOS("   ", 3, "ab", 2, " ", 1), 0);
}

TEST(Items, SplitAtSeparatorCharacter) {
  struct Case {
    std::string line;
    char separator;
    std::int32_t nmax;
    std::vector<std::string> pieces;
  } cases[] = {
      {"file.txt;3;x", ';', 2, {"file.txt", "3;x"}},
      {"'a;b';c", ';', 2, {"'a;b'", "c"}},
      {"thick   0.5", ' ', 2, {"thick", "  0.5"}},
      {"  Clf", ' ', 2, {"  Clf", ""}},
      {"a;b", ';', 3, {"a", "b", ""}},
  };
  // The result has nmax pieces: missing ones are empty, and the last takes the rest with any
  // further separators, as in "3;x". Quotes protect a separator and stay in the piece. Blanks at
  // the start do not split, so "  Clf" remains one piece.
  for (const auto& c : cases) EXPECT_EQ(flib::splitAt(c.line, c.separator, c.nmax), c.pieces) << c.line;
}

TEST(Items, SelectionTexts) {
  struct Case {
    std::string text;
    std::int32_t error;
    std::int32_t count;
    std::vector<std::int32_t> selected;  // item numbers set
  } cases[] = {
      {"2 4-6", 0, 4, {2, 4, 5, 6}}, {"3 - 5", 0, 3, {3, 4, 5}}, {"2-4-6", 0, 5, {2, 3, 4, 5, 6}},
      {"4-11", 1, 0, {4}},           {"x", 1, 0, {}},             {"   ", 0, 0, {}},
      {"5-3", 1, 0, {5}},            {"1\t2", 1, 0, {}},          {"0", 1, 0, {}},
  };
  for (const auto& c : cases) {
    const std::int32_t n = 10;
    // The flags start at 9, a value the call never sets, so the comparison also proves that
    // unselected items are cleared to 0.
    std::vector<std::int32_t> flags(10, 9);
    std::int32_t count = -1;
    std::int32_t error = -1;
    SELITEMS(c.text.data(), len(c.text), &n, flags.data(), &count, &error);
    EXPECT_EQ(error, c.error) << c.text;
    // After an error the count is 0, yet flags set before the bad part remain: "4-11" leaves item
    // 4 set although 11 exceeds the 10 items. Callers must look at the error first.
    EXPECT_EQ(count, c.count) << c.text;
    std::vector<std::int32_t> expected(10, 0);
    for (std::int32_t i : c.selected) expected[static_cast<std::size_t>(i - 1)] = 1;
    EXPECT_EQ(flags, expected) << c.text;
  }
}

TEST(Items, OnlyCharacter) {
  // Blanks are ignored, but at least one "=" must be there: a wholly blank text gives false.
  EXPECT_TRUE(ONLYCH("   =  ", 6, "=", 1));
  EXPECT_FALSE(ONLYCH("a =", 3, "=", 1));
  EXPECT_FALSE(ONLYCH("   ", 3, "=", 1));
}

}  // namespace
