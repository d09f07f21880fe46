/*
 * Computes critical loads of sulphur and nitrogen for one request, as single values and as a grid
 * over two deposition axes. The entry point at the end checks the request, fills the records that
 * the root functions read, derives the net inputs and the minimum nitrogen load, and then hands
 * over to one of three routines chosen by criterion. These routines share the output structure,
 * whose limits for S and N are partly input: the caller has to set them beforehand, and a routine
 * may narrow, widen or replace them. A last check turns non-finite results into a failure.
 */
#include "critload.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "kvabi/message.h"

namespace korvelp::loads {
namespace {

// Marks a load that does not exist for the criterion. Being finite it passes requireFiniteResults,
// and being negative it fails the test for positive loads that narrows limitN.
constexpr float kUndefinedLoad = -99.0f;
constexpr CriterionTexts kTexts{"KorvelSMB: Base saturation has to be < 1!", "Unknown option for exchange model.",
                                "KorvelSMB: Unknown chemical criterion."};

// A NaN never replaces the running maximum, because the comparison inside std::max is false for
// it. An empty span gives the lowest float.
float largestOf(std::span<const float> values) {
  float largest = -std::numeric_limits<float>::max();
  for (const float v : values) largest = std::max(largest, v);
  return largest;
}

// A denitrified fraction of 1 or more leaves no nitrogen to leach: no loads.
void requireDenitrificationBelowOne(float fde) {
  if (fde >= 1) kvabi::fail("KorvelSMB: fde>=1 => No CL calcs");
}

// Criteria 1-8: CLmaxS from the critical ANC leaching, the nitrogen loads and the
// function S(NOx, NH3).
void chemicalCriterionLoads(const CriticalLoadRequest& req, const NetInputs& net, const BaseCationConc& conc,
                            CriticalLoadOutputs& out, RootRecords& records, RootSearch& roots) {
  if (isCalcareous(req.parentCa)) kvabi::fail("KorvelpSMB: No acidification CLs for calcareous soils!");
  const SteadyStateYear& year = req.year;
  const float q = year.percolationMPerYr;
  // For this criterion the leaching follows directly as concentration times water flux. The
  // solution is still computed below, since denitrification and nitrification need its pH.
  if (req.criterion == kAncConc) out.ancLeachingCrit = req.criticalValue * q;
  const CriticalSolution crit = criticalSolution(req.criterion, req.criticalValue, year, conc, records, roots, kTexts);
  if (req.criterion != kAncConc) {
    const float hco3 = bicarbonateConstant(year.tempC) * year.prep.pCO2 / crit.h;
    float h = crit.h;
    const float rcoo = FOLIVER(&h, &records.chem);
    // ANC as bicarbonate plus organic anions minus Al and H; multiplying by q turns the
    // concentration into a yearly flux.
    out.ancLeachingCrit = q * (hco3 + rcoo - crit.al - crit.h);
  }

  const NitrogenYear& n = req.nitrogen;
  const float pH = pHOf(crit.h);
  // Both fractions are taken at the critical pH, so they are constants for the whole grid below.
  const float fde = denitrifiedFraction(n.kDenit, n.rfDenit, pH);
  const float fni = nitrifiedFraction(n.kNit, n.rfNit, pH);
  requireDenitrificationBelowOne(fde);

  const float clMaxS = year.uptake.SO4 + net.Ca + net.Mg + net.K + net.Na - net.Cl - out.ancLeachingCrit;
  out.clMaxS = clMaxS;
  // Exactly 0 is accepted: it leaves no room for acidity, but it is still a load.
  if (clMaxS < 0) kvabi::fail("Critical Load  CLmaxS < 0");
  // A gibbsite constant or exponent of 0, or inputs out of range, leave no
  // solution; an infinite function must not pass as a result.
  if (!std::isfinite(clMaxS)) kvabi::fail("KorvelSMB: CLmaxS is not a finite number!");

  const float clMinN = out.clMinN;
  // Only the N above clMinN acidifies, and only its part that is not denitrified. With clMinN
  // 0.05, clMaxS 0.3 and fde 0.4 this gives 0.05 + 0.3 / 0.6 = 0.55.
  const float clMaxNOx = (1 - fde) != 0 ? clMinN + clMaxS / (1 - fde) : kUndefinedLoad;
  const float g = fni * (2 - fde) - 1;  // S equivalents removed per NH3 equivalent above CLminN
  // With g at 0 or below, more NH3 never uses up clMaxS, so there is no maximum. An example is fni
  // 0.5 with fde 0. With fni 1, g equals 1 - fde and NH3 counts like NOx.
  const float clMaxNH3 = g > 0 ? clMinN + clMaxS / g : kUndefinedLoad;
  out.clMaxNOx = clMaxNOx;
  out.clMaxNH3 = clMaxNH3;
  // The larger of the two lets both end points fit on the axes, but the caller's limit is never
  // exceeded.
  if (clMaxNOx > 0 && clMaxNH3 > 0) out.limitN = std::min(out.limitN, std::max(clMaxNOx, clMaxNH3));

  const int32_t steps = req.steps;
  const float limitN = out.limitN;
  for (int32_t i = 0; i <= steps; ++i) {
    const float nox = static_cast<float>(i) * limitN / static_cast<float>(steps);
    out.axisB[i] = nox;
    for (int32_t j = 0; j <= steps; ++j) {
      const float nh3 = static_cast<float>(j) * limitN / static_cast<float>(steps);
      out.axisA[j] = nh3;
      float s;
      if (nox + nh3 <= clMinN) {
        s = clMaxS;
      } else if (nh3 <= clMinN) {
        // NH3 is taken up first and the rest of clMinN comes out of NOx, so the whole excess is
        // NOx.
        s = std::max(0.0f, clMaxS - (nox + nh3 - clMinN) * (1 - fde));
      } else {
        // NH3 alone fills clMinN here, so all NOx counts. With clMaxS 0.3, clMinN 0.05, fde 0.4, g
        // 0.6, nox 0.1 and nh3 0.15 the result is 0.3 - 0.06 - 0.06 = 0.18. At nh3 = clMinN both
        // formulas agree.
        s = std::max(0.0f, clMaxS - nox * (1 - fde) - (nh3 - clMinN) * g);
      }
      // Rows follow axisB (NOx) and columns follow axisA (NH3).
      out.grid[static_cast<std::size_t>(i * (steps + 1) + j)] = s;
    }
  }
  out.limitS = largestOf(out.grid);
}

// Criterion 10: the critical NH3 deposition that keeps [N] at [N]crit, over S and NOx.
void criticalNConcLoads(const CriticalLoadRequest& req, const NetInputs& net, const BaseCationConc& conc,
                        CriticalLoadOutputs& out, RootRecords& records, RootSearch& roots) {
  const SteadyStateYear& year = req.year;
  const NitrogenYear& n = req.nitrogen;
  const float q = year.percolationMPerYr;
  const float nCrit = req.criticalValue;
  const float nLeachCrit = q * nCrit;
  const float clMinN = out.clMinN;
  const bool calcareous = isCalcareous(req.parentCa);
  kvabi::ChemParRecord& chem = records.chem;
  kvabi::NProcRecord& nproc = records.nproc;
  chem.nCritical = nCrit;

  const int32_t steps = req.steps;
  const float limitS = out.limitS;
  for (int32_t i = 0; i <= steps; ++i) {
    const float s = static_cast<float>(i) * limitS / static_cast<float>(steps);
    out.axisB[i] = s;
    // Sulphur uptake is met first; deposition below it leaves no sulphate in solution rather than
    // a negative amount.
    const float so4 = std::max(0.0f, s - year.uptake.SO4) / q;
    const float x = conc.K + net.Na / q - net.Cl / q - so4;  // strong ions other than Ca, Mg and N

    // [H] of the solution at the critical [N] without nitrogen deposition.
    float hAtPoint;
    if (calcareous) {
      // The same field holds another quantity, x alone, in the nitrogen loop below, so it has to
      // be set anew for each sulphur node.
      chem.chargeTerm = nCrit - x;
      hAtPoint = roots.solve(
          " fCarb#1", [&](float h) { return FCARB(&h, &chem, &nproc); }, 1e-7f, 0.1f, 1e-10f);
    } else {
      chem.ancTarget = conc.Ca + conc.Mg + x - nCrit;
      hAtPoint = roots.solve(
          " chbalKORVEL", [&](float h) { return CHBALKORVEL(&h, &chem, &nproc); }, 1e-6f, 10.0f, 1e-6f);
    }
    float fde = denitrifiedFraction(n.kDenit, n.rfDenit, pHOf(hAtPoint));
    requireDenitrificationBelowOne(fde);

    // The first row has zero sulphur. Its limit has to be fixed before axisA is filled, so that
    // every row uses the same nitrogen nodes.
    if (i == 0) {
      const float clMaxN0 = nLeachCrit / (1 - fde) + clMinN;
      if (clMaxN0 < 0) kvabi::fail("N fixation too high: [N] > [N]crit");
      out.clMaxNOx = clMaxN0;
      out.limitN = std::min(out.limitN, clMaxN0);
    }

    const float limitN = out.limitN;
    for (int32_t j = 0; j <= steps; ++j) {
      const float nDep = static_cast<float>(j) * limitN / static_cast<float>(steps);
      out.axisA[j] = nDep;
      float value;
      // Here the NOx deposition alone reaches the critical leaching, and only unused uptake leaves
      // room for NH3. With nLeachCrit 0.03, fde 0.4 and clMinN 0.04 the threshold is 0.05, and
      // nDep 0.07 leaves 0.02.
      if (nDep >= nLeachCrit / (1 - fde)) {
        value = std::max(0.0f, nLeachCrit / (1 - fde) + clMinN - nDep);
      } else {
        chem.parentCa = req.parentCa;
        chem.chargeTerm = x;
        chem.caPlusMg = conc.Ca + conc.Mg;
        chem.nDepositionEqPerM2PerYr = nDep;
        // The root itself is not kept: what counts are the fractions the balance leaves in nproc.
        // Adding 1e-6 to the upper end keeps it above the lower one even for a tiny hAtPoint: 1e-7
        // gives 1.1e-6.
        roots.solve(
            " chbalN_KORVEL", [&](float h) { return chargeBalanceAtCriticalN(h, chem, nproc); }, 1e-6f,
            hAtPoint + 1e-6f, 1e-6f);
        fde = nproc.denitrifiedFraction;  // the fraction tested at the next nitrogen node
        requireDenitrificationBelowOne(fde);
        const float fni = nproc.nitrifiedFraction;
        // With nLeachCrit 0.03, fde 0.4, fni 0.5, nDep 0.02 and clMinN 0.04 this is 0.018 / 0.8 +
        // 0.04 = 0.0625.
        value = std::max(0.0f, (nLeachCrit - (1 - fde) * nDep) / (1 - fni * fde) + clMinN);
      }
      out.grid[static_cast<std::size_t>(i * (steps + 1) + j)] = value;
    }
  }
  const float largest = largestOf(out.grid);
  out.limitN = std::max(out.limitN, largest);
  out.clMaxS = kUndefinedLoad;
  out.clMaxNH3 = largest;
}

// Criterion 11: the critical N deposition CLN = N availability - mineralisation - fixation,
// shared between NH3 and NOx whatever the sulphur deposition.
std::string nAvailabilityLoads(const CriticalLoadRequest& req, CriticalLoadOutputs& out) {
  const NitrogenYear& n = req.nitrogen;
  const float cln = req.criticalValue - n.litterfall * 0.713f / 10.0f - n.fixation;
  if (cln < 0) kvabi::fail("Critical N availability < N mineralisation + fixation");
  std::string message;
  // Litterfall and fixation enter both sides alike, so this is true when the uptake exceeds the
  // critical availability. It is only a warning, and the loads are still computed.
  if (out.clMinN > cln) message = "wCritical N deposition too low to sustain required uptake";
  out.limitN = cln;
  const int32_t steps = req.steps;
  for (int32_t j = 0; j <= steps; ++j) out.axisA[j] = static_cast<float>(j) * cln / static_cast<float>(steps);
  for (int32_t i = 0; i <= steps; ++i) {
    out.axisB[i] = static_cast<float>(i) * out.limitS / static_cast<float>(steps);
    // Every row is the same: with cln 0.2 and 4 steps it runs 0.2, 0.15, 0.1, 0.05, 0.
    for (int32_t j = 0; j <= steps; ++j) out.grid[static_cast<std::size_t>(i * (steps + 1) + j)] = cln - out.axisA[j];
  }
  out.clMaxS = kUndefinedLoad;
  out.clMaxNOx = cln;
  out.clMaxNH3 = cln;
  return message;
}

// The nitrogen terms of the year: numbers, and rate constants and rate factors
// that are not negative (as the model year requires them).
void requireUsableNitrogenTerms(const NitrogenYear& n) {
  const struct {
    const char* name;
    float value;
    bool mayBeNegative;
  } terms[] = {{"knit", n.kNit, false},       {"kdenit", n.kDenit, false},     {"rf_nit", n.rfNit, false},
               {"rf_denit", n.rfDenit, false}, {"Nfix", n.fixation, true},     {"N uptake", n.uptake, true},
               {"Nlf", n.litterfall, true}};
  for (const auto& t : terms) {
    // This test comes first because a NaN would pass the sign test below.
    if (!std::isfinite(t.value)) kvabi::fail(std::string("KorvelSMB: ") + t.name + " is not a finite number!");
    if (!t.mayBeNegative && t.value < 0) kvabi::fail(std::string("KorvelSMB: ") + t.name + " must not be negative!");
  }
}

// Inputs far outside their range (a negative gibbsite or exchange constant, say)
// can leave values that are no loads: those are a failure, never a result.
void requireFiniteResults(int32_t criterion, int32_t steps, const CriticalLoadOutputs& out) {
  const std::size_t nodes = static_cast<std::size_t>(steps) + 1;
  bool finite = std::isfinite(out.clMaxS) && std::isfinite(out.clMinN) && std::isfinite(out.clMaxNOx) &&
                std::isfinite(out.clMaxNH3) && std::isfinite(out.limitS) && std::isfinite(out.limitN);
  // The other criteria do not set this output, so its content must not decide their outcome.
  if (criterion <= 9) finite = finite && std::isfinite(out.ancLeachingCrit);
  const auto allFinite = [](std::span<const float> values) {
    return std::all_of(values.begin(), values.end(), [](float v) { return std::isfinite(v); });
  };
  // The spans may be longer than the grid in use, so only the nodes of this request are tested.
  finite = finite && allFinite(out.axisA.first(nodes)) && allFinite(out.axisB.first(nodes)) &&
           allFinite(out.grid.first(nodes * nodes));
  if (!finite) kvabi::fail("KorvelSMB: critical loads are not finite numbers!");
}

}  // namespace

std::string criticalLoads(const CriticalLoadRequest& req, CriticalLoadOutputs& out, RootSearch& roots) {
  const int32_t criterion = req.criterion;
  // A critical ANC concentration may be zero or negative; the other criteria need a positive
  // value.
  if (criterion != kAncConc && req.criticalValue <= 0) kvabi::fail("KorvelSMB: criterion has to be > 0!");
  // The axes divide by the number of steps, so 0 cannot be allowed.
  if (req.steps < 1) kvabi::fail("KorvelSMB: number of steps has to be > 0!");
  const std::size_t nodes = static_cast<std::size_t>(req.steps) + 1;
  if (out.axisA.size() < nodes || out.axisB.size() < nodes || out.grid.size() < nodes * nodes)
    kvabi::fail("KorvelSMB: load function arrays too small!");

  const SteadyStateYear& year = req.year;
  RootRecords records;
  fillChemistry(records.chem, year);
  records.chem.kCaCO3 = calciteConstant(year.tempC);
  records.chem.percolationMPerYr = year.percolationMPerYr;
  // The root functions see only [H] and these records, so the rate constants and factors have to
  // be copied in before a solve.
  records.chem.kNit = req.nitrogen.kNit;
  records.chem.kDenit = req.nitrogen.kDenit;
  records.chem.rfNit = req.nitrogen.rfNit;
  records.chem.rfDenit = req.nitrogen.rfDenit;

  requireUsableNitrogenTerms(req.nitrogen);
  // Every criterion but the N availability lives on the leaching flux.
  if (criterion != kNAvailability && !(year.percolationMPerYr > 0))
    kvabi::fail("KorvelSMB: percolation has to be > 0!");
  const NetInputs net = netInputs(year);
  const BaseCationConc conc = baseCationConc(net, year.percolationMPerYr);

  const NitrogenYear& n = req.nitrogen;
  // Set before the branches because all three routines read it. It is negative when litterfall and
  // fixation supply more than the uptake.
  out.clMinN = n.uptake - n.litterfall * 0.713f / 10.0f - n.fixation;

  std::string message;
  if (criterion <= 9) {
    chemicalCriterionLoads(req, net, conc, out, records, roots);
  } else if (criterion == kNConc) {
    criticalNConcLoads(req, net, conc, out, records, roots);
  } else if (criterion == kNAvailability) {
    message = nAvailabilityLoads(req, out);
  } else {
    kvabi::fail("KorvelSMB: Unknown chemical criterion.");
  }
  requireFiniteResults(criterion, req.steps, out);
  // A warning from the root search is reported only if the criterion gave no message of its own.
  if (message.empty()) message = roots.warning();
  return message;
}

}  // namespace korvelp::loads
