// Numbers as text: real-to-text by format, axis-label formats, the leading
// zero, class legends, compact integer lists and digit counts.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "flib/numformat.h"
#include "flib/numformat_abi.h"

namespace {

std::string n2c(float value, const std::string& format) {
  char result[16];
  N_2_C(result, &value, format.data(), static_cast<std::int32_t>(format.size()));
  return std::string(result, 16);
}

std::string pad16(const std::string& s) { return s + std::string(16 - s.size(), ' '); }

TEST(NumberToText, Examples) {
  struct Case {
    float value;
    std::string format;
    std::string expected;  // before padding to 16
  };
  const Case cases[] = {
      {0.0f, "(f6.2)", "0"},            // exactly 0, whatever the format
      {0.0f, "(i5)", "0"},
      {2.6f, "(i5)", "    3"},
      {-2.5f, "(i5)", "   -3"},          // halves away from zero
      {2.5f, "(i5)", "    3"},
      {2.5f, "(f6.2)", "  2.50"},
      {2.5f, "(f 6.2)", "  2.50"},      // blanks inside the format do not matter
      {0.5f, "(f5.2)", " 0.50"},
      {0.5f, "(f3.2)", ".50"},           // the zero goes when it alone does not fit
      {-0.5f, "(f5.2)", "-0.50"},
      {123.456f, "(f5.1)", "123.5"},
      {1234.5f, "(f5.1)", "*****"},      // does not fit: asterisks
      {-12345.0f, "(i5)", "*****"},
      {7.0f, "(i5.3)", "  007"},
      {3.0f, "(f4.0)", "  3."},
      {123.456f, "(e12.4)", "  0.1235E+03"},
      {-0.00123f, "(e11.3)", " -0.123E-02"},
      {123.456f, "(g12.4)", "   123.5    "},
      {0.5f, "(g12.4)", "  0.5000    "},
      {123456.0f, "(g12.4)", "  0.1235E+06"},
      {0.01f, "(g12.4)", "  0.1000E-01"},
      {1.0f, "(f17.2)", "****************"},  // wider than the 16 characters of the result
      {1.0f, "(a8)", "****************"},     // not a format for a number
      {1.0f, "(e12.150)", "****************"},  // more digits than any field holds
      {std::numeric_limits<float>::quiet_NaN(), "(i5)", "*****"},  // no whole number to write
      {1e30f, "(i5)", "*****"},
  };
  for (const Case& c : cases) EXPECT_EQ(n2c(c.value, c.format), pad16(c.expected)) << c.value << " " << c.format;
}

TEST(AxisLabelFormat, Examples) {
  struct Case {
    float minimum, maximum;
    std::int32_t intervals;
    std::string expected;
  };
  const Case cases[] = {
      {0, 100, 10, "(i8)   "},
      {0, 250, 100, "(f 5.1)"},
      {0, 1, 3, "(g12.4)"},
      {0.5f, 10, 5, "(f 4.1)"},
      {0, 1, 1000000, "(i8)   "},   // a step below 1e-5 counts as whole
      {0, 0.01f, 4, "(f 7.4)"},
      {0, 0.001f, 4, "(f 8.5)"},
      // A minus sign needs a place of its own: "-250.0" is 6 characters.
      {-250, 250, 200, "(f 6.1)"},
      {-1000, 10, 400, "(f 9.3)"},  // the larger bound is the minimum
      {0, 1, 0, "(g12.4)"},  // no intervals: no step to write
  };
  for (const Case& c : cases) {
    char result[8] = {};
    GETFMT(result, &c.minimum, &c.maximum, &c.intervals);
    EXPECT_EQ(std::string(result, 7), c.expected) << c.minimum << " " << c.maximum << " " << c.intervals;
  }
}

TEST(AxisLabelFormat, EveryLabelFitsItsField) {
  struct Range {
    float minimum, maximum;
    std::int32_t intervals;
  };
  for (const Range& r : {Range{-250, 250, 200}, Range{-1000, 10, 400}, Range{-0.5f, 0.5f, 4}, Range{-99, -1, 7}}) {
    char fmt[8] = {};
    GETFMT(fmt, &r.minimum, &r.maximum, &r.intervals);
    const std::string format(fmt, 7);
    if (format[1] != 'f') continue;
    const float step = (r.maximum - r.minimum) / static_cast<float>(r.intervals);
    for (std::int32_t k = 0; k <= r.intervals; ++k) {
      const std::string text = n2c(r.minimum + static_cast<float>(k) * step, format);
      EXPECT_EQ(text.find('*'), std::string::npos) << format << " " << text;
    }
  }
}

TEST(LeadingZero, Cases) {
  struct Case {
    float value;
    std::string text;
    bool backwards;
    std::string expected;
  };
  const Case cases[] = {
      {0.5f, "  .50", false, " 0.50"},
      {-0.5f, "  -.50", false, " -0.50"},
      {1.5f, " 1.50", false, " 1.50"},
      {0.5f, " 0.50", false, " 0.50"},   // already has its zero
      {0.5f, ".5", false, ".5"},         // no room before the point
      {-0.5f, "-.5", false, "-.5"},
      {0.5f, "  .5 .5", true, "  .50.5"},  // the character before the last point
      {0.5f, "  .5 .5", false, " 0.5 .5"},
      {0.5f, "  5", false, "  5"},
  };
  for (const Case& c : cases) {
    std::string text = c.text;
    const std::int32_t flag = c.backwards ? 1 : 0;
    LEADZERO(&c.value, text.data(), static_cast<std::int32_t>(text.size()), &flag);
    EXPECT_EQ(text, c.expected);
  }
}

TEST(ClassLegend, Examples) {
  struct Case {
    std::string format;
    std::int32_t i, direction;
    float lower, upper;
    std::string expected;
    std::int32_t width;
  };
  const Case cases[] = {
      {"(f5.1)", 1, 1, 0.0f, 2.5f, "      < 2.5", 5},
      {"(f5.1)", 3, 1, 2.5f, 5.0f, "  2.5 - 5.0", 5},
      {"(f5.1)", 5, 1, 7.5f, 10.0f, "      > 10.0", 5},
      {"(f5.1)", 1, -1, 0.0f, 2.5f, "      > 2.5", 5},
      {"(f5.1)", 5, -1, 7.5f, 10.0f, "      < 10.0", 5},
      {"(f5.2)", 2, 1, 0.25f, 0.5f, " 0.25 - 0.50", 5},   // the zero put back
      {"(i4)", 2, 1, 9.5f, 20.4f, "  10 - 20", 4},        // integer format: rounded
      {" (f6.1)", 2, 1, 1.0f, 2.0f, "   1.0 - 2.0", 6},  // leading blank before the format
  };
  for (const Case& c : cases) {
    const std::int32_t first = 1, last = 5;
    char legend[40];
    std::int32_t width = -1;
    INTVTXT(&c.i, &first, &last, c.format.data(), static_cast<std::int32_t>(c.format.size()), &c.direction, &c.lower,
            &c.upper, legend, 40, &width);
    std::string text(legend, 40);
    text.erase(text.find_last_not_of(' ') + 1);
    EXPECT_EQ(text, c.expected) << c.format << " class " << c.i;
    EXPECT_EQ(width, c.width);
  }
}

TEST(CompactList, RepeatNotation) {
  struct Case {
    std::vector<std::int32_t> values;
    std::string expected;
  };
  const Case cases[] = {
      {{5, 5, 5, 7, 8, 8}, "3*5,7,2*8"},
      {{-4}, "-4"},
      {{1, 2, 3}, "1,2,3"},
      {{2, 2}, "2*2"},
      {{123456789}, "*******"},  // needs more than 7 characters
      {{}, ""},
  };
  for (const Case& c : cases) {
    char line[30];
    const auto n = static_cast<std::int32_t>(c.values.size());
    IVEC2TXT(&n, c.values.data(), line, 30);
    EXPECT_EQ(std::string(line, 30), c.expected + std::string(30 - c.expected.size(), ' '));
  }
  char shortLine[4];
  const std::vector<std::int32_t> v = {1, 2, 3, 4};
  const std::int32_t n = 4;
  IVEC2TXT(&n, v.data(), shortLine, 4);  // cut at the line's end, never past it
  EXPECT_EQ(std::string(shortLine, 4), "1,2,");
}

TEST(DigitCount, Cases) {
  struct Case {
    std::int32_t value, digits;
  };
  for (const Case& c : {Case{0, 1}, Case{9, 1}, Case{10, 2}, Case{-5, 2}, Case{-10, 3}, Case{999999999, 9},
                        Case{-1000, 5}, Case{2147483647, 10}, Case{-2147483647 - 1, 11}}) {
    EXPECT_EQ(NDIGITS(&c.value), c.digits) << c.value;
  }
}

}  // namespace
