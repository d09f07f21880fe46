#pragma once
// Occurrence probability over pH and a second variable (C/N ratio or N
// deposition) with the other variables held, and the iso-probability lines of
// one species or a combination of species in that plane.
#include <span>
#include <vector>

#include "nimbra/isoline.h"
#include "nimbra/probability.h"

namespace nimbra {

struct ProbabilityGridRequest {
  bool nDepositionAxis = false;  // second axis: false C/N, true N deposition
  bool clamp = false;            // move every axis and held value into its limits first
  float pHStart = 0, pHEnd = 0;
  float cnStart = 0, cnEnd = 0;
  float nDepStart = 0, nDepEnd = 0;  // eq/m2/yr
  float fixedCn = 0;                 // held when the axis is N deposition
  float fixedNDep = 0;               // held when the axis is C/N
  float precipitation = 0;
  float temperature = 0;
  int secondSteps = 0;  // n: the second axis has n + 1 values
  int pHSteps = 0;      // m: the pH axis has m + 1 values
};

// PROBMAT2S: (n + 1) x (m + 1) probabilities, element (j, i) at j + (n + 1) * i: the second
// variable's index runs fastest. Negative step counts leave the grid unwritten.
void probabilityGrid(const kvabi::ScalingRecord& scaling, const kvabi::LimitsRecord& limits,
                     const kvabi::SpeciesRecord& species, const ProbabilityGridRequest& request,
                     std::span<double> grid);

// Value k of an axis of `steps` steps from start to end, single precision.
float axisValue(float start, float end, int steps, int k);

constexpr int kPlaneSteps = 100;                        // 101 x 101 surface
constexpr float kPHAxisStart = 3.0f, kPHAxisEnd = 9.0f;
constexpr float kCnAxisStart = 9.0f;
// The N deposition axis (eq/m2/yr) starts just above 0, so it has a logarithm.
constexpr float kNDepAxisStart = 1.0e-4f, kNDepAxisEnd = 0.2857f;
constexpr double kEqPerM2PerYrToKgNPerHaPerYr = 140.0;

enum class CombinationMode : int { kSum = 1, kMaximum = 2, kScaledSuitability = 3 };

struct PhPlaneRequest {
  int mode = 1;                  // CombinationMode; another value gives a surface of 0
  bool nDepositionAxis = false;  // second variable: false C/N, true N deposition
  int clamp = 0;                 // >= 1 clamps grid values; exactly 1 also the maximum's held values
  int maximumMode = 2;           // see maximumSetup
  float cnAxisEnd = 50.0f;       // the C/N axis runs from 9 to this
  float fixedCn = 0;
  float temperature = 0;
  float precipitation = 0;
  float fixedNDep = 0;  // eq/m2/yr
};

// ISONIMBRA2S: the combined surface over (second variable, pH), kept from one call to the
// next so that several levels can be traced over one computation.
class PhPlaneIsolines {
 public:
  PhPlaneIsolines();
  void computeSurface(const PhPlaneRequest& request, const kvabi::ScalingRecord& scaling,
                      const kvabi::LimitsRecord& limits, std::span<const kvabi::SpeciesRecord> species);
  // Lines of the level; x is C/N or N deposition in kg N/ha/yr, y is pH.
  IsolineResult trace(const PhPlaneRequest& request, double level, std::size_t pointCapacity,
                      std::size_t lineCapacity) const;
  // Element (second-variable index j, pH index i) at j + 101 * i.
  const std::vector<double>& surface() const { return surface_; }

 private:
  std::vector<double> surface_;
};

}  // namespace nimbra
