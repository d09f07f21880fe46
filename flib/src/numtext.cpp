/*
 * Writes a 32-bit integer right-aligned into a field of given width, with leading zeros up to a
 * minimum digit count and asterisks when it does not fit.
 */
#include "flib/numtext.h"

#include <algorithm>
#include <cstdlib>

namespace flib {

std::string intToText(std::int32_t value, std::int32_t width, std::int32_t minDigits) {
  if (width <= 0) return {};
  // Magnitude as digits (64-bit so that the most negative value has one).
  const long long magnitude = std::llabs(static_cast<long long>(value));
  std::string digits = std::to_string(magnitude);
  if (minDigits > static_cast<std::int32_t>(digits.size())) digits.insert(0, static_cast<std::size_t>(minDigits) - digits.size(), '0');
  // The sign comes after the zero fill and is no digit: -5 with minDigits 3 becomes "-005" and
  // fills "****" only from width 3 down.
  if (value < 0) digits.insert(digits.begin(), '-');
  const auto fieldWidth = static_cast<std::size_t>(width);
  if (digits.size() > fieldWidth) return std::string(fieldWidth, '*');
  return std::string(fieldWidth - digits.size(), ' ') + digits;
}

}  // namespace flib
