#include "flib/decimal_comma.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "column_file.h"
#include "flib/items.h"
#include "flib/text.h"
#include "flib/text_file.h"

namespace flib {

namespace {

constexpr std::size_t npos = std::string_view::npos;

// A refusal with its line number and row should leave room in a 128-byte message
// for the file's name and a caller's words ("percol: VARIN01: File /…/deposition.txt: ").
constexpr std::size_t kRoomForRefusal = 80;
constexpr std::size_t kRoomForLineNumber = 12;  // "line 12345: "
constexpr std::size_t kLeastRowChars = 16;
constexpr std::size_t kItemChars = 24;

// The phrases the refusals use; numberSyntaxNotes knows a refusal by them.
constexpr std::string_view kDecimalComma = "\" is a number with a decimal comma";
constexpr std::string_view kCommaOrTwoValues = "\" is a number with a decimal comma, or two values";
constexpr std::string_view kThousands = "\" is a number with a thousands separator";
constexpr std::string_view kNoSemicolon = "\";\" separates no values here";
constexpr std::string_view kMoreItems = " items where the header names ";
constexpr std::string_view kNotANumber = "\" is not a number";
constexpr std::string_view kEmptyCell = " is empty, and a value follows it";
// The items an inline observation names: year, value, deviation.
constexpr std::size_t kInlineObservationItems = 3;

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isItemBlank(char c) { return c == ' ' || c == '\t' || c == '\0' || c == '\r' || c == '\n'; }

// The items of a row separated by blanks and TABs outside double quotes, each
// without one trailing comma.
std::vector<std::string_view> blankItems(std::string_view row) {
  std::vector<std::string_view> items;
  std::size_t i = 0;
  while (i < row.size()) {
    while (i < row.size() && isItemBlank(row[i])) ++i;
    const std::size_t start = i;
    bool quoted = false;
    while (i < row.size() && (quoted || !isItemBlank(row[i]))) {
      if (row[i] == '"') quoted = !quoted;
      ++i;
    }
    if (i == start) break;
    std::string_view item = row.substr(start, i - start);
    if (item.size() > 1 && item.back() == ',') item.remove_suffix(1);
    items.push_back(item);
  }
  return items;
}

// Walks a pattern over an item: each step eats what it matches.
class Scan {
 public:
  explicit Scan(std::string_view text) : text_(text) {}
  bool done() const { return at_ == text_.size(); }
  bool sign() {
    if (!done() && (text_[at_] == '+' || text_[at_] == '-')) ++at_;
    return true;
  }
  bool one(char c) {
    if (done() || text_[at_] != c) return false;
    ++at_;
    return true;
  }
  // Between `least` and `most` digits, as many as there are.
  bool digits(std::size_t least, std::size_t most = npos) {
    std::size_t n = 0;
    while (!done() && isDigit(text_[at_]) && n < most) ++at_, ++n;
    return n >= least;
  }
  // Exactly three digits that no further digit follows.
  bool group() { return digits(3, 3) && (done() || !isDigit(text_[at_])); }
  bool exponent() {
    if (done() || std::string_view("eEdD").find(text_[at_]) == npos) return true;
    ++at_;
    sign();
    return digits(1);
  }

 private:
  std::string_view text_;
  std::size_t at_ = 0;
};

// [sign]digits,digits[exponent]
bool isDecimalComma(std::string_view item) {
  Scan s(item);
  return s.sign() && s.digits(1) && s.one(',') && s.digits(1) && s.exponent() && s.done();
}

// d{1,3}(groups)+ with `separator`, each group three digits.
bool groupsOf(Scan& s, char separator) {
  if (!s.digits(1, 3) || !s.one(separator) || !s.group()) return false;
  for (Scan next = s; next.one(separator) && next.group(); next = s) s = next;
  return true;
}

// d{1,3}(.ddd)+,d+ or d{1,3}(,ddd)+[.d+]
bool isThousandsSeparated(std::string_view item) {
  Scan points(item);
  if (points.sign() && groupsOf(points, '.') && points.one(',') && points.digits(1) && points.done()) return true;
  Scan commas(item);
  if (!commas.sign() || !groupsOf(commas, ',')) return false;
  if (commas.done()) return true;
  return commas.one('.') && commas.digits(1) && commas.done();
}

// "1 080.0": an item of one to three digits (no sign, no point) followed by one of
// exactly three digits that has a decimal part or begins with 0.
bool isBlankThousands(std::string_view first, std::string_view second) {
  Scan lead(first);
  if (!(lead.digits(1, 3) && lead.done())) return false;
  Scan group(second);
  if (!group.group()) return false;
  if (group.done()) return second.front() == '0';
  return group.one('.') && group.digits(0) && group.done();
}

// A spreadsheet's error value: "#N/A", "#DIV/0!", "#VALUE!".
bool isErrorValue(std::string_view item) { return !item.empty() && item.front() == '#'; }

// The first part of `item` between commas that is a spreadsheet's error value.
std::optional<std::string_view> errorValueIn(std::string_view item) {
  for (std::size_t start = 0;;) {
    const std::size_t comma = item.find(',', start);
    const std::string_view part = item.substr(start, comma == npos ? npos : comma - start);
    if (isErrorValue(part)) return part;
    if (comma == npos) return std::nullopt;
    start = comma + 1;
  }
}

bool isCellBlank(std::string_view cell) {
  return std::all_of(cell.begin(), cell.end(), [](char c) { return c == ' ' || c == '\0' || c == '\r'; });
}

// Which of a TAB row's cells are filled (see tabCells).
std::vector<bool> filledCells(std::string_view row) {
  std::vector<bool> filled;
  for (const std::string_view cell : tabCells(row)) filled.push_back(!isCellBlank(cell));
  return filled;
}

// The cells of a row up to its last filled one: those after it pad the row.
std::size_t cellsUpToLastFilled(const std::vector<bool>& filled) {
  return static_cast<std::size_t>(filled.rend() - std::find(filled.rbegin(), filled.rend(), true));
}

// Whether a row has `count` cells: empty cells at its end (padding, or the TAB
// before a comment) count or not.
bool hasCells(const std::vector<bool>& filled, std::size_t count) {
  return filled.size() == count || cellsUpToLastFilled(filled) == count;
}

// The first empty cell that a filled cell follows (from 0), or npos.
std::size_t emptyCellBeforeValue(const std::vector<bool>& filled) {
  const std::size_t end = cellsUpToLastFilled(filled);
  for (std::size_t k = 0; k < end; ++k)
    if (!filled[k]) return k;
  return npos;
}

RowFault emptyCellFault(std::size_t cell, std::string name) {
  RowFault fault;
  fault.kind = RowFault::Kind::EmptyCell;
  fault.cell = cell + 1;
  fault.item = std::move(name);
  return fault;
}

// The names of a head comment: at TABs where it holds one, else at blanks and commas.
std::vector<std::string> headerNamesOf(std::string_view header) {
  std::vector<std::string> names;
  if (header.find('\t') != npos) {
    for (std::size_t start = 0;;) {
      const std::size_t tab = header.find('\t', start);
      const std::string_view name = trimmed(header.substr(start, tab == npos ? npos : tab - start));
      if (!name.empty()) names.emplace_back(name);
      if (tab == npos) break;
      start = tab + 1;
    }
    return names;
  }
  const std::string_view words = header.substr(0, column_file::kHeaderChars);
  for (const auto& item :
       splitItems(words, static_cast<std::int32_t>(column_file::kHeaderChars), '"', column_file::kHeaderSeparators))
    names.emplace_back(trimmed(item));
  return names;
}

// A ";" outside quotes that stands beside a number, or in the row's first value.
bool semicolonSeparates(std::string_view row, const std::vector<std::string_view>& items) {
  if (!items.empty()) {
    const std::string_view first = items.front().substr(0, items.front().find_first_of(",'\""));
    if (first.find(';') != npos) return true;
  }
  char quote = 0;
  for (std::size_t i = 0; i < row.size(); ++i) {
    if (quote ? row[i] == quote : (row[i] == '"' || row[i] == '\'')) quote = quote ? 0 : row[i];
    if (quote || row[i] != ';') continue;
    const bool numberBefore = i > 0 && (isDigit(row[i - 1]) || row[i - 1] == '.');
    const bool numberAfter =
        i + 1 < row.size() && (isDigit(row[i + 1]) || row[i + 1] == '.' || row[i + 1] == '-' || row[i + 1] == '+');
    if (numberBefore || numberAfter) return true;
  }
  return false;
}

std::size_t commaItems(std::string_view item) { return static_cast<std::size_t>(std::count(item.begin(), item.end(), ',')) + 1; }

// The text in quotation marks, built by appending (g++ 12 warns of a copy that may
// overlap where a literal is put in front of a temporary string).
std::string quoted(std::string_view text) {
  std::string out(1, '"');
  out += text;
  out += '"';
  return out;
}

std::string faultWords(const RowFault& fault) {
  std::string item = quoted(quotedForMessage(fault.item, kItemChars));
  item.pop_back();  // the phrases begin with the closing mark
  switch (fault.kind) {
    case RowFault::Kind::DecimalComma: return item + std::string(kDecimalComma);
    case RowFault::Kind::CommaOrTwoValues: return item + std::string(kCommaOrTwoValues);
    case RowFault::Kind::ThousandsSeparator: return item + std::string(kThousands);
    case RowFault::Kind::Semicolon: return std::string(kNoSemicolon);
    case RowFault::Kind::MoreItemsThanHeader:
      return std::to_string(fault.rowItems) + std::string(kMoreItems) + std::to_string(fault.headerItems);
    case RowFault::Kind::NotANumber: return item + std::string(kNotANumber);
    case RowFault::Kind::EmptyCell:
      return "cell " + std::to_string(fault.cell) +
             (fault.item.empty() ? std::string() : " (" + quotedForMessage(fault.item, kItemChars) + ")") +
             std::string(kEmptyCell);
    case RowFault::Kind::None: break;
  }
  return {};
}

// The item quoted before `phrase` in a message.
std::string quotedBefore(const std::string& message, std::string_view phrase) {
  const std::size_t end = message.find(phrase);
  if (end == npos || end == 0) return {};
  const std::size_t open = message.rfind('"', end - 1);
  return open == npos ? std::string() : message.substr(open + 1, end - open - 1);
}

}  // namespace

std::string_view valuesOfRow(std::string_view row) {
  for (std::size_t k = 1; k < row.size(); ++k)
    if (row[k] == '!' && (row[k - 1] == ' ' || row[k - 1] == '\t')) return row.substr(0, k);
  return row;
}

std::string_view valuesOfSpeciesLine(std::string_view line) { return line.substr(0, line.find('/')); }

std::vector<std::string_view> tabCells(std::string_view row) {
  std::vector<std::string_view> cells;
  if (row.find('\t') == npos) return cells;
  for (std::size_t start = 0;;) {
    const std::size_t tab = row.find('\t', start);
    const std::string_view piece = row.substr(start, tab == npos ? npos : tab - start);
    const std::vector<std::string_view> items = blankItems(piece);
    if (items.empty()) {
      cells.push_back(piece);
    } else {
      cells.insert(cells.end(), items.begin(), items.end());
    }
    if (tab == npos) break;
    start = tab + 1;
  }
  return cells;
}

RowFault emptyCellAmong(std::string_view row, std::initializer_list<std::size_t> counts) {
  const std::vector<bool> filled = filledCells(row);
  if (std::none_of(counts.begin(), counts.end(), [&](std::size_t n) { return hasCells(filled, n); })) return {};
  const std::size_t empty = emptyCellBeforeValue(filled);
  return empty == npos ? RowFault() : emptyCellFault(empty, {});
}

RowFault judgeRow(std::string_view row, std::size_t headerItems, std::size_t headerNames) {
  const std::vector<std::string_view> items = blankItems(row);
  RowFault fault;
  if (semicolonSeparates(row, items)) {
    fault.kind = RowFault::Kind::Semicolon;
    return fault;
  }
  for (const std::string_view item : items) {
    if (const auto error = errorValueIn(item)) {
      fault.kind = RowFault::Kind::NotANumber;
      fault.item = std::string(*error);
      return fault;
    }
  }
  if (items.size() >= 2) {
    for (const std::string_view item : items) {
      if (isDecimalComma(item)) {
        const bool twoValues = headerNames > items.size() && item.find_first_of("+-eEdD") == npos;
        fault.kind = twoValues ? RowFault::Kind::CommaOrTwoValues : RowFault::Kind::DecimalComma;
      } else if (isThousandsSeparated(item)) {
        fault.kind = RowFault::Kind::ThousandsSeparator;
      } else {
        continue;
      }
      fault.item = std::string(item);
      return fault;
    }
    // "1 080.0" under a head comment that names fewer items than the row holds.
    if (headerNames > 0 && items.size() > headerNames) {
      for (std::size_t k = 0; k + 1 < items.size(); ++k) {
        if (!isBlankThousands(items[k], items[k + 1])) continue;
        fault.kind = RowFault::Kind::ThousandsSeparator;
        fault.item = std::string(items[k]) + " " + std::string(items[k + 1]);
        return fault;
      }
    }
    return fault;
  }
  // Commas alone separate the items: decimal commas show only as more items than
  // the header names, and a "." says the commas are separators.
  if (items.size() == 1 && headerItems > 0 && items.front().find('.') == npos &&
      commaItems(items.front()) > headerItems) {
    fault.kind = RowFault::Kind::MoreItemsThanHeader;
    fault.rowItems = commaItems(items.front());
    fault.headerItems = headerItems;
  }
  return fault;
}

void NumberRowCheck::read(std::string_view line) {
  if (measured_) return;
  if (!line.empty() && line.front() == comment_) {
    header_ = std::string(line.substr(1));
    if (header_->find(',') != npos) commaHeader_ = header_;
    return;
  }
  if (!header_ && blankItems(line).empty()) return;  // a blank line before any header
  measured_ = true;
  const std::string_view words = std::string_view(header_ ? *header_ : line).substr(0, column_file::kHeaderChars);
  headerItems_ =
      splitItems(words, static_cast<std::int32_t>(column_file::kHeaderChars), '"', column_file::kHeaderSeparators)
          .size();
  if (commaHeader_)
    commaHeaderItems_ = splitItems(std::string_view(*commaHeader_).substr(0, column_file::kHeaderChars),
                                   static_cast<std::int32_t>(column_file::kHeaderChars), '"',
                                   column_file::kHeaderSeparators)
                            .size();
  if (header_) {
    names_ = headerNamesOf(*header_);
    headerNames_ = names_.size();
  }
}

std::string NumberRowCheck::nameOfCell(std::size_t cell) const { return cell < names_.size() ? names_[cell] : ""; }

RowFault NumberRowCheck::judge(std::string_view row, long lineNumber) {
  const bool commasAlone = blankItems(row).size() == 1;
  const std::size_t items = commasAlone && commaHeaderItems_ > 0 ? commaHeaderItems_ : headerItems_;
  if (RowFault fault = judgeRow(row, items, headerNames_)) return fault;
  const std::vector<bool> filled = filledCells(row);
  if (filled.empty()) return {};
  if (headerNames_ > 0 && hasCells(filled, headerNames_)) {
    if (const std::size_t empty = emptyCellBeforeValue(filled); empty != npos)
      return emptyCellFault(empty, nameOfCell(empty));
  }
  tabRows_.push_back({lineNumber, std::string(row), filled});
  return {};
}

std::optional<NumberRowCheck::RowAt> NumberRowCheck::finish() const {
  if (tabRows_.size() < 2) return std::nullopt;
  const std::size_t cells = tabRows_.front().filled.size();
  if (std::any_of(tabRows_.begin(), tabRows_.end(), [&](const TabRow& r) { return r.filled.size() != cells; }))
    return std::nullopt;
  for (const TabRow& row : tabRows_) {
    const std::size_t end = cellsUpToLastFilled(row.filled);
    for (std::size_t k = 0; k < end; ++k) {
      if (row.filled[k]) continue;
      const bool filledElsewhere =
          std::any_of(tabRows_.begin(), tabRows_.end(), [&](const TabRow& other) { return other.filled[k]; });
      if (!filledElsewhere) continue;
      // The head comment names the cell only where it names as many as there are.
      const std::string name = names_.size() == cells ? nameOfCell(k) : std::string();
      return RowAt{row.lineNumber, row.row, emptyCellFault(k, name)};
    }
  }
  return std::nullopt;
}

std::string rowFaultText(std::string_view row, const RowFault& fault) {
  const std::string words = faultWords(fault);
  const std::size_t taken = kRoomForLineNumber + words.size() + 3;
  const std::size_t room = kRoomForRefusal > taken ? kRoomForRefusal - taken : 0;
  return quoted(quotedForMessage(row, std::max(room, kLeastRowChars))) + ": " + words;
}

std::string refusedRow(int lineNumber, std::string_view row, const RowFault& fault) {
  return "line " + std::to_string(lineNumber) + ": " + rowFaultText(row, fault);
}

std::string columnNotFound(std::string_view name, std::string_view header, const std::string& fileName) {
  if (header.find(';') == npos) return "Column with name  " + std::string(name) + "  not found in  " + fileName;
  return "Column  " + std::string(name) + "  not found: " + std::string(kNoSemicolon) + ", in the header " +
         quoted(quotedForMessage(trimmed(header), 40)) + " of " + fileName;
}

std::string inlineNumbersFault(std::string_view value) {
  const RowFault fault = judgeRow(value);
  return fault ? faultWords(fault) : std::string();
}

std::string inlineObservationFault(std::string_view value) {
  const RowFault fault = judgeRow(value, 0, kInlineObservationItems);
  return fault ? faultWords(fault) : std::string();
}

std::string numberSyntaxNotes(const std::string& message) {
  if (message.find(kEmptyCell) != npos)
    return "\nTwo TABs side by side leave an empty cell, and free format reads them as one separator: every value "
           "after it would be read as the column before. Fill the cell, write the file's missing value, or delete "
           "the column.";
  if (message.find(kNotANumber) != npos && quotedBefore(message, kNotANumber).starts_with("#"))
    return "\nA spreadsheet's error value is no number: write the file's missing value there, or delete the row.";
  const bool refused = message.find(kUnreadableRow) != npos || message.find(kDecimalComma) != npos ||
                       message.find(kThousands) != npos || message.find(kNoSemicolon) != npos ||
                       message.find(kMoreItems) != npos;
  if (!refused) return {};
  std::string notes;
  const std::string item = quotedBefore(message, kCommaOrTwoValues);
  if (const std::size_t comma = item.find(','); comma != npos) {
    const std::string before = item.substr(0, comma), after = item.substr(comma + 1);
    notes += "\nWhere " + quoted(item) + " is two values, write " + quoted(before + ", " + after) + " or " +
             quoted(before + " " + after) + ".";
  }
  return notes + "\n" + std::string(kNumberSyntaxNote);
}

}  // namespace flib
