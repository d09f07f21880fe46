/*
 * Gives the aluminium, organic anion, bicarbonate and ANC that go with a given [H+].
 * SolutionEquilibria works from [H+] itself; EquilibriaAtLogHydrogen copies the same constants
 * once and works from u = ln [H+], which spares a root search repeated logarithms and powers.
 */
#include "korvelcore/solution.h"

#include <cmath>

namespace korvelcore {

double SolutionEquilibria::aluminium(double x) const { return kGibb * std::pow(x, expAl); }

double SolutionEquilibria::organicAnion(double x) const {
  // Returns before rcooPars is read, so those may be unset when there is no organic acid.
  if (organicAcidConc <= 0.0) return 0.0;
  const double ph = phFromHydrogen(x);
  const double pk = rcooPars[0] + (rcooPars[1] + rcooPars[2] * ph) * ph;
  // Ka / (Ka + {H}) = 1 / (1 + 10^(pK - pH)); {H} in mol/L is x / 1000, hence the pH.
  return organicAcidConc / (1.0 + std::pow(10.0, pk - ph));
}

SolutionEquilibria::Species SolutionEquilibria::speciesAt(double x) const {
  Species s;
  s.h = x;
  s.al = aluminium(x);
  s.org = organicAnion(x);
  s.hco3 = bicarbonate(x);
  s.anc = s.hco3 + s.org - x - s.al;  // as anc(x) sums them
  return s;
}

namespace {
constexpr double kLn10 = 2.302585092994045684;
}

// Pass withAlCbrt here if at() will ask for it: otherwise cbrtKGibb_ stays 0 and so does the cubic
// case's alCbrt.
EquilibriaAtLogHydrogen::EquilibriaAtLogHydrogen(const SolutionEquilibria& eq, bool withAlCbrt)
    : khco3TimesPco2_(eq.khco3TimesPco2),
      kGibb_(eq.kGibb),
      // ln Kgibb serves the exponents other than 3, the cube root of Kgibb only 3 with Gapon.
      lnKGibb_(eq.kGibb > 0.0 && eq.expAl != 3.0 ? std::log(eq.kGibb) : 0.0),
      cbrtKGibb_(withAlCbrt && eq.expAl == 3.0 ? std::cbrt(eq.kGibb) : 0.0),
      expAl_(eq.expAl),
      cubicAl_(eq.expAl == 3.0),
      organicAcidConc_(eq.organicAcidConc),
      rcooPars_(eq.rcooPars) {}

EquilibriaAtLogHydrogen::Point EquilibriaAtLogHydrogen::at(double u, bool withAlCbrt) const {
  Point p;
  p.x = std::exp(u);
  if (kGibb_ > 0.0) {
    if (cubicAl_) {
      p.al = kGibb_ * (p.x * p.x * p.x);
      if (withAlCbrt) p.alCbrt = cbrtKGibb_ * p.x;
    } else {
      // A power law is linear in logarithms, so a third of lnAl gives the cube root.
      const double lnAl = lnKGibb_ + expAl_ * u;
      p.al = std::exp(lnAl);
      if (withAlCbrt) p.alCbrt = std::exp(lnAl / 3.0);
    }
  }
  if (organicAcidConc_ > 0.0) {
    // With x = 0.1 eq/m3, u is about -2.303 and the pH 4.
    const double ph = 3.0 - u / kLn10;
    const double pk = rcooPars_[0] + (rcooPars_[1] + rcooPars_[2] * ph) * ph;
    p.org = organicAcidConc_ / (1.0 + std::exp(kLn10 * (pk - ph)));
  }
  p.hco3 = khco3TimesPco2_ / p.x;
  p.anc = p.hco3 + p.org - p.x - p.al;
  return p;
}

}  // namespace korvelcore
