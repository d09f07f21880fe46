// LU and singular value decompositions reconstruct random matrices.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "kvabi/message.h"
#include "nimbra/linear_algebra.h"

namespace {

// Column-major matrix with leading dimension ld.
struct Matrix {
  // The leading dimension ld must be at least rows. Any extra rows at the foot of a column are
  // padding that starts at 0.
  int rows, cols, ld;
  std::vector<double> v;
  Matrix(int r, int c, int ld_) : rows(r), cols(c), ld(ld_), v(static_cast<std::size_t>(ld_) * c, 0.0) {}
  double& operator()(int i, int j) { return v[static_cast<std::size_t>(j) * ld + i]; }  // from 0
  double operator()(int i, int j) const { return v[static_cast<std::size_t>(j) * ld + i]; }
};

Matrix random(int rows, int cols, int ld, std::mt19937& rng) {
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  Matrix m(rows, cols, ld);
  for (int j = 0; j < cols; ++j)
    for (int i = 0; i < rows; ++i) m(i, j) = u(rng);
  return m;
}

TEST(LinearAlgebra, LuReconstructsAndSolves) {
  std::mt19937 rng(20261212);
  for (int n : {1, 2, 5, 12}) {
    SCOPED_TRACE(n);
    const int np = n + 3;  // a leading dimension larger than the order
    const Matrix a = random(n, n, np, rng);
    Matrix lu = a;
    std::vector<std::int32_t> rows(n);
    // The factors overwrite the copy, so a stays available for the checks. The return value is the
    // sign of the row permutation.
    const double d = nimbra::luDecompose(lu.v, n, np, rows);
    EXPECT_EQ(std::fabs(d), 1.0);

    // L (unit diagonal) times U equals a with the recorded interchanges applied in order.
    Matrix permuted = a;
    int swaps = 0;
    for (int j = 0; j < n; ++j) {
      // Recorded rows count from 1, and each interchange acts on the result of the ones before it.
      // For n = 3, rows of 3, 3, 3 swap first with third, then second with third, then nothing:
      // two swaps, so d is 1.
      const int r = rows[j] - 1;
      if (r != j) ++swaps;
      for (int k = 0; k < n; ++k) std::swap(permuted(j, k), permuted(r, k));
    }
    EXPECT_EQ(d, swaps % 2 ? -1.0 : 1.0);
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j) {
        double sum = 0.0;
        // L and U share one array: U on and above the diagonal, L below it with its diagonal of
        // ones implied. Terms beyond min(i, j) are zero in one of the factors.
        for (int k = 0; k <= std::min(i, j); ++k) sum += (k == i ? 1.0 : lu(i, k)) * lu(k, j);
        EXPECT_NEAR(sum, permuted(i, j), 1e-12) << i << "," << j;
      }

    std::vector<double> x(n), b(n);
    for (int i = 0; i < n; ++i) x[i] = i - 2.5;
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j) b[i] += a(i, j) * x[j];
    // The solution replaces the right-hand side in b.
    nimbra::luSolve(lu.v, n, np, rows, b);
    for (int i = 0; i < n; ++i) EXPECT_NEAR(b[i], x[i], 1e-10);
  }
}

TEST(LinearAlgebra, LuRefusesARowOfZeros) {
  // Stored by column, these four values are the rows (1, 2) and (0, 0).
  std::vector<double> a = {1.0, 0.0, 2.0, 0.0};  // second row all 0
  std::vector<std::int32_t> rows(2);
  try {
    nimbra::luDecompose(a, 2, 2, rows);
    FAIL() << "no failure";
  } catch (const kvabi::Failure& f) {
    EXPECT_STREQ(f.what(), "xsingular matrix in ludcmp");
  }
}

TEST(LinearAlgebra, SvdReconstructsRandomMatrices) {
  std::mt19937 rng(7);
  struct Shape {
    int m, n;
  };
  for (const Shape s : {Shape{1, 1}, Shape{4, 4}, Shape{9, 5}, Shape{3, 6}, Shape{20, 20}}) {
    SCOPED_TRACE(std::to_string(s.m) + "x" + std::to_string(s.n));
    // The row dimension covers the larger of m and n, so the wide 3 x 6 case has 8 rows for its 6
    // columns. Both dimensions exceed the minimum, which exposes any mix-up between size and
    // leading dimension.
    const int mp = std::max(s.m, s.n) + 2, np = s.n + 1;
    const Matrix a = random(s.m, s.n, mp, rng);
    Matrix u = a;
    Matrix v(np, np, np);
    std::vector<double> w(s.n);
    nimbra::svDecompose(u.v, s.m, s.n, mp, np, w, v.v);
    for (double x : w) EXPECT_GE(x, 0.0);
    for (int i = 0; i < s.m; ++i)
      for (int j = 0; j < s.n; ++j) {
        double sum = 0.0;
        // The product is U times diag(w) times V transposed; svDecompose returns V itself, hence
        // v(j, k).
        for (int k = 0; k < s.n; ++k) sum += u(i, k) * w[k] * v(j, k);
        EXPECT_NEAR(sum, a(i, j), 1e-12) << i << "," << j;
      }
    // V is orthogonal.
    for (int i = 0; i < s.n; ++i)
      for (int j = 0; j < s.n; ++j) {
        double dot = 0.0;
        for (int k = 0; k < s.n; ++k) dot += v(k, i) * v(k, j);
        EXPECT_NEAR(dot, i == j ? 1.0 : 0.0, 1e-12);
      }
    // A wide system has many solutions, so the chosen x could not be expected back.
    if (s.m >= s.n) {  // a full-rank least-squares system is solved exactly
      std::vector<double> x(s.n), b(s.m), back(s.n);
      for (int j = 0; j < s.n; ++j) x[j] = 0.5 * j - 1.0;
      for (int i = 0; i < s.m; ++i)
        for (int j = 0; j < s.n; ++j) b[i] += a(i, j) * x[j];
      nimbra::svSolve(u.v, w, v.v, s.m, s.n, mp, np, b, back);
      for (int j = 0; j < s.n; ++j) EXPECT_NEAR(back[j], x[j], 1e-9);
    }
  }
}

TEST(LinearAlgebra, SvdOfARankDeficientMatrixSkipsZeroSingularValues) {
  // Rank 1: every column a multiple of the first.
  const int m = 4, n = 3;
  Matrix a(m, n, m);
  for (int i = 0; i < m; ++i)
    for (int j = 0; j < n; ++j) a(i, j) = (i + 1.0) * (j + 1.0);
  Matrix u = a;
  Matrix v(n, n, n);
  std::vector<double> w(n);
  nimbra::svDecompose(u.v, m, n, m, n, w, v.v);
  int nonZero = 0;
  // The exact singular values are sqrt(30 * 14), about 20.5, and two zeros. Rounding can leave the
  // zeros as tiny numbers, and dividing by those would swamp the solution, whereas svSolve skips
  // an exact 0.
  for (double& x : w) {
    if (x < 1e-10) x = 0.0;  // the caller zeroes small singular values
    nonZero += x > 0.0;
  }
  EXPECT_EQ(nonZero, 1);
  std::vector<double> b = {1, 2, 3, 4}, x(n);
  nimbra::svSolve(u.v, w, v.v, m, n, m, n, b, x);
  // Many x satisfy a rank 1 system, so the test compares the product a * x with b and not x with a
  // known vector.
  for (int i = 0; i < m; ++i) {
    double r = 0.0;
    for (int j = 0; j < n; ++j) r += a(i, j) * x[j];
    EXPECT_NEAR(r, b[i], 1e-10);  // b lies in the range of a
  }
}

}  // namespace
