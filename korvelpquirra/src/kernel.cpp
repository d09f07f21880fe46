#include "korvelpquirra/kernel.h"

#include <cmath>

#include "flib/random.h"
#include "kvabi/message.h"

namespace quirra {

void choleskyUpper(std::size_t n, const MatrixView& a, const MatrixView& u) {
  for (std::size_t i = 0; i < n; ++i) {
    for (std::size_t k = i; k < n; ++k) {
      float s = a(i, k);
      for (std::size_t c = 0; c < i; ++c) s -= u(c, i) * u(c, k);
      if (k == i) {
        // Also catches NaN pivots, which a plain "s <= 0" would let through.
        if (!(s > 0.0f)) kvabi::fail("cholup failed.");
        u(i, i) = std::sqrt(s);
      } else {
        u(i, k) = s / u(i, i);
      }
    }
  }
}

void covarianceAndCorrelation(std::size_t n, std::size_t m, const MatrixView& x, std::span<float> means,
                              const MatrixView& cov, const MatrixView& corr) {
  const float samples = static_cast<float>(m);
  const float divisor = static_cast<float>(m) - 1.0f;
  for (std::size_t i = 0; i < n; ++i) {
    float sum = 0.0f;
    for (std::size_t k = 0; k < m; ++k) sum += x(i, k);
    means[i] = sum / samples;
  }
  for (std::size_t i = 0; i < n; ++i) {
    float sum = 0.0f;
    for (std::size_t k = 0; k < m; ++k) {
      const float d = x(i, k) - means[i];
      sum += d * d;
    }
    cov(i, i) = sum / divisor;
    corr(i, i) = 1.0f;
  }
  for (std::size_t i = 0; i < n; ++i) {
    for (std::size_t j = 0; j < i; ++j) {
      float sum = 0.0f;
      for (std::size_t k = 0; k < m; ++k) sum += (x(i, k) - means[i]) * (x(j, k) - means[j]);
      cov(i, j) = sum / divisor;
      cov(j, i) = cov(i, j);
      // A variable that never changed (a chain that accepted nothing) has no
      // defined correlation: 0 rather than a NaN the caller would show.
      const float varianceProduct = cov(i, i) * cov(j, j);
      corr(i, j) = varianceProduct > 0.0f ? cov(i, j) / std::sqrt(varianceProduct) : 0.0f;
      corr(j, i) = corr(i, j);
    }
  }
}

void normalDeviates(std::span<float> x) {
  for (std::size_t k = 0; k < x.size(); k += 2) {
    float u1 = 0.0f, u2 = 0.0f, w = 0.0f;
    do {
      u1 = 2.0f * flib::uniformDeviateFloat() - 1.0f;
      u2 = 2.0f * flib::uniformDeviateFloat() - 1.0f;
      w = u1 * u1 + u2 * u2;
    } while (w >= 1.0f || w == 0.0f);
    const float f = std::sqrt(-2.0f * std::log(w) / w);
    x[k] = u1 * f;
    if (k + 1 < x.size()) x[k + 1] = u2 * f;
  }
}

void multivariateNormalDraw(const MatrixView& u, std::span<float> x) {
  normalDeviates(x);
  // x = U^T z, from the last element down so that z(c), c <= k, is still unchanged.
  for (std::size_t k = x.size(); k-- > 0;) {
    float s = 0.0f;
    for (std::size_t c = 0; c <= k; ++c) s += u(c, k) * x[c];
    x[k] = s;
  }
}

}  // namespace quirra
