#pragma once
// The model-run bridge into the soil model library: on the first run of a chain
// it reads the site data file (Birnel's site-input reader and the soil model's
// own readers), checks and prepares the inputs, applies the sea-salt correction
// and binds the calibrated names; every run writes the calibrated values into
// the site inputs, restores the initial state and runs the model year by year
// into the rows of the 51 main output variables of the output matrix.
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "korvelpquirra/model_run.h"
#include "kvabi/birnel.h"
#include "kvabi/korvelcore.h"

namespace quirra {

// Names the bridge can set, in this order. "percol", the site data file's name of
// the percolation, sets what "ps" sets.
inline constexpr std::array<std::string_view, 19> kCalibratableNames{
    "rho", "Theta", "pCO2fac", "expAl", "lgKAlox", "CEC",  "lgKAlBC", "lgKHBC", "CNrat_0",
    "Ca_we", "Mg_we", "K_we", "Na_we", "ps",     "Cpool_0", "knit", "kdenit", "Nupeff", "percol"};
// Output variables the bridge writes every simulated year, in this order: every
// main output variable, so that any observation the site reader binds can be compared.
inline constexpr std::array<std::string_view, 51> kBridgeOutputNames{
    "ps",   "Sdep", "NOxdep", "Bcdep", "Nadep", "Cldep", "Acidep", "Nupt",  "Bcupt", "Bcwe",
    "CNrat", "Nmi", "Nde",    "Bcpool", "bsat", "DPM",   "RPM",    "BIO",   "HUM",   "IOM",
    "Nle",  "EAl",  "EH",     "pH",    "cH",    "cSO4",  "cNO3",   "cBc",   "cNa",   "cCl",
    "cAl",  "cOrg", "cHCO3",  "cANC",  "AlBc",  "Cpool", "Npool",  "Nni",
    "Temp", "NH3dep", "ECa",  "EMg",   "EK",    "Clf",   "Nlf",    "cNH4",  "cCa",   "cMg",
    "cK",   "balance", "Nin"};

// What the site check looks at besides the keys of the site data file.
struct SiteCheckFacts {
  float cpool0 = 0.0f;        // initial carbon pool
  std::int32_t rcooMod = 0;   // organic-acid option
  bool runoff = false;        // some simulated year has a percolation above 0
  float bsat0 = 0.0f;         // initial base saturation
  float eCa0 = 0.0f, eMg0 = 0.0f, eK0 = 0.0f;
  // The first simulated year whose decomposition rate factor rf_miR lies outside
  // kRfMiRRange, and that factor; year -1 when every year lies inside.
  std::int32_t rfMiRYear = -1;
  float rfMiR = 0.0f;
};
// rf_miR that the yearly carbon integration (12 fixed Runge-Kutta steps of the
// fastest pool, 6 rf_miR per year) keeps finite: beyond about 5.57 every step
// amplifies the litter pool and the pools run to infinity and NaN.
inline constexpr float kLargestRfMiR = 5.5f;
// The first message of the site check for a dictionary read from the site data
// file ("No thick", "Zero or negative runoff!", ...), or empty when it passes.
// It also refuses an rf_miR outside 0 to kLargestRfMiR, naming year and value.
std::string siteCheckMessage(kvabi::ParDictRecord& dict, const SiteCheckFacts& facts);

// Index (0-based) of the first parameter whose name equals `name`, leading and
// trailing blanks ignored, case kept; -1 when none.
int findCalibrated(std::span<const CalParameter> parameters, std::string_view name);

class SoilModelBridge : public ModelRunner {
 public:
  SoilModelBridge();
  ~SoilModelBridge() override;

  bool run(const ModelRunRequest& request, YearRange& years, const OutputMatrix& out,
           std::span<kvabi::ObsDefRecord> obsDefs) override;
  bool writesRow(int row) const override;

  // First-run setup alone: reads, checks and prepares the site and binds the
  // parameters. Throws the check's message; the bridge then stays unset.
  void setUp(const std::string& siteFile, std::span<const CalParameter> parameters,
             std::span<kvabi::ObsDefRecord> obsDefs);
  YearRange years() const;

 private:
  struct SiteInputs;
  void applyParameters(std::span<const CalParameter> parameters);
  void runYears(const OutputMatrix& out);
  std::unique_ptr<SiteInputs> site_;
  bool ready_ = false;
};

}  // namespace quirra
