#pragma once
// The priors of a Bayesian calibration and the grid that edits them: one row per
// prior under a header row, the distribution chosen by name, the values as texts.
// The grid is held as plain texts here so that reading, checking and rebuilding
// it need no widgets.
#include <stdexcept>
#include <string>
#include <vector>

namespace calib {

// A value that is not set: values are shown only above kNoBound.
inline constexpr double kUnsetValue = -999.0;
// A bound that is not set, as written to files and read from them.
inline constexpr double kNoBound = -99.0;

// Distribution codes.
inline constexpr int kUniform = 0;
inline constexpr int kNormal = 1;
inline constexpr int kNotChosen = -99;  // the distribution cell was empty

// The prior of one calibrated parameter.
struct CalPar {
  std::string Name;
  int Code = kUniform;  // 0 uniform, 1 normal; negative: not chosen
  double Minimum = kUnsetValue;
  double Maximum = kUnsetValue;
  double Mean = kUnsetValue;
  double StdDev = kUnsetValue;

  bool operator==(const CalPar&) const = default;
};

// Columns of the prior grid.
enum PriorColumn : int {
  kColName = 0,
  kColDistribution = 1,
  kColMean = 2,
  kColStdDev = 3,
  kColMinimum = 4,
  kColMaximum = 5,
  kColCalibrated = 6,
  kPriorGridColumns = 9,  // columns 7 and 8 stay empty
};

inline constexpr const char* kNormalText = "normal";
inline constexpr const char* kUniformText = "uniform";

// Texts of the grid, [row][column]; row 0 is the header.
using GridCells = std::vector<std::vector<std::string>>;

// A grid cell that should hold a number does not.
class ConversionError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The header row.
std::vector<std::string> PriorGridHeader();

// The grid of the priors: the header and one row per prior; "Calibrated values" empty.
GridCells CalParsToCells(const std::vector<CalPar>& priors);

// Takes the grid's edits over into the priors (row i + 1 is prior i). A number
// cell that holds no number throws ConversionError; a row the grid lacks reads as empty.
void GridToCalPars(const GridCells& cells, std::vector<CalPar>& priors);

// Reads the grid into the priors and checks them; the empty text when they can be
// used, else the message of the first fault. Throws ConversionError as above.
std::string CheckCalPars(const GridCells& cells, std::vector<CalPar>& priors);

// A real as the grid shows it: shortest general form, up to 15 significant digits.
std::string GeneralText(double value);
// A real as the grid shows a calibrated value: general form, 5 significant digits.
std::string FiveDigitText(double value);
// The text of a cell as a finite real; throws ConversionError ("'abc' is not a valid
// floating point value"), for "nan" and "inf" too.
double CellToDouble(const std::string& text);

}  // namespace calib
