#pragma once
// Bracketed bisection for a monotone function of one positive variable.
// Bisection never leaves its bracket, so a concentration found this way is never
// negative and a solve cannot diverge; its cost is fixed by the bracket and tolerance.
#include <cmath>
#include <optional>

namespace korvelcore {

// Root of f on [lo, hi] (0 < lo < hi), halving the interval in log x until
// hi / lo - 1 < relTol. f(lo) and f(hi) must differ in sign (or one be 0);
// otherwise, or if f is not finite at an end, there is no root to return.
template <class F>
std::optional<double> bisectLog(F&& f, double lo, double hi, double relTol = 1e-13) {
  double fLo = f(lo);
  const double fHi = f(hi);
  if (!std::isfinite(fLo) || !std::isfinite(fHi)) return std::nullopt;
  if (fLo == 0.0) return lo;
  if (fHi == 0.0) return hi;
  if ((fLo > 0.0) == (fHi > 0.0)) return std::nullopt;
  for (int i = 0; i < 200 && hi / lo - 1.0 >= relTol; ++i) {
    const double mid = std::sqrt(lo * hi);
    const double fMid = f(mid);
    if (fMid == 0.0) return mid;
    if ((fMid > 0.0) == (fLo > 0.0)) {
      lo = mid;
      fLo = fMid;
    } else {
      hi = mid;
    }
  }
  return std::sqrt(lo * hi);
}

}  // namespace korvelcore
