#pragma once
// Integration of a system of ordinary differential equations dy/dx = f(x, y)
// from x1 to x2, either in a fixed number of classical fourth-order
// Runge-Kutta steps or adaptively (step doubling with local extrapolation).
// The caller's state is 4-byte reals; the integration works in 8-byte reals
// and rounds the result back. The derivative routine is any callable
//   void(double x, const double* y, double* dydx)
// that must not change y. Failures come back as the message text (empty on
// success); on failure the caller's state is left as it was.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <span>
#include <string>
#include <vector>

namespace korvelp::ode {

inline constexpr const char* kStepsizeUnderflow = "stepsize underflow in rkqs";
inline constexpr const char* kStepsizeBelowMinimum = "stepsize smaller than minimum in odeint";
inline constexpr const char* kTooManySteps = "too many steps in odeint";
inline constexpr int kMaxAdaptiveSteps = 10000;

namespace detail {

// Working vectors of nvar doubles: on the stack for small systems (the
// carbon-nitrogen module integrates 10 values), on the heap otherwise.
class Work {
 public:
  explicit Work(std::size_t n) : n_(n) {
    if (n > kLocal) heap_.resize(n);
  }
  double* data() { return n_ > kLocal ? heap_.data() : local_.data(); }

 private:
  static constexpr std::size_t kLocal = 16;
  std::size_t n_;
  std::array<double, kLocal> local_;  // left uninitialised: every user writes before reading
  std::vector<double> heap_;
};

}  // namespace detail

// One classical Runge-Kutta step of length h from (x, y) into yout.
template <class Derivs>
void rk4(double x, const double* y, double h, double* yout, std::size_t nvar, Derivs&& derivs) {
  detail::Work k1w(nvar), k2w(nvar), k3w(nvar), k4w(nvar), ytw(nvar);
  double *k1 = k1w.data(), *k2 = k2w.data(), *k3 = k3w.data(), *k4 = k4w.data(), *yt = ytw.data();
  const double hh = h * 0.5;
  derivs(x, y, k1);
  for (std::size_t i = 0; i < nvar; ++i) yt[i] = y[i] + hh * k1[i];
  derivs(x + hh, yt, k2);
  for (std::size_t i = 0; i < nvar; ++i) yt[i] = y[i] + hh * k2[i];
  derivs(x + hh, yt, k3);
  for (std::size_t i = 0; i < nvar; ++i) yt[i] = y[i] + h * k3[i];
  derivs(x + h, yt, k4);
  const double h6 = h / 6.0;
  for (std::size_t i = 0; i < nvar; ++i) yout[i] = y[i] + h6 * (k1[i] + 2.0 * k2[i] + 2.0 * k3[i] + k4[i]);
}

struct AdaptiveStep {
  double hdid = 0.0;
  double hnext = 0.0;
};

// One accepted step of the adaptive mode: tries htry, shrinks it until the
// error estimate (two half steps against one full step, scaled by yscal and
// eps) is within 1, then advances x and y. Returns a message on underflow.
template <class Derivs>
std::string rkqs(double* y, double& x, double htry, double eps, const double* yscal, AdaptiveStep& step,
                 std::size_t nvar, Derivs&& derivs) {
  // The constants are the nearest 4-byte reals of the usual values.
  constexpr double kSafety = 0.9f;
  constexpr double kShrinkFloor = 0.1f;
  constexpr double kGrowExponent = -0.2f;
  constexpr double kShrinkExponent = -0.25;
  constexpr double kErrorCon = 0.0001889568;  // (5 / 0.9)^-5: below it the step grows by 5
  detail::Work yaw(nvar), y1w(nvar), y2w(nvar), ew(nvar);
  double *ya = yaw.data(), *y1 = y1w.data(), *y2 = y2w.data(), *e = ew.data();
  double h = htry;
  double errmax = 0.0;
  for (;;) {
    const double hh = h * 0.5;
    rk4(x, y, hh, ya, nvar, derivs);
    rk4(x + hh, ya, hh, y2, nvar, derivs);
    rk4(x, y, h, y1, nvar, derivs);
    errmax = 0.0;
    bool finite = true;
    for (std::size_t i = 0; i < nvar; ++i) {
      e[i] = y2[i] - y1[i];
      const double ratio = std::fabs(e[i] / yscal[i]);
      if (!std::isfinite(ratio)) finite = false;
      errmax = std::max(errmax, ratio);
    }
    errmax /= eps;
    if (finite && errmax <= 1.0) break;
    // An error that is not even a number shrinks the step as much as allowed,
    // so a singular derivative ends in an underflow instead of looping.
    const double shrunk = finite ? std::fabs(kSafety * h * std::pow(errmax, kShrinkExponent)) : 0.0;
    h = std::copysign(std::max(shrunk, kShrinkFloor * std::fabs(h)), h);
    if (x + h == x) return kStepsizeUnderflow;
  }
  step.hnext = errmax > kErrorCon ? kSafety * h * std::pow(errmax, kGrowExponent) : 5.0 * h;
  step.hdid = h;
  x += h;
  for (std::size_t i = 0; i < nvar; ++i) y[i] = y2[i] + e[i] / 15.0;
  return {};
}

// Integrates ystart from x1 to x2. nstep > 0: that many fixed Runge-Kutta
// steps; nstep < 0: no step; nstep == 0: adaptive with accuracy eps and
// minimum step hmin, at most 10000 steps, towards larger x only.
template <class Derivs>
std::string odeint(std::span<float> ystart, float x1, float x2, int nstep, float eps, float hmin,
                   Derivs&& derivs) {
  const std::size_t nvar = ystart.size();
  detail::Work yw(nvar);
  double* y = yw.data();
  for (std::size_t i = 0; i < nvar; ++i) y[i] = ystart[i];
  const auto writeBack = [&] {
    for (std::size_t i = 0; i < nvar; ++i) ystart[i] = static_cast<float>(y[i]);
  };

  if (nstep != 0) {
    const double h = (static_cast<double>(x2) - static_cast<double>(x1)) / nstep;
    detail::Work outw(nvar);
    double* out = outw.data();
    double x = x1;
    for (int n = 0; n < nstep; ++n) {
      rk4(x, y, h, out, nvar, derivs);
      std::copy(out, out + nvar, y);
      x += h;
    }
    writeBack();
    return {};
  }

  constexpr double kTiny = 1e-30f;
  detail::Work dydxw(nvar), yscalw(nvar);
  double *dydx = dydxw.data(), *yscal = yscalw.data();
  double x = x1;
  double h = static_cast<double>(x2) - static_cast<double>(x1);
  for (int count = 1;; ++count) {
    if (count > kMaxAdaptiveSteps) return kTooManySteps;
    derivs(x, y, dydx);
    for (std::size_t i = 0; i < nvar; ++i) yscal[i] = std::fabs(y[i]) + std::fabs(dydx[i] * h) + kTiny;
    AdaptiveStep step;
    if (std::string message = rkqs(y, x, h, eps, yscal, step, nvar, derivs); !message.empty()) return message;
    if (x >= x2) {
      writeBack();
      return {};
    }
    if (std::fabs(step.hnext) < hmin) return kStepsizeBelowMinimum;
    h = std::min(step.hnext, static_cast<double>(x2) - x);
  }
}

}  // namespace korvelp::ode
