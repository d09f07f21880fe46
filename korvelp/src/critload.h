#pragma once
// Critical loads of sulphur and nitrogen by the steady-state mass balance, and
// the critical load function on a grid of (n + 1) x (n + 1) nodes.
//
// Chemical criteria 1-8: the function is the critical S deposition over NOx
// (axis B) and NH3 (axis A) deposition. Nitrogen criteria 10 ([N]crit) and 11
// (N availability): the critical NH3 deposition over S (axis B) and NOx (axis A).
// Grid value of B-node i and A-node j at i * (n + 1) + j. All loads eq/m2/yr.
#include <cstdint>
#include <span>
#include <string>

#include "critload_chemistry.h"

namespace korvelp::loads {

struct NitrogenYear {
  float kNit = 0, kDenit = 0;
  float rfNit = 0, rfDenit = 0;  // the year's rate factors
  float fixation = 0;            // eq/m2/yr
  float uptake = 0;              // NO3 + NH4 uptake, eq/m2/yr
  float litterfall = 0;          // Nlf
};

struct CriticalLoadRequest {
  int32_t criterion = 1;
  float criticalValue = 0;
  float parentCa = -1;
  SteadyStateYear year;
  NitrogenYear nitrogen;
  int32_t steps = 30;  // n
};

// The caller's memory: a failure ends the computation, and what was written
// before it stays written. limitS and limitN come in as the axis extents.
struct CriticalLoadOutputs {
  float& ancLeachingCrit;
  float& limitS;
  float& limitN;
  std::span<float> axisA;  // n + 1
  std::span<float> axisB;  // n + 1
  std::span<float> grid;   // (n + 1)^2
  float& clMaxS;
  float& clMinN;
  float& clMaxNOx;
  float& clMaxNH3;  // criteria 10, 11: the largest grid value
};

// Computes the loads and the function. Returns the message of a computation with
// complete results: "" or a warning ('w', or 'W' for a root search that ran out
// of iterations). Throws kvabi::Failure ('x', or 'E' for a root search that found
// no bracket) when the computation cannot be completed.
std::string criticalLoads(const CriticalLoadRequest& request, CriticalLoadOutputs& out, RootSearch& roots);

}  // namespace korvelp::loads
