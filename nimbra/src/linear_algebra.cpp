/*
 * Solves linear systems on column-major arrays held by the caller, by LU factors for square
 * matrices and by singular values for m x n ones. Each decomposition overwrites the matrix with
 * factors that its solver only reads, so one decomposition can serve several right-hand sides. It
 * must run first, and the row order, or w and V, must go to the solver with the factors. Between
 * the two singular value steps the caller may set entries of w to 0.
 */
#include "nimbra/linear_algebra.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "kvabi/message.h"

namespace nimbra {

namespace {

// 1-based element access of a column-major matrix.
template <class T>
class Columns {
 public:
  Columns(T* data, int ld) : data_(data), ld_(ld) {}
  // Columns lie ld elements apart, so ld may exceed the rows in use: with ld = 3, element (2, 3)
  // is data[2 * 3 + 1] = data[7].
  T& operator()(int i, int j) const { return data_[static_cast<std::ptrdiff_t>(j - 1) * ld_ + (i - 1)]; }

 private:
  T* data_;
  int ld_;
};

constexpr double kTinyPivot = 1.0e-20;
constexpr int kMaxSvdIterations = 30;

// A sign of 0 counts as positive, so f + withSignOf(g, f) in svDecompose adds numbers of equal
// sign and cannot cancel to 0.
double withSignOf(double magnitude, double sign) { return sign >= 0.0 ? std::fabs(magnitude) : -std::fabs(magnitude); }
double hypotenuse(double a, double b) { return std::sqrt(a * a + b * b); }

}  // namespace

// Works column by column and leaves U on and above the diagonal and L below it, without its unit
// diagonal. The result is 1 or -1 for an even or odd number of row swaps; times the product of the
// diagonal it gives the determinant. Rows (0, 2) and (3, 4) are swapped, the diagonal becomes 3
// and 2, and -1 * 3 * 2 = -6.
double luDecompose(std::span<double> storage, int n, int np, std::span<std::int32_t> rowOfStep) {
  Columns a(storage.data(), np);
  std::vector<double> rowScale(static_cast<std::size_t>(n) + 1);
  for (int i = 1; i <= n; ++i) {
    double big = 0.0;
    for (int j = 1; j <= n; ++j) big = std::max(big, std::fabs(a(i, j)));
    if (big == 0.0) kvabi::fail("singular matrix in ludcmp");
    rowScale[i] = 1.0 / big;
  }
  double parity = 1.0;
  for (int j = 1; j <= n; ++j) {
    for (int i = 1; i < j; ++i) {
      double sum = a(i, j);
      for (int k = 1; k < i; ++k) sum -= a(i, k) * a(k, j);
      a(i, j) = sum;
    }
    double big = 0.0;
    int pivotRow = j;
    for (int i = j; i <= n; ++i) {
      double sum = a(i, j);
      for (int k = 1; k < j; ++k) sum -= a(i, k) * a(k, j);
      a(i, j) = sum;
      // Candidates are weighed against the largest element of their original row, so multiplying
      // an equation by a constant does not change the choice.
      const double scaled = rowScale[i] * std::fabs(sum);
      if (scaled >= big) {  // a later row wins a tie
        big = scaled;
        pivotRow = i;
      }
    }
    if (pivotRow != j) {
      for (int k = 1; k <= n; ++k) std::swap(a(pivotRow, k), a(j, k));
      parity = -parity;
      // The old row j now lies at pivotRow and needs its scale there; the scale of the chosen row
      // is not used again.
      rowScale[pivotRow] = rowScale[j];
    }
    rowOfStep[j - 1] = pivotRow;
    // luSolve divides by this element, so an exact 0 may not stay.
    if (a(j, j) == 0.0) a(j, j) = kTinyPivot;
    if (j != n) {
      const double inverse = 1.0 / a(j, j);
      for (int i = j + 1; i <= n; ++i) a(i, j) *= inverse;
    }
  }
  return parity;
}

void luSolve(std::span<const double> storage, int n, int np, std::span<const std::int32_t> rowOfStep,
             std::span<double> b) {
  Columns a(storage.data(), np);
  auto B = [&](int i) -> double& { return b[static_cast<std::size_t>(i - 1)]; };
  // Leading zeros of b stay 0 in the forward pass, so the sums start at the first nonzero element.
  int firstNonZero = 0;
  for (int i = 1; i <= n; ++i) {
    // Replays the swaps in the order luDecompose made them. With the factors of its example and b
    // = (2, 7), B becomes (7, 2), and the backward pass gives 2 / 2 = 1 and (7 - 4 * 1) / 3 = 1.
    const int ip = rowOfStep[i - 1];
    double sum = B(ip);
    B(ip) = B(i);
    if (firstNonZero)
      for (int j = firstNonZero; j < i; ++j) sum -= a(i, j) * B(j);
    else if (sum != 0.0)
      firstNonZero = i;
    B(i) = sum;
  }
  for (int i = n; i >= 1; --i) {
    double sum = B(i);
    for (int j = i + 1; j <= n; ++j) sum -= a(i, j) * B(j);
    B(i) = sum / a(i, i);
  }
}

// Factors A into U * diag(w) * transpose(V): a receives U, and v receives V itself, not its
// transpose. The singular values end up non-negative but unsorted.
void svDecompose(std::span<double> storage, int m, int n, int mp, int np, std::span<double> wSpan,
                 std::span<double> vSpan) {
  Columns a(storage.data(), mp);
  Columns v(vSpan.data(), np);
  auto w = [&](int i) -> double& { return wSpan[static_cast<std::size_t>(i - 1)]; };
  std::vector<double> rv1(static_cast<std::size_t>(n) + 1);  // superdiagonal of the bidiagonal form
  double g = 0.0, scale = 0.0, anorm = 0.0;
  int l = 0;
  // Householder reduction to bidiagonal form.
  for (int i = 1; i <= n; ++i) {
    l = i + 1;
    // g and scale still belong to the row reflection of the previous pass; in the first pass both
    // are 0, so rv1[1] is 0.
    rv1[i] = scale * g;
    g = 0.0;
    double s = 0.0;
    scale = 0.0;
    if (i <= m) {
      for (int k = i; k <= m; ++k) scale += std::fabs(a(k, i));
      if (scale != 0.0) {
        for (int k = i; k <= m; ++k) {
          a(k, i) /= scale;
          s += a(k, i) * a(k, i);
        }
        const double f = a(i, i);
        // The sign opposite to f keeps f - g free of cancellation. A column (3, 4) has scale 7 and
        // s = 25/49, so g = -5/7 and w becomes 7 * -5/7 = -5.
        g = -withSignOf(std::sqrt(s), f);
        const double h = f * g - s;
        a(i, i) = f - g;
        for (int j = l; j <= n; ++j) {
          double sum = 0.0;
          for (int k = i; k <= m; ++k) sum += a(k, i) * a(k, j);
          const double factor = sum / h;
          for (int k = i; k <= m; ++k) a(k, j) += factor * a(k, i);
        }
        for (int k = i; k <= m; ++k) a(k, i) *= scale;
      }
    }
    w(i) = scale * g;
    g = 0.0;
    s = 0.0;
    scale = 0.0;
    if (i <= m && i != n) {
      for (int k = l; k <= n; ++k) scale += std::fabs(a(i, k));
      if (scale != 0.0) {
        for (int k = l; k <= n; ++k) {
          a(i, k) /= scale;
          s += a(i, k) * a(i, k);
        }
        const double f = a(i, l);
        g = -withSignOf(std::sqrt(s), f);
        const double h = f * g - s;
        a(i, l) = f - g;
        for (int k = l; k <= n; ++k) rv1[k] = a(i, k) / h;
        for (int j = l; j <= m; ++j) {
          double sum = 0.0;
          for (int k = l; k <= n; ++k) sum += a(j, k) * a(i, k);
          for (int k = l; k <= n; ++k) a(j, k) += sum * rv1[k];
        }
        for (int k = l; k <= n; ++k) a(i, k) *= scale;
      }
    }
    // Yardstick for the iteration below: an element that leaves anorm unchanged when added to it
    // counts as 0.
    anorm = std::max(anorm, std::fabs(w(i)) + std::fabs(rv1[i]));
  }
  // Accumulation of the right-hand transformations.
  for (int i = n; i >= 1; --i) {
    if (i < n) {
      // g and l were set by the pass for i + 1, so g is rv1[i + 1]; 0 means that this row needed
      // no reflection.
      if (g != 0.0) {
        for (int j = l; j <= n; ++j) v(j, i) = (a(i, j) / a(i, l)) / g;  // double division avoids underflow
        for (int j = l; j <= n; ++j) {
          double sum = 0.0;
          for (int k = l; k <= n; ++k) sum += a(i, k) * v(k, j);
          for (int k = l; k <= n; ++k) v(k, j) += sum * v(k, i);
        }
      }
      for (int j = l; j <= n; ++j) v(i, j) = v(j, i) = 0.0;
    }
    v(i, i) = 1.0;
    g = rv1[i];
    l = i;
  }
  // Accumulation of the left-hand transformations.
  for (int i = std::min(m, n); i >= 1; --i) {
    l = i + 1;
    g = w(i);
    for (int j = l; j <= n; ++j) a(i, j) = 0.0;
    if (g != 0.0) {
      g = 1.0 / g;
      for (int j = l; j <= n; ++j) {
        double sum = 0.0;
        for (int k = l; k <= m; ++k) sum += a(k, i) * a(k, j);
        const double f = (sum / a(i, i)) * g;
        for (int k = i; k <= m; ++k) a(k, j) += f * a(k, i);
      }
      for (int j = i; j <= m; ++j) a(j, i) *= g;
    } else {
      for (int j = i; j <= m; ++j) a(j, i) = 0.0;
    }
    a(i, i) += 1.0;
  }
  // Diagonalisation of the bidiagonal form, one singular value at a time.
  for (int k = n; k >= 1; --k) {
    for (int its = 1; its <= kMaxSvdIterations; ++its) {
      bool split = true;
      int nm = 0;
      for (l = k; l >= 1; --l) {
        nm = l - 1;
        // As rv1[1] is 0, with finite values the search ends at l = 1 at the latest, before w(0)
        // would be read.
        if (std::fabs(rv1[l]) + anorm == anorm) {
          split = false;
          break;
        }
        if (std::fabs(w(nm)) + anorm == anorm) break;
      }
      if (split) {  // cancellation of rv1[l] when w(nm) is negligible
        double c = 0.0, s = 1.0;
        for (int i = l; i <= k; ++i) {
          const double f = s * rv1[i];
          rv1[i] = c * rv1[i];
          if (std::fabs(f) + anorm == anorm) break;
          g = w(i);
          double h = hypotenuse(f, g);
          w(i) = h;
          h = 1.0 / h;
          c = g * h;
          s = -f * h;
          for (int j = 1; j <= m; ++j) {
            const double y = a(j, nm);
            const double z = a(j, i);
            a(j, nm) = y * c + z * s;
            a(j, i) = z * c - y * s;
          }
        }
      }
      double z = w(k);
      if (l == k) {  // converged; make the singular value non-negative
        if (z < 0.0) {
          // Negating the column of V along with w(k) leaves the product of the factors unchanged.
          w(k) = -z;
          for (int j = 1; j <= n; ++j) v(j, k) = -v(j, k);
        }
        break;
      }
      // Convergence is tested first, so a singular value gets at most 29 QR sweeps before this
      // failure.
      if (its == kMaxSvdIterations) kvabi::fail("no convergence in svdcmp");
      // Shift from the bottom 2 x 2 minor.
      double x = w(l);
      nm = k - 1;
      double y = w(nm);
      g = rv1[nm];
      double h = rv1[k];
      double f = ((y - z) * (y + z) + (g - h) * (g + h)) / (2.0 * h * y);
      g = hypotenuse(f, 1.0);
      f = ((x - z) * (x + z) + h * ((y / (f + withSignOf(g, f))) - h)) / x;
      double c = 1.0, s = 1.0;
      for (int j = l; j <= nm; ++j) {  // next QR transformation
        const int i = j + 1;
        g = rv1[i];
        y = w(i);
        h = s * g;
        g = c * g;
        z = hypotenuse(f, h);
        rv1[j] = z;
        c = f / z;
        s = h / z;
        f = x * c + g * s;
        g = g * c - x * s;
        h = y * s;
        y *= c;
        for (int jj = 1; jj <= n; ++jj) {
          x = v(jj, j);
          z = v(jj, i);
          v(jj, j) = x * c + z * s;
          v(jj, i) = z * c - x * s;
        }
        z = hypotenuse(f, h);
        w(j) = z;
        if (z != 0.0) {
          z = 1.0 / z;
          c = f * z;
          s = h * z;
        }
        f = c * g + s * y;
        x = c * y - s * g;
        for (int jj = 1; jj <= m; ++jj) {
          y = a(jj, j);
          z = a(jj, i);
          a(jj, j) = y * c + z * s;
          a(jj, i) = z * c - y * s;
        }
      }
      rv1[l] = 0.0;
      rv1[k] = f;
      w(k) = x;
    }
  }
}

void svSolve(std::span<const double> uSpan, std::span<const double> w, std::span<const double> vSpan, int m, int n,
             int mp, int np, std::span<const double> b, std::span<double> x) {
  Columns u(uSpan.data(), mp);
  Columns v(vSpan.data(), np);
  std::vector<double> tmp(static_cast<std::size_t>(n) + 1);
  for (int j = 1; j <= n; ++j) {
    double s = 0.0;
    // A singular value of exactly 0 drops its direction instead of being divided by, which gives
    // the shortest least-squares solution. With w = (4, 0) and transpose(U) * b = (8, 3), tmp
    // holds 2 and 0.
    if (w[j - 1] != 0.0) {
      for (int i = 1; i <= m; ++i) s += u(i, j) * b[i - 1];
      s /= w[j - 1];
    }
    tmp[j] = s;
  }
  for (int j = 1; j <= n; ++j) {
    double s = 0.0;
    for (int jj = 1; jj <= n; ++jj) s += v(j, jj) * tmp[jj];
    x[j - 1] = s;
  }
}

}  // namespace nimbra
