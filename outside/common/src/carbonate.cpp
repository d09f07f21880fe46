#include "outside/carbonate.h"

#include <cmath>

namespace outside::carbonate {
namespace {

constexpr double kKelvinAtZeroC = 273.15;

// 10^(a + b T + c / T + d log10 T + e / T^2), T in kelvin.
double fittedConstant(double tempC, double a, double b, double c, double d, double e) {
  const double t = tempC + kKelvinAtZeroC;
  return std::pow(10.0, a + b * t + c / t + d * std::log10(t) + e / (t * t));
}

// mol/L <-> eq/m3: a monovalent ion's eq/m3 is 1000 * mol/L, calcium's 2000 * mol/L.
constexpr double kMonovalentEqPerM3PerMolPerL = 1000.0;
constexpr double kCalciumEqPerM3PerMolPerL = 2000.0;

}  // namespace

double henryConstantCO2(double tempC) {
  return fittedConstant(tempC, 108.3865, 0.01985076, -6919.53, -40.45154, 669365.0);
}

double firstDissociationConstant(double tempC) {
  return fittedConstant(tempC, -356.3094, -0.06091964, 21834.37, 126.8339, -1684915.0);
}

double secondDissociationConstant(double tempC) {
  return fittedConstant(tempC, -107.8871, -0.03252849, 5151.79, 38.92561, -563713.9);
}

double calciteSolubilityProduct(double tempC) {
  return fittedConstant(tempC, -171.9065, -0.077993, 2839.319, 71.595, 0.0);
}

float bicarbonateConstant(float tempC) {
  // [HCO3] (mol/L) = K1 KH pCO2 / {H} (mol/L); both sides converted to eq/m3.
  const double k1kh = firstDissociationConstant(tempC) * henryConstantCO2(tempC);
  return static_cast<float>(k1kh * kMonovalentEqPerM3PerMolPerL * kMonovalentEqPerM3PerMolPerL);
}

float calciteConstant(float tempC) {
  // {Ca} = (Kc / K2) {H} / {HCO3}; the ratio {H}/{HCO3} is unit-free.
  const double kMolar = calciteSolubilityProduct(tempC) / secondDissociationConstant(tempC);
  return static_cast<float>(kMolar * kCalciumEqPerM3PerMolPerL);
}

}  // namespace outside::carbonate
