/*
 * Picks the width of a legend swatch from the length of its description, counted in UTF-8
 * characters, so that accented letters do not count double.
 */
#include "results/legend_swatch.h"

namespace results {

namespace {

bool isContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The bytes of the character starting at `at` when it is well-formed, else 1.
std::size_t characterLength(std::string_view text, std::size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  // Leads 0xC0, 0xC1 and anything above 0xF4 cannot start a valid character, so they count as one
  // byte, like a stray continuation byte.
  const std::size_t length = lead < 0x80 ? 1 : lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3
                                             : lead >= 0xF0 && lead <= 0xF4 ? 4 : 1;
  // A character cut off by the end of the text counts byte by byte.
  if (at + length > text.size()) return 1;
  for (std::size_t i = 1; i < length; ++i)
    if (!isContinuation(static_cast<unsigned char>(text[at + i]))) return 1;
  return length;
}

}  // namespace

std::size_t CharacterCount(std::string_view utf8) {
  std::size_t count = 0;
  for (std::size_t at = 0; at < utf8.size(); at += characterLength(utf8, at)) ++count;
  return count;
}

int LegendSwatchWidth(std::string_view description) {
  const std::size_t characters = CharacterCount(description);
  if (characters < 5) return 90;
  if (characters < 10) return 50;
  return 15;
}

}  // namespace results
