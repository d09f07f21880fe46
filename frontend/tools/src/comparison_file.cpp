/*
 * Reads a comparison file into the caller's ComparisonData. The title is skipped, the "!count"
 * line maps file columns to indices in the caller's list of output names, and the rows after it
 * fill years and values through that map. The overload taking a record table only extracts the
 * names and passes them on. A file that cannot be opened gives false, while a bad number or too
 * many rows throws.
 */
#include "fetools/comparison_file.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string_view>

#include "fetools/gentools.h"
#include "flib/numtext_read.h"
#include "flib/text_file.h"
#include "kvabi/fixed_text.h"

namespace {

using FilePtr = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

// The number syntax of the model's own readers: no "nan", "inf" or hexadecimal
// form, nothing beyond the range of a 4-byte real (a year of 1e39 is no year).
double toNumber(const std::string& item, const std::string& fileName, int lineNumber) {
  const std::optional<double> value = flib::parseRealAsDouble(item);
  if (!value)
    throw std::invalid_argument(fileName + ", line " + std::to_string(lineNumber) + ": '" +
                                flib::quotedForMessage(item) + "' is not a valid floating point value");
  return *value;
}

int indexOfName(const std::vector<std::string>& names, const std::string& name) {
  for (std::size_t i = 0; i < names.size(); ++i)
    if (names[i] == name) return static_cast<int>(i);
  return -1;
}

}  // namespace

bool ReadComparisonFile(const std::vector<std::string>& outputNames, const std::string& fileName,
                        ComparisonData& data) {
  if (!flib::irregularFileKind(fileName).empty()) return false;
  FilePtr file(std::fopen(fileName.c_str(), "r"), &std::fclose);
  if (!file) return false;
  // Only the counts are reset: cells that no row supplies keep what the caller had in them.
  data.NCols = 0;
  data.NRows = 0;
  std::string line;
  int lineNumber = 1;
  flib::readTextLine(file.get(), line);  // the title

  while (flib::readTextLine(file.get(), line)) {
    ++lineNumber;
    if (!line.starts_with("!count")) continue;
    const auto items = SplitString(line, ",");
    // Names start at the third item. An unknown name is stored as -1 rather than dropped, so later
    // columns keep their place: for outputs pH, Ca and a header "!count,year,pH,foo,Ca", ColVar
    // becomes 0, -1, 1.
    for (std::size_t k = 2; k < items.size() && data.NCols < ComparisonData::kMaxColumns; ++k)
      data.ColVar[data.NCols++] = indexOfName(outputNames, TrimText(items[k]));
    // The second loop goes on from here; without a "!count" line the file is used up and no rows
    // result.
    break;
  }

  int rows = 0;
  while (flib::readTextLine(file.get(), line)) {
    ++lineNumber;
    if (line.starts_with("!")) continue;
    const auto items = SplitString(line, " ");
    if (items.empty()) continue;  // a blank line is no data row
    // Tested before anything is stored, so exactly kMaxRows rows still fit.
    if (rows == ComparisonData::kMaxRows) throw std::runtime_error("Too many comparison data (max =750 years) !");
    if (items.size() > 1) data.Years[rows] = static_cast<float>(toNumber(items[1], fileName, lineNumber));
    // A short row fills only the columns it has.
    for (int k = 0; k < data.NCols && static_cast<std::size_t>(k) + 2 < items.size(); ++k) {
      const int variable = data.ColVar[k];
      if (variable < 0 || variable >= ComparisonData::kMaxVariables) continue;
      data.Values[rows][variable] = toNumber(items[k + 2], fileName, lineNumber);
    }
    ++rows;
  }
  data.NRows = rows;
  return true;
}

bool ReadComparisonFile(const kvabi::VarInfoRecord* table, int count, const std::string& fileName,
                        ComparisonData& data) {
  std::vector<std::string> names;
  for (int i = 0; i < count; ++i) names.push_back(kvabi::fromFixed(table[i].name, sizeof table[i].name));
  return ReadComparisonFile(names, fileName, data);
}
