#include "korvelp/carbon_nitrogen.h"

#include <cmath>
#include <cstdio>
#include <span>

#include "korvelp/decomposition.h"

namespace korvelp {

namespace {

constexpr float kGramsNPerEq = 14.0f;
constexpr float kBioShare = 0.46f;     // of the carbon that stays: to microbial biomass
constexpr float kCnRPM = 100.0f;
constexpr float kCnBIO = 15.0f;
constexpr float kCnIOM = 10.0f;
constexpr int kMaxHalvings = 500;
constexpr float kRelativeTolerance = 1e-5f;
// The humus factor r lies in [0, 1]; a bracket narrower than this is converged
// even when the root sits at 0, where the relative test could never succeed.
constexpr float kAbsoluteTolerance = 1e-7f;


std::string text(const char* format, double a, double b = 0, double c = 0) {
  char buffer[160];
  std::snprintf(buffer, sizeof buffer, format, a, b, c);
  return buffer;
}

// Organic nitrogen of the pools in eq/m2 (a pool without carbon holds no N).
float organicNitrogenEq(const OrganicMatter& om) {
  float n = 0;
  for (int i = 0; i < kOrganicPools; ++i)
    if (om.carbonGPerM2[i] != 0) n += om.carbonGPerM2[i] / (kGramsNPerEq * om.cnRatio[i]);
  return n;
}

std::string checkInputs(const CarbonNitrogenInputs& in, float demand, const OrganicMatter& om) {
  const struct {
    const char* name;
    float value;
  } values[] = {{"N deposition (NO3)", in.depositionNO3EqPerM2PerYr},
                {"N deposition (NH4)", in.depositionNH4EqPerM2PerYr},
                {"stored NO3", in.storedNO3EqPerM2},
                {"stored NH4", in.storedNH4EqPerM2},
                {"rf_miR", in.rfMiR},
                {"Nfix", in.nfixEqPerM2PerYr},
                {"Nupeff", in.nupeff},
                {"Clf", in.clfGCPerM2PerYr},
                {"Nlf", in.nlfGNPerM2PerYr},
                {"QIlf", in.qilf},
                {"Clay_ct", in.clayPct},
                {"N uptake", demand},
                {"Cpool", om.cpoolGPerM2},
                {"CNrat", om.cnRatioSoil}};
  for (const auto& v : values)
    if (!std::isfinite(v.value)) return std::string("x") + v.name + " is not a finite number";
  if (in.rfMiR < 0) return text("xrf_miR must not be negative (%g)", in.rfMiR);
  if (in.clfGCPerM2PerYr < 0) return text("xClf must not be negative (%g g C/m2/yr)", in.clfGCPerM2PerYr);
  if (in.nlfGNPerM2PerYr < 0) return text("xNlf must not be negative (%g g N/m2/yr)", in.nlfGNPerM2PerYr);
  if (in.qilf < 0) return text("xQIlf must not be negative (%g)", in.qilf);
  if (in.firstYear) {
    if (in.rfMiR <= 0)
      return "xrf_miR of the first simulated year must be above 0: the initial pools need decomposition";
    if (om.cpoolGPerM2 <= 0) return text("xinitial Cpool must be above 0 (%g g C/m2)", om.cpoolGPerM2);
    if (om.cnRatioSoil <= 0) return text("xinitial CNrat must be above 0 (%g)", om.cnRatioSoil);
  } else {
    for (int i = 0; i < kOrganicPools; ++i) {
      if (!std::isfinite(om.carbonGPerM2[i]) || om.carbonGPerM2[i] < 0)
        return text("xorganic carbon pool %g is negative or not a number (%g g C/m2)", i + 1, om.carbonGPerM2[i]);
      if (om.carbonGPerM2[i] > 0 && !(om.cnRatio[i] > 0))
        return text("xC:N ratio of organic pool %g must be above 0 (%g)", i + 1, om.cnRatio[i]);
    }
  }
  return {};
}

// The pools of the first year, built from the site's total carbon and C:N ratio.
std::string buildInitialPools(const CarbonNitrogenInputs& in, const DecompositionRates& k, float x, float dpmIn,
                              float rpmIn, OrganicMatter& om) {
  om.carbonGPerM2.fill(0.0f);
  om.cnRatio.fill(1.0f);
  auto& c = om.carbonGPerM2;
  auto& cn = om.cnRatio;
  c[kDPM] = (1.0f / k.dpm + 1.0f) * dpmIn;
  c[kRPM] = (1.0f / k.rpm + 1.0f) * rpmIn;
  if (c[kDPM] + c[kRPM] > om.cpoolGPerM2) {
    om.nDeficitEqPerM2PerYr = 0;
    return kInitialCpoolTooSmall;
  }
  c[kBIO] = kBioShare * in.clfGCPerM2PerYr / (k.bio * x);
  c[kIOM] = 4.9f * std::pow(om.cpoolGPerM2 / 100.0f, 1.139f);
  c[kHUM] = om.cpoolGPerM2 - c[kRPM] - c[kBIO] - c[kDPM] - c[kIOM];
  if (!(c[kHUM] > 0)) {
    om.nDeficitEqPerM2PerYr = 0;
    return text("xInitial Cpool (%g g C/m2) leaves no humus beside the litter, microbial and inert pools",
                om.cpoolGPerM2);
  }
  cn[kRPM] = kCnRPM;
  if (in.clfGCPerM2PerYr > 0) {
    const float litterNNotResistant = in.nlfGNPerM2PerYr - rpmIn / kCnRPM;
    if (!(litterNNotResistant > 0))
      return text("xNlf of the first year (%g g N/m2/yr) is too small for Clf (%g g C/m2/yr): it must exceed %g",
                  in.nlfGNPerM2PerYr, in.clfGCPerM2PerYr, rpmIn / kCnRPM);
    cn[kDPM] = dpmIn / litterNNotResistant;
  }
  cn[kBIO] = kCnBIO;
  cn[kIOM] = kCnIOM;
  const float humusN = om.cpoolGPerM2 / om.cnRatioSoil - c[kRPM] / kCnRPM - c[kBIO] / kCnBIO - c[kIOM] / kCnIOM -
                       c[kDPM] / cn[kDPM];
  if (!(humusN > 0))
    return text("xInitial CNrat (%g) is too high: the litter, microbial and inert pools hold more N than the soil",
                om.cnRatioSoil);
  cn[kHUM] = c[kHUM] / humusN;
  om.nDeficitEqPerM2PerYr = 0;
  return {};
}

// Organic N after the year's decomposition at humus N factor r: writes the
// pools and the humus C:N into om and returns the organic N (eq/m2).
float decompose(const YearDecomposition& decomposition, float r, OrganicMatter& om) {
  const YearDecomposition::State y = decomposition.integrate(r);
  for (int i = 0; i <= kIOM; ++i) om.carbonGPerM2[i] = y[i];
  om.cnRatio[kHUM] = y[kHUM] / y[YearDecomposition::kStateNHUM];
  return organicNitrogenEq(om);
}

}  // namespace

DecompositionRates decompositionRates(float rfMiR) {
  const float base = 0.6f * rfMiR;
  return {10.0f * base, 0.3f * base, 0.66f * base, 0.02f * base};
}

float clayFactor(float clayPct) { return 1.67f * (1.85f + 1.60f * std::exp(-0.0786f * clayPct)); }

std::string stepCarbonNitrogen(const CarbonNitrogenInputs& in, float& demand, OrganicMatter& om,
                               CarbonNitrogenResult& out) {
  if (std::string m = checkInputs(in, demand, om); !m.empty()) return m;
  const float dpmIn = in.clfGCPerM2PerYr * in.qilf / (in.qilf + 1.0f);
  const float rpmIn = in.clfGCPerM2PerYr / (in.qilf + 1.0f);
  const DecompositionRates k = decompositionRates(in.rfMiR);
  const float x = clayFactor(in.clayPct);
  out.humusNFactor = 1.0f;

  if (in.firstYear) {
    if (std::string m = buildInitialPools(in, k, x, dpmIn, rpmIn, om); !m.empty()) return m;
  }

  // Last year's shortfall is owed on top of this year's demand.
  demand -= om.nDeficitEqPerM2PerYr;
  om.nDeficitEqPerM2PerYr = 0;

  const float nOrg0 = organicNitrogenEq(om);
  const float nAvailable = in.storedNO3EqPerM2 + in.storedNH4EqPerM2 +
                           in.nupeff * (in.depositionNO3EqPerM2PerYr + in.depositionNH4EqPerM2PerYr) +
                           in.nfixEqPerM2PerYr;
  const YearDecomposition decomposition(k, x, om);
  const auto balance = [&](float nOrgAfter) { return nAvailable + nOrg0 - nOrgAfter - demand; };

  float nOrg1 = decompose(decomposition, 1.0f, om);
  if (balance(nOrg1) < 0) {
    // Solve B(r) = 0 for the humus N factor r in [0, 1]; B falls as r grows.
    nOrg1 = decompose(decomposition, 0.0f, om);
    out.humusNFactor = 0.0f;
    const float b0 = balance(nOrg1);
    if (b0 < 0) {
      om.nDeficitEqPerM2PerYr = b0;
      demand += b0;
    } else {
      float lo = 0.0f, hi = 1.0f, mid = 0.0f;
      bool converged = false;
      for (int halving = 1; halving <= kMaxHalvings; ++halving) {
        mid = 0.5f * (lo + hi);
        nOrg1 = decompose(decomposition, mid, om);
        if (balance(nOrg1) < 0)
          hi = mid;
        else
          lo = mid;
        if (hi - lo <= kRelativeTolerance * hi) {
          converged = true;
          break;
        }
        if (hi - lo <= kAbsoluteTolerance) {
          // The root is (next to) 0: keep the lower end, whose balance is not negative.
          if (balance(nOrg1) < 0) nOrg1 = decompose(decomposition, lo, om);
          mid = lo;
          converged = true;
          break;
        }
      }
      if (!converged) return kTooManyIterations;
      out.humusNFactor = mid;
    }
  }

  out.netImmobilisationEqPerM2PerYr = nOrg1 - in.nfixEqPerM2PerYr - nOrg0;
  out.uptakeNH4EqPerM2PerYr =
      std::min(demand, std::max(0.0f, in.storedNH4EqPerM2 + in.nupeff * in.depositionNH4EqPerM2PerYr -
                                          out.netImmobilisationEqPerM2PerYr));
  out.uptakeNO3EqPerM2PerYr = demand - out.uptakeNH4EqPerM2PerYr;

  // Litterfall: its resistant part at C:N 100, the rest of its N to DPM.
  auto& c = om.carbonGPerM2;
  auto& cn = om.cnRatio;
  c[kRPM] += rpmIn;
  c[kDPM] += dpmIn;
  if (c[kDPM] > 0) {
    const float oldDpmN = cn[kDPM] > 0 ? (c[kDPM] - dpmIn) / cn[kDPM] : 0.0f;
    const float dpmN = in.nlfGNPerM2PerYr - rpmIn / cn[kRPM] + oldDpmN;
    if (!(dpmN > 0))
      return text("xNlf of the year (%g g N/m2/yr) is too small for Clf (%g g C/m2/yr): it must exceed %g",
                  in.nlfGNPerM2PerYr, in.clfGCPerM2PerYr, rpmIn / cn[kRPM] - oldDpmN);
    cn[kDPM] = c[kDPM] / dpmN;
  }

  float cpool = 0, npool = 0;
  for (int i = 0; i < kOrganicPools; ++i) {
    cpool += c[i];
    if (c[i] != 0) npool += c[i] / cn[i];
  }
  om.cpoolGPerM2 = cpool;
  om.npoolGPerM2 = npool;
  if (npool > 0) om.cnRatioSoil = cpool / npool;
  return {};
}

float steadyStatePools(float totalCarbon, float clf, float qilf, float rateFactor, float clayPct,
                       std::array<float, kOrganicPools>& pools) {
  pools.fill(0.0f);
  const DecompositionRates k = decompositionRates(rateFactor);
  const float x = clayFactor(clayPct);
  // Without litterfall a pool is empty whatever its rate (no 0 / 0).
  const auto steady = [](float input, float rate) { return input == 0 ? 0.0f : input / rate; };
  pools[kDPM] = steady(clf * qilf / (1.0f + qilf), k.dpm);
  pools[kRPM] = steady(clf / (1.0f + qilf), k.rpm);
  pools[kBIO] = steady(kBioShare * clf, k.bio * x);
  pools[kHUM] = steady(0.54f * clf, k.hum * x);
  pools[kIOM] = 4.9f * std::pow(totalCarbon / 100.0f, 1.139f);
  float total = 0;
  for (int i = 0; i < 8; ++i) total += pools[i];
  return total;
}

}  // namespace korvelp
