#pragma once
// Exceedance of a critical load function by a deposition.
//
// The function comes as the critical-load routine returns it: axes A and B of
// n + 1 nodes and the grid value of B-node i and A-node j at i * (n + 1) + j.
// Criteria 1-8: A = NH3, B = NOx deposition, grid = critical S deposition.
// Criterion 10: A = NOx, B = S deposition, grid = critical NH3 deposition.
// Criterion 11: the function is NH3 = CLN - NOx with CLN the last node of A.
// All in eq/m2/yr.
#include <cstdint>
#include <span>

namespace korvelp::loads {

struct LoadFunctionGrid {
  int32_t steps = 0;  // n; the axes hold n + 1 nodes
  std::span<const float> axisA;
  std::span<const float> axisB;
  std::span<const float> values;  // (n + 1)^2
  float at(int32_t i, int32_t j) const { return values[static_cast<std::size_t>(i * (steps + 1) + j)]; }
};

struct DepositionEqPerM2PerYr {
  float sulphur = 0;
  float nh3 = 0;  // reduced nitrogen
  float nox = 0;  // oxidised nitrogen
};

struct Exceedance {
  float sulphur = 0;
  float nh3 = 0;
  float nox = 0;
};

// The exceedance of the function by the deposition: zeros for a deposition in
// the region on and below the function, else the deposition minus the nearest
// point of that region among the points with no component above the
// deposition's (so no component is negative). The grid is made continuous by
// linear interpolation; values at most 1e-4 times the grid's largest count as 0.
// Throws kvabi::Failure with an 'x' message for a deposition outside the
// function's range or an unsuitable criterion (the exceedance is then zero).
Exceedance exceedance(int32_t criterion, const DepositionEqPerM2PerYr& deposition, const LoadFunctionGrid& grid);

}  // namespace korvelp::loads
