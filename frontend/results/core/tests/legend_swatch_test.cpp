// The colour sample of a legend entry by the length of its description, counted
// in characters as the user reads them, not in the bytes UTF-8 takes for them.
#include "results/legend_swatch.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(LegendSwatch, WidthByTheCharactersOfTheDescription) {
  struct Case {
    const char* what;
    std::string description;
    std::size_t characters;
    int width;
  };
  const Case cases[] = {
      {"empty", "", 0, 90},
      {"4 characters", "EBc1", 4, 90},
      {"5 characters", "bsat1", 5, 50},
      {"9 characters", "Total Nit", 9, 50},
      {"10 characters", "Charge bal", 10, 15},
      {"a long title", "S deposition (eq/m2/yr)", 23, 15},
      // Letters beyond ASCII take two or three bytes each in UTF-8.
      {"3 characters in 4 bytes", "\xC2\xB5" "eq", 3, 90},
      {"4 characters in 5 bytes", "\xC2\xB5" "eq/", 4, 90},
      {"9 characters in 13 bytes", "Al\xC2\xB3\xE2\x81\xBA \xC2\xB5" "eq/", 9, 50},
      {"10 characters in 14 bytes", "[Al\xC2\xB3\xE2\x81\xBA] \xC2\xB5" "eq", 10, 15},
      {"a character in 4 bytes", "\xF0\x9F\x8C\xB2" "pH", 3, 90},
      // Bytes that begin no well-formed character: one each, nothing read past the end.
      {"a cut-off character at the end", "abc\xE2\x82", 5, 50},
      {"a stray continuation byte", "\x80pH", 3, 90},
      {"a Latin-1 byte", "\xB5" "eq/l", 5, 50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(results::CharacterCount(c.description), c.characters);
    EXPECT_EQ(results::LegendSwatchWidth(c.description), c.width);
  }
}

}  // namespace
