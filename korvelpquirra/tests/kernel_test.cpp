// Matrix kernels: the Cholesky factor, sample covariance/correlation and the
// multivariate normal draws the proposals are made of.
#include "korvelpquirra/kernel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "flib/random.h"
#include "kvabi/message.h"

namespace quirra {
namespace {

// U has the rows (2, 1, -1), (0, 3, 1) and (0, 0, 2). The middle diagonal element of A, for
// example, is 1 * 1 + 3 * 3 = 10, and the last is 1 + 1 + 4 = 6.
TEST(Cholesky, FactorReproducesTheMatrixAndLeavesTheLowerTriangle) {
  // A = U^T U for a known U.
  std::vector<float> a = {4, 2, -2, 2, 10, 2, -2, 2, 6};  // column-major, symmetric
  // 42 does not occur in the factor, so it shows below the diagonal whether the routine wrote
  // there. Callers that need zeros there must set them beforehand, as the draw test does.
  std::vector<float> u(9, 42.0f);
  choleskyUpper(3, MatrixView{a, 3}, MatrixView{u, 3});
  const MatrixView uv{u, 3};
  EXPECT_FLOAT_EQ(uv(0, 0), 2.0f);
  EXPECT_FLOAT_EQ(uv(0, 1), 1.0f);
  EXPECT_FLOAT_EQ(uv(0, 2), -1.0f);
  EXPECT_FLOAT_EQ(uv(1, 1), 3.0f);
  EXPECT_FLOAT_EQ(uv(1, 2), 1.0f);
  EXPECT_NEAR(uv(2, 2), 2.0f, 1e-6);
  EXPECT_EQ(uv(1, 0), 42.0f);  // strict lower triangle untouched
  EXPECT_EQ(uv(2, 1), 42.0f);
}

// A matrix without a factor must give a Failure the caller can catch. With correlation 2 the
// second pivot is 1 - 2 * 2 = -3. NaN is a case of its own because a plain "pivot <= 0" comparison
// is false for it.
TEST(Cholesky, NotPositiveDefiniteIsAMessageNotAnExit) {
  struct Case {
    const char* what;
    std::vector<float> a;
  } cases[] = {
      {"zero variance", {0.0f}},
      {"negative variance", {-1.0f}},
      {"correlation above 1", {1.0f, 2.0f, 2.0f, 1.0f}},
      {"NaN", {std::nanf("")}},
  };
  for (auto& c : cases) {
    // One element is a 1 x 1 matrix, four are 2 x 2.
    const std::size_t n = c.a.size() == 1 ? 1 : 2;
    std::vector<float> u(c.a.size());
    try {
      choleskyUpper(n, MatrixView{c.a, n}, MatrixView{u, n});
      ADD_FAILURE() << c.what << ": no failure";
    } catch (const kvabi::Failure& f) {
      EXPECT_STREQ(f.what(), "xcholup failed.") << c.what;
    }
  }
}

// The values 1, 2, 4, 7 have mean 3.5 and squared deviations 6.25 + 2.25 + 0.25 + 12.25 = 21;
// divided by n - 1 = 3 this gives 7. The third variable is -2 times the first, so its variance is
// 4 * 7 = 28.
TEST(CovarianceAndCorrelation, IdenticalRowsCorrelateFullyAndOppositeRowsNegatively) {
  // 3 variables x 4 samples, leading dimension 80 as the chain statistics use it.
  std::vector<float> x(80 * 4, 0.0f);
  const float v[4] = {1, 2, 4, 7};
  for (int k = 0; k < 4; ++k) {
    // A sample is a column and a variable a row, so variable i of sample k lies at i + 80 * k.
    x[0 + 80 * k] = v[k];
    x[1 + 80 * k] = v[k];
    x[2 + 80 * k] = -2.0f * v[k];
  }
  std::vector<float> means(3), cov(80 * 80, -1.0f), corr(80 * 80, -1.0f);
  covarianceAndCorrelation(3, 4, MatrixView{x, 80}, means, MatrixView{cov, 80}, MatrixView{corr, 80});
  EXPECT_FLOAT_EQ(means[0], 3.5f);
  EXPECT_FLOAT_EQ(cov[0], 7.0f);  // sum of squares 21 / 3
  EXPECT_NEAR(corr[1 + 80 * 0], 1.0f, 1e-6);
  EXPECT_NEAR(corr[2 + 80 * 0], -1.0f, 1e-6);
  EXPECT_FLOAT_EQ(cov[2 + 80 * 2], 28.0f);
  EXPECT_EQ(cov[3], -1.0f);  // outside the 3 x 3 block untouched

  // A constant variable: variance 0, correlation 0 with the others (not NaN).
  for (int k = 0; k < 4; ++k) x[2 + 80 * k] = 3.0f;
  covarianceAndCorrelation(3, 4, MatrixView{x, 80}, means, MatrixView{cov, 80}, MatrixView{corr, 80});
  EXPECT_EQ(cov[2 + 80 * 2], 0.0f);
  // Dividing by a standard deviation of 0 would give NaN here; the diagonal still has to read 1.
  EXPECT_EQ(corr[2 + 80 * 0], 0.0f);
  EXPECT_EQ(corr[0 + 80 * 2], 0.0f);
  EXPECT_EQ(corr[2 + 80 * 2], 1.0f);
}

// Deviates come in pairs. Three use up two pairs, so the next four start at the third pair.
// Drawing four and then four again also reaches the third pair, which is why four and again must
// be equal.
TEST(NormalDeviates, OddCountDrawsWholePairsAndDropsTheLastPartner) {
  flib::resetUniformGeneratorForTesting();
  std::vector<float> three(3);
  normalDeviates(three);
  std::vector<float> four(4);
  normalDeviates(four);  // continues after two whole pairs
  // The generator is shared by the whole process; both sequences have to start from the same reset
  // state to be comparable.
  flib::resetUniformGeneratorForTesting();
  std::vector<float> fourFirst(4), again(4);
  normalDeviates(fourFirst);
  normalDeviates(again);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(three[static_cast<std::size_t>(i)], fourFirst[static_cast<std::size_t>(i)]);
  EXPECT_EQ(four, again);
}

// The factor is (1, 0.8), (0, 0.6). The sums are divided by the count without subtracting a mean,
// because the draws have mean 0. With 20000 draws the standard error of a variance is about sqrt(2
// / 20000) = 0.01, so 0.05 leaves five of them.
TEST(MultivariateNormalDraw, SampleCovarianceMatchesTheFactor) {
  // C = [[1, 0.8], [0.8, 1]] in its upper factor.
  std::vector<float> c = {1.0f, 0.8f, 0.8f, 1.0f}, u(4, 0.0f);
  choleskyUpper(2, MatrixView{c, 2}, MatrixView{u, 2});
  const int draws = 20000;
  double sxx = 0, syy = 0, sxy = 0;
  std::vector<float> d(2);
  for (int i = 0; i < draws; ++i) {
    multivariateNormalDraw(MatrixView{u, 2}, d);
    sxx += d[0] * d[0];
    syy += d[1] * d[1];
    sxy += d[0] * d[1];
  }
  EXPECT_NEAR(sxx / draws, 1.0, 0.05);
  EXPECT_NEAR(syy / draws, 1.0, 0.05);
  EXPECT_NEAR(sxy / draws, 0.8, 0.05);
}

// With one variable the factor is sqrt(9) = 3. Resetting before each draw makes both use the same
// deviate, so the result must be three times z.
TEST(MultivariateNormalDraw, OneVariableScalesByTheSquareRoot) {
  std::vector<float> c = {9.0f}, u(1);
  choleskyUpper(1, MatrixView{c, 1}, MatrixView{u, 1});
  EXPECT_FLOAT_EQ(u[0], 3.0f);
  flib::resetUniformGeneratorForTesting();
  std::vector<float> z(1), x(1);
  normalDeviates(z);
  flib::resetUniformGeneratorForTesting();
  multivariateNormalDraw(MatrixView{u, 1}, x);
  EXPECT_FLOAT_EQ(x[0], 3.0f * z[0]);
}

}  // namespace
}  // namespace quirra
