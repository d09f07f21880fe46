#include "korvelcore/exchange.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace korvelcore {
namespace {

// Gaines-Thomas in v = sqrt(EBc / [Bc]): [Bc] v^2 + sqrt(KHBC) [H] v + sqrt(KAlBC) [Al] v^3 = 1.
// The left side is increasing and convex for v >= 0, so Newton's method started to the
// right of the root decreases monotonically onto it without overshooting.
ExchangeFractions gainesThomas(const ExchangeConstants& k, double h, double al, double bc, double vStart) {
  const double cH = std::sqrt(k.kHBc) * h;
  const double cAl = std::sqrt(k.kAlBc) * al;
  // A start right of the root converges the same way as the bound, in fewer steps. The
  // left side f is convex with f(0) = 0, so 1 <= f(start) <= 2 puts the start within
  // twice the root: a few steps from it. A start just left of the root (a nearby
  // solution's, by rounding) gets there with one Newton step. Otherwise the bound.
  const auto excess = [&](double x) { return ((cAl * x + bc) * x + cH) * x - 1.0; };
  double v = vStart;
  double gStart = v > 0.0 ? excess(v) : -1.0;
  if (v > 0.0 && gStart < 0.0) {
    v -= gStart / ((3.0 * cAl * v + 2.0 * bc) * v + cH);
    gStart = excess(v);
  }
  if (!(v > 0.0 && gStart >= 0.0 && gStart <= 1.0)) {
    v = std::numeric_limits<double>::infinity();
    if (cH > 0.0) v = std::min(v, 1.0 / cH);
    if (bc > 0.0) v = std::min(v, std::sqrt(1.0 / bc));
    if (cAl > 0.0) v = std::min(v, std::cbrt(1.0 / cAl));
    if (!std::isfinite(v)) return {bc > 0.0 ? 1.0 : 0.0, 0.0, 0.0};
  }
  for (int i = 0; i < 200; ++i) {
    const double g = ((cAl * v + bc) * v + cH) * v - 1.0;
    const double slope = (3.0 * cAl * v + 2.0 * bc) * v + cH;
    if (g <= 0.0 || slope <= 0.0) break;
    const double step = g / slope;
    v -= step;
    if (step <= 1e-15 * v) break;
  }
  ExchangeFractions e{bc * v * v, cH * v, cAl * v * v * v};
  // Rounding leaves the sum a few ulps off 1; the exchanger is full by definition.
  const double sum = e.bc + e.h + e.al;
  return {e.bc / sum, e.h / sum, e.al / sum};
}

ExchangeFractions gapon(const ExchangeConstants& k, double h, double al, double bc) {
  const double rootBc = std::sqrt(bc);
  const double hTerm = k.kHBc * h;
  const double alTerm = k.kAlBc * std::cbrt(al);
  const double sum = rootBc + hTerm + alTerm;
  if (sum <= 0.0) return {0.0, 0.0, 0.0};
  return {rootBc / sum, hTerm / sum, alTerm / sum};
}

}  // namespace

ExchangeFractions exchangeEquilibrium(ExchangeModel model, const ExchangeConstants& k, double hConc,
                                      double alConc, double bcConc, double vStart) {
  const double h = std::max(0.0, hConc);
  const double al = std::max(0.0, alConc);
  const double bc = std::max(0.0, bcConc);
  return model == ExchangeModel::GainesThomas ? gainesThomas(k, h, al, bc, vStart) : gapon(k, h, al, bc);
}

BaseSaturationAt::BaseSaturationAt(ExchangeModel model, const ExchangeConstants& k)
    : model_(model),
      kHBc_(k.kHBc),
      kAlBc_(k.kAlBc),
      sqrtKHBc_(std::sqrt(k.kHBc)),
      sqrtKAlBc_(std::sqrt(k.kAlBc)) {}

double BaseSaturationAt::operator()(double hConc, double alConc, double alCbrt, double bcConc) {
  if (model_ == ExchangeModel::Gapon) {
    const double rootBc = std::sqrt(bcConc);
    return rootBc / (rootBc + kHBc_ * hConc + kAlBc_ * alCbrt);
  }
  const double cH = sqrtKHBc_ * hConc;
  const double cAl = sqrtKAlBc_ * alConc;
  const double bc = bcConc;
  // The left side of [Bc] v^2 + cH v + cAl v^3 = 1 is increasing and convex for v > 0:
  // a Newton step from either side of the root lands on its right, and from there the
  // iteration decreases onto it, so any positive start converges.
  double v = lastV_;
  if (!(v > 0.0) || !std::isfinite(v)) v = std::sqrt(1.0 / bc);
  for (int i = 0; i < 100; ++i) {
    const double g = ((cAl * v + bc) * v + cH) * v - 1.0;
    const double slope = (3.0 * cAl * v + 2.0 * bc) * v + cH;
    const double step = g / slope;
    v -= step;
    // Quadratic convergence: after a step this small the error is far below rounding.
    if (std::fabs(step) <= 1e-10 * v) break;
  }
  lastV_ = v;
  const double eBc = bc * v * v;
  return eBc / (eBc + (cH + cAl * v * v) * v);
}

double gainesThomasBalance(double s, double hydrogenTerm, double aluminiumTerm) {
  const double root = std::sqrt(std::max(0.0, s));
  return s + hydrogenTerm * root + aluminiumTerm * root * root * root - 1.0;
}

}  // namespace korvelcore
