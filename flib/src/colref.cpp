#include "flib/colref.h"

#include "column_file.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <limits>
#include <optional>
#include <vector>

#include "flib/decimal_comma.h"
#include "flib/items.h"
#include "flib/numtext.h"
#include "flib/numtext_read.h"
#include "flib/site_value.h"
#include "flib/text.h"
#include "flib/text_file.h"
#include "flib/text_lines.h"
#include "flib/units.h"
#include "kvabi/message.h"

namespace flib {

namespace {

constexpr char kColumnFileComment = column_file::kComment;
constexpr std::size_t kHeaderChars = column_file::kHeaderChars;
constexpr std::size_t kRowChars = 256;
constexpr std::int32_t kLargestYear = 99999;
constexpr std::size_t kNameChars = 32;

constexpr std::string_view kHeaderSeparators = column_file::kHeaderSeparators;

bool onlyNumberCharacters(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) {
    return isBlankLike(c) || c == '+' || c == '-' || c == '.' || (c >= '0' && c <= '9');
  });
}

}  // namespace

bool isCommaSeparatedNumbers(std::string_view text) {
  const bool numberCharacters = std::all_of(text.begin(), text.end(), [](char c) {
    return isBlankLike(c) || c == ',' || c == '+' || c == '-' || c == '.' || (c >= '0' && c <= '9');
  });
  return numberCharacters && text.find(',') != std::string_view::npos &&
         text.find_first_of("0123456789") != std::string_view::npos;
}

namespace {

bool isCommentRecord(std::string_view record, char commentChar) { return !record.empty() && record[0] == commentChar; }

// The header of a column file: the last leading comment line without its first
// character, else the first line; nothing when the file holds only comment lines.
// The first line after the comments is read either way (as the header or as the
// first row): a lone CR or 0x1A in what is read of it is refused here, before a
// column is looked for in a header that it may have hidden.
std::optional<std::string> leadingHeader(const std::string& fileName, char commentChar) {
  UnitFile file(fileName, FileStatus::Old);
  std::optional<std::string> lastComment;
  long lineNumber = 0;
  while (std::optional<std::string> record = file.read()) {
    ++lineNumber;
    if (isCommentRecord(*record, commentChar)) {
      lastComment = record->substr(1);
      continue;
    }
    if (const std::string refusal = lineFormRefusal(valuesOfRow(*record), lineNumber, fileName); !refusal.empty())
      kvabi::fail(refusal);
    return lastComment ? lastComment : record;
  }
  return std::nullopt;
}

// "\n" / "#n": the column number text must hold digits and blanks only.
std::int32_t columnNumberFrom(std::string_view digits, bool afterBackslash) {
  const std::string text = tidy(digits);
  if (isBlankText(text)) return 0;
  if (!std::all_of(text.begin(), text.end(), [](char c) { return c == ' ' || (c >= '0' && c <= '9'); })) return 0;
  const auto items = freeFormatItems(text);
  const std::optional<std::int32_t> number = items.empty() || !items[0] ? std::nullopt : parseInteger(*items[0]);
  // "\n" counts from the item after the year; the largest integer has no such item.
  if (!number || (afterBackslash && *number == std::numeric_limits<std::int32_t>::max())) return 0;
  return afterBackslash ? *number + 1 : *number;
}

float firstRealOf(std::string_view text, std::string_view columnPart, std::string_view what) {
  float value = 0.0f;
  if (!readReals(tidy(text), std::span<float>(&value, 1))) {
    kvabi::fail(std::string(trimmed(columnPart)) + ": Cannot read the " + std::string(what));
  }
  return value;
}

struct DataRow {
  std::int32_t year = 0;
  float value = 0.0f;
  bool hasValue = false;  // false for a null item
};

[[noreturn]] void failForFile(const std::string& fileName, const std::string& text) {
  kvabi::fail("VARIN01: File " + fileName + ": " + text);
}

struct ItemRow {
  std::int32_t lineNumber;
  FreeFormatItems items;  // of the values, before any comment
};

// A row missing a value would shift its later values into the columns before them:
// refused for every column, whichever one is read. The rows that differ from the
// others hold the fault: one row wider than all the rest names itself (a stray
// item), else the first row narrower than the widest.
void refuseRowsOfUnequalLength(const std::vector<ItemRow>& itemRows, const std::string& fileName) {
  std::size_t widest = 0;
  for (const ItemRow& row : itemRows) widest = std::max(widest, row.items.size());
  const auto isDataRow = [](const ItemRow& row) {
    return !row.items.empty() && row.items[0] && parseReal(*row.items[0]);
  };
  std::size_t widestRows = 0, narrowerRows = 0, nextWidest = 0;
  for (const ItemRow& row : itemRows) {
    if (!isDataRow(row)) continue;
    if (row.items.size() == widest) {
      ++widestRows;
    } else {
      ++narrowerRows;
      nextWidest = std::max(nextWidest, row.items.size());
    }
  }
  if (narrowerRows == 0) return;
  const bool allNarrowerAlike = std::all_of(itemRows.begin(), itemRows.end(), [&](const ItemRow& row) {
    return !isDataRow(row) || row.items.size() == widest || row.items.size() == nextWidest;
  });
  // The file last: a caller's 128-byte message may cut a long name, not the count.
  if (widestRows == 1 && narrowerRows >= 2 && allNarrowerAlike) {
    for (const ItemRow& row : itemRows) {
      if (!isDataRow(row) || row.items.size() != widest) continue;
      kvabi::fail("VARIN01: " + std::to_string(widest - 1) + " values where the other rows hold " +
                  std::to_string(nextWidest - 1) + ", in line " + std::to_string(row.lineNumber) + " of " + fileName);
    }
  }
  for (const ItemRow& row : itemRows) {
    if (isDataRow(row) && row.items.size() < widest)
      kvabi::fail("VARIN01: " + std::to_string(row.items.size() - 1) + " of " + std::to_string(widest - 1) +
                  " values in line " + std::to_string(row.lineNumber) + " of " + fileName);
  }
}

// The data rows of a column file (comment and blank lines skipped): the values of
// each, before a comment, as items. Only what is read is judged: a comment line,
// or the text after a row's "!", may hold anything.
std::vector<ItemRow> readItemRows(const std::string& fileName) {
  UnitFile file(fileName, FileStatus::Old);
  if (skipComments(file.unit(), kColumnFileComment) < 0) {
    std::cout << "Impossible!" << std::endl;
  }
  rewindUnit(file.unit());
  std::vector<ItemRow> itemRows;
  std::int32_t lineNumber = 0;
  NumberRowCheck numberRows(kColumnFileComment);
  while (const std::optional<std::string> record = file.read()) {
    ++lineNumber;
    numberRows.read(*record);
    if (isCommentRecord(*record, kColumnFileComment)) continue;
    const std::string_view values = valuesOfRow(std::string_view(*record).substr(0, kRowChars));
    const std::string line = tidy(values);
    if (isBlankText(line)) continue;
    if (const std::string refusal = lineFormRefusal(values, lineNumber, fileName); !refusal.empty())
      kvabi::fail("VARIN01: " + refusal);
    // A decimal comma would split a value in two: refused whichever column is read.
    if (const RowFault fault = numberRows.judge(values, lineNumber))
      failForFile(fileName, refusedRow(lineNumber, trimmed(line), fault));
    itemRows.push_back({lineNumber, freeFormatItems(line)});
  }
  // An empty cell that only the file's other rows show to be one.
  if (const auto refused = numberRows.finish())
    failForFile(fileName,
                refusedRow(static_cast<int>(refused->lineNumber), trimmed(tidy(refused->row)), refused->fault));
  refuseRowsOfUnequalLength(itemRows, fileName);
  return itemRows;
}

// Each data row of a column file with its year and the value of `column` (1 and 2
// both read the first value).
std::vector<DataRow> readDataRows(const std::string& fileName, std::int32_t column) {
  const std::size_t valueItem = static_cast<std::size_t>(std::max(column, 2)) - 1;
  const std::vector<ItemRow> itemRows = readItemRows(fileName);

  std::vector<DataRow> rows;
  for (const ItemRow& itemRow : itemRows) {
    const std::int32_t lineNumber = itemRow.lineNumber;
    const auto& items = itemRow.items;
    // Names the item that is no number, where there is one.
    const auto unreadable = [&](const std::optional<std::string>& item) {
      failForFile(fileName, "Cannot read data in line " + std::to_string(lineNumber) +
                                (item ? ": \"" + *item + "\"" : std::string()));
    };
    const std::optional<float> year = items.empty() || !items[0] ? std::nullopt : parseReal(*items[0]);
    if (!year) unreadable(items.empty() ? std::nullopt : items[0]);
    if (items.size() <= valueItem) unreadable(std::nullopt);
    const float roundedYear = std::round(*year);  // halves away from zero
    if (std::fabs(roundedYear) > static_cast<float>(kLargestYear)) {
      failForFile(fileName, "Year out of range in line " + std::to_string(lineNumber));
    }
    DataRow row;
    row.year = static_cast<std::int32_t>(roundedYear);
    if (items[valueItem]) {
      const std::optional<float> value = parseReal(*items[valueItem]);
      if (!value) unreadable(items[valueItem]);
      row.value = *value;
      row.hasValue = true;
    }
    rows.push_back(row);
  }
  return rows;
}

}  // namespace

bool isPlainNumber(std::string_view text) {
  const std::string t = tidy(text);
  // "0,30" is a decimal comma, not the two numbers 0 and 30.
  if (t.find_first_of("/*,") != std::string::npos) return false;
  const auto items = freeFormatItems(t);
  if (items.empty()) return false;
  const auto& runs = items.runs();
  return std::all_of(runs.begin(), runs.end(), [](const auto& run) { return run.item && parseReal(*run.item); });
}

ColumnSelector parseColumn(std::string_view columnPart) {
  ColumnSelector selector;
  if (isBlankText(columnPart)) return selector;
  const std::size_t star = columnPart.find('*');
  std::size_t columnStart = 0;
  if (star != std::string_view::npos) {
    selector.factor = firstRealOf(columnPart.substr(0, star), columnPart, "factor");
    columnStart = star + 1;
  }
  std::size_t columnEnd = columnPart.size();
  const std::size_t plus = columnPart.find('+');
  if (plus != std::string_view::npos) {
    selector.term = firstRealOf(columnPart.substr(plus + 1), columnPart, "term");
    if (plus >= columnStart) columnEnd = plus;
  }
  const std::string_view column = trimmed(columnPart.substr(columnStart, columnEnd - columnStart));
  if (column.empty()) return selector;
  if (column[0] == '\\' || column[0] == '#') {
    selector.column = columnNumberFrom(column.substr(1), column[0] == '\\');
    return selector;
  }
  selector.byName = true;
  selector.column = 0;
  selector.name = std::string(column.substr(0, kNameChars));
  return selector;
}

ResolvedColumn resolveColumn(const std::string& fileName, std::string_view columnPart) {
  if (const std::string refusal = irregularFileMessage(fileName); !refusal.empty()) kvabi::fail(refusal);
  if (!fileExists(fileName)) kvabi::fail("File  " + fileName + "  does not exist!");
  const ColumnSelector selector = parseColumn(columnPart);
  if (!selector.byName && selector.column <= 0) {
    kvabi::fail(std::string(trimmed(columnPart)) + ": \"\\\" or \"#\" must be followed by column NUMBER!");
  }
  ResolvedColumn resolved{selector.column, selector.factor, selector.term};
  if (selector.byName) {
    const std::optional<std::string> header = leadingHeader(fileName, kColumnFileComment);
    if (!header) kvabi::fail("File  " + fileName + "  holds no data!");
    resolved.column = itemNumber(std::string_view(*header).substr(0, kHeaderChars), selector.name, kHeaderSeparators);
    if (resolved.column == 0) kvabi::fail(columnNotFound(trimmed(selector.name), *header, fileName));
  }
  return resolved;
}

bool fillGaps(std::span<float> range, float missingBound) {
  const auto counts = [missingBound](float v) { return v > missingBound; };
  std::optional<std::size_t> previous;
  for (std::size_t k = 0; k < range.size(); ++k) {
    if (!counts(range[k])) continue;
    if (!previous) {
      std::fill(range.begin(), range.begin() + static_cast<std::ptrdiff_t>(k), range[k]);
    } else {
      const std::size_t j = *previous;
      const float slope = (range[k] - range[j]) / static_cast<float>(k - j);
      for (std::size_t e = j + 1; e < k; ++e) range[e] = range[j] + slope * static_cast<float>(e - j);
    }
    previous = k;
  }
  if (!previous) return false;
  std::fill(range.begin() + static_cast<std::ptrdiff_t>(*previous) + 1, range.end(), range[*previous]);
  return true;
}

void readYearSeries(std::string_view reference, std::int32_t iyrb, std::int32_t iyre, std::int32_t n,
                    float missingBound, std::span<float> stretch, std::string_view directory) {
  if (n < 1) kvabi::fail("VARIN01: Number of values per year below 1!");
  if (iyre < iyrb) kvabi::fail("VARIN01: Last year before first year!");
  const std::size_t slots = static_cast<std::size_t>(n) * static_cast<std::size_t>(iyre - iyrb + 1);
  if (stretch.size() < slots) kvabi::fail("VARIN01: Vector too short for the simulated years!");

  const std::string text = tidy(reference);
  if (isPlainNumber(text)) {
    float value = 0.0f;
    readReals(text, std::span<float>(&value, 1));
    std::fill(stretch.begin(), stretch.begin() + static_cast<std::ptrdiff_t>(slots), value);
    return;
  }
  if (onlyNumberCharacters(text)) {
    kvabi::fail("VARIN01: Cannot read a number from \"" + std::string(trimmed(text)) + "\"");
  }
  if (isCommaSeparatedNumbers(text)) {
    kvabi::fail("VARIN01: \"" + std::string(trimmed(text)) + "\" is not a number: a comma separates values");
  }
  const SiteReference ref = readFileReference(text);
  if (onlyChar(ref.filePart, '=')) {
    stretch[0] = kFirstYearMarker;
    return;
  }
  refuseDrivePrefix(ref.filePartAsWritten);
  const std::string fileName = ref.fileIn(directory);
  const ResolvedColumn column = resolveColumn(fileName, ref.columnPart);
  const std::vector<DataRow> rows = readDataRows(fileName, column.column);
  // An empty file, or one of comment and blank lines only, says so: its column is not the fault.
  if (rows.empty()) failForFile(fileName, "No data in column" + intToText(column.column, 4) + " (no data in file)");

  // First pass: groups of n rows must share their year; the range of data years.
  std::int32_t firstDataYear = kLargestYear;
  std::int32_t lastDataYear = -kLargestYear;
  std::int32_t groupYear = 0;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const std::size_t inGroup = r % static_cast<std::size_t>(n);
    if (n >= 2 && inGroup == 0) groupYear = rows[r].year;
    if (n >= 2 && inGroup == static_cast<std::size_t>(n - 1) && rows[r].year != groupYear) {
      failForFile(fileName, "Wrong number of data in year" + intToText(groupYear, 5) + " (?)");
    }
    if (rows[r].hasValue && rows[r].value > missingBound) {
      firstDataYear = std::min(firstDataYear, rows[r].year);
      lastDataYear = std::max(lastDataYear, rows[r].year);
    }
  }
  if (firstDataYear > lastDataYear) {
    // Two commas side by side in every row leave the column empty: the message says
    // so where it has room, the column's name where the reference gave one.
    const bool emptyInEveryRow =
        std::none_of(rows.begin(), rows.end(), [](const DataRow& row) { return row.hasValue; });
    const ColumnSelector selector = parseColumn(ref.columnPart);
    const std::string cell = "cell " + std::to_string(column.column) +
                             (selector.byName ? " (" + quotedForMessage(selector.name, 24) + ")" : std::string());
    failForFile(fileName, "No data in column" + intToText(column.column, 4) +
                              (emptyInEveryRow ? ": " + cell + " is empty in every row" : std::string()));
  }
  if (lastDataYear < iyrb || firstDataYear > iyre) failForFile(fileName, "Data and simulation period do not overlap!");

  // Second pass: a table per value number over data and simulated years, cells
  // starting at or below the missing bound, scaled values stored.
  const std::int32_t tableFirst = std::min(firstDataYear, iyrb);
  const std::int32_t tableLast = std::max(lastDataYear, iyre);
  const std::size_t years = static_cast<std::size_t>(tableLast - tableFirst + 1);
  const float emptyCell = std::min(2.0f * missingBound, missingBound);
  std::vector<std::vector<float>> table(static_cast<std::size_t>(n), std::vector<float>(years, emptyCell));
  for (std::size_t r = 0; r < rows.size(); ++r) {
    if (!rows[r].hasValue || !(rows[r].value > missingBound)) continue;
    const std::size_t k = r % static_cast<std::size_t>(n);  // value number - 1
    float value = rows[r].value;
    if (column.factor != 1.0f) value *= column.factor;
    if (column.term != 0.0f) value += column.term;
    table[k][static_cast<std::size_t>(rows[r].year - tableFirst)] = value;
  }
  for (std::size_t k = 0; k < table.size(); ++k) {
    if (!fillGaps(table[k], missingBound)) kvabi::fail("VARIN01: Error in vecintp!");
    for (std::int32_t y = iyrb; y <= iyre; ++y) {
      stretch[static_cast<std::size_t>(n) * static_cast<std::size_t>(y - iyrb) + k] =
          table[k][static_cast<std::size_t>(y - tableFirst)];
    }
  }
}

std::string_view drivePrefix(std::string_view fileName) {
  const std::string_view name = trimmed(fileName);
  const bool letter = !name.empty() && ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z'));
  return letter && name.size() >= 2 && name[1] == ':' ? name.substr(0, 2) : std::string_view();
}

std::string driveRefusal(std::string_view fileName) {
  const std::string_view drive = drivePrefix(fileName);
  if (drive.empty()) return {};
  return "File  " + std::string(trimmed(fileName)) + "  names the drive " + std::string(drive) +
         ", which this system does not have: give the path without it";
}

void refuseDrivePrefix(std::string_view fileName) {
  if (const std::string refusal = driveRefusal(fileName); !refusal.empty()) kvabi::fail(refusal);
}

std::string withDirectory(std::string_view directory, std::string_view fileName) {
  const std::string_view name = trimmed(fileName);
  if (name.empty()) return {};
  // Only the file part names folders; a column part keeps its "\".
  const SiteReference ref = readFileReference(name);
  if (!ref.drive().empty()) return std::string(name);  // refused where it is read
  const std::string completed =
      ref.filePart + std::string(ref.filePartEnd == std::string_view::npos ? "" : name.substr(ref.filePartEnd));
  if (ref.isAbsolute()) return completed;
  // A directory field may end in NULs; a TAB inside a folder's name is part of it.
  std::string dir(trimmedRight(directory.substr(0, directory.find('\0'))));
  if (dir.empty()) return completed;
  if (dir.back() != '/') dir += '/';
  return dir + completed;
}

std::string readHeader(const std::string& fileName, char commentChar) {
  if (const std::string refusal = irregularFileMessage(fileName); !refusal.empty())
    kvabi::fail("GETHEAD: " + refusal);
  if (!fileExists(fileName)) kvabi::fail("GETHEAD: File " + fileName + " does not exist!");
  const std::optional<std::string> header = leadingHeader(fileName, commentChar);
  if (!header) kvabi::fail("GETHEAD: No data in file!");
  return *header;
}

void splitColumnReference(std::string_view text, kvabi::ColumnRefRecord& record) {
  record.found = isBlankText(text) ? 0 : 1;
  if (!record.found) return;
  std::string rest(trimmedRight(tidy(text)));
  record.kind = 's';
  // The kind is the single character after the last "/"; a longer tail is a
  // directory path of the file name.
  const std::size_t slash = rest.rfind('/');
  if (slash != std::string::npos && slash + 2 == rest.size()) {
    record.kind = rest[slash + 1];
    rest.erase(slash);
  }
  record.column = 1;
  const std::size_t hash = rest.rfind('#');
  if (hash != std::string::npos) {
    const std::string columns = rest.substr(hash + 1);
    if (!columns.empty() && columns[0] == '?') {
      record.column = 0;
    } else {
      std::int32_t values[2] = {0, 0};
      const bool two = countItems(columns) >= 2;
      if (readIntegers(columns, std::span<std::int32_t>(values, two ? 2 : 1))) {
        record.column = values[0];
        if (two) record.column2 = values[1];
      } else {
        record.column = 0;  // unreadable column text
      }
    }
    rest.erase(hash);
  }
  record.factor = 1.0f;
  const std::size_t star = rest.find('*');
  if (star != std::string::npos) {
    if (star > 0 && rest[star - 1] == '?') {
      record.factor = 0.0f;
    } else {
      float factor = 1.0f;
      if (readReals(rest.substr(0, star), std::span<float>(&factor, 1))) record.factor = factor;
    }
    rest.erase(0, star + 1);
  }
  assignField(record.fileName, trimmed(rest));
}

}  // namespace flib
