#include "korvelcore/sorption.h"

#include <algorithm>
#include <cmath>

namespace korvelcore {

double LangmuirSorption::sorbed(double conc) const {
  if (capacityEqPerM2 <= 0.0 || conc <= 0.0) return 0.0;
  return capacityEqPerM2 * conc / (halfEqPerM3 + conc);
}

double LangmuirSorption::concentrationFor(double totalEqPerM2, double waterM, double leachM) const {
  const double r = std::max(0.0, totalEqPerM2);
  const double a = waterM + leachM;
  if (r == 0.0) return 0.0;
  if (capacityEqPerM2 <= 0.0) return r / a;
  // a c + M c / (h + c) = r  <=>  a c^2 + (a h + M - r) c - r h = 0, one root c >= 0.
  const double m = capacityEqPerM2;
  const double h = halfEqPerM3;
  const double b = a * h + m - r;
  const double disc = std::sqrt(b * b + 4.0 * a * r * h);
  // The two algebraically equal forms; each avoids cancellation on its own side of b = 0.
  return b >= 0.0 ? 2.0 * r * h / (b + disc) : (disc - b) / (2.0 * a);
}

}  // namespace korvelcore
