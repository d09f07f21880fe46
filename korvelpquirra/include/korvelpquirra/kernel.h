#pragma once
// Small single-precision matrix kernels of the sampler: the Cholesky factor of
// a proposal covariance, means/covariance/correlation of samples, and draws
// from a multivariate normal distribution. Matrices are stored column by
// column with a leading dimension ld: element (r, c), 0-based, at r + ld c.
#include <cstddef>
#include <span>

namespace quirra {

// A column-major view of a caller's matrix.
struct MatrixView {
  std::span<float> data;
  std::size_t ld = 0;
  float& operator()(std::size_t r, std::size_t c) const { return data[r + ld * c]; }
};

// Upper triangle (rows <= columns) of U with A = U^T U, A read from its upper
// triangle; the strict lower triangle of U is not touched. Throws the 'x'
// failure "xcholup failed." when A is not positive definite in single precision.
void choleskyUpper(std::size_t n, const MatrixView& a, const MatrixView& u);

// X holds m samples of n variables (sample k in column k). Writes the n means,
// the n x n covariance (divisor m - 1) and correlation. Needs m >= 2. The
// correlation of a variable without variance with any other is 0.
void covarianceAndCorrelation(std::size_t n, std::size_t m, const MatrixView& x, std::span<float> means,
                              const MatrixView& cov, const MatrixView& corr);

// n independent standard normal deviates (polar method, pairs; with n odd the
// second deviate of the last pair is dropped), from the library's generator.
void normalDeviates(std::span<float> x);

// A draw of mean 0 and covariance U^T U into x (x.size() = n), U as choleskyUpper leaves it.
void multivariateNormalDraw(const MatrixView& u, std::span<float> x);

}  // namespace quirra
