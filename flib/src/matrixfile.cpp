/*
 * Turns text files of grid values into a column-major matrix, rotated by quarter turns, with a
 * parallel array of flags for cells outside the grid. The work takes two passes over the file:
 * readMatrixCharacteristics finds offsets, extents and value range, and readMatrix takes those
 * offsets and extents, checks the caller's arrays against them and fills the arrays. Both load the
 * data lines into memory first and then choose by the format text between "i j value" lines and
 * whole rows, which RowReader assembles from one or more lines. Bad input ends in kvabi::fail with
 * a message that names the routine.
 */
#include "flib/matrixfile.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <fstream>
#include <limits>
#include <optional>
#include <string_view>
#include <type_traits>
#include <vector>

#include "flib/items.h"
#include "flib/numtext_read.h"
#include "flib/text.h"
#include "flib/text_file.h"
#include "kvabi/message.h"

namespace flib {
namespace {

// A data line longer than this cannot be told apart from the next row.
constexpr std::size_t kLineChars = 4093;

// Triplet has one "i j value" per line, FreeRows has separated values with repeats such as
// "3*1.5", and FixedRows has columns of fixed width. Only FixedRows needs a RowFormat.
enum class Layout { Triplet, FreeRows, FixedRows };

// The tests look at the very first characters and at lower case only, so a leading blank already
// leads to FixedRows. An empty format ends there too and is then refused by parseRowFormat.
Layout layoutOf(std::string_view format) {
  if (format.substr(0, 7) == "i-j-val") return Layout::Triplet;
  if (!format.empty() && format[0] == '*') return Layout::FreeRows;
  return Layout::FixedRows;
}

// A row format "(NfW.D)": N fields of width W per line, D implied decimals.
struct RowFormat {
  std::size_t fieldsPerLine = 1;
  std::size_t width = 0;
  std::int32_t decimals = 0;
};

// Blanks are dropped and letters lowered first, so "(10 F8.2)" is read as "(10f8.2)" and gives 10
// fields per line, width 8 and 2 decimals. A missing count means one field per line, a missing
// ".D" means 0 decimals, and a zero count or width is refused.
std::optional<RowFormat> parseRowFormat(std::string_view format) {
  std::string s;
  for (char c : format) {
    if (!isBlankLike(c)) s += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  std::size_t pos = 0;
  auto number = [&](std::size_t& value) {
    const std::size_t start = pos;
    value = 0;
    // The bound stops the value from overflowing: reading ends after six significant digits. A
    // seventh digit stays in the text, where the next check expects a letter, a point or a
    // parenthesis and refuses the format.
    while (pos < s.size() && std::isdigit(static_cast<unsigned char>(s[pos])) && value < 100000) {
      value = value * 10 + static_cast<std::size_t>(s[pos++] - '0');
    }
    return pos > start;
  };
  if (pos >= s.size() || s[pos++] != '(') return std::nullopt;
  RowFormat f;
  std::size_t count = 0;
  if (number(count)) f.fieldsPerLine = count;
  if (pos >= s.size() || std::string_view("fegd").find(s[pos]) == std::string_view::npos) return std::nullopt;
  ++pos;
  if (!number(f.width) || f.width == 0 || f.fieldsPerLine == 0) return std::nullopt;
  if (pos < s.size() && s[pos] == '.') {
    ++pos;
    std::size_t d = 0;
    if (!number(d)) return std::nullopt;
    f.decimals = static_cast<std::int32_t>(d);
  }
  if (pos >= s.size() || s[pos] != ')') return std::nullopt;
  return f;
}

// Cells follow the free-format number syntax of every other reader.
template <class T>
std::optional<T> parseNumber(std::string_view item) {
  // The type is chosen at compile time, so a float cell goes through parseReal directly instead of
  // being read as a double and narrowed.
  if constexpr (std::is_same_v<T, float>) {
    return parseReal(item);
  } else {
    return parseRealAsDouble(item);
  }
}

// Most values a free-format row may hold, repeats expanded.
constexpr std::size_t kMaxRowValues = kMaxFreeFormatItems;

// The data lines of a file: everything after the leading comment lines.
struct DataLines {
  std::string fileName;
  std::vector<std::string> lines;
  std::size_t firstLineNumber = 1;  // line number of lines[0] in the file

  std::string where(std::size_t index) const {
    return "line " + std::to_string(firstLineNumber + index) + " of file " + fileName;
  }
};

// Loads the whole file. Lines starting with "!" are dropped only at the head; the first other
// line, even an empty one, ends the head, and a later "!" line is data. Blank lines are kept,
// because where() derives line numbers from the index.
DataLines readDataLines(const std::string& fileName, std::string_view routine, std::string_view noDataMessage) {
  if (const std::string refusal = irregularFileMessage(fileName); !refusal.empty())
    kvabi::fail(std::string(routine) + ": " + refusal);
  std::ifstream in(fileName, std::ios::binary);
  if (!in) kvabi::fail(std::string(routine) + ": cannot open file " + fileName);
  DataLines data;
  data.fileName = fileName;
  std::string line;
  bool inHead = true;
  while (readTextLine(in, line)) {
    if (inHead && !line.empty() && line[0] == '!') {
      ++data.firstLineNumber;
      continue;
    }
    inHead = false;
    data.lines.push_back(line);
  }
  if (data.lines.empty()) kvabi::fail(std::string(noDataMessage));
  return data;
}

void checkLineLengths(const DataLines& data, std::string_view routine) {
  for (std::size_t k = 0; k < data.lines.size(); ++k) {
    if (data.lines[k].size() > kLineChars) {
      kvabi::fail(std::string(routine) + ": " + data.where(k) + " is longer than " + std::to_string(kLineChars) +
                  " characters");
    }
  }
}

// Rows of a full-layout file, each starting on a new line.
template <class T>
class RowReader {
 public:
  // Keeps a reference to data and a view of routine, so both must outlive the reader. For
  // FixedRows the format must hold a value, since next() and fixedField() read it without a test.
  RowReader(const DataLines& data, Layout layout, std::optional<RowFormat> format, std::size_t rowLength,
            std::string_view routine)
      : data_(data), layout_(layout), format_(format), rowLength_(rowLength), routine_(routine) {}

  // The next row; nothing when the file ends before the row is complete.
  // A value left out (",,") is nothing in the row. The row's storage is kept
  // for the next one: rows may hold a million values.
  const std::vector<std::optional<T>>* next() {
    // The returned pointer refers to this member and is good only until the following call, which
    // clears the row.
    std::vector<std::optional<T>>& row = row_;
    row.clear();
    row.reserve(rowLength_);
    while (row.size() < rowLength_) {
      // A row that was begun but not finished is dropped here, so callers see complete rows only.
      if (line_ >= data_.lines.size()) return nullptr;
      const std::string& text = data_.lines[line_];
      // Blank lines are passed over even in the middle of a row; in the fixed layout they do not
      // stand for zeros.
      if (isBlankText(text)) {
        ++line_;
        continue;
      }
      if (layout_ == Layout::FreeRows) {
        // One reading per repeat run: "1000000*1.5" is read once, not a million times.
        const FreeFormatItems items = freeFormatItems(text, rowLength_ - row.size());
        for (const auto& run : items.runs()) {
          const std::optional<T> cell = run.item ? std::optional<T>(value(*run.item)) : std::nullopt;
          row.insert(row.end(), run.count, cell);
        }
      } else {
        // A row may run over several lines: 25 values at 10 fields per line take 10, 10 and 5.
        // Fields past the end of a short line are passed on as empty text and become 0. What is
        // left on the last line is ignored, because each row starts on a new one.
        for (std::size_t k = 0; k < format_->fieldsPerLine && row.size() < rowLength_; ++k) {
          const std::size_t from = k * format_->width;
          row.push_back(fixedField(from < text.size() ? text.substr(from, format_->width) : std::string()));
        }
      }
      ++line_;
    }
    return &row;
  }

  // Widens [lo, hi] by the values of the next free-format row, without keeping
  // the row: a repeat run is read once. False (lo and hi untouched) when the
  // file ends before the row is complete.
  bool nextRange(T& lo, T& hi) {
    // The range is gathered in copies and stored only once the row is complete, so an unfinished
    // last row leaves no trace in lo and hi.
    T rowLo = lo, rowHi = hi;
    std::size_t taken = 0;
    while (taken < rowLength_) {
      if (line_ >= data_.lines.size()) return false;
      const std::string& text = data_.lines[line_];
      if (!isBlankText(text)) {
        const FreeFormatItems items = freeFormatItems(text, rowLength_ - taken);
        for (const auto& run : items.runs()) {
          if (!run.item) continue;
          const T v = value(*run.item);
          rowLo = std::min(rowLo, v);
          rowHi = std::max(rowHi, v);
        }
        // Left-out values add nothing to the range but do count towards the row length, just as
        // they take a place in the row that next() builds.
        taken += items.size();
      }
      ++line_;
    }
    lo = rowLo;
    hi = rowHi;
    return true;
  }

 private:
  // The message takes its position from line_, so this has to be called before line_ moves on to
  // the next line.
  T value(std::string_view item) const {
    const auto v = parseNumber<T>(item);
    if (!v) kvabi::fail(std::string(routine_) + ": " + data_.where(line_) + ": \"" + std::string(item) + "\" is not a number");
    return *v;
  }

  // A fixed-width field: blanks ignored, an empty field is 0, and without a
  // decimal point or exponent the last D digits are decimals.
  T fixedField(std::string_view field) const {
    // With 2 implied decimals "1 234" becomes 1234 and then 12.34, while "12.5" and "1E3" carry
    // their own scale and are returned as read.
    std::string digits;
    for (char c : field) {
      if (!isBlankLike(c)) digits += c;
    }
    if (digits.empty()) return T(0);
    const T v = value(digits);
    if (digits.find_first_of(".eEdD") != std::string::npos) return v;
    return v / static_cast<T>(std::pow(10.0, format_->decimals));
  }

  const DataLines& data_;
  Layout layout_;
  std::optional<RowFormat> format_;
  std::size_t rowLength_;
  std::string_view routine_;
  std::size_t line_ = 0;
  std::vector<std::optional<T>> row_;
};

std::optional<RowFormat> rowFormatFor(Layout layout, const std::string& format, std::string_view routine) {
  if (layout != Layout::FixedRows) return std::nullopt;
  const auto f = parseRowFormat(format);
  if (!f) kvabi::fail(std::string(routine) + ": cannot read rows with the format " + format);
  return f;
}

struct Triplet {
  std::int32_t i = 0;
  std::int32_t j = 0;
  double value = 0.0;
};

// Needs three items that are all present; further items on the line are ignored. Since a
// successful return proves that the third item exists, readMatrix can fetch it again without a
// test.
Triplet readTriplet(const DataLines& data, std::size_t k, std::string_view routine) {
  const auto items = freeFormatItems(data.lines[k]);
  std::optional<std::int32_t> i, j;
  std::optional<double> value;
  if (items.size() >= 3 && items[0] && items[1] && items[2]) {
    i = parseInteger(*items[0]);
    j = parseInteger(*items[1]);
    value = parseNumber<double>(*items[2]);
  }
  if (!i || !j || !value) kvabi::fail(std::string(routine) + ": " + data.where(k) + " is not \"i j value\": \"" + data.lines[k] + "\"");
  return {*i, *j, *value};
}

// Cell (1-based) of the turned matrix that takes work cell (i, j).
struct Cell {
  std::int32_t a;
  std::int32_t b;
};
// Here q counts from 1, as quarterTurns returns it. For ni 3 and nj 2, cell (1, 2) goes to (2, 3)
// for q 2, to (3, 1) for q 3 and to (1, 1) for q 4. Turns 2 and 4 swap the extents, so the target
// must be sized for that.
Cell turnedCell(std::int32_t q, std::int32_t i, std::int32_t j, std::int32_t ni, std::int32_t nj) {
  switch (q) {
    case 2:
      return {j, ni + 1 - i};
    case 3:
      return {ni + 1 - i, nj + 1 - j};
    case 4:
      return {nj + 1 - j, i};
    default:
      return {i, j};
  }
}

}  // namespace

MatrixCharacteristics readMatrixCharacteristics(const std::string& fileName, const std::string& format) {
  constexpr std::string_view routine = "FILECHAR";
  const DataLines data = readDataLines(fileName, routine, "FILECHAR: no data in file!");
  checkLineLengths(data, routine);
  MatrixCharacteristics c;
  const Layout layout = layoutOf(format);
  if (layout == Layout::Triplet) {
    std::int32_t smallestI = 99999, smallestJ = 99999, largestI = 0, largestJ = 0;
    for (std::size_t k = 0; k < data.lines.size(); ++k) {
      if (isBlankText(data.lines[k])) continue;
      const Triplet t = readTriplet(data, k, routine);
      smallestI = std::min(smallestI, t.i);
      smallestJ = std::min(smallestJ, t.j);
      largestI = std::max(largestI, t.i);
      largestJ = std::max(largestJ, t.j);
      c.minValue = std::min(c.minValue, t.value);
      c.maxValue = std::max(c.maxValue, t.value);
    }
    // Offsets and extents in 8 bytes: indices near the 4-byte limits must be
    // reported, not overflow.
    const std::int64_t offsetI = std::int64_t{smallestI} - 1;
    const std::int64_t offsetJ = std::int64_t{smallestJ} - 1;
    const std::int64_t ni = std::max<std::int64_t>(largestI - offsetI, 0);
    const std::int64_t nj = std::max<std::int64_t>(largestJ - offsetJ, 0);
    const auto fits = [](std::int64_t v) {
      return v >= std::numeric_limits<std::int32_t>::min() && v <= std::numeric_limits<std::int32_t>::max();
    };
    if (!fits(offsetI) || !fits(offsetJ) || !fits(ni) || !fits(nj)) {
      kvabi::fail("FILECHAR: the cell indices of file " + fileName + " span more than a grid can hold");
    }
    c.offsetI = static_cast<std::int32_t>(offsetI);
    c.offsetJ = static_cast<std::int32_t>(offsetJ);
    c.ni = static_cast<std::int32_t>(ni);
    c.nj = static_cast<std::int32_t>(nj);
    return c;
  }
  const auto rowFormat = rowFormatFor(layout, format, routine);
  if (layout == Layout::FreeRows) {
    // Repeats such as "3*1.5" count as the values they stand for.
    const std::size_t values = freeFormatItems(data.lines[0], kMaxRowValues + 1).size();
    if (values > kMaxRowValues) {
      kvabi::fail("FILECHAR: " + data.where(0) + " holds a row of more than " + std::to_string(kMaxRowValues) +
                  " values");
    }
    c.ni = static_cast<std::int32_t>(values);
  } else {
    c.ni = countItems(data.lines[0]);
  }
  if (c.ni <= 0) kvabi::fail("FILECHAR: no data in file!");
  // The reader starts again at the first data line, which so far was only counted. That line alone
  // sets the row length, so in the free layout the first row must stand on one line, while later
  // rows may be split.
  RowReader<double> rows(data, layout, rowFormat, static_cast<std::size_t>(c.ni), routine);
  if (layout == Layout::FreeRows) {
    while (rows.nextRange(c.minValue, c.maxValue)) ++c.nj;
    return c;
  }
  while (const auto row = rows.next()) {
    ++c.nj;
    for (const auto& v : *row) {
      if (!v) continue;
      c.minValue = std::min(c.minValue, *v);
      c.maxValue = std::max(c.maxValue, *v);
    }
  }
  return c;
}

// Brings the angle into 0 to 360 and cuts down to whole quarters: 90 gives 2, -90 becomes 270 and
// gives 4, and 45 still gives 1. The result lies between 1 and 4.
std::int32_t quarterTurns(float angleDeg) {
  const double angle = angleDeg;
  double m = angle - 360.0 * std::floor(angle / 360.0);
  if (!(m >= 0.0 && m < 360.0)) m = 0.0;  // rounding up to 360, or not a number
  return static_cast<std::int32_t>(m / 90.0) + 1;
}

TurnedMatrix readMatrix(const std::string& fileName, const std::string& maskFileName, const std::string& format,
                        const MatrixCharacteristics& grid, float angleDeg, float cellSizeRatio,
                        const MatrixTarget& target) {
  constexpr std::string_view routine = "getmat2";
  const std::int32_t ni = grid.ni;
  const std::int32_t nj = grid.nj;
  if (ni <= 0 || nj <= 0) kvabi::fail("getmat2: empty grid for file " + fileName);
  const std::int32_t q = quarterTurns(angleDeg);
  const bool across = q == 2 || q == 4;
  TurnedMatrix turned{across ? nj : ni, across ? ni : nj, across ? 1.0f : cellSizeRatio,
                      across ? cellSizeRatio : 1.0f};
  const auto ld = static_cast<std::size_t>(std::max(target.ld, 0));
  // Both extents are tested because outside is an ld by ld square, and a cell's two turned indices
  // must fit in it. These checks come before the file is opened, so a bad call fails without
  // reading.
  if (target.ld < turned.extent1 || target.ld < turned.extent2) {
    kvabi::fail("getmat2: leading dimension " + std::to_string(target.ld) + " is smaller than the turned extents " +
                std::to_string(turned.extent1) + " x " + std::to_string(turned.extent2));
  }
  if (target.values.size() < ld * static_cast<std::size_t>(turned.extent2) || target.outside.size() < ld * ld) {
    kvabi::fail("getmat2: the caller's arrays are smaller than the matrix");
  }

  const DataLines data = readDataLines(fileName, routine, "getmat2: no data in filen!");
  checkLineLengths(data, routine);
  const auto uni = static_cast<std::size_t>(ni);
  // Holds the unturned grid with i running fastest. Cells that a triplet file does not name stay
  // 0, and a cell named twice keeps the last value.
  std::vector<float> work(uni * static_cast<std::size_t>(nj), 0.0f);
  const Layout layout = layoutOf(format);
  if (layout == Layout::Triplet) {
    for (std::size_t k = 0; k < data.lines.size(); ++k) {
      if (isBlankText(data.lines[k])) continue;
      const Triplet t = readTriplet(data, k, routine);
      const std::int32_t i = t.i - grid.offsetI;
      const std::int32_t j = t.j - grid.offsetJ;
      if (i < 1 || i > ni || j < 1 || j > nj) {
        kvabi::fail("getmat2: " + data.where(k) + " names a cell outside the grid of " + std::to_string(ni) + " x " +
                    std::to_string(nj));
      }
      // Read again in single precision: the matrix holds the file's values as reals.
      const auto items = freeFormatItems(data.lines[k]);
      work[static_cast<std::size_t>(i - 1) + uni * static_cast<std::size_t>(j - 1)] =
          parseNumber<float>(*items[2]).value_or(static_cast<float>(t.value));
    }
  } else {
    RowReader<float> rows(data, layout, rowFormatFor(layout, format, routine), uni, routine);
    for (std::int32_t j = 1; j <= nj; ++j) {
      const auto row = rows.next();
      if (!row) {
        kvabi::fail("getmat2: file " + fileName + " holds fewer than " + std::to_string(nj) + " rows of " +
                    std::to_string(ni) + " values");
      }
      for (std::size_t i = 0; i < uni; ++i) work[i + uni * static_cast<std::size_t>(j - 1)] = (*row)[i].value_or(0.0f);
    }
  }

  // Turns a 1-based cell into a position in the caller's arrays. The step between columns is ld,
  // not the extent, so elements of values between the extent and ld are left as they were.
  auto at = [&](Cell c) { return static_cast<std::size_t>(c.a - 1) + ld * static_cast<std::size_t>(c.b - 1); };
  for (std::int32_t j = 1; j <= nj; ++j) {
    for (std::int32_t i = 1; i <= ni; ++i) {
      target.values[at(turnedCell(q, i, j, ni, nj))] =
          work[static_cast<std::size_t>(i - 1) + uni * static_cast<std::size_t>(j - 1)];
    }
  }

  // Clears the whole square, beyond the turned extents too. Without a mask file, or where a mask
  // line is shorter than ni, cells therefore count as inside.
  std::fill(target.outside.begin(), target.outside.begin() + static_cast<std::ptrdiff_t>(ld * ld), 0);
  if (!isBlankText(maskFileName)) {
    // The mask is read after the values are stored, so a failure here leaves target.values already
    // filled. Mask lines match rows by position: blank lines count as rows, unlike in the data
    // file, and only "!" lines at the head are skipped.
    const DataLines mask = readDataLines(std::string(trimmed(maskFileName)), routine, "getmat2: no data in outfil!");
    if (mask.lines.size() < static_cast<std::size_t>(nj)) {
      kvabi::fail("getmat2: mask file " + mask.fileName + " holds fewer than " + std::to_string(nj) + " lines");
    }
    for (std::int32_t j = 1; j <= nj; ++j) {
      const std::string& line = mask.lines[static_cast<std::size_t>(j - 1)];
      // Only the fields of grid cells are used; "T" marks a cell outside.
      for (std::int32_t k = 1; k <= ni && static_cast<std::size_t>(k) <= line.size(); ++k) {
        const char c = line[static_cast<std::size_t>(k - 1)];
        // The flag goes through the same turn as the value, so both arrays agree on where a cell
        // lies.
        target.outside[at(turnedCell(q, k, j, ni, nj))] = (c == 'T' || c == 't') ? 1 : 0;
      }
    }
  }
  return turned;
}

}  // namespace flib
