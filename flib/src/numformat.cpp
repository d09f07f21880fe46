/*
 * Writes numbers as fixed-width text under Fortran-style edit descriptors and builds plot labels
 * and legends from them. A format such as "(f8.2)" is parsed once into an EditDescriptor, and
 * formatReal or formatInteger then picks the field writer by its letter. A number that does not
 * fit its field comes out as asterisks instead of being cut. The label functions add their own
 * rules for zero, padding and leading zeros on top of this.
 */
#include "flib/numformat.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "flib/nicerange.h"
#include "flib/numtext.h"

namespace flib {
namespace {

// numberToText returns exactly this many characters, so a descriptor with a larger width is
// answered with asterisks.
constexpr std::size_t kNumberTextLength = 16;
constexpr std::size_t kLegendWorkLength = 12;

std::string asterisks(std::int32_t width) { return std::string(static_cast<std::size_t>(std::max(width, 0)), '*'); }

std::string rightAligned(const std::string& text, std::int32_t width) {
  const auto w = static_cast<std::size_t>(std::max(width, 0));
  if (text.size() > w) return asterisks(width);
  return std::string(w - text.size(), ' ') + text;
}

// Sign and magnitude text of a fixed-decimal field; the zero before the point is
// dropped when only it keeps the value out of the field.
std::string fixedField(double value, std::int32_t width, std::int32_t decimals) {
  // Large enough for the longest case: a double has up to 309 digits before the point, and
  // parseEditDescriptor allows at most 99 after it.
  char buffer[512];
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, std::fabs(value));
  std::string body(buffer);
  // With no decimals snprintf leaves out the point, but a fixed-decimal field keeps it: 3 is
  // written as "3.".
  if (decimals == 0) body += '.';
  // A small negative value that rounds to zero loses its minus sign: -0.001 with two decimals
  // gives "0.00".
  const bool roundsToZero = body.find_first_not_of("0.") == std::string::npos;
  const std::string sign = (value < 0.0 && !roundsToZero) ? "-" : "";
  if (sign.size() + body.size() > static_cast<std::size_t>(width) && body.rfind("0.", 0) == 0) body.erase(0, 1);
  return rightAligned(sign + body, width);
}

// 0.ddddE+ee: `digits` significant digits after the point.
std::string exponentField(double value, std::int32_t width, std::int32_t digits, char letter) {
  if (digits < 1) return asterisks(width);
  std::string mantissa(static_cast<std::size_t>(digits), '0');
  int exponent = 0;
  if (value != 0.0) {
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, "%.*e", digits - 1, std::fabs(value));
    const std::string s(buffer);  // d.ddde+XX
    const auto e = s.find('e');
    mantissa = s.substr(0, 1) + (digits > 1 ? s.substr(2, static_cast<std::size_t>(digits - 1)) : "");
    // The point moves one place to the left of where snprintf puts it, so the exponent grows by
    // one: 1250 with 3 digits is "1.25e+03" there and "0.125E+04" here. In a field of width 8 the
    // zero is dropped and ".125E+04" remains.
    exponent = std::atoi(s.c_str() + e + 1) + 1;
  }
  char expText[16];
  const int magnitude = std::abs(exponent);
  if (magnitude <= 99) {
    std::snprintf(expText, sizeof expText, "%c%c%02d", letter, exponent < 0 ? '-' : '+', magnitude);
  } else if (magnitude <= 999) {
    // A three-digit exponent gives up its letter so that the exponent part stays four characters
    // long, as in "+121".
    std::snprintf(expText, sizeof expText, "%c%03d", exponent < 0 ? '-' : '+', magnitude);
  } else {
    return asterisks(width);
  }
  const std::string sign = value < 0.0 ? "-" : "";
  std::string body = "0." + mantissa + expText;
  if (sign.size() + body.size() > static_cast<std::size_t>(width)) body.erase(0, 1);
  return rightAligned(sign + body, width);
}

// General editing: fixed decimals for magnitudes from 0.1 to 10^d (with four
// trailing blanks where the exponent would stand), exponent form otherwise.
std::string generalField(double value, std::int32_t width, std::int32_t digits) {
  if (digits < 1) return asterisks(width);
  const double magnitude = std::fabs(value);
  if (magnitude == 0.0) return fixedField(value, width - 4, digits - 1) + "    ";
  // The limits are shifted by half a unit of the last digit, so that the choice of form follows
  // the rounded value and not the exact one.
  const double lowest = 0.1 - 0.5 * std::pow(10.0, -digits - 1);
  if (magnitude < lowest || magnitude >= std::pow(10.0, digits) - 0.5) return exponentField(value, width, digits, 'E');
  for (std::int32_t k = 0; k <= digits; ++k) {
    // Finds the number k of digits before the point; the others become decimals. 12.34 with width
    // 12 and 4 digits stops at k = 2 and is written with 2 decimals in 8 columns plus 4 blanks.
    // 99.997 rounds up to 100, so it fails at k = 2 and is written with k = 3 as "100.0".
    if (magnitude < std::pow(10.0, k) - 0.5 * std::pow(10.0, k - digits)) {
      return fixedField(value, width - 4, digits - k) + "    ";
    }
  }
  return exponentField(value, width, digits, 'E');
}

// Digits after the sixth significant one are passed over without being added, so the number cannot
// overflow and pos still ends behind the whole digit run. Returns false, with number 0, when there
// is no digit at pos.
bool readNumber(std::string_view text, std::size_t& pos, std::int32_t& number) {
  const std::size_t start = pos;
  number = 0;
  while (pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos]))) {
    if (number < 100000) number = number * 10 + (text[pos] - '0');
    ++pos;
  }
  return pos > start;
}

std::string withoutBlanks(std::string_view text) {
  std::string s;
  for (char c : text) {
    if (c != ' ') s += c;
  }
  return s;
}

// The value rounded to the nearest whole number (halves away from zero) and
// written with an integer descriptor; asterisks when it has no such value.
std::string roundedInteger(double value, const EditDescriptor& d) {
  const double rounded = std::round(value);
  // The bound lies just below the 8-byte integer limit, which keeps the cast defined. The test is
  // negated because comparisons with NaN are false.
  if (!(std::fabs(rounded) < 9.2e18)) return asterisks(d.width);  // NaN and huge values included
  return formatInteger(static_cast<std::int64_t>(rounded), d);
}

}  // namespace

std::optional<EditDescriptor> parseEditDescriptor(std::string_view format) {
  std::string s;
  for (char c : withoutBlanks(format)) s += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  std::size_t pos = 0;
  if (pos >= s.size() || s[pos] != '(') return std::nullopt;
  ++pos;
  std::int32_t repeat = 0;
  // A repeat count is accepted and dropped: "(5f8.2)" describes the same field as "(f8.2)".
  readNumber(s, pos, repeat);
  if (pos >= s.size()) return std::nullopt;
  EditDescriptor d;
  d.letter = s[pos++];
  if (d.letter == 'e' && pos < s.size() && (s[pos] == 's' || s[pos] == 'n')) ++pos;  // ES, EN: written as E
  if (std::string_view("ifegd").find(d.letter) == std::string_view::npos) return std::nullopt;
  if (!readNumber(s, pos, d.width) || d.width < 1) return std::nullopt;
  if (pos < s.size() && s[pos] == '.') {
    ++pos;
    if (!readNumber(s, pos, d.digits)) return std::nullopt;
  }
  // readNumber yields no negative number, so this catches a real descriptor that came without
  // decimals. An integer descriptor may omit them, and formatInteger then asks for at least one
  // digit.
  if (d.letter != 'i' && d.digits < 0) return std::nullopt;
  // Fields beyond these sizes have no use for a number and would only strain the buffers.
  if (d.width > 999 || d.digits > 99) return std::nullopt;
  return d;
}

std::string formatReal(double value, const EditDescriptor& d) {
  switch (d.letter) {
    case 'f':
      return fixedField(value, d.width, d.digits);
    case 'e':
      return exponentField(value, d.width, d.digits, 'E');
    case 'd':
      return exponentField(value, d.width, d.digits, 'D');
    case 'g':
      return generalField(value, d.width, d.digits);
    default:
      return asterisks(d.width);  // an integer descriptor cannot write a real
  }
}

std::string formatInteger(std::int64_t value, const EditDescriptor& d) {
  if (d.letter != 'i') return asterisks(d.width);
  // The range is tested before the value is narrowed to 4 bytes; otherwise a large value would
  // appear as a different number.
  if (value < INT32_MIN || value > INT32_MAX) return asterisks(d.width);
  return intToText(static_cast<std::int32_t>(value), d.width, std::max<std::int32_t>(d.digits, 1));
}

std::string numberToText(float value, std::string_view format) {
  std::string text;
  // Zero is written as a plain "0" at the left edge, whatever the format says.
  if (value == 0.0f) {
    text.assign(1, '0');
  } else {
    const auto d = parseEditDescriptor(format);
    if (!d || d->width > static_cast<std::int32_t>(kNumberTextLength)) {
      text = asterisks(kNumberTextLength);
    } else if (format.find('i') != std::string_view::npos) {
      text = roundedInteger(value, *d);
    } else {
      text = formatReal(value, *d);
    }
  }
  text.resize(kNumberTextLength, ' ');
  return text;
}

// Looks for the fewest decimals that make the step whole. From 0.5 to 1.5 in 4 intervals the step
// is 0.25; ten times that is 2.5, a hundred times is 25, so two decimals are used in a field of 1
// + 2 + 2 = 5. A step that is not whole after six decimals falls back to the general format.
std::string axisLabelFormat(float minimum, float maximum, std::int32_t intervals) {
  float step = (maximum - minimum) / static_cast<float>(intervals);
  // The tolerance absorbs the single-precision error that the division and the repeated
  // multiplication by 10 leave in the step.
  auto isWhole = [](float x) { return std::fabs(x - roundHalfAway(x)) < 1e-5f; };
  if (isWhole(minimum) && isWhole(step)) return "(i8)   ";
  // Room for every digit before the point of the larger bound, and for a minus sign.
  const std::int32_t w0 = std::max({decimalExponent(maximum), decimalExponent(minimum), 1});
  const std::int32_t sign = (minimum < 0.0f || maximum < 0.0f) ? 1 : 0;
  for (std::int32_t d = 1; d <= 6; ++d) {
    step *= 10.0f;
    if (isWhole(step)) return "(f" + intToText(w0 + d + 2 + sign, 2) + "." + intToText(d, 1) + ")";
  }
  return "(g12.4)";
}

// Overwrites the characters before the point instead of inserting, so the length and alignment
// stay: " .25" becomes "0.25" and " -.25" becomes "-0.25". Where the field has no room before the
// point, the text is left alone.
void insertLeadingZero(float value, std::string& text, bool lastDecimalPoint) {
  const std::size_t at = lastDecimalPoint ? text.rfind('.') : text.find('.');
  if (at == std::string::npos) return;
  const std::size_t position = at + 1;  // 1-based
  if (value >= 0.0f && value < 1.0f) {
    if (position >= 2) text[at - 1] = '0';
  } else if (value > -1.0f && value < 0.0f) {
    if (position >= 3) {
      text[at - 2] = '-';
      text[at - 1] = '0';
    }
  }
}

// The first and the last class are open and show only upper behind a comparison sign, which
// direction -1 reverses; classes between them show "lower - upper". With "(f6.1)", bounds 1.5 and
// 2.5 give "   1.5 - 2.5". If one class is both first and last, it is treated as the first.
ClassLegend classLegend(std::int32_t i, std::int32_t firstClass, std::int32_t lastClass, std::string_view format,
                        std::int32_t direction, float lower, float upper) {
  ClassLegend legend;
  const auto f0 = format.find_first_not_of(" \t");
  const std::size_t letterAt = f0 == std::string_view::npos ? format.size() : f0 + 1;
  const bool integerFormat = letterAt < format.size() && (format[letterAt] == 'i' || format[letterAt] == 'I');
  if (letterAt < format.size()) {
    // The field width is the text between the letter and the point, or the closing parenthesis for
    // integers: "(f8.2)" gives 8. It is read apart from the descriptor because the left part of
    // the legend is cut to it.
    const std::size_t end = format.find(integerFormat ? ')' : '.', letterAt + 1);
    const std::string widthText = withoutBlanks(format.substr(letterAt + 1, end == std::string_view::npos
                                                                                 ? std::string_view::npos
                                                                                 : end - letterAt - 1));
    std::size_t pos = 0;
    readNumber(widthText, pos, legend.fieldWidth);
  }
  legend.fieldWidth = std::clamp<std::int32_t>(legend.fieldWidth, 0, kLegendWorkLength);

  const auto descriptor = parseEditDescriptor(format);
  auto written = [&](float value) {
    std::string text;
    // A format that cannot be parsed leaves the text empty, and the resize below turns it into
    // blanks.
    if (descriptor) {
      if (integerFormat) {
        text = roundedInteger(value, *descriptor);
      } else {
        text = formatReal(value, *descriptor);
        insertLeadingZero(value, text, true);
      }
    }
    text.resize(kLegendWorkLength, ' ');
    return text;
  };

  std::string left(kLegendWorkLength, ' ');
  const std::string right = written(upper);
  std::string connector;
  if (i == firstClass) {
    connector = direction == -1 ? " > " : " < ";
  } else if (i == lastClass) {
    connector = direction == -1 ? " < " : " > ";
  } else {
    connector = " - ";
    left = written(lower);
  }
  const auto first = right.find_first_not_of(' ');
  const std::string rightTrimmed =
      first == std::string::npos ? std::string() : right.substr(first, right.find_last_not_of(' ') - first + 1);
  // The left bound keeps its padding so that the connectors line up from class to class, while the
  // right bound is trimmed to follow its connector directly.
  legend.text = left.substr(0, static_cast<std::size_t>(legend.fieldWidth)) + connector + rightTrimmed;
  return legend;
}

// Writes runs of equal neighbours with a repeat count: 5, 5, 5, 7 becomes "3*5,7". Equal values
// that are not adjacent stay separate, and an empty input gives an empty text.
std::string compactIntegerList(std::span<const std::int32_t> values) {
  std::string line;
  auto group = [](std::int32_t value, std::size_t run) {
    if (run == 1) return withoutBlanks(intToText(value, 7));
    const std::int32_t runCount = run > 99999 ? 100000 : static_cast<std::int32_t>(run);  // too long: asterisks
    return withoutBlanks(intToText(runCount, 5) + "*" + intToText(value, 7));
  };
  if (values.empty()) return line;
  std::int32_t current = values[0];
  std::size_t run = 1;
  for (std::size_t j = 1; j < values.size(); ++j) {
    if (values[j] == current) {
      ++run;
    } else {
      line += group(current, run) + ",";
      current = values[j];
      run = 1;
    }
  }
  // The loop writes a run only when a different value follows, so the last run has to be added
  // here.
  line += group(current, run);
  return line;
}

std::int32_t digitCount(std::int32_t value) {
  // The 8-byte type lets the lowest 4-byte integer have a magnitude, and lets power pass the
  // largest one without overflow. The minus sign counts as a place, so -120 gives 4.
  const long long magnitude = std::llabs(static_cast<long long>(value));
  std::int32_t count = value < 0 ? 2 : 1;
  for (long long power = 10; power <= magnitude; power *= 10) ++count;
  return count;
}

}  // namespace flib
