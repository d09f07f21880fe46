#include "exceed.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "kvabi/message.h"

namespace korvelp::loads {
namespace {

float squared(float v) { return v * v; }

// Criteria up to 9: the critical sulphur function over NH3 (axis A) and NOx (axis B).
Exceedance sulphurFunctionExceedance(const DepositionEqPerM2PerYr& dep, const LoadFunctionGrid& g) {
  const int32_t n = g.steps;
  if (dep.nh3 > g.axisA[n] && g.at(0, n) > 0) kvabi::fail("Exceed: NH3 deposition out of range for CL funtion");
  if (dep.nox > g.axisB[n] && g.at(n, 0) > 0) kvabi::fail("Exceed: NOx deposition out of range for CL funtion");

  // Nearest node among (0, 0) and the nodes whose lower-left neighbour is positive:
  // the positive part of the function and the first row of zeros beyond it.
  // The search starts from infinity, so a node of this grid is always chosen.
  int32_t bestI = 0, bestJ = 0;
  float bestDistance = std::numeric_limits<float>::infinity();
  for (int32_t j = 0; j <= n; ++j) {
    for (int32_t i = 0; i <= n; ++i) {
      const bool candidate = (i == 0 && j == 0) || g.at(i > 0 ? i - 1 : 0, j > 0 ? j - 1 : 0) != 0;
      if (!candidate) continue;
      const float distance =
          std::sqrt(squared(dep.sulphur - g.at(i, j)) + squared(dep.nh3 - g.axisA[j]) + squared(dep.nox - g.axisB[i]));
      if (distance < bestDistance) {  // the first of equal distances wins
        bestDistance = distance;
        bestI = i;
        bestJ = j;
      }
    }
  }
  const float nodeS = g.at(bestI, bestJ), nodeA = g.axisA[bestJ], nodeB = g.axisB[bestI];
  Exceedance ex;
  if (squared(dep.sulphur) + squared(dep.nh3) + squared(dep.nox) > squared(nodeS) + squared(nodeA) + squared(nodeB)) {
    ex.sulphur = dep.sulphur - nodeS;
    ex.nh3 = dep.nh3 - nodeA;
    ex.nox = dep.nox - nodeB;
  }
  return ex;
}

// Criterion 10: the critical NH3 function over NOx (axis A) and S (axis B).
Exceedance nitrogenFunctionExceedance(const DepositionEqPerM2PerYr& dep, const LoadFunctionGrid& g) {
  const int32_t n = g.steps;
  if (dep.sulphur > g.axisB[n]) kvabi::fail("Exceed: S deposition out of range for CL funtion");

  // The B-node e with the smallest value not below S (lowest index among equals),
  // and the weight of the node before it for interpolating in S.
  int32_t e = -1;
  for (int32_t i = 0; i <= n; ++i) {
    if (g.axisB[i] >= dep.sulphur && (e < 0 || g.axisB[i] < g.axisB[e])) e = i;
  }
  if (e < 0) kvabi::fail("Exceed: S deposition out of range for CL funtion");  // S is NaN
  const int32_t below = e > 0 ? e - 1 : 0;
  const float weightBelow = e == 0 ? 0.0f : (g.axisB[e] - dep.sulphur) / (g.axisB[e] - g.axisB[e - 1]);
  const auto criticalNh3 = [&](int32_t k) { return weightBelow * g.at(below, k) + (1 - weightBelow) * g.at(e, k); };

  if (dep.nox > g.axisA[n] && g.at(below, n) + g.at(e, n) > 0)
    kvabi::fail("Exceed: NOx deposition out of range for CL funtion");

  int32_t bestK = 0;
  float bestDistance = std::numeric_limits<float>::infinity();
  for (int32_t k = 0; k <= n; ++k) {
    const float distance = std::sqrt(squared(dep.nox - g.axisA[k]) + squared(dep.nh3 - criticalNh3(k)));
    if (distance < bestDistance) {
      bestDistance = distance;
      bestK = k;
    }
  }
  Exceedance ex;
  const float nodeNh3 = criticalNh3(bestK), nodeNox = g.axisA[bestK];
  if (squared(dep.nox) + squared(dep.nh3) > squared(nodeNh3) + squared(nodeNox)) {
    ex.nh3 = dep.nh3 - nodeNh3;
    ex.nox = dep.nox - nodeNox;
  }
  return ex;
}

}  // namespace

Exceedance exceedance(int32_t criterion, const DepositionEqPerM2PerYr& deposition, const LoadFunctionGrid& grid) {
  if (grid.steps < 1) kvabi::fail("Exceed: number of steps has to be > 0!");
  // A deposition that is no number lies nowhere: it must not pass as "not exceeded".
  if (!std::isfinite(deposition.sulphur) || !std::isfinite(deposition.nh3) || !std::isfinite(deposition.nox))
    kvabi::fail("Exceed: deposition is not a finite number");
  if (criterion <= 9) return sulphurFunctionExceedance(deposition, grid);
  if (criterion == 10) return nitrogenFunctionExceedance(deposition, grid);
  if (criterion == 11) {
    // The function NH3 = CLN - NOx: everything above it counts as reduced nitrogen.
    Exceedance ex;
    ex.nh3 = std::max(0.0f, deposition.nh3 + deposition.nox - grid.axisA[grid.steps]);
    return ex;
  }
  kvabi::fail("Exceed: Unknown/unsuitable chemical criterion.");
}

}  // namespace korvelp::loads
