/*
 * Converts between calendar dates and day-of-year numbers by the Gregorian leap-year rule, and
 * formats local time as text of fixed width. Both conversions use the same table of month starts,
 * so they undo each other for valid dates. No state is kept between calls.
 */
#include "flib/dates.h"

#include <array>
#include <cstdio>

namespace flib {
namespace {

constexpr char kMonthNames[] = "JanFebMarAprMayJunJulAugSepOctNovDec";

// Days of the year before each month: [0] common years, [1] leap years.
constexpr std::array<std::array<std::int32_t, 12>, 2> kMonthStart = {{
    {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334},
    {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335},
}};

}  // namespace

bool isLeapYear(std::int32_t year) { return year % 400 == 0 || (year % 4 == 0 && year % 100 != 0); }

std::int32_t leapIndex(std::int32_t year) { return isLeapYear(year) ? 2 : 1; }

std::int32_t daysBeforeMonth(std::int32_t month, std::int32_t year) {
  // With 0 for an invalid month, dayOfYear returns the day unchanged instead of failing.
  if (month < 1 || month > 12) return 0;
  return kMonthStart[isLeapYear(year) ? 1 : 0][static_cast<std::size_t>(month - 1)];
}

std::int32_t dayOfYear(std::int32_t day, std::int32_t month, std::int32_t year) {
  return day + daysBeforeMonth(month, year);
}

std::optional<DayMonth> dateOfYearDay(std::int32_t year, std::int32_t yearDay) {
  const std::int32_t daysInYear = isLeapYear(year) ? 366 : 365;
  if (yearDay < 1 || yearDay > daysInYear) return std::nullopt;
  // Going down from December, the first month that starts before yearDay holds it. Day 60 is 29
  // February in a leap year (60 - 31) and 1 March in a common one (60 - 59).
  for (std::int32_t m = 12; m >= 1; --m) {
    const std::int32_t before = daysBeforeMonth(m, year);
    if (before < yearDay) return DayMonth{yearDay - before, m};
  }
  return std::nullopt;  // not reached: month 1 starts after day 0
}

std::string dateTimeText(const std::tm& local, bool withTime) {
  const int month = (local.tm_mon >= 0 && local.tm_mon < 12) ? local.tm_mon : 0;
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%02d-%.3s-%04d", local.tm_mday % 100, kMonthNames + 3 * month,
                (local.tm_year + 1900) % 10000);
  std::string text(buffer);
  // The date fills 11 characters; the padding makes room for the time at offsets 12 to 16, as in
  // "05-Mar-2024 09:07".
  text.resize(17, ' ');
  if (withTime) {
    std::snprintf(buffer, sizeof buffer, "%02d:%02d", local.tm_hour % 100, local.tm_min % 100);
    text.replace(12, 5, buffer, 5);
  }
  return text;
}

std::string currentDateTimeText(bool withTime) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return dateTimeText(local, withTime);
}

}  // namespace flib
