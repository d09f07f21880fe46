#pragma once
// The layer of the example spruce site (examples/spruce_podzol.inp) in model units,
// shared by the chemistry tests: 0.5 m of podzol, bulk density 1.1, CEC 65 meq/kg
// (35.75 eq/m2 exchangeable), soil CO2 at ten times the air's, lgKAlox 7.8 (Kgibb 189),
// Gaines-Thomas lgKHBC 4.1 and lgKAlBC 1.2, a monoprotic organic acid of pK 4.5, and
// net inputs of the early twentieth century.
#include <cmath>

#include "korvelcore/year.h"
#include "outside/carbonate.h"

namespace korvelcore::testsite {

struct Variant {
  const char* name;
  ExchangeModel model = ExchangeModel::GainesThomas;
  bool calcareous = false;
  double organicAcid = 0.0;    // cRCOO (mol/m3)
  double so4AdMax = 0.0;       // meq/kg
  double cecMeqPerKg = 65.0;
  double pco2 = 0.004;
  double tempC = 6.0;
  double acidInput = 1.0;      // factor on the SO4 and NO3 inputs
};

inline LayerProperties layerOf(const Variant& v) {
  LayerProperties layer;
  layer.thickM = 0.5;
  layer.bulkDensGPerCm3 = 1.1;
  layer.cecMeqPerKg = v.cecMeqPerKg;
  layer.theta = 0.25;
  layer.thetaPrev = 0.25;
  layer.so4 = {1.1 * v.so4AdMax * 0.5, 0.05};
  layer.po4 = {0.0, 0.0};
  layer.calcareous = v.calcareous;
  return layer;
}

inline YearConditions conditionsOf(const Variant& v) {
  YearConditions c;
  c.percolationMPerYr = 0.55;
  c.equilibria.khco3TimesPco2 = outside::carbonate::bicarbonateConstant(float(v.tempC)) * v.pco2;
  c.equilibria.kCaCO3 = outside::carbonate::calciteConstant(float(v.tempC));
  c.equilibria.kGibb = 3.0 * std::pow(10.0, 7.8 + 3.0 - 3.0 * 3.0);
  c.equilibria.expAl = 3.0;
  c.equilibria.organicAcidConc = v.organicAcid;
  c.equilibria.rcooPars = {4.5, 0.0, 0.0};
  c.exchangeModel = v.model;
  if (v.model == ExchangeModel::GainesThomas) {
    // lgKHBC 4.1, lgKAlBC 1.2 converted to model units
    c.exchangeConstants = {2.0 * std::pow(10.0, 4.1 - 3.0), (8.0 / 9.0) * std::pow(10.0, 1.2 + 3.0)};
  } else {
    // lgKHBC 2.4, lgKAlBC 0
    c.exchangeConstants = {std::sqrt(2.0) * std::pow(10.0, 2.4 - 1.5),
                           std::sqrt(2.0) / std::cbrt(3.0) * std::pow(10.0, 0.0 + 0.5)};
  }
  return c;
}

// Net inputs of a year (eq/m2/yr): deposition plus weathering minus uptake.
inline IonArray netInputsOf(const Variant& v) {
  IonArray net{};
  net[SO4] = 0.08 * v.acidInput;
  net[NO3] = 0.03 * v.acidInput;
  net[NH4] = 0.005;
  net[Ca] = 0.04;
  net[Mg] = 0.015;
  net[K] = 0.01;
  net[Na] = 0.02;
  net[Cl] = 0.025;
  net[PO4] = 0.001;
  return net;
}

}  // namespace korvelcore::testsite
