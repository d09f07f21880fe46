#pragma once
// The site's observations and their log-likelihood given a model run: the
// observations are read once per chain from the observation definitions
// (files or one inline observation each) and compared on every evaluation
// with the output matrix; per observed variable NME, NMAE and NRMSE.
#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "korvelpquirra/model_run.h"
#include "kvabi/obsdef.h"

namespace quirra {

inline constexpr int kMaxObservedVariables = 80;
inline constexpr int kMaxObservationsPerVariable = 80;
inline constexpr float kMissingObservation = -999.0f;
inline constexpr float kNoStatistic = -99.0f;  // NME etc. of a variable whose observations sum to 0

// Likelihood modes: 0 Gaussian, 1 uniform band, 2 Gaussian on log-transformed
// results (pH and bsat untransformed), negative: statistics only, 3 and up robust.
enum LikelihoodMode : std::int32_t { kGaussian = 0, kUniformBand = 1, kLogGaussian = 2 };

struct Observation {
  float year = 0.0f;
  float value = 0.0f;  // scaled
  float sd = 0.0f;     // scaled
};

struct ObservedVariable {
  std::string name;  // output-variable name
  int row = 0;       // output-matrix row (definition index)
  std::vector<Observation> observations;
};

// Goodness of fit of one observed variable.
struct FitStatistics {
  float nme = 0.0f, nmae = 0.0f, nrmse = 0.0f;
};
using FitTable = std::array<FitStatistics, kMaxObservedVariables>;

// One compared observation (the observation-versus-model record).
struct ComparedObservation {
  std::int32_t year = 0;  // rounded to the nearest integer
  float observed = 0.0f, model = 0.0f, sd = 0.0f;
};

// Reads one observation file of a definition: (year, value, sd) triples,
// unscaled, the marker value and years outside `years` dropped. Throws the
// failure "xFile  <name>: Not enough columns" and 'x' failures for a line that
// cannot be read or more than 80 observations in the period.
std::vector<Observation> readObservationFile(const std::string& fileName, const kvabi::ObsDefRecord& def,
                                             float missingMarker, YearRange years);

class Likelihood {
 public:
  // First evaluation of a chain: the observations of every definition in use.
  // outputNames[k - 1] names definition k; `siteDirectory` resolves relative
  // file names. Refuses (throws) a missing file, an observation without a
  // positive standard deviation, a row the model run does not write, and in
  // the log-transformed mode a standard deviation of exactly 1.
  void load(std::span<const kvabi::ObsDefRecord> defs, std::span<const std::string> outputNames,
            YearRange years, std::int32_t mode, const std::function<bool(int)>& rowWritten,
            const std::string& siteDirectory);

  // Log-likelihood of the output matrix; NME, NMAE, NRMSE of each variable with
  // compared observations go into `fits` (others are left as they were).
  float evaluate(std::int32_t mode, YearRange years, const OutputMatrix& out, FitTable& fits);

  const std::vector<ObservedVariable>& variables() const { return variables_; }
  // Observation-versus-model record of the last evaluation, per variable.
  const std::vector<std::vector<ComparedObservation>>& compared() const { return compared_; }

 private:
  std::vector<ObservedVariable> variables_;
  std::vector<std::vector<ComparedObservation>> compared_;
};

// Log-likelihood of one observation (model m, observed o, sd s) by mode.
float observationLogLikelihood(std::int32_t mode, bool untransformed, float m, float o, float s);

}  // namespace quirra
