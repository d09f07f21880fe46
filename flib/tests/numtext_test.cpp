// Integers as fixed-width text, and free-format reading of numbers.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "flib/numtext.h"
#include "flib/numtext_read.h"

namespace {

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
    std::string result(static_cast<std::size_t>(c.width), '?');
    I_2_C(result.data(), &c.value, &c.width, c.minDigits);
    EXPECT_EQ(result, c.text) << c.value << " width " << c.width;
  }
}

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
  EXPECT_EQ(flib::freeFormatItems("2000000000* 1 2").size(), flib::kMaxFreeFormatItems);
  EXPECT_EQ(flib::freeFormatItems("1 2 3 4", 2), (std::vector<std::optional<std::string>>{"1", "2"}));
}

}  // namespace
