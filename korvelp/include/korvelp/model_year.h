#pragma once
// One simulated year of one soil layer: the carbon-nitrogen module, nitrification
// and denitrification from the previous year's pH, the year's net input of every
// ion to the soil solution (bounded so that no ion leaves more than the soil
// holds), and the soil-solution chemistry and cation exchange of the core
// chemistry library. Everything that carries from one year to the next lives in
// SoilState, which the caller keeps.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "korvelp/carbon_nitrogen.h"
#include "kvabi/ion.h"
#include "kvabi/korvelcore.h"

namespace korvelp {

using kvabi::IonRecord;

// Properties of the layer and the site that hold for a whole run.
struct LayerProperties {
  float thickM = 0;
  float bulkdens = 0;   // bulkdens * CEC (or a sorption maximum) is eq/m3 of soil
  float cec = 0;
  float so4admax = 0;
  float so4halfEqPerM3 = 0;
  float po4admax = 0;
  float po4halfEqPerM3 = 0;
  float parentCa = -1;  // above 0: calcareous soil
  int32_t excmod = 1;   // 1 Gaines-Thomas, other values Gapon
  float kAlBC = 0;      // exchange constants in model units
  float kHBC = 0;
  std::array<float, 3> rcooPars{};
};

struct NitrogenParameters {
  float knit = 4;
  float kdenit = 4;
  float nupeff = 0.92f;
  float frN2ONit = 0;    // share of the nitrified N that does not reach the nitrate pool
  float frN2ODenit = 0;  // carried, not used
  float clayPct = 0;
};

// The drivers of one year.
struct YearDrivers {
  kvabi::YearPrepRecord prep{};
  float theta = 0;        // m3/m3, this year
  float thetaPrev = 0;    // previous simulated year (this year in the first)
  float tempC = 0;
  float percolationMPerYr = 0;
  float cRCOO = 0;
  IonRecord weatheringEqPerM3PerYr{};
  IonRecord depositionEqPerM2PerYr{};  // fertiliser and sea salt included
  float rfMiR = 1, rfNit = 1, rfDenit = 0.1f;
  float clfGCPerM2PerYr = 0, nlfGNPerM2PerYr = 0, qilf = 0.25f;
  float nfixEqPerM2PerYr = 0;
};

// The soil solution as the core chemistry returns it (eq/m3).
struct SoilSolution {
  float cH = 0;
  IonRecord conc{};
  float cAl = 0, cOrg = 0, cHCO3 = 0, cANC = 0;
};

struct ExchangeFractions {
  float eCa = -1, eMg = -1, eK = -1;  // negative in the first year: not given
  float eAl = 0, eH = 0;
};

struct NitrogenFluxes {
  float immobilisationEqPerM2PerYr = 0;
  float nitrifiedEqPerM2PerYr = 0;
  float denitrifiedEqPerM2PerYr = 0;
};

// The properties and nitrogen parameters of a run as they passed the checks of
// its first year: later years with the same values (to the bit) skip those checks.
struct CheckedConstants {
  LayerProperties layer;
  NitrogenParameters npar;
};

struct SoilState {
  int32_t flags = -1;  // bit 0: first simulated year (cleared by the core chemistry)
  OrganicMatter organic;
  SoilSolution solution;
  ExchangeFractions exchange;
  NitrogenFluxes nitrogen;
  kvabi::CoreWorkRecord work{};
  float humusNFactor = -1;  // of the last year computed, where this year's search starts
  std::optional<CheckedConstants> checked;
  bool firstYear() const { return (flags & 1) != 0; }
};

// Fractions of ammonium nitrified and of nitrate denitrified for a starting pH.
float nitrifiedFraction(float knit, float rfNit, float pH0);
float denitrifiedFraction(float kdenit, float rfDenit, float pH0);

// Net inputs of the year to the soil solution (eq/m2/yr) from the solution
// storage at the start of the year, before the core chemistry.
IonRecord netInputs(const LayerProperties& layer, const NitrogenParameters& npar, const YearDrivers& year,
                    const IonRecord& uptake, const IonRecord& storageEqPerM2, const SoilState& state);

// Computes the year. uptake is the year's net uptake (its NH4 and NO3 are
// rewritten), nDemand the year's N uptake demand (cut by a shortfall). Returns
// the message: empty on success; the carbon-nitrogen module's texts, 'x' texts
// for unusable inputs, or the core chemistry's message.
std::string computeModelYear(const LayerProperties& layer, const NitrogenParameters& npar, const YearDrivers& year,
                             IonRecord& uptake, float& nDemandEqPerM2PerYr, SoilState& state);

}  // namespace korvelp
