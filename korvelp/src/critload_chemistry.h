#pragma once
// The steady-state soil solution shared by the critical loads and the equivalent
// criteria: net base-cation inputs of a year, the critical [H] and [Al] of a
// chemical criterion, the nitrogen process fractions, the library's own root
// functions, and root searches that report through the message protocol
// (kind letter, the root function's label in characters 2 to 11, the root
// finder's text from character 12).
//
// Units: fluxes eq/m2/yr, concentrations eq/m3, Q m/yr, thickness m,
// [H] = x eq/m3 with pH = 3 - log10 x.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "flib/rootfind.h"
#include "kvabi/ion.h"
#include "kvabi/korvelcore.h"
#include "kvabi/korvelp_loads.h"

namespace korvelp::loads {

// Criterion numbers shared with the program; there is no criterion 9.
enum Criterion : int32_t {
  kAlBcRatio = 1,       // molar Al/Bc
  kAlConc = 2,          // [Al], eq/m3
  kBaseSaturation = 3,  // fraction below 1
  kPH = 4,
  kAncConc = 5,         // [ANC], eq/m3, any sign
  kBcHRatio = 6,        // molar Bc/H
  kAlLeaching = 7,      // eq/m2/yr
  kAlCaRatio = 8,       // molar Al/Ca
  kNConc = 10,          // [N] in the soil solution, eq/m3
  kNAvailability = 11,  // acceptable N availability, eq/m2/yr
};

// The one rule for a calcareous soil, as the model year uses it: a calcium
// fraction of the parent material above 0 (non-calcareous sites carry -1).
inline bool isCalcareous(float parentCa) { return parentCa > 0; }

// Floor of the steady-state [Ca] (eq/m3): keeps Al/Bc, Al/Ca and Bc/H finite
// when uptake exceeds the calcium input. Mg and K are floored at 0.
constexpr float kMinCaConcEqPerM3 = 0.001f;

// Net inputs (eq/m2/yr) of a steady state with these floors: Ca leached with the
// percolation Q (m/yr) at no less than kMinCaConcEqPerM3, Mg and K not negative.
inline float steadyStateCaInput(float netInputEqPerM2PerYr, float percolationMPerYr) {
  return std::max(kMinCaConcEqPerM3 * percolationMPerYr, netInputEqPerM2PerYr);
}
inline float steadyStateMgOrKInput(float netInputEqPerM2PerYr) { return std::max(0.0f, netInputEqPerM2PerYr); }

// The year's data of the site that the steady-state solution depends on.
struct SteadyStateYear {
  kvabi::YearPrepRecord prep{};  // pCO2, Kgibb, expAl
  float thickM = 0;
  int32_t exchangeModel = 1;  // 1 Gaines-Thomas, 2 Gapon
  float kAlBc = 0;            // exchange constants in model units
  float kHBc = 0;
  float tempC = 0;
  float percolationMPerYr = 0;
  float organicAcidConc = 0;
  std::array<float, 3> rcooPars{};
  kvabi::IonRecord weatheringPerM3{};  // per m3 of soil
  kvabi::IonRecord uptake{};
  kvabi::IonRecord deposition{};
};

// Net inputs of the year (eq/m2/yr): deposition - uptake + weathering * thickness,
// Ca floored so that [Ca] >= kMinCaConcEqPerM3, Mg and K at 0; Na has no uptake.
struct NetInputs {
  float Ca = 0, Mg = 0, K = 0, Na = 0, Cl = 0;
};
NetInputs netInputs(const SteadyStateYear& year);

// Steady-state concentrations (eq/m3) of the net inputs leached with Q.
struct BaseCationConc {
  float Ca = 0, Mg = 0, K = 0;
  float Bc() const { return Ca + Mg + K; }
};
BaseCationConc baseCationConc(const NetInputs& net, float percolationMPerYr);

// Nitrified and denitrified fractions at a pH.
float nitrifiedFraction(float kNit, float rfNit, float pH);
float denitrifiedFraction(float kDenit, float rfDenit, float pH);
inline float pHOf(float hConc) { return 3.0f - std::log10(hConc); }

// Bicarbonate and calcite constants of the year's temperature (eq/m3 units).
float bicarbonateConstant(float tempC);
float calciteConstant(float tempC);

// Solves f(x) = 0 by bisection and turns a failed search into the message
// protocol. Not bracketed: throws kvabi::Failure ("E" + label + finder's text).
// Iteration limit: keeps the first such message as a warning and returns the
// last estimate, so the caller finishes with complete results.
class RootSearch {
 public:
  using Solver = std::function<flib::RootResult(const std::function<float(float)>&, float, float, float)>;
  RootSearch();
  explicit RootSearch(Solver solver);
  float solve(std::string_view label, const std::function<float(float)>& f, float x1, float x2, float tolAbs);
  const std::string& warning() const { return warning_; }

 private:
  Solver solver_;
  std::string warning_;
};

// Records the root functions read and write, one set per computation.
struct RootRecords {
  kvabi::ChemParRecord chem{};
  kvabi::NProcRecord nproc{};
  kvabi::HcritRecord hcrit{};
};
// Fills the fields of the chemistry record every criterion needs:
// KHCO3(T) * pCO2, expAl, Kgibb, the organic acids.
void fillChemistry(kvabi::ChemParRecord& chem, const SteadyStateYear& year);

// Messages that differ between the critical loads and the equivalent criteria.
struct CriterionTexts {
  std::string_view baseSaturationNotBelowOne;
  std::string_view unknownExchangeModel;
  std::string_view unknownCriterion;
};

// Critical [H] and [Al] (eq/m3) of a chemical criterion 1-8 and its value.
struct CriticalSolution {
  float h = 0;
  float al = 0;
};
CriticalSolution criticalSolution(int32_t criterion, float value, const SteadyStateYear& year,
                                  const BaseCationConc& conc, RootRecords& records, RootSearch& roots,
                                  const CriterionTexts& texts);

// The library's root functions; x = [H] in eq/m3.
// Charge balance of the soil solution at the critical [N] for the nitrogen
// deposition at chem offset 116; writes the nitrified and denitrified fractions.
float chargeBalanceAtCriticalN(float x, const kvabi::ChemParRecord& chem, kvabi::NProcRecord& nproc);
// Charge balance without nitrogen retention; writes the denitrified fraction.
float chargeBalanceAtCriticalNMax(float x, const kvabi::ChemParRecord& chem, kvabi::NProcRecord& nproc);
// a x^n + b x - c, the exchange equilibrium at a critical base saturation.
float criticalHEquation(float x, const kvabi::HcritRecord& coefficients, kvabi::NProcRecord& nproc);

}  // namespace korvelp::loads
