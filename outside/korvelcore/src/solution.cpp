#include "korvelcore/solution.h"

#include <cmath>

namespace korvelcore {

double SolutionEquilibria::aluminium(double x) const { return kGibb * std::pow(x, expAl); }

double SolutionEquilibria::organicAnion(double x) const {
  if (organicAcidConc <= 0.0) return 0.0;
  const double ph = phFromHydrogen(x);
  const double pk = rcooPars[0] + (rcooPars[1] + rcooPars[2] * ph) * ph;
  // Ka / (Ka + {H}) = 1 / (1 + 10^(pK - pH)); {H} in mol/L is x / 1000, hence the pH.
  return organicAcidConc / (1.0 + std::pow(10.0, pk - ph));
}

}  // namespace korvelcore
