#pragma once
// Library edge of the date routines.
#include <cstdint>

extern "C" {
// Writes the 17-character local date text into `text17` (blank-padded, no NUL):
// with flag > 0 the time follows in characters 13 to 17.
void DATETIME(char* text17, const std::int32_t* flag);
std::int32_t LEAPIDX(const std::int32_t* year);
std::int32_t DAYOFYEAR(const std::int32_t* day, const std::int32_t* month, const std::int32_t* year);
// A day of the year outside the year (below 1, above 365 or 366) gives day 0 and month 0.
void YDAY2DATE(const std::int32_t* year, const std::int32_t* yearDay, std::int32_t* day, std::int32_t* month);
}
