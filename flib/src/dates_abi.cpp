// Library edge of the date routines.
#include "flib/dates_abi.h"

#include <cstring>

#include "flib/dates.h"

extern "C" {

void DATETIME(char* text17, const std::int32_t* flag) {
  const std::string text = flib::currentDateTimeText(*flag > 0);
  // Copies 17 characters without a closing NUL; dateTimeText gives its text exactly that length.
  std::memcpy(text17, text.data(), 17);
}

std::int32_t LEAPIDX(const std::int32_t* year) { return flib::leapIndex(*year); }

std::int32_t DAYOFYEAR(const std::int32_t* day, const std::int32_t* month, const std::int32_t* year) {
  return flib::dayOfYear(*day, *month, *year);
}

void YDAY2DATE(const std::int32_t* year, const std::int32_t* yearDay, std::int32_t* day, std::int32_t* month) {
  // A day outside the year, such as 366 in 2023, comes back as day 0 and month 0.
  const auto date = flib::dateOfYearDay(*year, *yearDay);
  *day = date ? date->day : 0;
  *month = date ? date->month : 0;
}

}  // extern "C"
