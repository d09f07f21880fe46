/*
 * Writes model results as a text table and reads such tables back for comparison in plots.
 * NumberFormat turns a Fortran or printf style format into one checked printf pattern, which
 * writeModelOutput applies to the results. The line starting with "!count" ties the two directions
 * together: the writer puts the variable names there and readComparisonFile takes its columns from
 * it. Without that line the reader runs to the end of the file and returns neither columns nor
 * rows.
 */
#include "morvix/output_file.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <sstream>

#include "flib/file_save.h"
#include "flib/text_file.h"
#include "kvabi/fixed_text.h"
#include "kvabi/message.h"

namespace morvix {
namespace {

std::string trim(std::string_view text) {
  std::size_t a = 0, b = text.size();
  while (a < b && std::isspace(static_cast<unsigned char>(text[a]))) ++a;
  while (b > a && std::isspace(static_cast<unsigned char>(text[b - 1]))) --b;
  return std::string(text.substr(a, b - a));
}

// The buffer is large enough for the accepted patterns: the largest float has 39 digits before the
// point, so with a sign, the point and 40 decimals it takes 81 characters.
std::string printfValue(const char* format, double value) {
  char buffer[128];
  std::snprintf(buffer, sizeof buffer, format, value);
  return buffer;
}

std::string printfInteger(const char* format, long long value) {
  char buffer[128];
  std::snprintf(buffer, sizeof buffer, format, value);
  return buffer;
}

}  // namespace

NumberFormat::NumberFormat(std::string_view text) {
  std::string t = trim(text);
  // Blank text keeps the member defaults.
  if (t.empty()) return;
  const auto bad = [&] { kvabi::fail("cannot understand the number format \"" + std::string(text) + "\""); };
  if (t.front() == '%') {
    // One conversion of a real: flags, width, precision, and f, e, E, g or G;
    // width and precision as bounded as in the other forms, so a value stays a
    // field of a line.
    std::size_t i = 1;
    while (i < t.size() && std::string_view("-+ 0#").find(t[i]) != std::string_view::npos) ++i;
    const auto digits = [&] {
      const std::size_t start = i;
      while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) ++i;
      return t.substr(start, i - start);
    };
    const std::string width = digits();
    std::string precision;
    if (i < t.size() && t[i] == '.') {
      ++i;
      precision = digits();
    }
    // Exactly one character, the conversion letter, may be left. The length test comes first, so
    // the letter is looked up only when it exists.
    if (i + 1 != t.size() || std::string_view("feEgG").find(t[i]) == std::string_view::npos) bad();
    // The digit counts are tested before stoi, which therefore gets at most two digits.
    if (width.size() > 2 || precision.size() > 2 || (!width.empty() && std::stoi(width) > 60) ||
        (!precision.empty() && std::stoi(precision) > 40))
      bad();
    printf_ = t;
    return;
  }
  // Outer parentheses are optional: "(F10.3)" and "F10.3" both become "%10.3f".
  if (t.front() == '(' && t.back() == ')') t = trim(std::string_view(t).substr(1, t.size() - 2));
  // The repeat count is passed over and has no effect, so "5F10.3" reads like "F10.3".
  std::size_t i = 0;
  while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) ++i;  // repeat count
  std::string letters;
  while (i < t.size() && std::isalpha(static_cast<unsigned char>(t[i])))
    letters += static_cast<char>(std::toupper(static_cast<unsigned char>(t[i++])));
  std::size_t digitsStart = i;
  while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) ++i;
  const std::string width = t.substr(digitsStart, i - digitsStart);
  std::string precision;
  if (i < t.size() && t[i] == '.') {
    const std::size_t p = ++i;
    while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) ++i;
    precision = t.substr(p, i - p);
    if (precision.empty()) bad();
  }
  // A width is required in this form, unlike the one with "%", and nothing may follow the
  // precision.
  if (i != t.size() || width.empty() || std::stoi(width) > 60 || (!precision.empty() && std::stoi(precision) > 40))
    bad();
  const std::string wp = width + (precision.empty() ? "" : "." + precision);
  if (letters == "F") {
    printf_ = "%" + wp + "f";
  } else if (letters == "E" || letters == "ES" || letters == "D") {
    printf_ = "%" + wp + "E";
  } else if (letters == "G") {
    printf_ = "%" + wp + "G";
  } else if (letters == "I" && precision.empty()) {
    // "I8" becomes "%8lld". The flag must be set with it, because format then has to pass a long
    // long instead of a double.
    printf_ = "%" + width + "lld";
    integer_ = true;
  } else {
    bad();
  }
}

std::string NumberFormat::format(float value) const {
  if (integer_) return printfInteger(printf_.c_str(), std::llround(static_cast<double>(value)));
  return printfValue(printf_.c_str(), static_cast<double>(value));
}

void writeModelOutput(const OutputFileOptions& options, std::span<const kvabi::VarInfoRecord> varTable,
                      std::span<const std::int32_t> variables, std::span<const float> times, ResultsView results) {
  // The format, the variable numbers and the year count are all checked before output starts, so a
  // refusal leaves an existing file as it was.
  const NumberFormat number(options.numberFormat);
  for (std::int32_t v : variables)
    if (v < 1 || v > static_cast<std::int32_t>(varTable.size()))
      kvabi::fail("output variable number " + std::to_string(v) + " out of range for " + options.fileName);
  if (static_cast<std::int32_t>(times.size()) > results.rowLength)
    kvabi::fail("more simulated years than the results hold for " + options.fileName);

  std::ostringstream out;
  if (options.header) {
    out << options.title << '\n';
    // The leading "!" makes the reader pass over this line on its way to the column names.
    out << "! " << times.size() << " simulated years, " << variables.size() << " output variables\n";
    out << "!count,Year";
    for (std::int32_t v : variables) {
      const kvabi::VarInfoRecord& info = varTable[static_cast<std::size_t>(v - 1)];
      out << ',' << kvabi::fromFixed(info.name, sizeof info.name);
    }
    out << '\n';
  }
  for (std::size_t k = 0; k < times.size(); ++k) {
    // The count is printed from 1 while results are indexed from 0. Nine significant digits are
    // enough to get the same float back for the year.
    out << printfInteger("%6lld", static_cast<long long>(k + 1)) << ' '
        << printfValue("%10.9g", static_cast<double>(times[k]));
    for (std::int32_t v : variables) out << ' ' << number.format(results.at(v, static_cast<std::int32_t>(k)));
    out << '\n';
  }
  // The whole table is built in memory first and handed over in one piece.
  if (const flib::SaveResult saved = flib::saveFile(options.fileName, out.str()); !saved.saved())
    kvabi::fail("cannot write model output file " + saved.describe(options.fileName));
}

bool readComparisonFile(const std::string& fileName, ComparisonFile& out) {
  if (!flib::irregularFileKind(fileName).empty()) return false;
  std::ifstream in(fileName, std::ios::binary);
  if (!in) return false;
  out = ComparisonFile{};
  std::string line;
  // Taken off unseen, so a title that itself starts with "!count" is not mistaken for the column
  // line.
  flib::readTextLine(in, line);  // title
  while (flib::readTextLine(in, line)) {
    if (line.rfind("!count", 0) != 0) continue;
    std::stringstream items(line);
    std::string item;
    // The first two items, "!count" and "Year", are not variables.
    for (int i = 0; std::getline(items, item, ','); ++i)
      if (i >= 2) out.columns.push_back(trim(item));
    break;
  }
  while (flib::readTextLine(in, line)) {
    if (line.empty() || line.front() == '!') continue;
    std::istringstream row(line);
    // Keeps the point as decimal sign whatever the global locale is.
    row.imbue(std::locale::classic());
    double count = 0, year = 0;
    if (!(row >> count >> year)) continue;
    // Checked before the cast below, as converting a double beyond the range of float is
    // undefined; the negated form also drops a NaN.
    if (!(std::fabs(year) <= std::numeric_limits<float>::max())) continue;  // no year a float can hold
    std::vector<double> values;
    double x = 0;
    while (values.size() < out.columns.size() && row >> x) values.push_back(x);
    // A short or partly unreadable row is kept with the values it has, so a row may be shorter
    // than the columns and users must check its size.
    out.years.push_back(static_cast<float>(year));
    out.values.push_back(std::move(values));
  }
  return true;
}

}  // namespace morvix
