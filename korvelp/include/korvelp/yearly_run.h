#pragma once
// The dynamic run: the model year for every simulated year, each year's output
// variables stored by name into the caller's output matrix. Rows are not fixed
// here: the caller's index routine gives the row of every variable name (the
// library's own MDX makes row i the i-th entry of the output-variable table).
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "korvelp/model_year.h"

namespace korvelp {

inline constexpr const char* kSeaSaltNegative = "xKorvelrun: Sdep from sea salts < 0!";
inline constexpr const char* kTooLittleNitrogen = "warning: too little N available";

// The years a run sees: every series holds the years iy0..iy1h (one value or
// record per year), and the years iy1..iy2 are simulated.
struct YearSpan {
  int32_t iy0 = 0;
  int32_t iy1h = 0;
  int32_t iy1 = 0;
  int32_t iy2 = 0;
  std::size_t heldYears() const { return iy1h >= iy0 ? static_cast<std::size_t>(iy1h - iy0 + 1) : 0; }
  std::size_t at(int32_t year) const { return static_cast<std::size_t>(year - iy0); }
};

// Year series of a run, each indexed from iy0 over the held years.
struct RunSeries {
  std::span<const kvabi::YearPrepRecord> prep;
  std::span<const float> theta;
  std::span<const float> nlf, clf, qilf;
  std::span<const float> rfMiR, rfNit, rfDenit, nfix;
  std::span<const float> tempC, percolation, cRCOO;
  std::span<const IonRecord> weathering;
  std::span<IonRecord> uptake;  // NH4 and NO3 of every computed year are rewritten
  std::span<const IonRecord> deposition;
};

// What the run takes in and hands back: initial (then final) exchangeable
// fractions and organic matter.
struct RunState {
  float eCa = -1, eMg = -1, eK = -1;
  OrganicMatter organic;
};

// nrow rows of one value per held year: row r (1-based), k-th simulated year
// at values[(r - 1) * columns + k - 1].
struct OutputMatrix {
  std::span<float> values;
  int32_t nrow = 0;
  std::size_t columns = 0;
};

using RowOfName = std::function<int(std::string_view name)>;
// Sea-salt sulphate (eq/m2/yr) of a year's deposition for an option (> 0).
using SeaSaltSulphate = std::function<float(int32_t option, const IonRecord& deposition)>;

struct RunSettings {
  int32_t seaSaltOption = 0;  // 0 or less: deposition as given
  SeaSaltSulphate seaSalt;
  RowOfName rowOf;
};

// The run. Returns the message: empty on success, the warning kTooLittleNitrogen
// (all years computed and stored) when the nitrogen uptake could not be met in
// the last year, or the failure that ended it (the earlier years stay stored).
std::string runYears(const YearSpan& years, const LayerProperties& layer, const NitrogenParameters& npar,
                     const RunSeries& series, RunState& state, const RunSettings& settings, OutputMatrix& out);

// Names of the output variables in the order the run stores them each year.
std::span<const std::string_view> storedVariableNames();

}  // namespace korvelp
