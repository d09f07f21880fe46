/*
 * Turns a year's site data and one critical value into the [H] and [Al] of the soil solution. Net
 * inputs divided by percolation give the base cations; the criterion then fixes either [H] or
 * [Al], and the gibbsite equilibrium supplies the other. Where no closed form applies, RootSearch
 * looks for the [H] at which a residual function is zero. Those functions communicate through the
 * shared RootRecords, so fillChemistry has to run before a search that reads the chemistry record.
 */
#include "critload_chemistry.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "kvabi/birnel.h"
#include "kvabi/message.h"

namespace korvelp::loads {

NetInputs netInputs(const SteadyStateYear& year) {
  const kvabi::IonRecord& dep = year.deposition;
  const kvabi::IonRecord& upt = year.uptake;
  const kvabi::IonRecord& we = year.weatheringPerM3;
  const float thick = year.thickM;
  NetInputs net;
  // With Q = 0.3 m/yr the floor is 0.0003 eq/m2/yr: a net input of -0.02 becomes 0.0003, which
  // baseCationConc turns back into 0.001 eq/m3.
  net.Ca = steadyStateCaInput(dep.Ca - upt.Ca + we.Ca * thick, year.percolationMPerYr);
  net.Mg = steadyStateMgOrKInput(dep.Mg - upt.Mg + we.Mg * thick);
  net.K = steadyStateMgOrKInput(dep.K - upt.K + we.K * thick);
  net.Na = we.Na * thick + dep.Na;
  net.Cl = dep.Cl;
  return net;
}

// Divides without a check, so Q has to be above 0.
BaseCationConc baseCationConc(const NetInputs& net, float percolationMPerYr) {
  return {net.Ca / percolationMPerYr, net.Mg / percolationMPerYr, net.K / percolationMPerYr};
}

// The pH term is a logistic switch on the rate, at half strength at pH 2.75. With kNit * rfNit = 4
// at that pH the exponent is -2 and the fraction 0.86.
float nitrifiedFraction(float kNit, float rfNit, float pH) {
  return 1.0f - std::exp(-(kNit * rfNit) / (1.0f + std::exp((2.75f - pH) * 4.0f)));
}

float denitrifiedFraction(float kDenit, float rfDenit, float pH) {
  return 1.0f - std::exp(-(kDenit * rfDenit) / (1.0f + std::exp((5.0f - pH) * 2.5f)));
}

float bicarbonateConstant(float tempC) { return FKHCO3(&tempC); }
float calciteConstant(float tempC) { return FKCACO3(&tempC); }

RootSearch::RootSearch() : solver_(&flib::bisectRoot) {}
RootSearch::RootSearch(Solver solver) : solver_(std::move(solver)) {}

float RootSearch::solve(std::string_view label, const std::function<float(float)>& f, float x1, float x2,
                        float tolAbs) {
  const flib::RootResult result = solver_(f, x1, x2, tolAbs);
  if (result.status == flib::RootStatus::Converged) return result.root;
  std::string message(kvabi::kMessageSize, ' ');
  // Labels start with a blank that keeps the first position free for the kind letter. A long label
  // is cut, so the buffer length stays kMessageSize.
  message.replace(0, std::min(label.size(), message.size()), label.substr(0, message.size()));
  flib::writeRootMessage(result.status, std::span<char>(message.data(), message.size()));
  message = kvabi::fromFixed(message.data(), message.size());
  if (result.status == flib::RootStatus::NotBracketed) throw kvabi::Failure(message);
  // The warning outlives the call: later searches on the same object neither clear nor replace it.
  if (warning_.empty()) warning_ = message;
  return result.root;
}

void fillChemistry(kvabi::ChemParRecord& chem, const SteadyStateYear& year) {
  chem.khco3TimesPco2 = bicarbonateConstant(year.tempC) * year.prep.pCO2;
  chem.expAl = year.prep.expAl;
  chem.kGibb = year.prep.kGibb;
  chem.organicAcidConc = year.organicAcidConc;
  std::copy(year.rcooPars.begin(), year.rcooPars.end(), chem.rcooPars);
}

namespace {

// [H] in equilibrium with gibbsite at a critical [Al].
float hFromGibbsite(float al, const kvabi::YearPrepRecord& prep) {
  // Inverse of alFromGibbsite: with kGibb = 300 and expAl = 3, [Al] = 0.3 gives (0.001)^(1/3) =
  // 0.1 eq/m3, which is pH 4.
  return std::pow(al / prep.kGibb, 1.0f / prep.expAl);
}
float alFromGibbsite(float h, const kvabi::YearPrepRecord& prep) { return prep.kGibb * std::pow(h, prep.expAl); }

// Critical [H] at a base saturation: the exchange equilibrium of Bc against H and
// Al (with Al from gibbsite) gives a [H]^n + b [H] = 1 - bsat.
float hFromBaseSaturation(float bsat, const SteadyStateYear& year, const BaseCationConc& conc, RootRecords& records,
                          RootSearch& roots, const CriterionTexts& texts) {
  // At bsat = 1 or more the right-hand side is zero or negative, and no positive [H] can satisfy
  // the equation.
  if (bsat >= 1) kvabi::fail(std::string(texts.baseSaturationNotBelowOne));
  const float kGibb = year.prep.kGibb, expAl = year.prep.expAl;
  kvabi::HcritRecord& coeff = records.hcrit;
  coeff.c = 1 - bsat;
  if (year.exchangeModel == 1) {  // Gaines-Thomas
    // r^3 is (bsat / Bc)^1.5, the aluminium dependence, and r alone the hydrogen one; gibbsite
    // turns [Al] into kGibb [H]^expAl, hence n = expAl.
    const float r = std::sqrt(bsat / conc.Bc());
    coeff.a = std::sqrt(year.kAlBc) * kGibb * r * r * r;
    coeff.b = std::sqrt(year.kHBc) * r;
    coeff.n = expAl;
  } else if (year.exchangeModel == 2) {  // Gapon
    // Gapon takes the cube root of [Al], so kGibb enters as its cube root and the exponent becomes
    // expAl / 3.
    const float s = bsat / std::sqrt(conc.Bc());
    coeff.a = year.kAlBc * static_cast<float>(std::cbrt(static_cast<double>(kGibb))) * s;
    coeff.b = year.kHBc * s;
    coeff.n = static_cast<float>(static_cast<double>(expAl) / 3.0);
    if (expAl == 3.0f) return coeff.c / (coeff.a + coeff.b);  // linear in [H]
  } else {
    kvabi::fail(std::string(texts.unknownExchangeModel));
  }
  // The bracket spans pH 9 to pH 2; a root outside it ends in the not-bracketed failure.
  return roots.solve(
      " fHcrit", [&](float x) { return criticalHEquation(x, coeff, records.nproc); }, 1e-6f, 10.0f, 1e-6f);
}

}  // namespace

CriticalSolution criticalSolution(int32_t criterion, float value, const SteadyStateYear& year,
                                  const BaseCationConc& conc, RootRecords& records, RootSearch& roots,
                                  const CriterionTexts& texts) {
  const kvabi::YearPrepRecord& prep = year.prep;
  CriticalSolution s;
  switch (criterion) {
    case kAlBcRatio:
      // For example, a ratio of 1 at Bc = 0.2 eq/m3 gives [Al] = 0.3 eq/m3.
      s.al = 1.5f * value * conc.Bc();  // molar ratio to charge: Al3+ against (Ca, Mg, K)2+
      s.h = hFromGibbsite(s.al, prep);
      break;
    case kAlConc:
      s.al = value;
      s.h = hFromGibbsite(s.al, prep);
      break;
    case kBaseSaturation:
      s.h = hFromBaseSaturation(value, year, conc, records, roots, texts);
      s.al = alFromGibbsite(s.h, prep);
      break;
    case kPH:
      s.h = std::pow(10.0f, 3.0f - value);
      s.al = alFromGibbsite(s.h, prep);
      break;
    case kAncConc: {
      // Has to be set before the search, since the root function receives this record on every
      // evaluation.
      records.chem.ancTarget = value;
      kvabi::ChemParRecord& chem = records.chem;
      kvabi::NProcRecord& nproc = records.nproc;
      s.h = roots.solve(
          " chbalKORVEL", [&](float x) { return CHBALKORVEL(&x, &chem, &nproc); }, 1e-6f, 10.0f, 1e-6f);
      s.al = alFromGibbsite(s.h, prep);
      break;
    }
    case kBcHRatio:
      // Halving converts Bc from charge to moles; H carries one charge. Bc = 0.2 and a ratio of 1
      // give [H] = 0.1.
      s.h = 0.5f * conc.Bc() / value;
      s.al = alFromGibbsite(s.h, prep);
      break;
    case kAlLeaching:
      s.al = value / year.percolationMPerYr;
      s.h = hFromGibbsite(s.al, prep);
      break;
    case kAlCaRatio:
      s.al = 1.5f * value * conc.Ca;
      s.h = hFromGibbsite(s.al, prep);
      break;
    default:
      // The nitrogen criteria 10 and 11 end here too.
      kvabi::fail(std::string(texts.unknownCriterion));
  }
  return s;
}

float chargeBalanceAtCriticalN(float x, const kvabi::ChemParRecord& chem, kvabi::NProcRecord& nproc) {
  const float pH = pHOf(x);
  const float fni = nitrifiedFraction(chem.kNit, chem.rfNit, pH);
  const float fde = denitrifiedFraction(chem.kDenit, chem.rfDenit, pH);
  nproc.denitrifiedFraction = fde;
  // Solves [N]crit = NH4 + NO3 with NH4 = (1 - fni) A and NO3 = (1 - fde)(D + fni A), where D is
  // the deposition over Q and A is eliminated. For [N]crit = 0.2, D = 0.1, fde = 0.5 and fni =
  // 0.6, NH4 is 0.15 * 0.4 / 0.7 = 0.086. If D alone exceeds the critical [N] after
  // denitrification, NH4 stays at 0.
  const float nh4 = std::max(
      0.0f, (chem.nCritical - (1 - fde) * chem.nDepositionEqPerM2PerYr / chem.percolationMPerYr) * (1 - fni) /
                (1 - fde * fni));
  // Without NH4 all nitrogen counts as nitrate, recorded as full nitrification. Both fractions are
  // stored before ANC_KORVEL receives nproc.
  nproc.nitrifiedFraction = nh4 != 0 ? fni : 1.0f;
  float caTerm, anc;
  if (isCalcareous(chem.parentCa)) {
    const float hco3 = chem.khco3TimesPco2 / x;
    // Calcite equilibrium sets [Ca] here; as HCO3 is itself proportional to 1 / x, the term grows
    // with x squared.
    caTerm = chem.kCaCO3 * x / hco3;
    anc = FOLIVER(&x, &chem) - x + hco3;
  } else {
    caTerm = chem.caPlusMg;
    anc = ANC_KORVEL(&x, &chem, &nproc);
  }
  return chem.chargeTerm + nh4 - (chem.nCritical - nh4) + caTerm - anc;
}

// Counts the whole critical [N] as nitrate and adds no caPlusMg, so chargeTerm has to hold every
// other ion. The nitrified fraction in nproc keeps its earlier value.
float chargeBalanceAtCriticalNMax(float x, const kvabi::ChemParRecord& chem, kvabi::NProcRecord& nproc) {
  nproc.denitrifiedFraction = denitrifiedFraction(chem.kDenit, chem.rfDenit, pHOf(x));
  return chem.chargeTerm - chem.nCritical - ANC_KORVEL(&x, &chem, &nproc);
}

float criticalHEquation(float x, const kvabi::HcritRecord& coefficients, kvabi::NProcRecord& nproc) {
  nproc.hcritMark = 1.0f;
  return coefficients.a * std::pow(x, coefficients.n) + coefficients.b * x - coefficients.c;
}

}  // namespace korvelp::loads
