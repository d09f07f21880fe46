/*
 * Turns the text of one observation line into an ObservationReference and moves that into and out
 * of the fixed-width record. A reference is either inline, with the numbers in the text itself, or
 * a file with an optional factor and columns. Column tokens become item numbers in which the year
 * is item 1, and a column given by name makes the parser read the file's header. fillObsDefRecord
 * and referenceOfRecord are counterparts: the inline tag one writes as the file name is what the
 * other recognises.
 */
#include "birnel/observation_reference.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <vector>

#include "flib/colref.h"
#include "flib/decimal_comma.h"
#include "flib/items.h"
#include "flib/numtext_read.h"
#include "flib/site_value.h"
#include "blank_text.h"
#include "kvabi/fixed_text.h"
#include "kvabi/message.h"

namespace birnel {
namespace {

// Words separated by blanks or TABs.
std::vector<std::string> words(std::string_view text) {
  // Runs of blanks yield no empty words, which lets columnItem look at the first character of a
  // token without a test.
  std::vector<std::string> out;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && isSpace(text[i])) ++i;
    const std::size_t start = i;
    while (i < text.size() && !isSpace(text[i])) ++i;
    if (i > start) out.emplace_back(text.substr(start, i - start));
  }
  return out;
}

// The error_code overload makes a missing or unreachable path come back as false instead of an
// exception.
bool isRegularFile(const std::string& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}

// Item number (year = 1) of one column token: "\n" is value column n, "#n"
// item n, anything else a header name looked up in the file (0 while the file
// does not exist).
std::int32_t columnItem(const std::string& token, const std::string& fileName, std::string_view reference) {
  // Does not return: the use of *number below relies on the failure thrown here.
  const auto bad = [&](const std::string& why) {
    kvabi::fail("observation reference " + std::string(reference) + ": " + why);
  };
  if (token[0] == '\\' || token[0] == '#') {
    const auto number = flib::parseInteger(std::string_view(token).substr(1));
    if (!number || *number < 0) bad("\"\\\" or \"#\" must be followed by a column number");
    // "\1" and "#2" both mean item 2, because value columns are counted after the year.
    return token[0] == '\\' ? *number + 1 : *number;
  }
  // A file that is not there yet is reported by whoever reads the observations.
  if (!isRegularFile(fileName)) return 0;
  const std::string header = flib::readHeader(fileName, '!');
  const std::int32_t item = flib::itemNumber(header, token);
  // The absent file has been dealt with above, so 0 here means that the header lacks this name.
  if (item == 0) kvabi::fail(flib::columnNotFound(token, header, fileName));
  return item;
}

}  // namespace

bool isBlankReference(std::string_view text) { return trim(text).empty(); }

std::size_t filePartEnd(std::string_view reference) { return flib::referenceSeparator(reference); }

ObservationReference parseObservationReference(std::string_view text, const std::string& directory) {
  const std::string_view reference = trim(text);
  if (reference.empty()) kvabi::fail("empty observation reference");
  ObservationReference ref;

  // Inline numbers are settled first and return early, leaving the column items and the scale at
  // their defaults.
  const flib::SiteReference read = flib::readSiteReference(reference);
  if (read.isInline) {
    const std::vector<float>& numbers = read.inlineNumbers;
    if (numbers.size() < 2)
      kvabi::fail("observation reference " + std::string(reference) + ": a year and a value are needed");
    // "1987 24,8 1,5" would read 24 with the deviation 8.
    if (!read.inlineFault.empty()) kvabi::fail("observation reference " + std::string(reference) + ": " + read.inlineFault);
    ref.isInline = true;
    ref.inlineYear = numbers[0];
    ref.inlineValue = numbers[1];
    // "1987 24.8 1.5" gives year 1987, value 24.8 and deviation 1.5; without a third number the
    // deviation is 0.
    ref.inlineSd = numbers.size() > 2 ? numbers[2] : 0.0f;
    return ref;
  }
  if (read.filePart.empty()) kvabi::fail("observation reference " + std::string(reference) + ": no file name");

  // Tested on the part as written, before the site's directory is put in front of it.
  flib::refuseDrivePrefix(read.filePartAsWritten);
  const flib::SiteReference::ObservationFile file = read.observationFileIn(directory);
  ref.fileName = file.fileName;
  // A marker kind of 0 keeps the default kind of the reference.
  if (file.markerKind) ref.kind = file.markerKind;

  std::string_view columns = read.columnPart;
  // "0.5*\2 \3" splits at the first star into the factor 0.5 and the columns "\2 \3".
  if (const std::size_t star = columns.find('*'); star != std::string_view::npos) {
    const auto factor = flib::parseReal(trim(columns.substr(0, star)));
    if (!factor) kvabi::fail("observation reference " + std::string(reference) + ": cannot read the factor");
    ref.scale = *factor;
    columns = trim(columns.substr(star + 1));
  }
  const std::vector<std::string> tokens = words(columns);
  if (tokens.size() > 2)
    kvabi::fail("observation reference " + std::string(reference) + ": at most a value and a deviation column");
  // Raised to at least 2, since item 1 is the year: "#1", "\0" and the 0 for a file not yet there
  // all become 2. Without a token the default item stays.
  if (!tokens.empty()) ref.valueItem = std::max<std::int32_t>(2, columnItem(tokens[0], ref.fileName, reference));
  if (tokens.size() > 1) ref.sdItem = columnItem(tokens[1], ref.fileName, reference);
  // Item 1 is the year and cannot be a deviation, so anything below 2 becomes 0, meaning no
  // deviation column.
  if (ref.sdItem < 2) ref.sdItem = 0;
  return ref;
}

void fillObsDefRecord(const ObservationReference& ref, std::string_view referenceText, std::string_view variable,
                      kvabi::ObsDefRecord& record) {
  // A cut name would send the readers of the record to another file.
  if (ref.fileName.size() > sizeof record.fileName)
    kvabi::fail("observation file name longer than " + std::to_string(sizeof record.fileName) +
                " characters: " + ref.fileName);
  // Set after the length check, so a refused name does not mark the record as used.
  record.inUse = 1;
  kvabi::toFixed(record.fileName, sizeof record.fileName,
                 ref.isInline ? std::string_view(kvabi::kInlineObservationTag) : std::string_view(ref.fileName));
  kvabi::toFixed(record.reference, sizeof record.reference, trim(referenceText));
  record.kind = ref.kind;
  record.valueItem = ref.valueItem;
  record.sdItem = ref.sdItem;
  kvabi::toFixed(record.variable, sizeof record.variable, variable);
  record.scale = ref.scale;
  record.inlineYear = ref.inlineYear;
  record.inlineValue = ref.inlineValue;
  record.inlineSd = ref.inlineSd;
}

// The reference text and the variable name stay behind in the record; they have no place in the
// result.
ObservationReference referenceOfRecord(const kvabi::ObsDefRecord& record) {
  ObservationReference ref;
  const std::string fileName = kvabi::fromFixed(record.fileName, sizeof record.fileName);
  // Searching backwards from position 0 tests for the tag as a prefix only.
  ref.isInline = fileName.rfind(kvabi::kInlineObservationTag, 0) == 0;
  if (!ref.isInline) ref.fileName = fileName;
  ref.kind = record.kind;
  ref.valueItem = record.valueItem;
  ref.sdItem = record.sdItem < 2 ? 0 : record.sdItem;
  ref.scale = record.scale;
  ref.inlineYear = record.inlineYear;
  ref.inlineValue = record.inlineValue;
  ref.inlineSd = record.inlineSd;
  return ref;
}

}  // namespace birnel
