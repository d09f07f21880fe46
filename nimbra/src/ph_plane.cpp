/*
 * Computes species probabilities over a plane of pH against a second variable, combines them into
 * one surface and draws lines of equal value on it. The surface is kept in the object between the
 * two steps, so it must be computed before lines are traced; until then it is all 0. Tracing works
 * in grid steps and converts the points to the variables' units at the end. The second axis is
 * nitrogen deposition or C/N as the request says, and both steps need the same choice.
 */
#include "nimbra/ph_plane.h"

#include <algorithm>
#include <limits>

#include "nimbra/max_probability.h"

namespace nimbra {

namespace {

// A plane of n steps has n + 1 points along each side, both ends included.
constexpr std::size_t kPlanePoints = kPlaneSteps + 1;

// Standardised value of an axis or held value, clamped first when asked.
double standardisedValue(Variable v, float value, bool clamp, const kvabi::ScalingRecord& scaling,
                         const kvabi::LimitsRecord& limits) {
  if (clamp) value = clampToLimits(v, value, limits);
  return static_cast<double>(standardisedSingle(v, value, scaling));
}

}  // namespace

// Each point is computed from start, so rounding does not build up along the axis. From 3 to 8 in
// 10 steps, k = 4 gives 3 + 4 * 0.5 = 5. Without steps there is a single point, start, and no
// division by 0.
float axisValue(float start, float end, int steps, int k) {
  if (steps <= 0) return start;
  const float step = (end - start) / static_cast<float>(steps);
  return start + static_cast<float>(k) * step;
}

// Fills grid with the second variable running fastest: point (i, j) is at (secondSteps + 1) * i +
// j. With secondSteps = 2 and pHSteps = 1 that takes 6 values, and (1, 2) is the last, at 5. The
// grid must have room for them all; a negative step count leaves it untouched.
void probabilityGrid(const kvabi::ScalingRecord& scaling, const kvabi::LimitsRecord& limits,
                     const kvabi::SpeciesRecord& species, const ProbabilityGridRequest& r, std::span<double> grid) {
  if (r.secondSteps < 0 || r.pHSteps < 0) return;
  const SpeciesCoefficients c = coefficientsOf(species);
  auto term = [&](Variable v, float value) {
    return logitTerm(c, v, standardisedValue(v, value, r.clamp, scaling, limits));
  };
  // The constant and the terms of the three held variables are the same at each point, so they are
  // summed once.
  double base = term(kPrecip, r.precipitation) + c.constant + term(kTemp, r.temperature);
  const Variable second = r.nDepositionAxis ? kNDep : kCN;
  const float start = r.nDepositionAxis ? r.nDepStart : r.cnStart;
  const float end = r.nDepositionAxis ? r.nDepEnd : r.cnEnd;
  base += r.nDepositionAxis ? term(kCN, r.fixedCn) : term(kNDep, r.fixedNDep);

  const std::size_t rows = static_cast<std::size_t>(r.secondSteps) + 1;
  // The terms of the second axis do not depend on pH; computed ahead, they leave one addition and
  // one logistic call per point.
  std::vector<double> secondTerms(rows);
  for (std::size_t j = 0; j < rows; ++j)
    secondTerms[j] = term(second, axisValue(start, end, r.secondSteps, static_cast<int>(j)));
  for (int i = 0; i <= r.pHSteps; ++i) {
    const double row = term(kPH, axisValue(r.pHStart, r.pHEnd, r.pHSteps, i)) + base;
    double* out = grid.data() + rows * static_cast<std::size_t>(i);
    for (std::size_t j = 0; j < rows; ++j) out[j] = logistic(row + secondTerms[j]);
  }
}

PhPlaneIsolines::PhPlaneIsolines() : surface_(kPlanePoints * kPlanePoints, 0.0) {}

void PhPlaneIsolines::computeSurface(const PhPlaneRequest& request, const kvabi::ScalingRecord& scaling,
                                     const kvabi::LimitsRecord& limits,
                                     std::span<const kvabi::SpeciesRecord> species) {
  // 0 is a neutral start for the sum and, as probabilities are not negative, for the maximum too.
  std::fill(surface_.begin(), surface_.end(), 0.0);
  ProbabilityGridRequest g;
  g.nDepositionAxis = request.nDepositionAxis;
  g.clamp = request.clamp >= 1;
  g.pHStart = kPHAxisStart;
  g.pHEnd = kPHAxisEnd;
  g.cnStart = kCnAxisStart;
  g.cnEnd = request.cnAxisEnd;
  g.nDepStart = kNDepAxisStart;
  g.nDepEnd = kNDepAxisEnd;
  g.fixedCn = request.fixedCn;
  g.fixedNDep = request.fixedNDep;
  g.precipitation = request.precipitation;
  g.temperature = request.temperature;
  g.secondSteps = kPlaneSteps;
  g.pHSteps = kPlaneSteps;

  // A mode that matches none of the cases below leaves the surface at 0.
  const auto mode = static_cast<CombinationMode>(request.mode);
  const MaximumSetup maxSetup = maximumSetup(request.maximumMode, request.fixedCn, request.precipitation,
                                             request.temperature, request.clamp == 1, limits);
  // One buffer serves all species, since probabilityGrid overwrites each of its points.
  std::vector<double> grid(surface_.size());
  for (const auto& s : species) {
    probabilityGrid(scaling, limits, s, g, grid);
    switch (mode) {
      case CombinationMode::kSum:
        for (std::size_t k = 0; k < grid.size(); ++k) surface_[k] += grid[k];
        break;
      case CombinationMode::kMaximum:
        for (std::size_t k = 0; k < grid.size(); ++k) surface_[k] = std::max(surface_[k], grid[k]);
        break;
      case CombinationMode::kScaledSuitability: {
        // Dividing by the species' own best value lets rare and common species weigh alike: 0.2
        // with a maximum of 0.4 counts as 0.5.
        const double maximum = maximumProbability(scaling, limits, s, maxSetup.fixed, maxSetup.values).probability;
        // A species whose maximum underflows to 0 adds nothing rather than infinities.
        if (maximum > 0.0)
          for (std::size_t k = 0; k < grid.size(); ++k) surface_[k] += grid[k] / maximum;
        break;
      }
    }
  }
  // First the mean over the species, then a rescaling that makes the highest point 1: for two
  // species, sums of 1.2 and 0.6 become 0.6 and 0.3, then 1 and 0.5. A species that added nothing
  // still counts in n.
  if (mode == CombinationMode::kScaledSuitability && !species.empty()) {
    const double n = static_cast<double>(species.size());
    double largest = -std::numeric_limits<double>::infinity();
    for (double& v : surface_) {
      v /= n;
      largest = std::max(largest, v);
    }
    if (largest > 0.0)
      for (double& v : surface_) v /= largest;
  }
}

IsolineResult PhPlaneIsolines::trace(const PhPlaneRequest& request, double level, std::size_t pointCapacity,
                                     std::size_t lineCapacity) const {
  const GridView grid{surface_.data(), 0, kPlaneSteps, 0};
  IsolineResult lines = traceIsolines(grid, {0, kPlaneSteps, 0, kPlaneSteps},
                                      {-1.0e30, 1.0e30, level, pointCapacity, lineCapacity});
  // Grid units to the variables' units, also for the lines found before a message.
  const double pHPerStep = static_cast<double>(kPHAxisEnd - kPHAxisStart) / kPlaneSteps;
  const double nDepPerStep = static_cast<double>(kNDepAxisEnd - kNDepAxisStart) / kPlaneSteps;
  // The axis end comes from this request and not from the stored surface, so it must equal the one
  // given to computeSurface, or the lines shift along x.
  const double cnPerStep = static_cast<double>(request.cnAxisEnd - kCnAxisStart) / kPlaneSteps;
  for (std::size_t k = 0; k < lines.pointCount(); ++k) {
    lines.y[k] = lines.y[k] * pHPerStep + kPHAxisStart;
    lines.x[k] = request.nDepositionAxis
                     ? (lines.x[k] * nDepPerStep + kNDepAxisStart) * kEqPerM2PerYrToKgNPerHaPerYr
                     : lines.x[k] * cnPerStep + kCnAxisStart;
  }
  return lines;
}

}  // namespace nimbra
