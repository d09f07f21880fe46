#include "flib/rootfind.h"

#include <cmath>
#include <string_view>

namespace flib {

namespace {

constexpr int kMaxHalvings = 100;

// Same strict sign: a product could underflow to 0 (or overflow) for tiny or
// huge values, a sign comparison cannot.
template <class T>
bool sameSign(T a, T b) {
  return (a > 0 && b > 0) || (a < 0 && b < 0);
}

}  // namespace

RootResult bisectRoot(const std::function<float(float)>& f, float x1, float x2, float tolAbs) {
  RootResult result;
  const float f1 = f(x1);
  const float f2 = f(x2);
  result.evaluations = 2;
  if (std::isnan(f1) || std::isnan(f2) || sameSign(f1, f2)) {
    result.status = RootStatus::NotBracketed;
    result.root = 0.5f * (x1 + x2);
    return result;
  }
  float a = x1;
  float b = x2;
  float fa = f1;
  for (int iteration = 0; iteration < kMaxHalvings; ++iteration) {
    const float m = 0.5f * (a + b);
    const float fm = f(m);
    ++result.evaluations;
    result.root = m;
    if (std::isnan(fm)) {
      result.status = RootStatus::NotBracketed;
      return result;
    }
    // Width before this halving; a midpoint equal to an end means the
    // interval cannot shrink any further in single precision.
    if (std::fabs(b - a) < tolAbs || m == a || m == b) return result;
    if (sameSign(fa, fm)) {
      a = m;
      fa = fm;
    } else {
      b = m;
    }
  }
  result.status = RootStatus::IterationLimit;
  result.root = 0.5f * (a + b);
  return result;
}

void writeRootMessage(RootStatus status, std::span<char> message) {
  if (status == RootStatus::Converged || message.empty()) return;
  const std::string_view text =
      status == RootStatus::NotBracketed ? "ROOTIO: root not bracketed." : "ROOTIO: exceeding maximum iterations.";
  message[0] = status == RootStatus::NotBracketed ? 'E' : 'W';
  // The text from position 12 to the end, blank-padded; 2..11 keep the caller's label.
  for (std::size_t i = 11; i < message.size(); ++i) {
    const std::size_t k = i - 11;
    message[i] = k < text.size() ? text[k] : ' ';
  }
}

double scanRoot(const std::function<double(double)>& f, double x0, double step, double tolAbs, int maxSteps) {
  const double f0 = f(x0);
  double x = x0 + step;
  double fx = f(x);
  for (int steps = 0; sameSign(f0, fx) || std::isnan(fx); ++steps) {
    if (steps >= maxSteps) return x;
    x += step;
    fx = f(x);
  }
  double a = x0;
  double b = x;
  double fa = f0;
  for (int iteration = 0; iteration < kMaxHalvings; ++iteration) {
    const double m = 0.5 * (a + b);
    const double fm = f(m);
    if (std::fabs(b - a) < tolAbs || m == a || m == b) return m;
    if (sameSign(fa, fm)) {
      a = m;
      fa = fm;
    } else {
      b = m;
    }
  }
  return 0.5 * (a + b);
}

float safeDivide(float a, float b, float eps) {
  if (b != 0.0f) return a / b;  // NaN counts as not 0
  const float magnitude = std::fabs(a) < eps ? eps : 1.0f / eps;
  return a < 0.0f ? -magnitude : magnitude;
}

}  // namespace flib
