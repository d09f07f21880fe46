#pragma once
// Decomposition of the organic pools over one year for a humus N factor r:
// the pools' differential equations integrated in 12 classical Runge-Kutta
// steps. The carbon of the pools does not depend on r, only the humus nitrogen
// does, and the N balance of a year may ask for the integration at many r. So
// the carbon is integrated once per year, each step as the linear map that one
// Runge-Kutta step of the pools' linear equations is, and the N released at
// every stage is kept; each r then integrates the humus nitrogen alone, an
// affine recurrence that gives the whole system's result up to rounding
// (integrateWholeSystem is that reference, kept for the check).
#include <array>

#include "korvelp/carbon_nitrogen.h"

namespace korvelp {

class YearDecomposition {
 public:
  static constexpr int kStateCount = 10;  // carbon of DPM, RPM, BIO, HUM, IOM, N of BIO, N of HUM, 3 unused
  static constexpr int kStateNBIO = 5;
  static constexpr int kStateNHUM = 6;
  using State = std::array<float, kStateCount>;

  // From the pools and C:N ratios at the start of the year.
  YearDecomposition(const DecompositionRates& k, float clayFactor, const OrganicMatter& om);

  // State at the end of the year for the humus N factor r.
  State integrate(float r) const;
  // The same state, with the humus N at the end of the year before rounding
  // and its derivative in r (g N/m2 per unit of r), worked out alongside.
  State integrate(float r, double& humusN, double& humusNSlope) const;
  // The carbon at the end of the year, the same for every r.
  const State& carbonAfterYear() const { return carbonEnd_; }
  State integrateWholeSystem(float r) const;

 private:
  static constexpr int kSteps = 12;
  static constexpr int kCarbonPools = 4;  // DPM, RPM, BIO, HUM decompose; IOM does not
  template <bool kWithSlope>
  State integrateHumusN(float r, double* humusN, double* humusNSlope) const;

  static constexpr int kParamCount = 30;
  std::array<double, kParamCount> params_{};
  State start_{};
  State carbonEnd_{};
  // Litter and biomass N released at every derivative evaluation of the carbon
  // integration (4 per step), in evaluation order.
  std::array<double, 4 * kSteps> releasedN_;  // every value written by the constructor
};

}  // namespace korvelp
