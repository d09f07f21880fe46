#pragma once
// Root searches for a monotone function of one positive variable, in u = ln x.
// Every search keeps the root bracketed, so a concentration found this way is never
// negative and a solve cannot diverge.
#include <cfloat>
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

// Brent's method for g(u) on a bracket [uA, uB] with g(uA) = gA and g(uB) = gB of
// opposite signs (or one of them 0): inverse quadratic interpolation and secant steps
// where they stay inside the shrinking bracket, bisection otherwise. Returns u within
// about tolU of the root; a non-finite g on the way gives no root.
template <class G>
std::optional<double> brentBracketed(G&& g, double uA, double uB, double gA, double gB, double tolU) {
  if (gA == 0.0) return uA;
  if (gB == 0.0) return uB;
  double a = uA, b = uB, c = uB;
  double fa = gA, fb = gB, fc = gB;
  double d = b - a, e = d;
  for (int i = 0; i < 200; ++i) {
    if ((fb > 0.0) == (fc > 0.0)) {
      c = a;
      fc = fa;
      d = e = b - a;
    }
    if (std::fabs(fc) < std::fabs(fb)) {
      a = b, b = c, c = a;
      fa = fb, fb = fc, fc = fa;
    }
    const double tol1 = 2.0 * DBL_EPSILON * std::fabs(b) + 0.5 * tolU;
    const double half = 0.5 * (c - b);
    if (std::fabs(half) <= tol1 || fb == 0.0) return b;
    if (std::fabs(e) >= tol1 && std::fabs(fa) > std::fabs(fb)) {
      const double s = fb / fa;
      double p, q;
      if (a == c) {
        p = 2.0 * half * s;
        q = 1.0 - s;
      } else {
        const double qa = fa / fc, r = fb / fc;
        p = s * (2.0 * half * qa * (qa - r) - (b - a) * (r - 1.0));
        q = (qa - 1.0) * (r - 1.0) * (s - 1.0);
      }
      if (p > 0.0) q = -q;
      p = std::fabs(p);
      const double min1 = 3.0 * half * q - std::fabs(tol1 * q);
      const double min2 = std::fabs(e * q);
      if (2.0 * p < (min1 < min2 ? min1 : min2)) {
        e = d;
        d = p / q;
      } else {
        d = half;
        e = d;
      }
    } else {
      d = half;
      e = d;
    }
    a = b;
    fa = fb;
    b += std::fabs(d) > tol1 ? d : std::copysign(tol1, half);
    fb = g(b);
    if (!std::isfinite(fb)) return std::nullopt;
  }
  return b;
}

// Root in u of a decreasing g(u) on [uLo, uHi], the same root a bisection over the whole
// range finds, to within tolU. The search starts at a hint (e.g. last year's solution):
// the bracket grows from it towards the root (larger u where g is positive) in steps
// that double until g changes sign, so a root near the hint costs a handful of
// evaluations. The first step is firstStep when it is above 0 (e.g. from how far the
// root moved last time), 0.02 otherwise. Without a usable hint, or when the growing bracket meets a non-finite
// value or the ends of the range, the whole range is taken, and there is no root when
// g is not finite or has one sign at both of its ends.
template <class G>
std::optional<double> solveDecreasingLog(G&& g, double uLo, double uHi, std::optional<double> uHint,
                                         double tolU = 1e-13, double firstStep = 0.0) {
  if (uHint && std::isfinite(*uHint) && *uHint > uLo && *uHint < uHi) {
    double u0 = *uHint;
    double g0 = g(u0);
    if (g0 == 0.0) return u0;
    if (std::isfinite(g0)) {
      const double size = firstStep > 0.0 && std::isfinite(firstStep) ? firstStep : 0.02;
      double step = g0 > 0.0 ? size : -size;
      double u1 = g0 > 0.0 ? std::fmin(uHi, u0 + step) : std::fmax(uLo, u0 + step);
      double g1 = g(u1);
      for (int i = 0; i < 64 && std::isfinite(g1); ++i) {
        if ((g1 > 0.0) != (g0 > 0.0) || g1 == 0.0) {
          if (const auto u = brentBracketed(g, u0, u1, g0, g1, tolU)) return u;
          break;
        }
        if (u1 <= uLo || u1 >= uHi) break;
        u0 = u1;
        g0 = g1;
        step *= 2.0;
        u1 = std::fmax(uLo, std::fmin(uHi, u0 + step));
        g1 = g(u1);
      }
    }
  }
  const double gLo = g(uLo);
  const double gHi = g(uHi);
  if (!std::isfinite(gLo) || !std::isfinite(gHi)) return std::nullopt;
  if (gLo != 0.0 && gHi != 0.0 && (gLo > 0.0) == (gHi > 0.0)) return std::nullopt;
  return brentBracketed(g, uLo, uHi, gLo, gHi, tolU);
}

}  // namespace korvelcore
