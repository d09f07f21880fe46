#pragma once
// The site's yearly deposition as points of the critical-load plane, in eq/ha/yr,
// taken by calendar year over the simulated years of the model object's series:
// (N, S) deposition, or (NOx, NH3) while a nitrogen criterion is chosen.
#include <span>
#include <vector>

class CMOD;

namespace results {

inline constexpr double kEqPerM2ToEqPerHa = 1e4;

// The deposition series of the model object (eq/m2/yr, indexed by calendar year)
// and the simulated years they were read for.
struct DepositionInputs {
  std::span<const float> S, NOx, NH3, N;
  int FirstYear = 0, LastYear = -1;
};
DepositionInputs DepositionInputsOf(const CMOD& model);

struct DepositionPoint {
  int Year = 0;
  double X = 0.0, Y = 0.0;  // eq/ha/yr
};

struct DepositionCloud {
  std::vector<DepositionPoint> Points;  // first to last simulated year
  double MaxX = 0.0, MaxY = 0.0;        // 0 or more
};

DepositionPoint DepositionOfYear(const DepositionInputs& inputs, int year, bool nitrogenMode);
// One point per simulated year. The maxima run over S (Y) and total N (X)
// deposition and, in the nitrogen mode, also over the plotted NH3 and NOx.
DepositionCloud DepositionByYear(const DepositionInputs& inputs, bool nitrogenMode);

// Largest S and N deposition over the simulated years (eq/ha/yr, 0 or more).
struct DepositionMaxima {
  double S = 0.0, N = 0.0;
};
DepositionMaxima SimulatedDepositionMaxima(const DepositionInputs& inputs);

}  // namespace results
