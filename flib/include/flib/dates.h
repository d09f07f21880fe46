#pragma once
// Gregorian dates: leap years, day of the year and back, and the current
// local date as text ("07-Mar-2016 14:05").
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>

namespace flib {

bool isLeapYear(std::int32_t year);
// 2 for a leap year, 1 otherwise: the column of the cumulative month table.
std::int32_t leapIndex(std::int32_t year);
// Days of the year before the first day of `month` (1..12).
std::int32_t daysBeforeMonth(std::int32_t month, std::int32_t year);
// Day of the year of a date; month must be 1..12.
std::int32_t dayOfYear(std::int32_t day, std::int32_t month, std::int32_t year);

struct DayMonth {
  std::int32_t day = 0;
  std::int32_t month = 0;
};
// Date of a day of the year; nullopt for a day outside 1..365 (366 in a leap year).
std::optional<DayMonth> dateOfYearDay(std::int32_t year, std::int32_t yearDay);

// "dd-Mon-yyyy" followed by six blanks, or by " hh:mm" when withTime is set:
// always 17 characters.
std::string dateTimeText(const std::tm& local, bool withTime);
// The same for the current local time.
std::string currentDateTimeText(bool withTime);

}  // namespace flib
