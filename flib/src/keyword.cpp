/*
 * Reads one-line "key value" records from a file and either appends them to a parameter dictionary
 * or copies them in fixed columns to an open unit. Both paths parse a record first, then check its
 * form, then test its key against the accepted list. They differ in reporting: readKeywordFile
 * returns its messages in the result, while copyKeywordLines raises failures and returns a
 * rejected key.
 */
#include "flib/keyword.h"

#include <algorithm>

#include "flib/items.h"
#include "flib/text.h"
#include "flib/text_file.h"
#include "flib/text_lines.h"
#include "flib/units.h"
#include "kvabi/message.h"

namespace flib {

namespace {

constexpr std::size_t kKeywordLineChars = 256;

std::string leftAdjusted(std::string_view text) {
  const std::size_t start = text.find_first_not_of(' ');
  return start == std::string_view::npos ? std::string() : std::string(text.substr(start));
}

}  // namespace

// Splits at the first blank outside quotes, so "NX 10 20" gives key "NX" and value "10 20". A
// result of nullopt means a comment or blank line, to be skipped and not treated as an error.
std::optional<KeywordLine> parseKeywordLine(std::string_view line, char commentChar) {
  const std::string_view record = line.substr(0, std::min(line.size(), kKeywordLineChars));
  // A comment character counts only in the first column.
  if (!record.empty() && record[0] == commentChar) return std::nullopt;
  const std::string text = tidy(record);
  if (isBlankText(text)) return std::nullopt;
  const std::vector<std::string> pieces = splitAt(text, ' ', 2);
  return KeywordLine{pieces[0], std::string(withoutTrailingBlanks(pieces[1]))};
}

namespace {

// A parameter line is read whole (its comment stays in the value): a lone CR or a
// 0x1A in it would end up in the value. Comment and blank lines are not judged.
std::string parameterLineRefusal(std::string_view record, long lineNumber, const std::string& fileName) {
  // Uses the same length limit as the parser, so characters that never reach the value cannot
  // cause a refusal.
  return lineFormRefusal(record.substr(0, std::min(record.size(), kKeywordLineChars)), lineNumber, fileName);
}

}  // namespace

bool isAcceptedKey(std::string_view key, std::span<const std::string> accepted) {
  // An empty list means no restriction.
  if (accepted.empty()) return true;
  return std::any_of(accepted.begin(), accepted.end(), [&](const std::string& a) { return sameText(key, a); });
}

KeywordReadResult readKeywordFile(kvabi::ParDictRecord& dict, const std::string& fileName, char commentChar,
                                  std::span<const std::string> accepted) {
  KeywordReadResult result;
  if (const std::string refusal = irregularFileMessage(fileName); !refusal.empty()) {
    result.message = "xPARAGET: " + refusal;
    return result;
  }
  if (!fileExists(fileName)) {
    result.message = "xPARAGET: File " + fileName + " does not exist!";
    return result;
  }
  // The front end writes FILES NUL-terminated: what follows the NUL is not part of it.
  const std::string files = kvabi::fromFixed(dict.FILES, sizeof dict.FILES);
  // The name is recorded before the file is opened, so FILES lists it even when reading fails
  // later. Successive files are joined with a plus sign.
  assignField(dict.FILES, isBlankText(files) ? fileName : files + "+" + fileName);

  try {
    UnitFile file(fileName, FileStatus::Old);
    // New entries go after those already present. Clamping keeps a bad incoming count from
    // indexing outside KEY and LINE.
    std::int32_t n = std::clamp<std::int32_t>(dict.NPAR, 0, kvabi::ParDictRecord::kMaxEntries);
    long lineNumber = 0;
    while (const std::optional<std::string> record = file.read()) {
      // Counts comment and blank lines too, so messages give the true position in the file.
      ++lineNumber;
      const std::optional<KeywordLine> line = parseKeywordLine(*record, commentChar);
      if (!line) continue;
      // Comes before the key test, so a malformed line stops the reading even if its key would not
      // be accepted.
      if (const std::string refusal = parameterLineRefusal(*record, lineNumber, fileName); !refusal.empty()) {
        result.message = "xPARAGET: " + refusal;
        break;
      }
      if (!isAcceptedKey(line->key, accepted)) {
        // Reading continues after a rejected key, so the last one rejected is the one reported.
        result.rejectedKey = line->key;
        continue;
      }
      if (n >= kvabi::ParDictRecord::kMaxEntries) {
        result.message = "xPARAGET: File " + fileName + ": more than 256 parameters, " +
                         std::string(trimmed(line->key)) + " not stored!";
        break;
      }
      ++n;
      assignField(dict.KEY[n - 1], leftAdjusted(line->key));
      assignField(dict.LINE[n - 1], leftAdjusted(line->value));
      // Updated after each stored pair, so a later failure leaves NPAR in step with the entries.
      dict.NPAR = n;
    }
    dict.NPAR = n;
  } catch (const kvabi::Failure& failure) {
    // A failure while reading becomes a message; entries stored before it stay in the dictionary.
    result.message = failure.what();
  }
  return result;
}

std::string copyKeywordLines(std::int32_t outUnit, const std::string& fileName, char commentChar,
                             std::span<const std::string> accepted) {
  if (const std::string refusal = irregularFileMessage(fileName); !refusal.empty())
    kvabi::fail("PARPREP0: " + refusal);
  if (!fileExists(fileName)) kvabi::fail("PARPREP0: File " + fileName + " does not exist!");
  // Checked before the input is opened, so a closed output unit fails before any line is read.
  if (!isUnitOpen(outUnit)) kvabi::fail("PARPREP0: Unit " + std::to_string(outUnit) + " is not open!");
  UnitFile file(fileName, FileStatus::Old);
  long lineNumber = 0;
  while (const std::optional<std::string> record = file.read()) {
    ++lineNumber;
    const std::optional<KeywordLine> line = parseKeywordLine(*record, commentChar);
    if (!line) continue;
    if (const std::string refusal = parameterLineRefusal(*record, lineNumber, fileName); !refusal.empty())
      kvabi::fail("PARPREP0: " + refusal);
    // Stops at the first rejected key, with the lines before it already written. An empty return
    // means every key was accepted.
    if (!isAcceptedKey(line->key, accepted)) return line->key;
    // Key and value each get a 256-character column with one blank between, so the value starts in
    // column 258.
    writeRecord(outUnit, padded(line->key, kKeywordLineChars) + " " + padded(line->value, kKeywordLineChars));
  }
  return {};
}

}  // namespace flib
