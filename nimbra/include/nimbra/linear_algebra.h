#pragma once
// Dense linear algebra in double precision on matrices stored column by column:
// element (i, j), counted from 1, of a matrix with leading dimension ld lies at
// (j - 1) * ld + (i - 1).
//   luDecompose / luSolve: Crout's LU decomposition with implicit (scaled)
//     partial pivoting and the matching forward and back substitution.
//   svDecompose / svSolve: Golub-Reinsch singular value decomposition
//     (Householder bidiagonalisation, implicitly shifted QR) and its back substitution.
// Failures throw kvabi::Failure: "singular matrix in ludcmp", "no convergence in svdcmp".
#include <cstdint>
#include <span>

namespace nimbra {

// LUDCMP_D: a (n x n, leading dimension np) becomes the LU decomposition of a row
// permutation of itself; rowOfStep[j-1] is the row (from 1) swapped into
// row j at step j; returns +1 or -1 for an even or odd number of swaps.
double luDecompose(std::span<double> a, int n, int np, std::span<std::int32_t> rowOfStep);
// LUBKSB_D: solves a x = b with the decomposition; b becomes x.
void luSolve(std::span<const double> a, int n, int np, std::span<const std::int32_t> rowOfStep, std::span<double> b);

// SVDCMP_D: a (m x n, leading dimension mp) = U diag(w) V^T: a becomes U, w the n
// singular values (unsorted, non-negative), v (leading dimension np) V itself.
void svDecompose(std::span<double> a, int m, int n, int mp, int np, std::span<double> w, std::span<double> v);
// SVBKSB_D: x = V diag(1/w) U^T b with 1/w taken as 0 where w is 0.
void svSolve(std::span<const double> u, std::span<const double> w, std::span<const double> v, int m, int n, int mp,
             int np, std::span<const double> b, std::span<double> x);

}  // namespace nimbra
