/*
 * Reads a text file of comparison data into the caller's ComparisonData. After the title, the
 * first line starting with "!count" maps the data columns to output variables by name, and the
 * rows below it store years and values through that map. NRows is set last, so once the file is
 * open, a read that throws leaves it at 0.
 */
#include "fetools/comparison_file.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string_view>

#include "fetools/gentools.h"
#include "kvabi/fixed_text.h"

namespace {

using FilePtr = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

// The whole item must parse: "1.5x" stops strtod at the x and throws, as does an empty item.
double toNumber(const std::string& item) {
  char* end = nullptr;
  const double value = std::strtod(item.c_str(), &end);
  if (item.empty() || end != item.c_str() + item.size())
    throw std::invalid_argument("'" + item + "' is not a valid floating point value");
  return value;
}

int indexOfName(const std::vector<std::string>& names, const std::string& name) {
  for (std::size_t i = 0; i < names.size(); ++i)
    if (names[i] == name) return static_cast<int>(i);
  return -1;
}

}  // namespace

bool ReadComparisonFile(const std::vector<std::string>& outputNames, const std::string& fileName,
                        ComparisonData& data) {
  FilePtr file(std::fopen(fileName.c_str(), "r"), &std::fclose);
  if (!file) return false;
  data.NCols = 0;
  data.NRows = 0;
  std::string line;
  ReadTextLine(file.get(), line);  // the title

  while (ReadTextLine(file.get(), line)) {
    if (!line.starts_with("!count")) continue;
    const auto items = SplitString(line, ",");
    // Names start at the third item: in "!count,a,B,C" B gets column 0 and C column 1. A name not
    // in outputNames still takes its column, as -1, so later columns stay lined up with their
    // values.
    for (std::size_t k = 2; k < items.size() && data.NCols < ComparisonData::kMaxColumns; ++k)
      data.ColVar[data.NCols++] = indexOfName(outputNames, TrimText(items[k]));
    break;
  }

  int rows = 0;
  while (ReadTextLine(file.get(), line)) {
    if (line.starts_with("!")) continue;
    const auto items = SplitString(line, " ");
    if (items.empty()) continue;  // a blank line is no data row
    if (rows == ComparisonData::kMaxRows) throw std::runtime_error("Too many comparison data (max =750 years) !");
    if (items.size() > 1) data.Years[rows] = static_cast<float>(toNumber(items[1]));
    // Column k is item k + 2; a short row ends the loop early.
    for (int k = 0; k < data.NCols && static_cast<std::size_t>(k) + 2 < items.size(); ++k) {
      const int variable = data.ColVar[k];
      if (variable < 0 || variable >= ComparisonData::kMaxVariables) continue;
      data.Values[rows][variable] = toNumber(items[k + 2]);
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
