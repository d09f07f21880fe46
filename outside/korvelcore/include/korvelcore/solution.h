#pragma once
// Equilibria of the soil solution as functions of [H+] = x (eq/m3; pH = 3 - log10 x).
// All concentrations in eq/m3.
#include <array>
#include <cmath>

namespace korvelcore {

struct SolutionEquilibria {
  double khco3TimesPco2 = 0.0;  // K1 KH(T) pCO2 in model units: [HCO3] = this / x
  double kGibb = 0.0;           // gibbsite: [Al] = kGibb x^expAl
  double expAl = 3.0;
  double organicAcidConc = 0.0;            // total organic-acid sites cRCOO (mol/m3)
  std::array<double, 3> rcooPars{};        // pK = p1 + p2 pH + p3 pH^2 (monoprotic: p2 = p3 = 0)
  double kCaCO3 = 0.0;                     // calcite: [Ca] = kCaCO3 x / [HCO3]

  double bicarbonate(double x) const { return khco3TimesPco2 / x; }
  double aluminium(double x) const;
  // Dissociated organic acid after Oliver: cRCOO Ka / (Ka + {H+}), Ka = 10^-pK(pH).
  double organicAnion(double x) const;
  // [HCO3] + [RCOO] - [H] - [Al]: the acid neutralising capacity of the solution.
  double anc(double x) const { return bicarbonate(x) + organicAnion(x) - x - aluminium(x); }
  // Calcium in equilibrium with calcite: CaCO3 + H+ = Ca2+ + HCO3-.
  double calciteCalcium(double x) const { return kCaCO3 * x * x / khco3TimesPco2; }

  // The solution at x, each species worked out once (the same numbers as the
  // functions above give one by one).
  struct Species {
    double h = 0.0, al = 0.0, org = 0.0, hco3 = 0.0, anc = 0.0;
  };
  Species speciesAt(double x) const;
};

inline double phFromHydrogen(double x) { return 3.0 - std::log10(x); }

// The equilibria at u = ln x for root searches that evaluate them many times: what does
// not depend on x is worked out once, so a point costs one exp for x, one for [Al]
// (none when expAl is 3) and one for the organic anion (none without organic acids).
class EquilibriaAtLogHydrogen {
 public:
  // withAlCbrt: points may ask for [Al3+]^(1/3) (Gapon exchange); without it the
  // constants only that needs are not worked out.
  explicit EquilibriaAtLogHydrogen(const SolutionEquilibria& eq, bool withAlCbrt = true);

  struct Point {
    double x = 0.0;       // [H+]
    double al = 0.0;      // [Al3+]
    double alCbrt = 0.0;  // [Al3+]^(1/3), only when asked for (Gapon exchange)
    double org = 0.0;     // [RCOO-]
    double hco3 = 0.0;    // [HCO3-]
    double anc = 0.0;
  };
  Point at(double u, bool withAlCbrt = false) const;

 private:
  double khco3TimesPco2_;
  double kGibb_;
  double lnKGibb_;
  double cbrtKGibb_;
  double expAl_;
  bool cubicAl_;
  double organicAcidConc_;
  std::array<double, 3> rcooPars_;
};

}  // namespace korvelcore
