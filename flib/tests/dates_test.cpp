// Leap years, day of the year and back, and the date-time text.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "flib/dates.h"
#include "flib/dates_abi.h"

namespace {

// Checks the calendar routines on hand-picked dates and then against each other. LEAPIDX gives 2
// for a leap year and 1 otherwise, and the sweep over two centuries uses it to know how many days
// to walk. The text tests use a fixed time for exact output and the current clock for the layout.
TEST(Dates, LeapIndex) {
  struct Case {
    std::int32_t year, index;
  };
  for (const Case& c : {Case{1900, 1}, Case{2000, 2}, Case{2016, 2}, Case{2015, 1}, Case{2100, 1}, Case{1600, 2}}) {
    EXPECT_EQ(LEAPIDX(&c.year), c.index) << c.year;
  }
}

TEST(Dates, DayOfYearExamples) {
  struct Case {
    std::int32_t day, month, year, expected;
  };
  // 1 March is 31 + 29 + 1 = 61 in 2016 and 31 + 28 + 1 = 60 in 2015.
  const Case cases[] = {{1, 3, 2016, 61}, {1, 3, 2015, 60}, {31, 12, 2016, 366}, {31, 12, 2015, 365}, {1, 1, 1900, 1}};
  for (const Case& c : cases) EXPECT_EQ(DAYOFYEAR(&c.day, &c.month, &c.year), c.expected);
}

TEST(Dates, YearDayToDate) {
  struct Case {
    std::int32_t year, yearDay, day, month;
  };
  const Case cases[] = {
      {2016, 60, 29, 2}, {2015, 60, 1, 3}, {2015, 31, 31, 1}, {2015, 32, 1, 2}, {2016, 366, 31, 12},
      // Outside the year there is no date: 0, 0 instead of a month from beyond the table.
      {2015, 0, 0, 0}, {2015, -3, 0, 0}, {2015, 366, 0, 0}, {2016, 367, 0, 0}, {2015, 400, 0, 0},
  };
  for (const Case& c : cases) {
    // Started at -1 so that the 0, 0 of an impossible day has to be written by the call.
    std::int32_t day = -1;
    std::int32_t month = -1;
    YDAY2DATE(&c.year, &c.yearDay, &day, &month);
    EXPECT_EQ(day, c.day) << c.year << " " << c.yearDay;
    EXPECT_EQ(month, c.month) << c.year << " " << c.yearDay;
  }
}

TEST(Dates, EveryDayOf1900To2100RoundTrips) {
  for (std::int32_t year = 1900; year <= 2100; ++year) {
    const std::int32_t days = LEAPIDX(&year) == 2 ? 366 : 365;
    std::int32_t previousMonth = 1;
    for (std::int32_t yd = 1; yd <= days; ++yd) {
      std::int32_t day = 0;
      std::int32_t month = 0;
      YDAY2DATE(&year, &yd, &day, &month);
      ASSERT_GE(month, previousMonth);
      ASSERT_GE(day, 1);
      ASSERT_LE(day, 31);
      // Turning the date back into its day number catches a wrong month boundary that the range
      // checks above would let pass.
      ASSERT_EQ(DAYOFYEAR(&day, &month, &year), yd) << year << " " << yd;
      previousMonth = month;
    }
  }
}

TEST(Dates, DateTimeText) {
  std::tm t{};
  // A std::tm counts years from 1900 and months from 0, so month 2 is March.
  t.tm_year = 2016 - 1900;
  t.tm_mon = 2;
  t.tm_mday = 7;
  t.tm_hour = 14;
  t.tm_min = 5;
  EXPECT_EQ(flib::dateTimeText(t, false), "07-Mar-2016      ");
  EXPECT_EQ(flib::dateTimeText(t, true), "07-Mar-2016 14:05");

  // The text has 17 characters without relying on a NUL. The clock decides its content, so just
  // separators and blanks are checked.
  char text[18] = {};
  const std::int32_t noTime = 0;
  DATETIME(text, &noTime);
  const std::string s(text, 17);
  EXPECT_EQ(s.substr(11), "      ");  // six blanks after the year
  EXPECT_EQ(s[2], '-');
  EXPECT_EQ(s[6], '-');
  const std::int32_t withTime = 1;
  DATETIME(text, &withTime);
  EXPECT_EQ(text[11], ' ');
  EXPECT_EQ(text[14], ':');
}

}  // namespace
