#pragma once
// An integer as a text of fixed width: right-aligned, leading zeros up to a
// minimum number of digits, a minus sign before a negative value, and asterisks
// in the whole field when the value does not fit.
#include <cstdint>
#include <string>

namespace flib {

// Text of exactly `width` characters ("  7", "007", "***").
std::string intToText(std::int32_t value, std::int32_t width, std::int32_t minDigits = 1);

}  // namespace flib

extern "C" {
// result: `width` characters. minDigits may be null (absent).
void I_2_C(char* result, const std::int32_t* value, const std::int32_t* width,
           const std::int32_t* minDigits = nullptr);
}
