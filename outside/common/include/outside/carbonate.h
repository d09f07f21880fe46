#pragma once
// Temperature-dependent equilibrium constants of the carbonate system and of
// calcite, in one place for the core chemistry and the site-input reader library.
//
// Thermodynamic constants follow the fits of Plummer and Busenberg (1982) for
// 0 to 90 deg C (log10 K as a function of absolute temperature); outside that
// range the same fits are extrapolated. Activity corrections are left out, as
// everywhere in the soil model.
//
// Model units: concentrations in eq/m3, [H+] = x in eq/m3 (pH = 3 - log10 x),
// CO2 partial pressure in atm.

namespace outside::carbonate {

// Henry's constant of CO2: [CO2(aq)] = KH * pCO2, mol/(L atm).
double henryConstantCO2(double tempC);

// First and second dissociation constants of carbonic acid (mol/L).
double firstDissociationConstant(double tempC);
double secondDissociationConstant(double tempC);

// Solubility product of calcite {Ca2+}{CO3 2-} (mol2/L2).
double calciteSolubilityProduct(double tempC);

// Bicarbonate constant in model units: [HCO3-] = K * pCO2 / [H+] with concentrations
// in eq/m3, that is 1e6 * K1 * KH. Computed in double, rounded once to float.
float bicarbonateConstant(float tempC);

// Calcite constant in model units: [Ca2+] = K * [H+] / [HCO3-] (eq/m3) for
// CaCO3 + H+ = Ca2+ + HCO3-, that is 2000 * Kc / K2. Computed in double, rounded once.
float calciteConstant(float tempC);

}  // namespace outside::carbonate
