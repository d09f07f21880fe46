#pragma once
// The model output file: a title line (the site title), a comment line, the
// column line "!count,Year,<name>,<name>,..." and one row per simulated year:
// a running number, the year (the mid-year time of the run) and the values of
// the selected output variables, separated by blanks. Written with 9
// significant digits by default, so the values read back exactly. The header
// code 'p' leaves out the three header lines.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "kvabi/korvelp.h"

namespace morvix {

// The results of a run as the soil model writes them: one row of rowLength
// reals per output variable (row = index - 1), simulated year k (from 0) at
// element k of its row.
struct ResultsView {
  const float* data = nullptr;
  std::int32_t rowLength = 0;
  float at(std::int32_t variableIndex, std::int32_t simYear) const {
    return data[static_cast<std::size_t>(variableIndex - 1) * static_cast<std::size_t>(rowLength) +
                static_cast<std::size_t>(simYear)];
  }
};

// A value format from the output settings: Fortran-like "F10.4", "E12.5",
// "ES12.5", "G14.6", "I8" (optionally in parentheses, with a repeat count) or
// a printf conversion "%12.5f". Blank means the default. Throws kvabi::Failure
// for a text it cannot understand.
class NumberFormat {
 public:
  explicit NumberFormat(std::string_view text);
  std::string format(float value) const;

 private:
  std::string printf_ = "%.9g";
  bool integer_ = false;
};

struct OutputFileOptions {
  std::string fileName;
  std::string title;
  bool header = true;
  std::string numberFormat;  // blank: default
};

// Writes the file. `variables` are 1-based indices into `varTable` and the
// results; `times` holds one time per simulated year. Throws kvabi::Failure
// ('x' message naming the file) when the file cannot be written.
void writeModelOutput(const OutputFileOptions& options, std::span<const kvabi::VarInfoRecord> varTable,
                      std::span<const std::int32_t> variables, std::span<const float> times, ResultsView results);

// A model output file read back for drawing it beside a run.
struct ComparisonFile {
  std::vector<std::string> columns;         // names of the value columns
  std::vector<float> years;                 // one per row
  std::vector<std::vector<double>> values;  // values[row][column]
};

// Reads a model output file (title, lines up to "!count", rows); false when it
// cannot be opened. Rows with items that are not numbers are skipped.
bool readComparisonFile(const std::string& fileName, ComparisonFile& out);

}  // namespace morvix
