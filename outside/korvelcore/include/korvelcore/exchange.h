#pragma once
// Cation exchange of the base cations Bc = Ca + Mg + K (one divalent ion) against
// H+ and Al3+, with constants in model units (concentrations in eq/m3, fractions of CEC):
//   Gaines-Thomas: EH^2 / EBc = KHBC [H]^2 / [Bc],   EAl^2 / EBc^3 = KAlBC [Al]^2 / [Bc]^3
//   Gapon:         EH / EBc  = KHBC [H] / [Bc]^0.5,  EAl / EBc = KAlBC [Al]^(1/3) / [Bc]^0.5
// with EBc + EH + EAl = 1.
#include <cstdint>

namespace korvelcore {

enum class ExchangeModel { GainesThomas, Gapon };

// The soil model's code: 1 Gaines-Thomas, any other value Gapon (as its constants were prepared).
inline ExchangeModel exchangeModelFromCode(int32_t code) {
  return code == 1 ? ExchangeModel::GainesThomas : ExchangeModel::Gapon;
}

struct ExchangeConstants {
  double kHBc = 0.0;
  double kAlBc = 0.0;
};

struct ExchangeFractions {
  double bc = 0.0;  // base saturation
  double h = 0.0;
  double al = 0.0;
};

// Fractions in equilibrium with a solution of [H], [Al] and [Bc] (eq/m3, none negative).
// [Bc] = 0 gives EBc = 0 and the limiting split of the exchanger between H and Al.
// Gaines-Thomas starts its Newton iteration in v = sqrt(EBc / [Bc]) from vStart when
// that lies right of the root and within twice it (e.g. the v of a nearby solution),
// from a bound right of the root otherwise; Gapon ignores it.
ExchangeFractions exchangeEquilibrium(ExchangeModel model, const ExchangeConstants& k, double hConc,
                                      double alConc, double bcConc, double vStart = 0.0);

// The base saturation EBc of exchangeEquilibrium, for root searches that ask for it at
// many nearby solutions: Gaines-Thomas takes its Newton iteration in v = sqrt(EBc / [Bc])
// from the previous answer instead of a fresh bound, Gapon needs [Al]^(1/3) given.
class BaseSaturationAt {
 public:
  BaseSaturationAt(ExchangeModel model, const ExchangeConstants& k);
  // [H], [Al] and [Bc] in eq/m3, [Bc] > 0; alCbrt = [Al]^(1/3) (read by Gapon only).
  double operator()(double hConc, double alConc, double alCbrt, double bcConc);
  // Gaines-Thomas: v of the last call (0 before the first).
  double lastV() const { return lastV_; }

 private:
  ExchangeModel model_;
  double kHBc_;
  double kAlBc_;
  double sqrtKHBc_;
  double sqrtKAlBc_;
  double lastV_ = 0.0;  // Gaines-Thomas: v of the previous call, 0 before the first
};

// Gaines-Thomas balance in the base saturation s for given terms
// a = sqrt(KHBC / [Bc]) [H] and b = sqrt(KAlBC / [Bc]) [Al] / [Bc]:
// s + a sqrt(s) + b s^1.5 - 1, increasing from -1 at s = 0.
double gainesThomasBalance(double s, double hydrogenTerm, double aluminiumTerm);

}  // namespace korvelcore
