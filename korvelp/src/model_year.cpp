/*
 * Advances the chemistry of one soil layer by one year. The inputs are checked first, then the
 * carbon and nitrogen step sets nitrogen uptake and immobilisation, from which nitrification,
 * denitrification and the net input of each ion follow, and KORVELCORE solves the soil solution
 * and the exchanger last. SoilState carries concentrations, exchange fractions and organic pools
 * from one year to the next, so years must be computed in order on the same state. Errors travel
 * as text, and an empty string means success.
 */
#include "korvelp/model_year.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "flib/ion.h"
#include "kvabi/fixed_text.h"
#include "kvabi/message.h"

namespace korvelp {

namespace {

// Floor of a base cation's net input (eq/m2/yr) in a first year without given
// exchangeable fractions.
constexpr float kFirstYearBaseCationFloor = 0.001f;

std::string notFinite(const char* what) { return std::string("x") + what + " is not a finite number"; }

std::string checkFinite(const IonRecord& r, const char* what) {
  // Walks the record as an array from its first ion, which holds only while IonRecord is kIonCount
  // consecutive floats beginning with SO4.
  const float* v = &r.SO4;
  for (int i = 0; i < kvabi::kIonCount; ++i)
    if (!std::isfinite(v[i])) return notFinite(what);
  return {};
}

std::string checkInputs(const LayerProperties& layer, const NitrogenParameters& npar, const YearDrivers& year,
                        const IonRecord& uptake, const SoilState& state) {
  const struct {
    const char* name;
    float value;
    float minimum;
  } bounded[] = {
      {"thick", layer.thickM, 0},           {"bulkdens", layer.bulkdens, 0},   {"CEC", layer.cec, 0},
      {"SO4admax", layer.so4admax, 0},      {"SO4half", layer.so4halfEqPerM3, 0},
      {"PO4admax", layer.po4admax, 0},      {"PO4half", layer.po4halfEqPerM3, 0},
      {"knit", npar.knit, 0},               {"kdenit", npar.kdenit, 0},        {"fr_N2O_nit", npar.frN2ONit, 0},
      {"Theta", year.theta, 0},             {"Theta of the previous year", year.thetaPrev, 0},
      {"rf_nit", year.rfNit, 0},            {"rf_denit", year.rfDenit, 0},
  };
  for (const auto& b : bounded) {
    // Tested before the minimum because a NaN compares false with everything and would pass the
    // range test.
    if (!std::isfinite(b.value)) return notFinite(b.name);
    if (b.value < b.minimum) {
      char text[128];
      std::snprintf(text, sizeof text, "x%s must not be negative (%g)", b.name, b.value);
      return text;
    }
  }
  // The table above lets a thickness of zero through, so it is refused here.
  if (!(layer.thickM > 0)) return "xthick must be above 0";
  // A larger share would make the factor 1 - frN2ONit negative and turn nitrified nitrogen into a
  // loss of NO3.
  if (npar.frN2ONit > 1) return "xfr_N2O_nit must not exceed 1";
  const struct {
    const char* name;
    float value;
  } finite[] = {{"parentCa", layer.parentCa},   {"KAlBC", layer.kAlBC},     {"KHBC", layer.kHBC},
                {"Nupeff", npar.nupeff},        {"temperature", year.tempC}, {"percolation", year.percolationMPerYr},
                {"cRCOO", year.cRCOO},          {"Clay_ct", npar.clayPct}};
  for (const auto& f : finite)
    if (!std::isfinite(f.value)) return notFinite(f.name);
  if (auto m = checkFinite(year.weatheringEqPerM3PerYr, "weathering"); !m.empty()) return m;
  if (auto m = checkFinite(year.depositionEqPerM2PerYr, "deposition"); !m.empty()) return m;
  if (auto m = checkFinite(uptake, "net uptake"); !m.empty()) return m;
  // A first year has no previous solution, so only the initial fractions matter; a later year
  // needs the carried concentrations instead.
  if (state.firstYear()) {
    const ExchangeFractions& e = state.exchange;
    if (!std::isfinite(e.eCa) || !std::isfinite(e.eMg) || !std::isfinite(e.eK))
      return notFinite("initial exchangeable fraction");
    // A negative fraction stands for one not given, so the sum is tested only when all three are
    // given. For example 0.6, 0.3 and 0.2 add up to 1.1 and are refused.
    if (e.eCa >= 0 && e.eMg >= 0 && e.eK >= 0 && e.eCa + e.eMg + e.eK > 1.0f)
      return "xinitial exchangeable fractions ECa + EMg + EK exceed 1";
  } else {
    // The negated comparison also catches NaN, while infinity needs the second test.
    // computeModelYear takes the logarithm of this value.
    if (!(state.solution.cH > 0) || !std::isfinite(state.solution.cH))
      return "x[H+] of the previous year must be a number above 0";
    if (auto m = checkFinite(state.solution.conc, "previous year's solution"); !m.empty()) return m;
  }
  return {};
}

// The checks of checkInputs on the values of the year and the carried state
// alone, in the same order: for a year whose run constants passed before.
std::string checkYearInputs(const YearDrivers& year, const IonRecord& uptake, const SoilState& state) {
  const struct {
    const char* name;
    float value;
  } bounded[] = {{"Theta", year.theta}, {"Theta of the previous year", year.thetaPrev}, {"rf_nit", year.rfNit},
                 {"rf_denit", year.rfDenit}};
  for (const auto& b : bounded) {
    if (!std::isfinite(b.value)) return notFinite(b.name);
    if (b.value < 0) {
      char text[128];
      std::snprintf(text, sizeof text, "x%s must not be negative (%g)", b.name, b.value);
      return text;
    }
  }
  if (!std::isfinite(year.tempC)) return notFinite("temperature");
  if (!std::isfinite(year.percolationMPerYr)) return notFinite("percolation");
  if (!std::isfinite(year.cRCOO)) return notFinite("cRCOO");
  if (auto m = checkFinite(year.weatheringEqPerM3PerYr, "weathering"); !m.empty()) return m;
  if (auto m = checkFinite(year.depositionEqPerM2PerYr, "deposition"); !m.empty()) return m;
  if (auto m = checkFinite(uptake, "net uptake"); !m.empty()) return m;
  if (!(state.solution.cH > 0) || !std::isfinite(state.solution.cH))
    return "x[H+] of the previous year must be a number above 0";
  return checkFinite(state.solution.conc, "previous year's solution");
}

// Compares bytes, not values, so 0 and -0 count as different; that costs only another full check.
// A member added to either struct trips the assertion, a reminder to extend checkInputs as well.
bool sameBits(const CheckedConstants& checked, const LayerProperties& layer, const NitrogenParameters& npar) {
  static_assert(sizeof(LayerProperties) == 14 * sizeof(float) && sizeof(NitrogenParameters) == 6 * sizeof(float),
                "no padding between the compared values");
  return std::memcmp(&checked.layer, &layer, sizeof layer) == 0 && std::memcmp(&checked.npar, &npar, sizeof npar) == 0;
}

// Net release of a sorbed anion is bounded by what is sorbed plus dissolved.
float sorbedAnionInput(float depositionMinusUptake, float previousConc, float admax, float half, float bulkdens,
                       float thickM, float stored) {
  // The sorbed amount follows a saturation curve. With bulkdens 1, thickness 0.5, admax 10 and a
  // concentration equal to half, 2.5 is sorbed; with 0.1 dissolved, a net input of -4 is raised to
  // -2.6.
  if (previousConc > 0)
    return std::max(depositionMinusUptake, -(bulkdens * thickM * admax * previousConc / (half + previousConc) + stored));
  // Without a previous concentration nothing is held that could be released, so a net loss becomes
  // zero. In a first year this branch is taken because the concentrations were zeroed.
  return std::max(depositionMinusUptake, 0.0f);
}

}  // namespace

// First-order conversion over one year, slowed by acidity. At pH 2.75 the divisor is 2, so knit 4
// and rfNit 1 give 1 - exp(-2), about 0.86; at pH 7 the divisor is nearly 1 and the result about
// 0.98.
float nitrifiedFraction(float knit, float rfNit, float pH0) {
  return 1.0f - std::exp(-(knit * rfNit) / (1.0f + std::exp(4.0f * (2.75f - pH0))));
}

// Same form as nitrifiedFraction, but the rate is halved at pH 5: kdenit 4 and rfDenit 0.1 give
// there 1 - exp(-0.2), about 0.18.
float denitrifiedFraction(float kdenit, float rfDenit, float pH0) {
  return 1.0f - std::exp(-(kdenit * rfDenit) / (1.0f + std::exp(2.5f * (5.0f - pH0))));
}

// Expects state.nitrogen and the nitrogen uptake to be those of the current year. The record s is
// the amount dissolved at the end of the previous year in eq/m2, the most that NH4 and NO3 can
// lose.
IonRecord netInputs(const LayerProperties& layer, const NitrogenParameters& npar, const YearDrivers& year,
                    const IonRecord& uptake, const IonRecord& s, const SoilState& state) {
  const IonRecord& dep = year.depositionEqPerM2PerYr;
  const IonRecord& we = year.weatheringEqPerM3PerYr;
  const IonRecord& previous = state.solution.conc;
  const NitrogenFluxes& n = state.nitrogen;
  IonRecord net{};
  net.SO4 = sorbedAnionInput(dep.SO4 - uptake.SO4, previous.SO4, layer.so4admax, layer.so4halfEqPerM3,
                             layer.bulkdens, layer.thickM, s.SO4);
  net.PO4 = sorbedAnionInput(dep.PO4 - uptake.PO4, previous.PO4, layer.po4admax, layer.po4halfEqPerM3,
                             layer.bulkdens, layer.thickM, s.PO4);
  net.NH4 = std::max(-s.NH4, dep.NH4 - uptake.NH4 - n.immobilisationEqPerM2PerYr - n.nitrifiedEqPerM2PerYr);
  // The N2O share of nitrification never becomes nitrate: 0.1 nitrified with a share of 0.02 adds
  // 0.098.
  net.NO3 = std::max(-s.NO3, n.nitrifiedEqPerM2PerYr * (1.0f - npar.frN2ONit) - uptake.NO3 + dep.NO3 -
                                 n.denitrifiedEqPerM2PerYr);
  const auto input = [&](float weathering, float up, float deposition) {
    // Weathering is given per volume and needs the thickness to become a rate per area like the
    // other two terms.
    return weathering * layer.thickM - up + deposition;
  };
  // Testing eCa alone is enough, since computeModelYear sets all three fractions to -1 when one is
  // missing.
  if (state.firstYear() && state.exchange.eCa < 0) {
    // The core chemistry finds the initial fractions from a steady state of
    // these inputs: each at least kFirstYearBaseCationFloor, so that every
    // base cation keeps a share of the exchanger.
    net.Ca = std::max(kFirstYearBaseCationFloor, input(we.Ca, uptake.Ca, dep.Ca));
    net.Mg = std::max(kFirstYearBaseCationFloor, input(we.Mg, uptake.Mg, dep.Mg));
    net.K = std::max(kFirstYearBaseCationFloor, input(we.K, uptake.K, dep.K));
  } else {
    // No more can leave than the exchangeable plus dissolved amount.
    const auto bounded = [&](float in, float fraction, float stored) {
      // With fraction 0.2, bulkdens 1.2, thickness 0.5, CEC 100 and 0.5 dissolved, the net input
      // cannot fall below -12.5.
      return std::max(in, -(fraction * layer.bulkdens * layer.thickM * layer.cec + stored));
    };
    net.Ca = bounded(input(we.Ca, uptake.Ca, dep.Ca), state.exchange.eCa, s.Ca);
    net.Mg = bounded(input(we.Mg, uptake.Mg, dep.Mg), state.exchange.eMg, s.Mg);
    net.K = bounded(input(we.K, uptake.K, dep.K), state.exchange.eK, s.K);
  }
  net.Na = we.Na * layer.thickM + dep.Na;
  net.Cl = dep.Cl;
  return net;
}

// Overwrites the NH4 and NO3 members of uptake and updates state in place. A failure in the carbon
// and nitrogen step or in the core may leave state partly advanced, so the year cannot simply be
// repeated on it.
std::string computeModelYear(const LayerProperties& layer, const NitrogenParameters& npar, const YearDrivers& year,
                             IonRecord& uptake, float& nDemand, SoilState& state) {
  const bool first = state.firstYear();
  // The run's constants are checked in its first year; later years check them
  // again only when they changed.
  if (!first && state.checked && sameBits(*state.checked, layer, npar)) {
    if (std::string m = checkYearInputs(year, uptake, state); !m.empty()) return m;
  } else {
    if (std::string m = checkInputs(layer, npar, year, uptake, state); !m.empty()) return m;
    // Stored only after the full check has passed, so that refused constants are not skipped in a
    // later year.
    state.checked = CheckedConstants{layer, npar};
  }
  float pH0;
  if (first) {
    // Zero concentrations make the storage below zero too, so nothing left in the state from
    // before enters the balance.
    state.solution.conc = IonRecord{};
    pH0 = layer.parentCa > 0 ? 7.0f : 4.0f;
    // The initial fractions count as given only when all three are given.
    ExchangeFractions& e = state.exchange;
    if (e.eCa < 0 || e.eMg < 0 || e.eK < 0) e.eCa = e.eMg = e.eK = -1.0f;
  } else {
    // The 3 converts eq/m3 to mol/l: a concentration of 0.01 eq/m3 gives pH 5.
    pH0 = 3.0f - std::log10(state.solution.cH);
  }
  // Dissolved amount per area: 0.5 m of soil with water content 0.3 and 0.2 eq/m3 holds 0.03
  // eq/m2. It uses the previous year's water content because the concentrations are from that
  // year.
  const IonRecord storage = (layer.thickM * year.thetaPrev) * state.solution.conc;

  CarbonNitrogenInputs cn;
  cn.firstYear = first;
  cn.depositionNO3EqPerM2PerYr = year.depositionEqPerM2PerYr.NO3;
  cn.depositionNH4EqPerM2PerYr = year.depositionEqPerM2PerYr.NH4;
  cn.storedNO3EqPerM2 = storage.NO3;
  cn.storedNH4EqPerM2 = storage.NH4;
  cn.rfMiR = year.rfMiR;
  cn.nfixEqPerM2PerYr = year.nfixEqPerM2PerYr;
  cn.nupeff = npar.nupeff;
  cn.clfGCPerM2PerYr = year.clfGCPerM2PerYr;
  cn.nlfGNPerM2PerYr = year.nlfGNPerM2PerYr;
  cn.qilf = year.qilf;
  cn.clayPct = npar.clayPct;
  // A first year has no earlier factor to offer and passes -1.
  cn.humusNFactorHint = first ? -1.0f : state.humusNFactor;
  CarbonNitrogenResult cnOut;
  const std::string cnMessage = stepCarbonNitrogen(cn, nDemand, state.organic, cnOut);
  state.humusNFactor = cnOut.humusNFactor;
  if (!cnMessage.empty()) return cnMessage;
  // Has to be written back before the nitrogen fluxes and netInputs, which read uptake.
  uptake.NH4 = cnOut.uptakeNH4EqPerM2PerYr;
  uptake.NO3 = cnOut.uptakeNO3EqPerM2PerYr;
  NitrogenFluxes& n = state.nitrogen;
  n.immobilisationEqPerM2PerYr = cnOut.netImmobilisationEqPerM2PerYr;

  const IonRecord& dep = year.depositionEqPerM2PerYr;
  // Nitrification comes before denitrification because its nitrate adds to what can be denitrified
  // in the same year.
  n.nitrifiedEqPerM2PerYr = nitrifiedFraction(npar.knit, year.rfNit, pH0) *
                            (storage.NH4 - uptake.NH4 + dep.NH4 - n.immobilisationEqPerM2PerYr);
  n.denitrifiedEqPerM2PerYr =
      denitrifiedFraction(npar.kdenit, year.rfDenit, pH0) *
      (storage.NO3 - uptake.NO3 + dep.NO3 + n.nitrifiedEqPerM2PerYr * (1.0f - npar.frN2ONit));

  const IonRecord net = netInputs(layer, npar, year, uptake, storage, state);

  char message[kvabi::kMessageSize];
  // The buffer must start blank, since a blank first character after the call is the sign of
  // success.
  kvabi::clearMessage(message);
  SoilSolution& sol = state.solution;
  ExchangeFractions& e = state.exchange;
  // The ion records go in by the address of their SO4 member, so the layout of IonRecord is part
  // of this call, as is the order of the arguments.
  KORVELCORE(&state.flags, &layer.parentCa, &layer.thickM, &layer.bulkdens, &year.tempC, &year.percolationMPerYr,
             &year.theta, &year.thetaPrev, &layer.so4admax, &layer.so4halfEqPerM3, &layer.po4admax,
             &layer.po4halfEqPerM3, &layer.cec, &layer.excmod, &layer.kAlBC, &layer.kHBC, &year.cRCOO,
             layer.rcooPars.data(), &year.prep, &net.SO4, &sol.conc.SO4, &sol.cH, &sol.cAl, &sol.cOrg, &sol.cHCO3,
             &sol.cANC, &state.work, &e.eCa, &e.eMg, &e.eK, &e.eAl, &e.eH, message);
  if (!kvabi::isBlankChar(message[0])) return kvabi::message(message);
  return {};
}

}  // namespace korvelp
