/*
 * Carries priors to and from the text cells of a grid and checks the grid before a calibration.
 * Row 0 holds the header, so prior i sits in row i + 1 in both directions. CalParsToCells fills
 * the cells, GridToCalPars reads them back into existing priors, and CheckCalPars does that
 * reading first and then looks for gaps. Text that is no number leaves as a ConversionError, not
 * as a returned message.
 */
#include "calib/prior_grid.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace calib {

namespace {

// kNoBound and anything below it mean "no value"; NaN fails the comparison too.
bool isSet(double value) { return value > kNoBound; }

// A missing row or a short one reads as an empty cell. The static string gives the returned
// reference something that outlives the call.
const std::string& cell(const GridCells& cells, std::size_t row, int column) {
  static const std::string empty;
  if (row >= cells.size()) return empty;
  const auto& r = cells[row];
  return static_cast<std::size_t>(column) < r.size() ? r[static_cast<std::size_t>(column)] : empty;
}

// A cell is read only when it holds more than a single blank.
bool readable(const std::string& text) { return !text.empty() && text != " "; }

}  // namespace

// Fifteen digits show 0.1 as "0.1"; seventeen would show 0.10000000000000001.
std::string GeneralText(double value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.15g", value);
  return buffer;
}

std::string FiveDigitText(double value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.5g", value);
  return buffer;
}

// Blanks and TABs around the number are accepted, but other trailing text throws, so "1,5" is
// refused instead of being read as 1.
double CellToDouble(const std::string& text) {
  const char* begin = text.c_str();
  char* end = nullptr;
  errno = 0;
  const double value = std::strtod(begin, &end);
  while (end && (*end == ' ' || *end == '\t')) ++end;
  // "nan" and "inf" read as numbers but bound no prior.
  if (end == begin || !end || *end != '\0' || errno == ERANGE || !std::isfinite(value))
    throw ConversionError("'" + text + "' is not a valid floating point value");
  return value;
}

std::vector<std::string> PriorGridHeader() {
  std::vector<std::string> header(kPriorGridColumns);
  header[kColName] = "Name";
  header[kColDistribution] = "Distribution";
  header[kColMean] = "Mean";
  header[kColStdDev] = "StdDev";
  header[kColMinimum] = "Minimum";
  header[kColMaximum] = "Maximum";
  header[kColCalibrated] = "Calibrated values";
  return header;
}

GridCells CalParsToCells(const std::vector<CalPar>& priors) {
  GridCells cells(priors.size() + 1, std::vector<std::string>(kPriorGridColumns));
  cells[0] = PriorGridHeader();
  for (std::size_t i = 0; i < priors.size(); ++i) {
    const CalPar& p = priors[i];
    auto& row = cells[i + 1];
    row[kColName] = p.Name;
    // A negative code leaves the cell empty, which GridToCalPars turns back into kNotChosen.
    if (p.Code >= 0) row[kColDistribution] = p.Code == kUniform ? kUniformText : kNormalText;
    // Bounds are shown as a pair or not at all, and so are mean and deviation below.
    if (isSet(p.Minimum) && isSet(p.Maximum)) {
      row[kColMinimum] = GeneralText(p.Minimum);
      row[kColMaximum] = GeneralText(p.Maximum);
    }
    if (isSet(p.Mean) && isSet(p.StdDev)) {
      row[kColMean] = GeneralText(p.Mean);
      row[kColStdDev] = GeneralText(p.StdDev);
    }
  }
  return cells;
}

void GridToCalPars(const GridCells& cells, std::vector<CalPar>& priors) {
  for (std::size_t i = 0; i < priors.size(); ++i) {
    CalPar& p = priors[i];
    const std::size_t row = i + 1;
    p.Code = kNotChosen;
    // Bounds are cleared for each row and read back for a uniform prior only. Mean and StdDev are
    // not cleared, so a blank cell leaves their earlier values.
    p.Minimum = p.Maximum = kNoBound;
    const std::string& distribution = cell(cells, row, kColDistribution);
    // Any text other than kNormalText counts as uniform.
    if (!distribution.empty()) p.Code = distribution == kNormalText ? kNormal : kUniform;
    auto read = [&](int column, double& target) {
      const std::string& text = cell(cells, row, column);
      if (readable(text)) target = CellToDouble(text);
    };
    if (p.Code == kUniform) {
      read(kColMinimum, p.Minimum);
      read(kColMaximum, p.Maximum);
    } else if (p.Code == kNormal) {
      read(kColMean, p.Mean);
      read(kColStdDev, p.StdDev);
    }
  }
}

// Returns the message of the first row that fails, or an empty text. The priors have been updated
// from the grid by then, whatever the result.
std::string CheckCalPars(const GridCells& cells, std::vector<CalPar>& priors) {
  GridToCalPars(cells, priors);
  if (priors.empty()) return "Define parameters and distributions first !!";
  for (std::size_t i = 0; i < priors.size(); ++i) {
    const CalPar& p = priors[i];
    const std::size_t row = i + 1;
    if (p.Code < 0) return "Define distribution type first !!";
    // Tests the cells, not the priors, because a mean kept from before would hide an empty cell.
    const bool missing = p.Code == kUniform
                             ? cell(cells, row, kColMinimum).empty() || cell(cells, row, kColMaximum).empty()
                             : cell(cells, row, kColMean).empty() || cell(cells, row, kColStdDev).empty();
    if (missing) return "Define minimum/maximum and/or mean/StdDev for each parameter first !!";
    // GridToCalPars does not read names, so this confirms that row and prior still belong
    // together.
    if (cell(cells, row, kColName) != p.Name) return "oops !";
  }
  return {};
}

}  // namespace calib
