#include "equivcrit.h"

#include <algorithm>
#include <cmath>

#include "kvabi/message.h"

namespace korvelp::loads {
namespace {

constexpr CriterionTexts kTexts{"KorvelpEQCRT: Base saturation has to be < 1!", "KorvelpEQCRT: Unknown exchange model.",
                                "KorvelpEQCRT: Unknown/unsuitable chemical criterion."};

// Floor of [Ca] (eq/m3) in the equivalents: lower than the critical loads' floor,
// so that the Al/Ca of a calcium-starved site stays as large as its chemistry makes it.
constexpr float kMinEquivalentCaConcEqPerM3 = 1e-4f;

// The year's base-cation concentrations (eq/m3): net inputs leached with Q,
// [Ca] floored at kMinEquivalentCaConcEqPerM3, [Mg] and [K] at 0.
BaseCationConc equivalentConc(const SteadyStateYear& year) {
  const kvabi::IonRecord& dep = year.deposition;
  const kvabi::IonRecord& upt = year.uptake;
  const kvabi::IonRecord& we = year.weatheringPerM3;
  const float thick = year.thickM;
  const float q = year.percolationMPerYr;
  return {std::max(kMinEquivalentCaConcEqPerM3, (dep.Ca - upt.Ca + we.Ca * thick) / q),
          std::max(0.0f, (dep.Mg - upt.Mg + we.Mg * thick) / q), std::max(0.0f, (dep.K - upt.K + we.K * thick) / q)};
}

// Base saturation of the exchanger in equilibrium with the solution's [H], [Al] and [Bc].
float baseSaturation(const SteadyStateYear& year, const BaseCationConc& conc, const CriticalSolution& sol,
                     RootRecords& records, RootSearch& roots) {
  const float bc = conc.Bc();
  if (year.exchangeModel == 1) {  // Gaines-Thomas: solved for the fraction
    kvabi::ChemParRecord& chem = records.chem;
    kvabi::NProcRecord& nproc = records.nproc;
    chem.gtHydrogenTerm = std::sqrt(year.kHBc / bc) * sol.h;
    chem.gtAluminiumTerm = std::sqrt(year.kAlBc / bc) * sol.al / bc;
    return roots.solve(
        " fGTn", [&](float s) { return FGTN(&s, &chem, &nproc); }, 0.0f, 1.0f, 1e-6f);
  }
  // Gapon (any other model number too: only the base-saturation criterion tests it).
  const double perSqrtBc = (static_cast<double>(year.kHBc) * sol.h + year.kAlBc * std::cbrt(static_cast<double>(sol.al))) /
                           std::sqrt(static_cast<double>(bc));
  return static_cast<float>(1.0 / (perSqrtBc + 1.0));
}

}  // namespace

std::string equivalentCriteria(const EquivalentCriteriaRequest& req, std::span<float, 8> equivalents,
                               RootSearch& roots) {
  const int32_t criterion = req.criterion;
  if (criterion != kAncConc && req.value <= 0) kvabi::fail("KorvelpEQCRT: criterion has to be > 0!");
  const SteadyStateYear& year = req.year;
  if (!(year.percolationMPerYr > 0)) kvabi::fail("KorvelpEQCRT: percolation has to be > 0!");

  RootRecords records;
  fillChemistry(records.chem, year);
  const BaseCationConc conc = equivalentConc(year);

  // Al leaching has no concentration equivalent here.
  if (criterion == kAlLeaching) kvabi::fail(std::string(kTexts.unknownCriterion));
  const CriticalSolution sol = criticalSolution(criterion, req.value, year, conc, records, roots, kTexts);

  const auto at = [&](int32_t position) -> float& { return equivalents[static_cast<std::size_t>(position - 1)]; };
  at(criterion) = req.value;
  if (criterion != kAlBcRatio) at(kAlBcRatio) = sol.al / (1.5f * conc.Bc());
  if (criterion != kAlConc) at(kAlConc) = sol.al;
  if (criterion != kBaseSaturation) at(kBaseSaturation) = baseSaturation(year, conc, sol, records, roots);
  if (criterion != kPH) at(kPH) = pHOf(sol.h);
  if (criterion != kAncConc) {
    float h = sol.h;
    at(kAncConc) = ANC_KORVEL(&h, &records.chem, &records.nproc);
  }
  if (criterion != kBcHRatio) at(kBcHRatio) = 0.5f * conc.Bc() / sol.h;
  if (criterion != kAlCaRatio) at(kAlCaRatio) = sol.al / (1.5f * conc.Ca);
  for (const int32_t position : {1, 2, 3, 4, 5, 6, 8}) {
    if (!std::isfinite(at(position))) kvabi::fail("KorvelpEQCRT: equivalent values are not finite numbers!");
  }
  return roots.warning();
}

}  // namespace korvelp::loads
