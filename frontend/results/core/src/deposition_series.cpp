/*
 * Reads the yearly depositions of a model as points in the critical load plane, in eq/ha, together
 * with the maxima needed to scale the axes. All values pass through at(), which converts the unit
 * and guards the index.
 */
#include "results/deposition_series.h"

#include <algorithm>

#include "femodel/model.h"

namespace results {

namespace {

// A year outside the held years gives no deposition.
double at(std::span<const float> series, int year) {
  // The calendar year itself is the index into the series, with no offset for the first simulated
  // year.
  if (year < 0 || static_cast<std::size_t>(year) >= series.size()) return 0.0;
  return kEqPerM2ToEqPerHa * series[static_cast<std::size_t>(year)];
}

}  // namespace

DepositionInputs DepositionInputsOf(const CMOD& model) {
  return {model.SO2Dep, model.NOxDep, model.NH3Dep, model.NDep, model.FirstSimYear, model.LastSimYear};
}

DepositionPoint DepositionOfYear(const DepositionInputs& inputs, int year, bool nitrogenMode) {
  if (nitrogenMode) return {year, at(inputs.NOx, year), at(inputs.NH3, year)};
  return {year, at(inputs.N, year), at(inputs.S, year)};
}

// S and total N count towards the maxima in both modes; nitrogen mode adds NH3 on Y and NOx on X.
// Peaks of S 300, N 900, NOx 500 and NH3 400 give MaxY 400 and MaxX 900 there, but MaxY 300
// otherwise. A last year before the first gives no points.
DepositionCloud DepositionByYear(const DepositionInputs& inputs, bool nitrogenMode) {
  DepositionCloud cloud;
  for (int year = inputs.FirstYear; year <= inputs.LastYear; ++year) {
    const DepositionPoint point = DepositionOfYear(inputs, year, nitrogenMode);
    cloud.Points.push_back(point);
    cloud.MaxY = std::max(cloud.MaxY, at(inputs.S, year));
    cloud.MaxX = std::max(cloud.MaxX, at(inputs.N, year));
    if (nitrogenMode) {
      cloud.MaxY = std::max(cloud.MaxY, point.Y);
      cloud.MaxX = std::max(cloud.MaxX, point.X);
    }
  }
  return cloud;
}

DepositionMaxima SimulatedDepositionMaxima(const DepositionInputs& inputs) {
  DepositionMaxima maxima;
  for (int year = inputs.FirstYear; year <= inputs.LastYear; ++year) {
    maxima.S = std::max(maxima.S, at(inputs.S, year));
    maxima.N = std::max(maxima.N, at(inputs.N, year));
  }
  return maxima;
}

}  // namespace results
