#pragma once
// Numbers as short texts through edit descriptors such as "(i8)", "(f 5.1)",
// "(e12.4)" or "(g12.4)": right-aligned in the field, '.' as decimal
// separator, and a field of asterisks when the value does not fit.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace flib {

// One edit descriptor of a parenthesised format: letter (lower case), field
// width, digits (decimals for F, E, G; minimum digits for I; -1 when absent).
struct EditDescriptor {
  char letter = 'i';
  std::int32_t width = 0;
  std::int32_t digits = -1;
};

// The first edit descriptor of `format` (blanks ignored, a repeat count before
// the letter allowed); nothing for a format this library cannot write with.
std::optional<EditDescriptor> parseEditDescriptor(std::string_view format);

// The value written with the descriptor: exactly `width` characters.
std::string formatReal(double value, const EditDescriptor& d);
std::string formatInteger(std::int64_t value, const EditDescriptor& d);

// Real to text of 16 characters by a caller's format: "0" for exactly 0; a
// format with a lower-case 'i' writes the value rounded to the nearest whole
// number (halves away from zero). The field starts at the first character; a
// field wider than 16 characters, or a format that cannot be written with,
// gives 16 asterisks.
std::string numberToText(float value, std::string_view format);

// Format for axis labels from minimum to maximum in n intervals: "(i8)   "
// for whole labels, "(fW.D)" for labels with D decimals (W making room for
// every digit of the larger bound and a minus sign), else "(g12.4)".
// Always 7 characters.
std::string axisLabelFormat(float minimum, float maximum, std::int32_t intervals);

// Puts the zero before the decimal point of a right-aligned written value
// between -1 and 1 (".5" -> "0.5", "-.5" -> "-0.5"), in place.
void insertLeadingZero(float value, std::string& text, bool lastDecimalPoint);

struct ClassLegend {
  std::string text;
  std::int32_t fieldWidth = 0;
};
// Legend text of class i of first..last classes: "     < 2.5", "  2.5 - 5.0", "     > 7.5";
// direction -1 swaps the signs of the first and last class.
ClassLegend classLegend(std::int32_t i, std::int32_t firstClass, std::int32_t lastClass, std::string_view format,
                        std::int32_t direction, float lower, float upper);

// Compact list in repeat notation: 5 5 5 7 8 8 -> "3*5,7,2*8".
std::string compactIntegerList(std::span<const std::int32_t> values);

// Characters the integer needs: digits plus one for a minus sign.
std::int32_t digitCount(std::int32_t value);

}  // namespace flib
