#pragma once
// Reader of comparison files: model output files of earlier runs, drawn in the
// time-development charts beside the current run.
#include <array>
#include <string>
#include <vector>

#include "kvabi/korvelp.h"

struct ComparisonData {
  static constexpr int kMaxColumns = 100;
  static constexpr int kMaxRows = 750;
  static constexpr int kMaxVariables = 80;  // only output variables below this index are stored

  int NCols = 0;  // named value columns
  int NRows = 0;  // data rows read
  std::array<int, kMaxColumns> ColVar{};  // output-variable index of named column k, -1 none
  std::array<float, kMaxRows> Years{};
  std::array<std::array<double, kMaxVariables>, kMaxRows> Values{};  // [row][variable]
};
using ComparisonRecord = ComparisonData;

// Reads a comparison file; `outputNames` are the names of the output-variable table
// in table order. False when the file cannot be opened (record untouched).
// Throws std::runtime_error "Too many comparison data (max =750 years) !" at the
// 751st data row, and a conversion error for an item that is not a number.
bool ReadComparisonFile(const std::vector<std::string>& outputNames, const std::string& fileName,
                        ComparisonData& data);

// The same with the output-variable table as the model holds it (its first `count` entries).
bool ReadComparisonFile(const kvabi::VarInfoRecord* table, int count, const std::string& fileName,
                        ComparisonData& data);
