/*
 * Turns an observation reference, either one inline year and value or a text file of number rows,
 * into scaled observations with whole years. readReferencedObservations parses the reference and
 * passes it to readObservations, which checks the file, walks its lines and judges a row before
 * converting it. Faults found while reading go into the set's message, with a leading x, beside
 * the observations accepted so far; faults that concern the file as a whole clear those
 * observations.
 */
#include "morvix/observations.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <filesystem>
#include <fstream>
#include <optional>

#include "flib/decimal_comma.h"
#include "flib/numtext_read.h"
#include "flib/text.h"
#include "flib/text_file.h"
#include "flib/text_lines.h"

namespace morvix {
namespace {

bool isBlankLine(const std::string& line) {
  for (char c : line)
    if (c != ' ' && c != '\t' && c != '\r' && c != '\0') return false;
  return true;
}

// Drops one trailing carriage return and turns TABs and NULs into blanks, for item splitting and
// for quoting a row in a message.
std::string tidied(std::string line) {
  if (!line.empty() && line.back() == '\r') line.pop_back();
  for (char& c : line)
    if (c == '\t' || c == '\0') c = ' ';
  return line;
}

std::string formatReal(float x) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", static_cast<double>(x));
  return text;
}

// The year rounded to a whole one (halves away from zero), when a 4-byte integer holds it.
std::optional<std::int32_t> yearOf(float year) {
  // Rounded and compared as double because the largest 4-byte integer has no exact float. 1988.5
  // becomes 1989, and a NaN fails both comparisons and gives no year.
  const double rounded = std::round(static_cast<double>(year));
  if (!(rounded >= std::numeric_limits<std::int32_t>::min() && rounded <= std::numeric_limits<std::int32_t>::max()))
    return std::nullopt;
  return static_cast<std::int32_t>(rounded);
}

}  // namespace

ObservationSet readObservations(const birnel::ObservationReference& ref, std::size_t capacity) {
  ObservationSet set;
  // An inline observation needs no file. A year out of range gives a message, while a missing
  // value or a capacity of 0 gives an empty set without one.
  if (ref.isInline) {
    const auto wholeYear = yearOf(ref.inlineYear);
    if (!wholeYear) {
      set.message = "xObservation year " + formatReal(ref.inlineYear) + " is out of range";
    } else if (capacity > 0 && ref.inlineValue > kMissingObservation) {
      set.observations.push_back({*wholeYear, ref.inlineValue * ref.scale, ref.inlineSd * ref.scale});
    }
    return set;
  }
  if (const std::string refusal = flib::irregularFileMessage(ref.fileName); !refusal.empty()) {
    set.message = "x" + refusal;
    return set;
  }
  std::error_code ec;
  std::ifstream in(ref.fileName, std::ios::binary);
  // Opening a directory as a stream can succeed on Linux, so that case is asked for separately.
  if (!in || std::filesystem::is_directory(ref.fileName, ec)) {
    set.message = "xFile  " + ref.fileName + "  does not exist!";
    return set;
  }
  // Lines written in UTF-16 would read as made-up observations.
  flib::TextLines lines(in, ref.fileName);
  if (const std::string refusal = lines.fileRefusal(); !refusal.empty()) {
    set.message = "x" + refusal;
    return set;
  }
  if (ref.scale < 0.0f) {
    // A negative factor would turn every standard deviation negative.
    set.message = "xFile  " + ref.fileName + ": the scale factor " + formatReal(ref.scale) + " is negative";
    return set;
  }
  // The highest column a row must supply: value in 2 and deviation in 4 need four items, so a row
  // of three is refused.
  const std::int32_t needed = std::max(ref.valueItem, ref.sdItem);
  const auto refusedRow = [&](long lineNumber, std::string_view values, const flib::RowFault& fault) {
    return "xFile  " + ref.fileName + ": " +
           flib::refusedRow(static_cast<int>(lineNumber), flib::trimmed(tidied(std::string(values))), fault);
  };
  std::string raw;
  flib::NumberRowCheck numberRows;
  while (lines.next(raw)) {
    const long lineNumber = lines.lineNumber();
    // Must see comment and blank lines too, hence before the skips: finish later judges the rows
    // by what was read here.
    numberRows.read(raw);
    if (!raw.empty() && raw.front() == '!') continue;
    if (isBlankLine(raw)) continue;
    // Only the values before a comment are read, and judged; TABs as written show empty cells.
    const std::string_view values = flib::valuesOfRow(raw);
    if (const std::string refusal = lines.lineRefusal(values); !refusal.empty()) {
      set.message = "x" + refusal;
      return set;
    }
    // "1988<TAB>4,02<TAB>0,15" would read the value 4 and the deviation 2.
    if (const flib::RowFault fault = numberRows.judge(values, lineNumber)) {
      set.message = refusedRow(lineNumber, values, fault);
      return set;
    }
    const std::string line = tidied(std::string(values));
    // Only the items up to the last column read are looked at, however many a repeat gives.
    const auto items = flib::freeFormatItems(line, static_cast<std::size_t>(std::max(needed, 1)));
    const auto where = [&] { return "xFile  " + ref.fileName + ", line " + std::to_string(lineNumber) + ": "; };
    if (static_cast<std::int32_t>(items.size()) < needed) {
      set.message = "xFile  " + ref.fileName + ": Not enough columns on line " + std::to_string(lineNumber);
      return set;
    }
    std::optional<float> numbers[3];
    // Year, value and deviation, counted from 1. A deviation column below 2 means there is none,
    // as column 1 holds the year.
    const std::int32_t columns[3] = {1, ref.valueItem, ref.sdItem >= 2 ? ref.sdItem : 0};
    for (int k = 0; k < 3; ++k) {
      if (k == 2 && columns[k] == 0) {
        numbers[k] = 0.0f;  // no standard deviation
        continue;
      }
      // Only the value's column can be below 1 at this point.
      if (columns[k] < 1) {
        set.message = "xFile  " + ref.fileName + ": no column of observed values";
        return set;
      }
      const auto& item = items[static_cast<std::size_t>(columns[k] - 1)];
      numbers[k] = item ? flib::parseReal(*item) : std::nullopt;
      if (!numbers[k]) {
        set.message = where() + "\"" + item.value_or("") + "\" is not a number";
        return set;
      }
    }
    const float year = *numbers[0], value = *numbers[1], sd = *numbers[2];
    // Missing values are dropped before the year and the capacity are checked, so such rows take
    // no room and their year may be out of range.
    if (value <= kMissingObservation) continue;
    const auto wholeYear = yearOf(year);
    if (!wholeYear) {
      set.message = where() + "the year \"" + *items[0] + "\" is out of range";
      return set;
    }
    // Checked when a further observation arrives, so a file with exactly the allowed number is
    // accepted.
    if (set.observations.size() == capacity) {
      set.message = "xFile  " + ref.fileName + ": more than " + std::to_string(capacity) + " observations";
      return set;
    }
    // The deviation takes the same factor as the value, which is why a negative factor was refused
    // above.
    set.observations.push_back({*wholeYear, value * ref.scale, sd * ref.scale});
  }
  // Asked again after the last line, as some faults show only while the file is being read;
  // nothing read from it is then kept.
  if (const std::string refusal = lines.fileRefusal(); !refusal.empty()) {
    set.observations.clear();
    set.message = "x" + refusal;
    return set;
  }
  // A row with an empty cell that the file's other rows fill: its values would shift.
  if (const auto shifted = numberRows.finish()) {
    set.observations.clear();
    set.message = refusedRow(shifted->lineNumber, shifted->row, shifted->fault);
  }
  return set;
}

std::optional<ReferencedObservations> readReferencedObservations(std::string_view reference,
                                                                 std::string_view directory, std::size_t capacity) {
  // No result at all marks a blank reference, as distinct from a reference that yields an empty
  // set.
  if (birnel::isBlankReference(reference)) return std::nullopt;
  const birnel::ObservationReference ref = birnel::parseObservationReference(reference, std::string(directory));
  return ReferencedObservations{ref.kind, ref.valueItem, ref.sdItem, readObservations(ref, capacity)};
}

}  // namespace morvix
