// Library edge of the integer-to-text routine.
#include <algorithm>

#include "flib/numtext.h"

// A null minDigits means 1. The result gets exactly width characters without a NUL, or none when
// width <= 0.
extern "C" void I_2_C(char* result, const std::int32_t* value, const std::int32_t* width, const std::int32_t* minDigits) {
  const std::string text = flib::intToText(*value, *width, minDigits ? *minDigits : 1);
  std::copy(text.begin(), text.end(), result);
}
