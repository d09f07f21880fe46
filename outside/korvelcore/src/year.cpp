#include "korvelcore/year.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "korvelcore/root_search.h"
#include "kvabi/message.h"

namespace korvelcore {
namespace {

// Search range of [H+] (eq/m3): pH 16 to pH -2, wide enough for any soil solution.
constexpr double kMinHydrogen = 1e-13;
constexpr double kMaxHydrogen = 1e5;
// Exchangeable fractions may exceed 1 by rounding of 4-byte reals, not more.
constexpr double kFractionSlack = 1e-5;

// Names come in parts so that no text is built unless the check fails.
void requireFinite(double value, const char* name, const char* nameEnd = "") {
  if (!std::isfinite(value)) kvabi::fail(std::string("KORVELCORE: ") + name + nameEnd + " is not a finite number");
}

void requireNonNegative(double value, const char* name, const char* nameEnd = "") {
  requireFinite(value, name, nameEnd);
  if (value < 0.0) kvabi::fail(std::string("KORVELCORE: ") + name + nameEnd + " must not be negative");
}

const char* const kIonNames[kIonCount] = {"SO4", "NO3", "NH4", "Ca", "Mg", "K", "Na", "Cl", "PO4"};

void validate(const LayerProperties& layer, const YearConditions& cond, const IonArray& net) {
  const bool constants = !cond.runConstantsChecked;
  requireFinite(cond.percolationMPerYr, "percolation");
  if (cond.percolationMPerYr <= 0.0) kvabi::fail("KORVELCORE: no water flux (percolation must be above 0)");
  if (constants) {
    requireFinite(layer.thickM, "thick");
    if (layer.thickM <= 0.0) kvabi::fail("KORVELCORE: layer thickness must be above 0");
    requireNonNegative(layer.bulkDensGPerCm3, "bulkdens");
    requireNonNegative(layer.cecMeqPerKg, "CEC");
  }
  requireNonNegative(layer.theta, "Theta");
  requireNonNegative(layer.thetaPrev, "previous Theta");
  if (constants) {
    for (const auto& [sorption, name] : {std::pair{&layer.so4, "SO4"}, std::pair{&layer.po4, "PO4"}}) {
      requireNonNegative(sorption->capacityEqPerM2, name, "admax");
      requireNonNegative(sorption->halfEqPerM3, name, "half");
      if (sorption->capacityEqPerM2 > 0.0 && sorption->halfEqPerM3 <= 0.0)
        kvabi::fail("KORVELCORE: " + std::string(name) + "half must be above 0 when " + name + "admax is above 0");
    }
  }
  const SolutionEquilibria& eq = cond.equilibria;
  requireNonNegative(eq.khco3TimesPco2, "KHCO3 * pCO2");
  requireNonNegative(eq.kGibb, "Kgibb");
  requireFinite(eq.expAl, "expAl");
  requireNonNegative(eq.organicAcidConc, "cRCOO");
  // Without organic acids their pK parameters are not used and may be unset.
  if (eq.organicAcidConc > 0.0 && !(cond.runConstantsChecked && cond.rcooParsChecked))
    for (double p : eq.rcooPars) requireFinite(p, "RCOOpars");
  if (constants) {
    requireNonNegative(cond.exchangeConstants.kHBc, "KHBC");
    requireNonNegative(cond.exchangeConstants.kAlBc, "KAlBC");
  }
  for (std::size_t i = 0; i < kIonCount; ++i) requireFinite(net[i], "net input of ", kIonNames[i]);
  if (layer.calcareous) {
    requireNonNegative(eq.kCaCO3, "KCaCO3");
    if (eq.khco3TimesPco2 <= 0.0 || eq.kCaCO3 <= 0.0)
      kvabi::fail("KORVELCORE: a calcareous soil needs a CO2 partial pressure above 0");
  }
}

void validateFractions(const BaseCationFractions& f) {
  for (double e : {f.ca, f.mg, f.k}) requireNonNegative(e, "exchangeable fraction");
  if (f.sum() > 1.0 + kFractionSlack) kvabi::fail("KORVELCORE: exchangeable fractions of Ca, Mg and K exceed 1");
}

const double kMinLogHydrogen = std::log(kMinHydrogen);

// The first bracket of the [H+] search from last year's change in ln [H+]: this
// year's [H+] is mostly near last year's moved on by that change, so the search
// starts there with a step of a fifth of it (at least 1e-4). Without a change
// to go by, from last year's [H+] with the search's own step.
struct SearchStart {
  std::optional<double> u;
  double firstStep = 0.0;
};
SearchStart searchStartFrom(std::optional<double> uHint, double lastLogChange) {
  constexpr double kShare = 0.2;
  constexpr double kShortest = 1e-4;
  if (!uHint || lastLogChange == 0.0 || !std::isfinite(lastLogChange)) return {uHint, 0.0};
  return {*uHint + lastLogChange, std::max(kShare * std::fabs(lastLogChange), kShortest)};
}
const double kMaxLogHydrogen = std::log(kMaxHydrogen);

// ln [H+] of the root of a decreasing g(u = ln [H+]) between 1e-13 and 1e5 eq/m3, to
// 1e-13 in u; the search starts at the hint (eq/m3) when it is a usable [H+], moved on
// by the last change in ln [H+] when there is one.
// The change of ln [H+] from the hint to the root comes back in *logChange (0
// without a hint).
double bracketedLogHydrogen(const auto& g, const char* what, double hintEqPerM3, double lastLogChange = 0.0,
                            double* logChange = nullptr) {
  std::optional<double> hint;
  if (hintEqPerM3 > kMinHydrogen && hintEqPerM3 < kMaxHydrogen) hint = std::log(hintEqPerM3);
  const SearchStart start = searchStartFrom(hint, lastLogChange);
  const auto u = solveDecreasingLog(g, kMinLogHydrogen, kMaxLogHydrogen, start.u, 1e-13, start.firstStep);
  if (!u) kvabi::fail(std::string("KORVELCORE: no [H+] between 1e-13 and 1e5 eq/m3 ") + what);
  if (logChange) *logChange = hint ? *u - *hint : 0.0;
  return *u;
}

// [H+] (eq/m3) of the root of a decreasing f(x).
double bracketedHydrogen(const auto& f, const char* what, double hintEqPerM3 = 0.0, double lastLogChange = 0.0,
                         double* logChange = nullptr) {
  const auto g = [&](double u) { return f(std::exp(u)); };
  return std::exp(bracketedLogHydrogen(g, what, hintEqPerM3, lastLogChange, logChange));
}

bool isExchanging(std::size_t ion) { return ion == Ca || ion == Mg || ion == K; }

const LangmuirSorption* sorptionOf(const LayerProperties& layer, std::size_t ion) {
  if (ion == SO4) return &layer.so4;
  if (ion == PO4) return &layer.po4;
  return nullptr;
}

// End-of-year concentrations of the ions that do not exchange (Ca, Mg, K left 0).
IonArray nonExchangingAfterYear(const LayerProperties& layer, double q, const IonArray& net, const IonArray& start) {
  IonArray c{};
  for (std::size_t i = 0; i < kIonCount; ++i) {
    if (isExchanging(i)) continue;
    const LangmuirSorption* sorption = sorptionOf(layer, i);
    double stock = layer.waterPrevM() * start[i] + net[i];
    if (sorption) stock += sorption->sorbed(start[i]);
    c[i] = sorption ? sorption->concentrationFor(stock, layer.waterM(), q)
                    : std::max(0.0, stock) / (layer.waterM() + q);
  }
  return c;
}

IonArray steadyConcentrations(double q, const IonArray& net) {
  IonArray c{};
  for (std::size_t i = 0; i < kIonCount; ++i) c[i] = std::max(0.0, net[i]) / q;
  return c;
}

void completeSolution(const SolutionEquilibria::Species& s, YearResult& r) {
  r.hConc = s.h;
  r.alConc = s.al;
  r.orgConc = s.org;
  r.hco3Conc = s.hco3;
  r.ancConc = s.anc;
  for (double v : r.conc) requireFinite(v, "a concentration of the result");
  for (double v : {r.hConc, r.alConc, r.orgConc, r.hco3Conc, r.ancConc}) requireFinite(v, "the solution of the year");
}

// The exchanger in equilibrium with the year's solution, its base saturation set to
// hold the base cations that the solution does not (eq/m2), H and Al sharing the rest
// in their equilibrium ratio. Usually this moves EBc by rounding only. But with almost
// no base cations in solution ([Bc] ~ 1e-9 eq/m3 on a sodic, alkaline site) the balance
// jumps between neighbouring representable [H+], and the equilibrium EBc alone would
// lose or make base cations every year.
ExchangeFractions holdingTheRest(const ExchangeFractions& e, double capacityEqPerM2, double exchangeableEqPerM2) {
  if (capacityEqPerM2 <= 0.0 || e.h + e.al <= 0.0) return e;
  const double eBc = std::clamp(exchangeableEqPerM2 / capacityEqPerM2, 0.0, 1.0);
  const double acidity = (1.0 - eBc) / (e.h + e.al);
  return {eBc, e.h * acidity, e.al * acidity};
}

// Base cations and exchanger of a non-calcareous soil, given the stock of each base
// cation that the end of the year has to hold (exchangeable + dissolved + leached).
YearResult exchangeYear(const LayerProperties& layer, const YearConditions& cond, IonArray conc,
                        const BaseCationFractions& stocks, double hydrogenHint, double lastLogChange) {
  const SolutionEquilibria& eq = cond.equilibria;
  const double capacity = layer.exchangeCapacityEqPerM2();
  const double waterAndLeach = layer.waterM() + cond.percolationMPerYr;
  const double strongIons = chargeBalance(conc);
  const double stockBc = stocks.sum();
  const bool gapon = cond.exchangeModel == ExchangeModel::Gapon;
  const EquilibriaAtLogHydrogen solution(eq, gapon);
  BaseSaturationAt baseSaturation(cond.exchangeModel, cond.exchangeConstants);
  // In u = ln [H+], decreasing: more acid, less ANC to carry base cations, a poorer exchanger.
  const auto balance = [&](double u) {
    const EquilibriaAtLogHydrogen::Point p = solution.at(u, gapon);
    const double bc = p.anc - strongIons;
    if (bc <= 0.0) return waterAndLeach * bc - stockBc;
    return capacity * baseSaturation(p.x, p.al, p.alCbrt, bc) + waterAndLeach * bc - stockBc;
  };
  double logChange = 0.0;
  const double u =
      bracketedLogHydrogen(balance, "balances the base cations of the year", hydrogenHint, lastLogChange, &logChange);
  // The solution at the root as the search evaluated it, without a logarithm and powers more.
  const EquilibriaAtLogHydrogen::Point root = solution.at(u, gapon);
  const double x = root.x;
  const SolutionEquilibria::Species species{root.x, root.al, root.org, root.hco3, root.anc};
  const double bc = std::max(0.0, species.anc - strongIons);
  const ExchangeFractions e = holdingTheRest(
      exchangeEquilibrium(cond.exchangeModel, cond.exchangeConstants, x, species.al, bc, baseSaturation.lastV()),
      capacity,
      stockBc - waterAndLeach * bc);
  YearResult r;
  r.logHydrogenChange = logChange;
  const double share[3] = {stockBc > 0 ? stocks.ca / stockBc : 0.0, stockBc > 0 ? stocks.mg / stockBc : 0.0,
                           stockBc > 0 ? stocks.k / stockBc : 0.0};
  conc[Ca] = bc * share[0];
  conc[Mg] = bc * share[1];
  conc[K] = bc * share[2];
  r.conc = conc;
  r.fractions = {e.bc * share[0], e.bc * share[1], e.bc * share[2]};
  r.eH = e.h;
  r.eAl = e.al;
  completeSolution(species, r);
  return r;
}

// Calcareous soil: calcite sets [Ca]; Mg and K keep their balances on a base-saturated
// exchanger whose base-cation fractions follow the solution.
YearResult calciteYear(const LayerProperties& layer, const YearConditions& cond, IonArray conc, double stockMg,
                       double stockK, double hydrogenHint, double lastLogChange) {
  const SolutionEquilibria& eq = cond.equilibria;
  const double capacity = layer.exchangeCapacityEqPerM2();
  const double waterAndLeach = layer.waterM() + cond.percolationMPerYr;
  const double strongIons = chargeBalance(conc);
  const double stockMgK = stockMg + stockK;
  const auto mgkAt = [&](double x) { return eq.anc(x) - strongIons - eq.calciteCalcium(x); };
  const auto balance = [&](double x) {
    const double mgk = mgkAt(x);
    if (mgk <= 0.0) return waterAndLeach * mgk - stockMgK;
    return capacity * mgk / (eq.calciteCalcium(x) + mgk) + waterAndLeach * mgk - stockMgK;
  };
  double logChange = 0.0;
  const double x =
      bracketedHydrogen(balance, "balances calcite, Mg and K of the year", hydrogenHint, lastLogChange, &logChange);
  const double mgk = std::max(0.0, mgkAt(x));
  conc[Ca] = eq.calciteCalcium(x);
  conc[Mg] = stockMgK > 0 ? mgk * stockMg / stockMgK : 0.0;
  conc[K] = stockMgK > 0 ? mgk * stockK / stockMgK : 0.0;
  const double bc = conc[Ca] + conc[Mg] + conc[K];
  YearResult r;
  r.logHydrogenChange = logChange;
  r.conc = conc;
  r.fractions = {conc[Ca] / bc, conc[Mg] / bc, conc[K] / bc};
  completeSolution(eq.speciesAt(x), r);
  return r;
}

// What the end of the year has to hold of one base cation: exchangeable and dissolved
// stock at the start plus the net input (the caller's net input never takes more).
double stockOf(const LayerProperties& layer, std::size_t ion, double fraction, double startConc, const IonArray& net) {
  return std::max(0.0, layer.exchangeCapacityEqPerM2() * fraction + layer.waterPrevM() * startConc + net[ion]);
}

}  // namespace

YearResult solveYear(const LayerProperties& layer, const YearConditions& cond, const IonArray& netEqPerM2,
                     const LayerState& start, double hydrogenHintEqPerM3, double lastLogChange) {
  validate(layer, cond, netEqPerM2);
  validateFractions(start.fractions);
  for (std::size_t i = 0; i < kIonCount; ++i)
    if (!(start.conc[i] >= 0.0))
      requireNonNegative(start.conc[i], (std::string("concentration of ") + kIonNames[i]).c_str(),
                         " at the start of the year");
  const double q = cond.percolationMPerYr;
  IonArray conc = nonExchangingAfterYear(layer, q, netEqPerM2, start.conc);
  const double stockMg = stockOf(layer, Mg, start.fractions.mg, start.conc[Mg], netEqPerM2);
  const double stockK = stockOf(layer, K, start.fractions.k, start.conc[K], netEqPerM2);
  if (layer.calcareous)
    return calciteYear(layer, cond, conc, stockMg, stockK, hydrogenHintEqPerM3, lastLogChange);
  const double stockCa = stockOf(layer, Ca, start.fractions.ca, start.conc[Ca], netEqPerM2);
  return exchangeYear(layer, cond, conc, {stockCa, stockMg, stockK}, hydrogenHintEqPerM3, lastLogChange);
}

YearResult solveSteadyState(const LayerProperties& layer, const YearConditions& cond, const IonArray& netEqPerM2) {
  validate(layer, cond, netEqPerM2);
  const SolutionEquilibria& eq = cond.equilibria;
  const IonArray steady = steadyConcentrations(cond.percolationMPerYr, netEqPerM2);
  IonArray conc = steady;
  conc[Ca] = conc[Mg] = conc[K] = 0.0;
  const double strongIons = chargeBalance(conc);
  YearResult r;
  if (layer.calcareous) {
    const double mgk = steady[Mg] + steady[K];
    const auto balance = [&](double x) { return eq.anc(x) - strongIons - eq.calciteCalcium(x) - mgk; };
    const double x = bracketedHydrogen(balance, "gives a steady calcareous solution");
    conc[Ca] = eq.calciteCalcium(x);
    conc[Mg] = steady[Mg];
    conc[K] = steady[K];
    const double bc = conc[Ca] + conc[Mg] + conc[K];
    r.conc = conc;
    r.fractions = {conc[Ca] / bc, conc[Mg] / bc, conc[K] / bc};
    completeSolution(eq.speciesAt(x), r);
    return r;
  }
  const double bc = steady[Ca] + steady[Mg] + steady[K];
  const auto balance = [&](double x) { return eq.anc(x) - strongIons - bc; };
  const double x = bracketedHydrogen(balance, "gives a steady solution of the year's inputs");
  const ExchangeFractions e = exchangeEquilibrium(cond.exchangeModel, cond.exchangeConstants, x, eq.aluminium(x), bc);
  conc[Ca] = steady[Ca];
  conc[Mg] = steady[Mg];
  conc[K] = steady[K];
  r.conc = conc;
  if (bc > 0.0) r.fractions = {e.bc * conc[Ca] / bc, e.bc * conc[Mg] / bc, e.bc * conc[K] / bc};
  r.eH = e.h;
  r.eAl = e.al;
  completeSolution(eq.speciesAt(x), r);
  return r;
}

YearResult solveFirstYear(const LayerProperties& layer, const YearConditions& cond, const IonArray& netEqPerM2,
                          const std::optional<BaseCationFractions>& initialFractions) {
  if (!initialFractions) return solveSteadyState(layer, cond, netEqPerM2);
  validate(layer, cond, netEqPerM2);
  const LayerState start{steadyConcentrations(cond.percolationMPerYr, netEqPerM2), *initialFractions};
  return solveYear(layer, cond, netEqPerM2, start);
}

}  // namespace korvelcore
