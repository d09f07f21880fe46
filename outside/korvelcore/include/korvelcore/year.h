#pragma once
// One year of the soil solution and the cation exchanger of one layer.
//
// A year is a mass balance solved implicitly over the whole year (backward Euler):
// for every ion, stock at the end = stock at the start + net input - Q * c_end, where
// the stock is the dissolved amount (thick * Theta * c), plus the sorbed amount for
// SO4 and PO4 and the exchangeable amount (capacity * E) for Ca, Mg and K. The strong
// ions other than Ca, Mg, K follow from their own balances; the base cations and the
// exchanger then leave one monotone equation in [H+] = x, solved on a bracket in log x:
//   capacity * EBc(x) + (thick Theta + Q) [Bc](x) = start stock of Bc + net Bc input,
//   [Bc](x) = ANC(x) - (Na + NH4 - SO4 - NO3 - Cl - PO4)     (charge balance).
// Ca, Mg and K share [Bc] and EBc in proportion to their stocks, which keeps each of
// their balances. On a calcareous soil calcite sets [Ca], the exchanger is saturated
// with base cations (EBc = 1) and the balance is kept for Mg and K.
#include <optional>

#include "korvelcore/exchange.h"
#include "korvelcore/ions.h"
#include "korvelcore/solution.h"
#include "korvelcore/sorption.h"

namespace korvelcore {

struct LayerProperties {
  double thickM = 0.0;
  double bulkDensGPerCm3 = 0.0;
  double cecMeqPerKg = 0.0;
  double theta = 0.0;      // volumetric water content at the end of the year (m3/m3)
  double thetaPrev = 0.0;  // at its start
  LangmuirSorption so4;
  LangmuirSorption po4;
  bool calcareous = false;

  // g/cm3 * meq/kg = eq/m3 of soil, times the thickness: eq/m2.
  double exchangeCapacityEqPerM2() const { return bulkDensGPerCm3 * cecMeqPerKg * thickM; }
  double waterM() const { return thickM * theta; }
  double waterPrevM() const { return thickM * thetaPrev; }
};

struct YearConditions {
  double percolationMPerYr = 0.0;  // Q
  SolutionEquilibria equilibria;
  ExchangeModel exchangeModel = ExchangeModel::GainesThomas;
  ExchangeConstants exchangeConstants;
  // The layer's properties, sorption and exchange constants (and the organic
  // acids' pK parameters) passed the checks in an earlier year of the run and
  // are the same now: they are not checked again.
  bool runConstantsChecked = false;
  bool rcooParsChecked = false;
};

// Exchangeable fractions of the three base cations.
struct BaseCationFractions {
  double ca = 0.0;
  double mg = 0.0;
  double k = 0.0;
  double sum() const { return ca + mg + k; }
};

// State of the layer at the start of a year.
struct LayerState {
  IonArray conc{};  // eq/m3
  BaseCationFractions fractions;
};

struct YearResult {
  IonArray conc{};
  double hConc = 0.0;
  double alConc = 0.0;
  double orgConc = 0.0;
  double hco3Conc = 0.0;
  double ancConc = 0.0;
  BaseCationFractions fractions;
  double eAl = 0.0;
  double eH = 0.0;
  double logHydrogenChange = 0.0;  // ln [H+] of the year minus that of the search's hint; 0 without one
};

// A year that starts from `start`. Net inputs in eq/m2/yr. The [H+] search starts near
// the hint (eq/m3, e.g. the previous year's [H+]; 0 for none), its first step sized by
// how much ln [H+] changed the year before (0 for not known); the hints only save
// work, the year's solution does not depend on them beyond the solver's tolerance.
YearResult solveYear(const LayerProperties& layer, const YearConditions& cond, const IonArray& netEqPerM2,
                     const LayerState& start, double hydrogenHintEqPerM3 = 0.0, double lastLogChange = 0.0);

// The steady state of constant inputs: every stock unchanged, so Q * c = net input for
// every ion (calcite supplying Ca on a calcareous soil) and the exchanger in equilibrium.
YearResult solveSteadyState(const LayerProperties& layer, const YearConditions& cond,
                            const IonArray& netEqPerM2);

// First year of a run. Without initial fractions the year is the steady state of its
// inputs; with them it starts from those fractions and a solution at the steady
// concentrations of the year's inputs.
YearResult solveFirstYear(const LayerProperties& layer, const YearConditions& cond, const IonArray& netEqPerM2,
                          const std::optional<BaseCationFractions>& initialFractions);

}  // namespace korvelcore
