#pragma once
// A realistic forest-soil layer and year, shared by the chemistry tests:
// 0.5 m of loamy podzol, CEC 60 meq/kg (36 eq/m2 exchangeable), 0.3 m/yr percolation,
// soil CO2 at ten times the air's, gibbsite with log Kgibb such that pH 4 gives 0.3 eq/m3 Al.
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
  double cecMeqPerKg = 60.0;
  double pco2 = 0.004;
  double tempC = 8.0;
  double acidInput = 1.0;      // factor on the SO4 and NO3 inputs
};

inline LayerProperties layerOf(const Variant& v) {
  LayerProperties layer;
  layer.thickM = 0.5;
  layer.bulkDensGPerCm3 = 1.2;
  layer.cecMeqPerKg = v.cecMeqPerKg;
  layer.theta = 0.25;
  layer.thetaPrev = 0.25;
  layer.so4 = {1.2 * v.so4AdMax * 0.5, 0.05};
  layer.po4 = {0.0, 0.0};
  layer.calcareous = v.calcareous;
  return layer;
}

inline YearConditions conditionsOf(const Variant& v) {
  YearConditions c;
  c.percolationMPerYr = 0.3;
  c.equilibria.khco3TimesPco2 = outside::carbonate::bicarbonateConstant(float(v.tempC)) * v.pco2;
  c.equilibria.kCaCO3 = outside::carbonate::calciteConstant(float(v.tempC));
  c.equilibria.kGibb = 300.0;  // 3 * 10^(lgKAlox 8 + 3 - 3 * 3)
  c.equilibria.expAl = 3.0;
  c.equilibria.organicAcidConc = v.organicAcid;
  c.equilibria.rcooPars = {0.96, 0.90, -0.039};
  c.exchangeModel = v.model;
  if (v.model == ExchangeModel::GainesThomas) {
    // lgKHBC 4, lgKAlBC -1 converted to model units
    c.exchangeConstants = {2.0 * std::pow(10.0, 4.0 - 3.0), (8.0 / 9.0) * std::pow(10.0, -1.0 + 3.0)};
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
