/*
 * Looks up keys in a unit where each key line is followed by its value line, and copies,
 * interprets or exports the values. A search rewinds the unit and stops just after the key line,
 * so the value must be read next, before anything else moves the unit. echoParameterFile stands
 * apart: it copies a named file to an output unit between two marker lines.
 */
#include "flib/keyreader.h"

#include <cctype>
#include <cstdlib>
#include <limits>

#include "flib/items.h"
#include "flib/numtext_read.h"
#include "flib/text.h"
#include "flib/units.h"
#include "kvabi/message.h"

namespace flib {
namespace {

// Key lines are cut to this length before comparison, so text after the eighth character is
// ignored.
constexpr std::size_t kKeyChars = 8;
constexpr std::size_t kEchoLineChars = 512;
constexpr std::size_t kCopyLineChars = 256;
constexpr std::size_t kFileLineChars = 128;

std::string cut(std::string text, std::size_t length) {
  if (text.size() > length) text.resize(length);
  return text;
}

// The value line after a found key; a key line without one is a failure.
std::string valueLine(std::string_view keyName, std::size_t length) {
  auto line = readRecord(kTwoLineKeywordUnit);
  if (!line) kvabi::fail("Key " + std::string(trimmedRight(keyName)) + " has no value line on unit 1");
  return cut(std::move(*line), length);
}

}  // namespace

void echoParameterFile(std::string_view program, std::int32_t unit, std::string_view prefix,
                       const std::string& fileName) {
  // Unit 0 turns the echo off, and a missing file is passed over without a failure.
  if (unit == 0 || !fileExists(fileName)) return;
  // The smallest integer has no 4-byte magnitude, and so no unit to write to.
  if (unit == std::numeric_limits<std::int32_t>::min()) kvabi::fail("Unit " + std::to_string(unit) + " is not open");
  // The sign is dropped: -7 and 7 both write to unit 7.
  const std::int32_t outUnit = std::abs(unit);
  const std::string head(prefix);
  writeRecord(outUnit, head + "-- Begin: Parameters used by " + std::string(program) + " --");
  {
    UnitFile in(fileName, FileStatus::Old);
    while (auto line = in.read()) writeRecord(outUnit, head + std::string(trimmed(cut(std::move(*line), kEchoLineChars))));
  }
  writeRecord(outUnit, head + "-- End: Parameters used by " + std::string(program) + " --");
}

bool findTwoLineKey(std::string_view keyName) {
  // Starting at the top makes the result independent of earlier reads; the first matching key
  // wins.
  rewindUnit(kTwoLineKeywordUnit);
  for (;;) {
    const auto keyLine = readRecord(kTwoLineKeywordUnit);
    if (!keyLine) return false;
    if (sameText(keyName, cut(*keyLine, kKeyChars))) return true;
    // The value line is skipped unread, so a value that looks like a key never counts as one.
    if (!readRecord(kTwoLineKeywordUnit)) return false;
  }
}

void copyTwoLineKey(std::int32_t outUnit, std::string_view keyName) {
  if (!findTwoLineKey(keyName)) return;
  // The value is read before anything is written, so a key without a value fails with no
  // half-copied pair in the output.
  const std::string value = valueLine(keyName, kCopyLineChars);
  writeRecord(outUnit, withoutTrailingBlanks(keyName));
  writeRecord(outUnit, withoutTrailingBlanks(value));
}

bool readYesNo(std::string_view keyName, std::string_view defaultText) {
  auto startsWithYes = [](std::string_view text) {
    return !text.empty() && std::tolower(static_cast<unsigned char>(text[0])) == 'y';
  };
  if (findTwoLineKey(keyName)) {
    const auto items = freeFormatItems(valueLine(keyName, kCopyLineChars));
    // An absent or empty first item does not count as an answer and falls through to the default.
    if (!items.empty() && items[0] && !items[0]->empty()) {
      std::string_view item = *items[0];
      if ((item[0] == '\'' || item[0] == '"') && item.size() > 1) item.remove_prefix(1);  // a quoted answer
      return startsWithYes(item);
    }
  }
  return startsWithYes(defaultText);
}

std::int32_t writeKeyValuesAsFile(std::string_view keyName, const std::string& fileName, std::int32_t pieces) {
  // Zero or negative pieces are treated as 1, which writes the value as one line.
  const std::int32_t n = pieces < 1 ? 1 : pieces;
  std::int32_t count = 0;
  // Opened only at the first match, so an existing file is not replaced when the key does not
  // occur.
  std::optional<UnitFile> out;
  rewindUnit(kTwoLineKeywordUnit);
  while (const auto keyLine = readRecord(kTwoLineKeywordUnit)) {
    if (!sameText(keyName, cut(*keyLine, kKeyChars))) {
      if (!readRecord(kTwoLineKeywordUnit)) break;
      continue;
    }
    const std::string value = valueLine(keyName, kFileLineChars);
    if (!out) out.emplace(fileName, FileStatus::Replace);
    // splitAt returns n pieces, so each match writes n lines: "a;b" with n = 3 gives "a", "b" and
    // an empty line.
    for (const std::string& piece : splitAt(value, ';', n)) out->write(withoutTrailingBlanks(piece));
    // Counts matching keys, not lines written.
    ++count;
  }
  return count;
}

}  // namespace flib
