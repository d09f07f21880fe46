// Integers as fixed-width text, and free-format reading of numbers.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "flib/numtext.h"
#include "flib/numtext_read.h"

namespace {

// Checks number text in both directions: integers written into a field of fixed width, and
// free-format records split into items that are then converted. The splitting tests compare items
// as raw text, with an empty optional for a null value, while the conversion tests hand single
// items to the parsers. The array readers join both steps and report through their result whether
// the caller's values could be filled. Several tests use repeat counts, where a few characters
// stand for billions of items, so the work has to follow the request and not the count.
TEST(IntegerText, RightAlignedWithZerosOrAsterisks) {
  struct Case {
    std::int32_t value;
    std::int32_t width;
    const std::int32_t* minDigits;
    std::string text;
  };
  const std::int32_t three = 3;
  const std::int32_t two = 2;
  const Case cases[] = {
      {7, 3, nullptr, "  7"}, {7, 3, &three, "007"}, {1234, 3, nullptr, "***"}, {-5, 2, nullptr, "-5"},
      {-5, 1, nullptr, "*"},  {-5, 4, &three, "-005"}, {0, 4, nullptr, "   0"}, {1991, 5, nullptr, " 1991"},
      {3, 4, nullptr, "   3"}, {12, 2, &two, "12"},
  };
  for (const auto& c : cases) {
    // The buffer is exactly as long as the field and starts as question marks, so a place left
    // unwritten shows up in the comparison. For -5 in width 4 with three digits, the sign takes
    // one place and 5 becomes 005, giving "-005".
    std::string result(static_cast<std::size_t>(c.width), '?');
    I_2_C(result.data(), &c.value, &c.width, c.minDigits);
    EXPECT_EQ(result, c.text) << c.value << " width " << c.width;
  }
}

// Blanks around a comma belong to that one separator, but a second comma encloses a null item, so
// "1,,3" has three items. A slash ends the record, and quoted items keep their quotes and doubled
// inner quotes.
TEST(FreeFormat, ItemsSeparatedByBlanksTabsOrOneComma) {
  using Items = std::vector<std::optional<std::string>>;
  struct Case {
    std::string record;
    Items items;
  } cases[] = {
      {"1 2\t3", {"1", "2", "3"}},
      {"1 , 2,3", {"1", "2", "3"}},
      {"1,,3", {"1", std::nullopt, "3"}},
      {"3*5 7", {"5", "5", "5", "7"}},
      {"1 2 / 3", {"1", "2"}},
      {"1990 'a b, c' 3.5", {"1990", "'a b, c'", "3.5"}},
      {"\"it''s\" 'x''y' 2", {"\"it''s\"", "'x''y'", "2"}},
      {"   ", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(flib::freeFormatItems(c.record), c.items) << c.record;
}

TEST(FreeFormat, NumbersAreReadWithoutLocale) {
  struct Case {
    std::string item;
    std::optional<float> real;
    // Empty for real notation even when the value is whole: "5." is the real 5 but no integer.
    std::optional<std::int32_t> integer;
  } cases[] = {
      {"5", 5.0f, 5},           {"+5", 5.0f, 5},         {"-12", -12.0f, -12},   {"1e-3", 1e-3f, std::nullopt},
      {"2E9", 2e9f, std::nullopt}, {"1.5D2", 150.0f, std::nullopt}, {".5", 0.5f, std::nullopt},
      {"5.", 5.0f, std::nullopt}, {"abc", std::nullopt, std::nullopt}, {"1e", std::nullopt, std::nullopt},
      {"-", std::nullopt, std::nullopt}, {"1,5", std::nullopt, std::nullopt}, {"1e99", std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(flib::parseReal(c.item), c.real) << c.item;
    EXPECT_EQ(flib::parseInteger(c.item), c.integer) << c.item;
  }
}

TEST(FreeFormat, ReadingStopsAtTheValuesAskedFor) {
  std::int32_t one = 0;
  EXPECT_TRUE(flib::readIntegers("5 ! years", std::span<std::int32_t>(&one, 1)));
  EXPECT_EQ(one, 5);
  std::int32_t three[3] = {0, 9, 0};
  EXPECT_TRUE(flib::readIntegers("1,,3", three));  // a null value leaves its target
  EXPECT_EQ(three[1], 9);
  float reals[2] = {0, 0};
  // The record yields one item for two targets, so the call reports failure.
  EXPECT_FALSE(flib::readReals("1.5", reals));  // fewer values than asked for
  EXPECT_FALSE(flib::readIntegers("5.0", std::span<std::int32_t>(&one, 1)));
}

TEST(FreeFormat, AHugeRepeatCountIsNotExpandedBeyondUse) {
  // "2000000000*1.5" once held two billion items in memory to read one value.
  float value = 0.0f;
  EXPECT_TRUE(flib::readReals("2000000000*1.5 7", std::span<float>(&value, 1)));
  EXPECT_EQ(value, 1.5f);
  std::int32_t pair[2] = {0, 0};
  EXPECT_TRUE(flib::readIntegers("2000000000*4", pair));
  EXPECT_EQ(pair[1], 4);
  // A count with nothing after its star stands for null items; the list ends at the default cap,
  // so the 1 and 2 are not reached.
  EXPECT_EQ(flib::freeFormatItems("2000000000* 1 2").size(), flib::kMaxFreeFormatItems);
  EXPECT_EQ(flib::freeFormatItems("1 2 3 4", 2), (std::vector<std::optional<std::string>>{"1", "2"}));
}

TEST(FreeFormat, OneNumberSyntaxRefusesWhatIsNoFourByteReal) {
  struct Case {
    const char* item;
    std::optional<double> value;  // nothing: refused
  } cases[] = {
      {"1.5", 1.5},          {"+2", 2.0},          {".5", 0.5},         {"1.", 1.0},       {"1d3", 1000.0},
      {"-2.5E-1", -0.25},    {"3.4e38", 3.4e38},   {"1e-40", 1e-40},    {"nan", {}},       {"NaN", {}},
      {"inf", {}},           {"-Infinity", {}},    {"0x1CEC", {}},      {"0x1p3", {}},     {"1e39", {}},
      {"-1e39", {}},         {"1e400", {}},        {"1e-50", {}},       {"1e", {}},        {"", {}},
      {"1.5.2", {}},         {"- 1", {}},
  };
  for (const Case& c : cases) {
    const std::optional<float> single = flib::parseReal(c.item);
    const std::optional<double> twice = flib::parseRealAsDouble(c.item);
    ASSERT_EQ(single.has_value(), c.value.has_value()) << c.item;
    // Both parsers must accept the same items, even where a double could hold more: 1e39 is finite
    // as a double but above the float range, and 1e-50 would become zero as a float. 1e-40 is
    // still a subnormal float and is accepted.
    ASSERT_EQ(twice.has_value(), c.value.has_value()) << c.item;
    if (!c.value) continue;
    EXPECT_EQ(*single, static_cast<float>(*c.value)) << c.item;
    EXPECT_DOUBLE_EQ(*twice, *c.value) << c.item;
  }
}

TEST(FreeFormat, RepeatsCostWhatTheReaderLooksAt) {
  // Every item of two billion repeats counted, the last one read, without holding them.
  const auto all = flib::freeFormatItems("2000000000*1.5 2000000000* 7", std::numeric_limits<std::size_t>::max());
  EXPECT_EQ(all.size(), 4000000001u);
  // Equal neighbours are held as one run: two billion of 1.5, two billion nulls and a single 7,
  // which add up to 4000000001 items.
  EXPECT_EQ(all.runs().size(), 3u);
  EXPECT_EQ(all[0], "1.5");
  EXPECT_EQ(all[1999999999], "1.5");
  EXPECT_EQ(all[2000000000], std::nullopt);
  EXPECT_EQ(all[4000000000], "7");
  // A 500-byte record of repeats read into a few values.
  std::string record;
  while (record.size() < 500) record += "2000000000*2.5 ";
  float values[3] = {0, 0, 0};
  EXPECT_TRUE(flib::readReals(record, values));
  EXPECT_EQ(values[2], 2.5f);
  EXPECT_EQ(flib::freeFormatItems(record).size(), flib::kMaxFreeFormatItems);
  // Walking the items expands the repeats in order.
  const auto items = flib::freeFormatItems("2*a ,, 3* b");
  // The second comma adds one null and "3*" adds three, so four nulls stand between the two a's
  // and the b.
  const std::vector<std::optional<std::string>> walked(items.begin(), items.end());
  EXPECT_EQ(walked, (std::vector<std::optional<std::string>>{"a", "a", std::nullopt, std::nullopt, std::nullopt,
                                                             std::nullopt, "b"}));
}

}  // namespace
