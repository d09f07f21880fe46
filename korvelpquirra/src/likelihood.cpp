/*
 * Scores model output against observations as a sum of log-likelihoods and gathers fit statistics
 * on the way. Likelihood::load must finish first: it turns the definitions in use into scaled,
 * checked observations, taken from a file or from the definition itself. Likelihood::evaluate can
 * then be called repeatedly; it pairs those observations with the model values of their years and
 * refills the comparison lists that run parallel to the variables. Bad input is refused while
 * loading, so evaluation can divide by the deviations without checking them.
 */
#include "korvelpquirra/likelihood.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>

#include "flib/decimal_comma.h"
#include "flib/text.h"
#include "flib/text_file.h"
#include "flib/text_lines.h"
#include "free_format.h"
#include "kvabi/fixed_text.h"
#include "kvabi/message.h"

namespace quirra {

namespace {

constexpr double kLnSqrtTwoPi = 0.9189385471184401;
constexpr std::size_t kObsLineWidth = 1024;

// Log density of a normal distribution whose residual z is already divided by s; the -ln(s) term
// keeps a large deviation from being a free way to a better score.
float gaussian(float z, float s) {
  return static_cast<float>(static_cast<double>(-z * z / 2.0f) - kLnSqrtTwoPi) - std::log(s);
}

// z kept away from 0 (mode 2: at sqrt(1e-5), robust mode: at 1e-9), sign kept.
float clampedAwayFromZero(float z, float limit, float replacement) {
  if (z >= 0.0f && z < limit) return replacement;
  if (z < 0.0f && z > -limit) return -replacement;
  return z;
}

// Only a relative name is placed under the site directory; an absolute one is used as it stands.
std::string resolved(const std::string& name, const std::string& siteDirectory) {
  if (name.empty() || name[0] == '/' || siteDirectory.empty()) return name;
  return siteDirectory + "/" + name;
}

}  // namespace

float observationLogLikelihood(std::int32_t mode, bool untransformed, float m, float o, float s) {
  const float d = m - o;
  // A negative mode makes the likelihood flat, while evaluate still computes the fit statistics.
  if (mode < 0) return 0.0f;
  if (mode == kGaussian) return gaussian(d / s, s);
  // Inside the band this is the log of the density 1 / (2s), so s = 0.5 gives about 0. Outside, a
  // large finite penalty is used instead of minus infinity, which keeps the total a finite number.
  if (mode == kUniformBand) return std::fabs(d) <= s ? -0.693147f - std::log(s) : -1e9f;
  if (mode == kLogGaussian) {
    // The 1e-5 offsets keep the logarithms finite when a value is 0. The divisor ln(s) is 0 for s
    // = 1, which is why load refuses that deviation for transformed variables.
    float z = untransformed ? d / s : (std::log(m + 1e-5f) - std::log(o + 1e-5f)) / std::log(s);
    z = clampedAwayFromZero(z, 1e-5f, 0.0031622776f);
    return gaussian(z, s);
  }
  // Modes not handled above end here. At z = 0 both logarithms below would be minus infinity and
  // their difference NaN; with the clamp a perfect fit tends to ln(1/2) before the constant and
  // ln(s) are subtracted.
  const float z = clampedAwayFromZero(d / s, 1e-9f, 1e-9f);
  const float z2 = z * z;
  // ln(1 - exp(-z^2/2)) through expm1: in single precision 1 - exp(-z^2/2) is 0 for
  // a near-perfect fit and would make the best point the least likely one.
  return static_cast<float>(static_cast<double>(std::log(-std::expm1(-z2 / 2.0f)) - std::log(z2)) -
                            kLnSqrtTwoPi) -
         std::log(s);
}

std::vector<Observation> readObservationFile(const std::string& fileName, const kvabi::ObsDefRecord& def,
                                             float missingMarker, YearRange years) {
  if (const std::string refusal = flib::irregularFileMessage(fileName); !refusal.empty()) kvabi::fail(refusal);
  detail::File file = detail::openFile(fileName, "rb");
  if (!file) kvabi::fail("File  " + fileName + "  not found");
  // Lines written in UTF-16 would read as no observations at all.
  flib::TextLines lines(file.get(), fileName);
  if (const std::string refusal = lines.fileRefusal(); !refusal.empty()) kvabi::fail(refusal);
  const int valueItem = def.valueItem;
  const int sdItem = def.sdItem;
  // Item numbers count from 1 and the year is item 1, so a row must reach the furthest column that
  // is read.
  const std::size_t needed = static_cast<std::size_t>(std::max({valueItem, sdItem, 1}));
  if (valueItem < 1) kvabi::fail("File  " + fileName + ": no column of observed values");
  const auto refuseRow = [&](long lineNumber, std::string_view values, const flib::RowFault& fault) {
    kvabi::fail("File  " + fileName + ": " +
                flib::refusedRow(static_cast<int>(lineNumber), flib::trimmed(flib::tidy(values)), fault));
  };
  std::vector<Observation> kept;
  std::string line;
  bool firstDataLine = true;
  flib::NumberRowCheck numberRows;
  while (lines.next(line)) {
    const long lineNumber = lines.lineNumber();
    if (line.size() > kObsLineWidth) line.resize(kObsLineWidth);
    // The row check sees the line before comments and blank lines are skipped, and its finish()
    // after the loop may still refuse a row that judge() let pass.
    numberRows.read(line);
    if ((!line.empty() && line[0] == '!') || detail::isBlankLine(line)) continue;
    // Only the values before a comment are read, and judged; TABs as written show empty cells.
    const std::string_view values = flib::valuesOfRow(line);
    if (const std::string refusal = lines.lineRefusal(values); !refusal.empty()) kvabi::fail(refusal);
    // "1988<TAB>4,02<TAB>0,15" would weigh the value 4 by the deviation 2.
    if (const flib::RowFault fault = numberRows.judge(values, lineNumber)) refuseRow(lineNumber, values, fault);
    const auto items = detail::splitItems(values);
    if (items.size() < needed) {
      if (firstDataLine) kvabi::fail("File  " + fileName + ": Not enough columns");
      kvabi::fail("File  " + fileName + " line " + std::to_string(lineNumber) + ": not enough columns");
    }
    firstDataLine = false;
    const auto number = [&](std::size_t item) {
      const auto x = detail::parseReal(items[item]);
      if (!x)
        kvabi::fail("File  " + fileName + " line " + std::to_string(lineNumber) + ": \"" + std::string(items[item]) +
                    "\" is not a number");
      return *x;
    };
    const float year = number(0);
    const float value = number(static_cast<std::size_t>(valueItem - 1));
    // Without a deviation column the deviation becomes 0, which load later reports as a missing
    // standard deviation.
    const std::optional<float> sd = sdItem >= 2 ? number(static_cast<std::size_t>(sdItem - 1)) : 0.0f;
    // Year, value and deviation have been parsed by now, so a malformed number is refused even in
    // a row that is dropped here.
    if (value == missingMarker) continue;
    if (year < static_cast<float>(years.first) || year > static_cast<float>(years.last)) continue;
    // Counted after the filters, so missing values and years outside the period do not use up the
    // limit.
    if (kept.size() == static_cast<std::size_t>(kMaxObservationsPerVariable))
      kvabi::fail("File  " + fileName + ": more than 80 observations in the simulation period");
    kept.push_back({year, value, *sd});
  }
  if (const std::string refusal = lines.fileRefusal(); !refusal.empty()) kvabi::fail(refusal);
  // A row with an empty cell that the file's other rows fill: its values would shift.
  if (const auto shifted = numberRows.finish()) refuseRow(shifted->lineNumber, shifted->row, shifted->fault);
  return kept;
}

void Likelihood::load(std::span<const kvabi::ObsDefRecord> defs, std::span<const std::string> outputNames,
                      YearRange years, std::int32_t mode, const std::function<bool(int)>& rowWritten,
                      const std::string& siteDirectory) {
  variables_.clear();
  compared_.clear();
  for (std::size_t k = 0; k < defs.size() && k < static_cast<std::size_t>(kMaxObservedVariables); ++k) {
    const kvabi::ObsDefRecord& def = defs[k];
    if ((def.inUse & 1) == 0) continue;
    // The row is the definition's own position, counted from 1, and skipped definitions still
    // count. With the first and third in use, the rows are 1 and 3 but the indices in variables_
    // are 0 and 1.
    const int row = static_cast<int>(k) + 1;
    ObservedVariable var;
    var.name = k < outputNames.size() ? outputNames[k] : "row " + std::to_string(row);
    var.row = row;
    if (!rowWritten(row))
      kvabi::fail("observations of " + var.name + " cannot be compared: the model run does not write it");

    std::vector<Observation> raw;
    const std::string field(def.fileName, sizeof def.fileName);
    if (field.compare(0, 8, kvabi::kInlineObservationTag) == 0) {
      // An inline observation bypasses the year filter of the file reader; evaluate applies the
      // range again.
      raw.push_back({def.inlineYear, def.inlineValue, def.inlineSd});
    } else {
      const std::string fileName = resolved(kvabi::fromFixed(def.fileName, sizeof def.fileName), siteDirectory);
      std::error_code ec;
      // The error code overload does not throw, so an unreadable path is reported like a file that
      // is not there.
      if (!std::filesystem::is_regular_file(fileName, ec))
        throw kvabi::Failure("Cannot find the observation file:" + field.substr(0, 128));
      raw = readObservationFile(fileName, def, kMissingObservation, years);
    }
    for (const Observation& o : raw) {
      if (o.sd == 0.0f) {
        std::string name8 = var.name;
        name8.resize(8, ' ');
        throw kvabi::Failure("No standard deviation for observation(s) on " + name8);
      }
      // Value and deviation take the same factor, which leaves their ratio unchanged. A negative
      // factor makes the deviation negative and is caught by the next check, as is NaN.
      const Observation scaled{o.year, o.value * def.scale, o.sd * def.scale};
      if (!(scaled.sd > 0.0f))
        kvabi::fail("standard deviation <= 0 for observation(s) on " + var.name);
      const bool untransformed = var.name == "pH" || var.name == "bsat";
      // This depends on the mode given to load, so evaluate should be called with the same one.
      if (mode == kLogGaussian && !untransformed && scaled.sd == 1.0f)
        kvabi::fail("log-transformed likelihood: a standard deviation of 1 gives no scale, observation(s) on " +
                    var.name);
      var.observations.push_back(scaled);
    }
    variables_.push_back(std::move(var));
  }
  // evaluate indexes compared_ by variable, so both vectors must have the same length.
  compared_.resize(variables_.size());
}

float Likelihood::evaluate(std::int32_t mode, YearRange years, const OutputMatrix& out, FitTable& fits) {
  float total = 0.0f;
  for (std::size_t v = 0; v < variables_.size(); ++v) {
    const ObservedVariable& var = variables_[v];
    const bool untransformed = var.name == "pH" || var.name == "bsat";
    std::vector<ComparedObservation>& cmp = compared_[v];
    cmp.clear();
    float sumL = 0.0f, sumO = 0.0f, sumD = 0.0f, sumAbsD = 0.0f, sumD2 = 0.0f;
    for (const Observation& o : var.observations) {
      // The range test comes before the model lookup, so out is asked only for years within the
      // given range.
      if (o.year < static_cast<float>(years.first) || o.year > static_cast<float>(years.last)) continue;
      const int year = static_cast<int>(o.year);  // toward zero
      const float m = out.at(var.row, year);
      const float d = m - o.value;
      cmp.push_back({static_cast<std::int32_t>(std::lround(o.year)), o.value, m, o.sd});
      sumL += observationLogLikelihood(mode, untransformed, m, o.value, o.sd);
      sumO += o.value;
      sumD += d;
      sumAbsD += std::fabs(d);
      sumD2 += d * d;
    }
    // A variable with nothing to compare adds 0 to the total and leaves its entry in fits as it
    // was. Entries follow the index in variables_, not the output row.
    if (!cmp.empty() && v < fits.size()) {
      if (sumO != 0.0f) {
        fits[v].nme = sumD / sumO;
        fits[v].nmae = sumAbsD / sumO;
        // This is the root mean square error over the mean observation, with the counts cancelled.
        // Observations 10 and 20 against model values 12 and 16 give nme -2/30, nmae 6/30 and
        // nrmse sqrt(2 * 20)/30, about 0.21.
        fits[v].nrmse = std::sqrt(static_cast<float>(cmp.size()) * sumD2) / sumO;
      } else {
        // With observations summing to 0 the ratios are undefined, so a marker replaces them.
        fits[v] = {kNoStatistic, kNoStatistic, kNoStatistic};
      }
    }
    total += sumL;
  }
  return total;
}

}  // namespace quirra
