/*
 * Computes the mean relative suitability of a set of species over a grid of N and S deposition and
 * traces lines of equal value in it. At each grid point a charge balance is solved for pH by
 * bisection; pH and N deposition then enter each species' logit, and its probability is divided by
 * its own maximum before averaging. The means stay in surface_, which trace() reads without
 * changing, so computeSurface() comes first and several levels can follow. meanSuitability() gives
 * the same mean for a single point whose pH is already known.
 */
#include "nimbra/deposition_plane.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "flib/ion.h"
#include "flib/rootfind.h"
#include "nimbra/max_probability.h"
#include "nimbra/ph_plane.h"

namespace nimbra {

namespace {

constexpr std::size_t kPoints = kPlaneSteps + 1;
// Bracket and tolerance of [H+] (eq/m3): pH 9 to pH 2.
constexpr float kHydrogenLow = 1.0e-6f;
constexpr float kHydrogenHigh = 10.0f;
constexpr float kHydrogenTolerance = 1.0e-6f;
// Label of the root function in a failure message (positions 1 to 12).
constexpr char kChargeBalanceLabel[] = " chbalKORVEL";
constexpr std::size_t kMessageSize = 132;

}  // namespace

// Index 0 lies at kNDepGridStart, not at zero, and index kPlaneSteps at nMax. trace() converts
// back with the same start and spacing, so the two have to change together.
float nDepositionAt(int i, float nMax) {
  return kNDepGridStart + static_cast<float>(i) * (nMax - kNDepGridStart) / static_cast<float>(kPlaneSteps);
}

float sDepositionAt(int j, float sMax) {
  return static_cast<float>(j) * sMax / static_cast<float>(kPlaneSteps);
}

DepositionChemistry::DepositionChemistry(const DepositionSite& site, float temperatureC, const CoreChemistry& core)
    : site_(site), core_(core) {
  chem_.khco3TimesPco2 = site.yearPrep.pCO2 * core.kHCO3(&temperatureC);
  chem_.expAl = site.yearPrep.expAl;
  chem_.kGibb = site.yearPrep.kGibb;
  // Copies the four bytes of the integer option unchanged into a float field; an assignment would
  // convert 1 to 1.0f, which has a different bit pattern.
  std::memcpy(&chem_.organicAcidConc, &site.chemistryOption, sizeof(float));
  std::memcpy(chem_.rcooPars, site.chemistryValues.data(), sizeof chem_.rcooPars);
}

DepositionChemistry::Solution DepositionChemistry::solve(float nDep, float sDep) {
  const float q = site_.waterFluxMPerYr;
  kvabi::IonRecord ions{};
  ions.Ca = site_.baseCationInputEqPerM2PerYr / q;
  ions.SO4 = sDep / q;
  // The floor applies before the loss factor and keeps nitrate above zero where removal exceeds
  // deposition: deposition 0.05, removal 0.08, loss 0.5 and flux 0.25 give 0.0001 * 0.5 / 0.25 =
  // 0.0002 eq/m3.
  ions.NO3 = std::max(1.0e-4f, nDep - site_.nRemovalEqPerM2PerYr) * (1.0f - site_.lossFraction) / q;
  // Has to be set before the search, because chem_ is what the root function is given at each
  // trial value.
  chem_.ancTarget = flib::chargeBalance(ions);

  float nProcess = 0.0f;  // the second record: a single 4-byte zero
  auto f = [&](float x) { return core_.chargeBalance(&x, &chem_, &nProcess); };
  const flib::RootResult root = flib::bisectRoot(f, kHydrogenLow, kHydrogenHigh, kHydrogenTolerance);
  Solution s;
  if (root.status != flib::RootStatus::Converged) {
    char message[kMessageSize];
    std::memset(message, ' ', sizeof message);
    std::memcpy(message, kChargeBalanceLabel, sizeof kChargeBalanceLabel - 1);
    flib::writeRootMessage(root.status, message);
    // The padding is trimmed off; a non-empty message is what tells computeSurface() that the
    // point failed.
    std::size_t n = sizeof message;
    while (n > 0 && message[n - 1] == ' ') --n;
    s.message.assign(message, n);
    return s;
  }
  // The root is in eq/m3, a thousandth of a mol/l, hence the 3: a root of 0.1 gives 3 + 1 = pH 4.
  s.pH = 3.0f - std::log10(root.root);
  return s;
}

double meanSuitability(float pH, float nDep, const DepositionRequest& r, const kvabi::ScalingRecord& scaling,
                       const kvabi::LimitsRecord& limits, std::span<const kvabi::SpeciesRecord> species) {
  const bool clamp = r.clamp == 1;
  auto held = [&](Variable v, float value) { return clamp ? clampToLimits(v, value, limits) : value; };
  const AbioticValues values{held(kPH, pH), held(kCN, r.cnRatio), held(kNDep, nDep), held(kPrecip, r.precipitation),
                             held(kTemp, r.temperature)};
  const MaximumSetup maxSetup = maximumSetup(r.maximumMode, r.cnRatio, r.precipitation, r.temperature, clamp, limits);
  double sum = 0.0;
  for (const auto& s : species) {
    const double maximum = maximumProbability(scaling, limits, s, maxSetup.fixed, maxSetup.values).probability;
    // A species whose maximum is not above zero adds nothing but still counts in the divisor:
    // ratios 0.5, 1.0 and 0.3 plus one such species give 1.8 / 4 = 0.45.
    if (maximum > 0.0) sum += speciesProbability(values, scaling, coefficientsOf(s)) / maximum;
  }
  return species.empty() ? 0.0 : sum / static_cast<double>(species.size());
}

DepositionPlaneIsolines::DepositionPlaneIsolines() : surface_(kPoints * kPoints, 0.0) {}

// Solves the chemistry of the whole grid before it touches surface_, so a failed point returns its
// message and leaves the previous surface intact. An empty text means success.
std::string DepositionPlaneIsolines::computeSurface(const DepositionSite& site, const DepositionRequest& r,
                                                    const kvabi::ScalingRecord& scaling,
                                                    const kvabi::LimitsRecord& limits,
                                                    std::span<const kvabi::SpeciesRecord> species,
                                                    const CoreChemistry& core) {
  const bool clamp = r.clamp == 1;
  auto held = [&](Variable v, float value) { return clamp ? clampToLimits(v, value, limits) : value; };

  // pH of every grid point, N deposition index i fastest.
  std::vector<float> pH(kPoints * kPoints);
  DepositionChemistry chemistry(site, r.temperature, core);
  for (std::size_t i = 0; i < kPoints; ++i) {
    const float nDep = nDepositionAt(static_cast<int>(i), r.nMaxEqPerM2PerYr);
    for (std::size_t j = 0; j < kPoints; ++j) {
      const auto solution = chemistry.solve(nDep, sDepositionAt(static_cast<int>(j), r.sMaxEqPerM2PerYr));
      if (!solution.message.empty()) return solution.message;
      pH[i + kPoints * j] = held(kPH, solution.pH);
    }
  }

  std::fill(surface_.begin(), surface_.end(), 0.0);
  const double zCn = standardised(kCN, held(kCN, r.cnRatio), scaling);
  const double zPrecip = standardised(kPrecip, held(kPrecip, r.precipitation), scaling);
  const double zTemp = standardised(kTemp, held(kTemp, r.temperature), scaling);
  const MaximumSetup maxSetup = maximumSetup(r.maximumMode, r.cnRatio, r.precipitation, r.temperature, clamp, limits);
  std::vector<double> rowTerm(kPoints);
  for (const auto& s : species) {
    const double maximum = maximumProbability(scaling, limits, s, maxSetup.fixed, maxSetup.values).probability;
    if (!(maximum > 0.0)) continue;  // nothing to add rather than infinities
    const SpeciesCoefficients c = coefficientsOf(s);
    // Each logit term depends on one variable, so the sum is split by what changes: base per
    // species, rowTerm per N deposition, and the pH term per grid point.
    const double base = c.constant + logitTerm(c, kCN, zCn) + logitTerm(c, kPrecip, zPrecip) + logitTerm(c, kTemp, zTemp);
    for (std::size_t i = 0; i < kPoints; ++i) {
      const float nDep = held(kNDep, nDepositionAt(static_cast<int>(i), r.nMaxEqPerM2PerYr));
      rowTerm[i] = logitTerm(c, kNDep, standardised(kNDep, nDep, scaling)) + base;
    }
    for (std::size_t j = 0; j < kPoints; ++j)
      for (std::size_t i = 0; i < kPoints; ++i) {
        const std::size_t k = i + kPoints * j;
        const double logit = rowTerm[i] + logitTerm(c, kPH, standardised(kPH, pH[k], scaling));
        surface_[k] += logistic(logit) / maximum;
      }
  }
  if (!species.empty())
    for (double& v : surface_) v /= static_cast<double>(species.size());
  return {};
}

IsolineResult DepositionPlaneIsolines::trace(float nMax, float sMax, double level, std::size_t pointCapacity,
                                             std::size_t lineCapacity) const {
  const GridView grid{surface_.data(), 0, kPlaneSteps, 0};
  // Values at or beyond the two bounds count as missing; 1e30 is far outside the means stored
  // here, so the whole grid takes part.
  IsolineResult lines = traceIsolines(grid, {0, kPlaneSteps, 0, kPlaneSteps},
                                      {-1.0e30, 1.0e30, level, pointCapacity, lineCapacity});
  const double nPerStep = static_cast<double>(nMax - kNDepGridStart) / kPlaneSteps;
  const double sPerStep = static_cast<double>(sMax) / kPlaneSteps;
  for (std::size_t k = 0; k < lines.pointCount(); ++k) {
    // x and y arrive in grid steps from index 0: x = 0 becomes kNDepGridStart and y = 0 becomes
    // zero deposition, before the change to kg per hectare.
    lines.x[k] = (lines.x[k] * nPerStep + kNDepGridStart) * kEqPerM2PerYrToKgNPerHaPerYr;
    lines.y[k] = lines.y[k] * sPerStep * kEqPerM2PerYrToKgSPerHaPerYr;
  }
  return lines;
}

}  // namespace nimbra
