#pragma once
// Carbon-nitrogen module: soil organic matter as five carbon pools
// (decomposable and resistant plant material, microbial biomass, humified and
// inert organic matter; five more pools stay 0), each with its C:N ratio.
// Once a year the pools decompose (12 Runge-Kutta steps over the year), the
// nitrogen released or bound is balanced against what plant uptake needs
// (humification of nitrogen is cut back when too little is available), the
// year's uptake is split into ammonium and nitrate, and the litterfall is added.
// Carbon in g C/m2, C:N in g/g, the nitrogen balance in eq/m2/yr (14 g N per eq).
#include <array>
#include <string>

namespace korvelp {

inline constexpr int kOrganicPools = 10;
enum Pool { kDPM = 0, kRPM = 1, kBIO = 2, kHUM = 3, kIOM = 4 };

inline constexpr const char* kInitialCpoolTooSmall = "Initial Cpool is too small compared to first year Clf";
inline constexpr const char* kTooManyIterations = "too many iterations";

// What the caller keeps from one year to the next.
struct OrganicMatter {
  std::array<float, kOrganicPools> carbonGPerM2{};
  std::array<float, kOrganicPools> cnRatio{};
  float cpoolGPerM2 = 0;   // total carbon; in the first year the site's initial value
  float npoolGPerM2 = 0;   // total nitrogen
  float cnRatioSoil = 0;   // C:N of the whole soil; in the first year the site's initial value
  float nDeficitEqPerM2PerYr = 0;  // 0 or negative: uptake shortfall carried to the next year
};

struct CarbonNitrogenInputs {
  bool firstYear = false;
  float depositionNO3EqPerM2PerYr = 0;
  float depositionNH4EqPerM2PerYr = 0;
  float storedNO3EqPerM2 = 0;  // in the soil solution at the start of the year
  float storedNH4EqPerM2 = 0;
  float rfMiR = 1;             // rate factor of decomposition
  float nfixEqPerM2PerYr = 0;
  float nupeff = 0.92f;        // share of the N deposition available to uptake
  float clfGCPerM2PerYr = 0;   // carbon litterfall
  float nlfGNPerM2PerYr = 0;   // nitrogen litterfall
  float qilf = 0.25f;          // decomposable : resistant plant material in the litter
  float clayPct = 0;
  float humusNFactorHint = -1;  // last year's humus N factor, where the search for this year's starts; <= 0: none
};

struct CarbonNitrogenResult {
  float uptakeNH4EqPerM2PerYr = 0;
  float uptakeNO3EqPerM2PerYr = 0;
  float netImmobilisationEqPerM2PerYr = 0;  // positive when organic matter binds mineral N
  float humusNFactor = 1;                   // r: share of 0.54 of the released N that humus takes up
  int decompositionTrials = 0;              // decompositions of the year the N balance asked for
};

// Rate constants per year for a decomposition rate factor.
struct DecompositionRates {
  float dpm, rpm, bio, hum;
};
DecompositionRates decompositionRates(float rfMiR);
// Clay factor x: 1 / (1 + x) of the decomposed carbon stays as BIO + HUM.
float clayFactor(float clayPct);

// One year. nDemandEqPerM2PerYr is the year's N uptake demand; it comes back
// cut by a shortfall that no humus factor can cover. Returns the message of a
// failure (empty on success): the texts without a kind letter are the module's
// own, those beginning with 'x' name an input that cannot be used.
std::string stepCarbonNitrogen(const CarbonNitrogenInputs& in, float& nDemandEqPerM2PerYr, OrganicMatter& om,
                               CarbonNitrogenResult& out);

// Steady-state pools for a constant litterfall (pools 6 to 10 are 0); returns
// the total of the pools.
float steadyStatePools(float totalCarbonGPerM2, float clfGCPerM2PerYr, float qilf, float rateFactor,
                       float clayPct, std::array<float, kOrganicPools>& pools);

}  // namespace korvelp
