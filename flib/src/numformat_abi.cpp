// Library edge of the number-formatting routines.
#include "flib/numformat_abi.h"

#include <cstring>
#include <span>
#include <string>

#include "flib/numformat.h"
#include "text_edge.h"

extern "C" {

// The copy carries no terminating NUL and no padding, and the length is not passed back, so result
// must have room for the whole formatted text.
void N_2_C(char* result, const float* value, const char* format, std::int32_t formatLength) {
  const std::string text = flib::numberToText(*value, flib::edge::view(format, formatLength));
  std::memcpy(result, text.data(), text.size());
}

void GETFMT(char* result, const float* minimum, const float* maximum, const std::int32_t* intervals) {
  const std::string text = flib::axisLabelFormat(*minimum, *maximum, *intervals);
  // The label format goes into a fixed field of 7 characters, which result must provide.
  flib::edge::writeField(result, 7, text);
}

void LEADZERO(const float* value, char* text, std::int32_t textLength, const std::int32_t* backwards) {
  // Works on a string copy because the zero is inserted there; the caller's buffer changes only at
  // the copy back, which relies on the mended text still fitting textLength.
  std::string mended(flib::edge::view(text, textLength));
  flib::insertLeadingZero(*value, mended, *backwards != 0);
  // An empty text skips memcpy, which needs valid pointers even for zero bytes.
  if (!mended.empty()) std::memcpy(text, mended.data(), mended.size());
}

void INTVTXT(const std::int32_t* i, const std::int32_t* firstClass, const std::int32_t* lastClass,
             const char* format, std::int32_t formatLength, const std::int32_t* direction, const float* lower,
             const float* upper, char* legend, std::int32_t legendLength, std::int32_t* width) {
  const auto result = flib::classLegend(*i, *firstClass, *lastClass, flib::edge::view(format, formatLength),
                                        *direction, *lower, *upper);
  flib::edge::writeField(legend, legendLength, result.text);
  *width = result.fieldWidth;
}

void IVEC2TXT(const std::int32_t* n, const std::int32_t* values, char* line, std::int32_t lineLength) {
  // A zero or negative n becomes an empty list; cast directly, -1 would turn into a huge count.
  const std::size_t count = *n > 0 ? static_cast<std::size_t>(*n) : 0;
  flib::edge::writeField(line, lineLength, flib::compactIntegerList(std::span<const std::int32_t>(values, count)));
}

std::int32_t NDIGITS(const std::int32_t* value) { return flib::digitCount(*value); }

}  // extern "C"
