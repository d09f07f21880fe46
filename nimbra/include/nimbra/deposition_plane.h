#pragma once
// Habitat suitability of a set of species over N and S deposition: at every
// point of a 101 x 101 deposition grid the soil-solution charge balance is
// solved for [H+] (so the site's pH under that deposition), the species'
// probabilities at that pH and N deposition are divided by their maxima and
// averaged, and lines of equal suitability are traced on the surface.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "kvabi/korvelcore.h"
#include "nimbra/isoline.h"
#include "nimbra/probability.h"

namespace nimbra {

// What the site gives the charge balance, per year of the soil model run.
struct DepositionSite {
  float baseCationInputEqPerM2PerYr = 0;
  float nRemovalEqPerM2PerYr = 0;
  float waterFluxMPerYr = 0;
  float lossFraction = 0;  // share of the remaining N not leached as NO3
  kvabi::YearPrepRecord yearPrep{};
  std::int32_t chemistryOption = 0;          // copied bit for bit into offset 72
  std::array<float, 3> chemistryValues{};    // offsets 80, 84, 88
};

// The outside routines the charge balance comes from.
struct CoreChemistry {
  kvabi::ChbalKorvelFn chargeBalance = nullptr;  // CHBALKORVEL: root in [H+] (eq/m3)
  float (*kHCO3)(const float* tempC) = nullptr;   // FKHCO3
};

// pH of the soil solution under one deposition.
class DepositionChemistry {
 public:
  DepositionChemistry(const DepositionSite& site, float temperatureC, const CoreChemistry& core);
  struct Solution {
    float pH = 0;
    std::string message;  // the root finder's message ('E' or 'W'); empty on success
  };
  Solution solve(float nDepEqPerM2PerYr, float sDepEqPerM2PerYr);

 private:
  DepositionSite site_;
  CoreChemistry core_;
  kvabi::ChemParRecord chem_{};
};

struct DepositionRequest {
  int clamp = 0;        // exactly 1: held values, N deposition and pH moved into their limits
  int maximumMode = 2;  // see maximumSetup
  float nMaxEqPerM2PerYr = 0.4f;
  float sMaxEqPerM2PerYr = 0.4f;
  float cnRatio = 0;
  float precipitation = 0;
  float temperature = 0;
};

constexpr float kNDepGridStart = 1.0e-4f;  // eq/m2/yr
constexpr double kEqPerM2PerYrToKgSPerHaPerYr = 160.0;

// N deposition of grid column i and S deposition of grid row j (eq/m2/yr).
float nDepositionAt(int i, float nMax);
float sDepositionAt(int j, float sMax);

// Mean over the species of probability / maximum probability at one point.
double meanSuitability(float pH, float nDep, const DepositionRequest& request, const kvabi::ScalingRecord& scaling,
                       const kvabi::LimitsRecord& limits, std::span<const kvabi::SpeciesRecord> species);

// ISONS2S: the surface over (N deposition, S deposition) and its lines.
class DepositionPlaneIsolines {
 public:
  DepositionPlaneIsolines();
  // Solves the grid and replaces the surface; a root finder's message is
  // returned and leaves the previous surface as it was.
  std::string computeSurface(const DepositionSite& site, const DepositionRequest& request,
                             const kvabi::ScalingRecord& scaling, const kvabi::LimitsRecord& limits,
                             std::span<const kvabi::SpeciesRecord> species, const CoreChemistry& core);
  // Lines of the level; x is N deposition in kg N/ha/yr, y S deposition in kg S/ha/yr.
  IsolineResult trace(float nMax, float sMax, double level, std::size_t pointCapacity,
                      std::size_t lineCapacity) const;
  // Element (N index i, S index j) at i + 101 * j.
  const std::vector<double>& surface() const { return surface_; }

 private:
  std::vector<double> surface_;
};

}  // namespace nimbra
