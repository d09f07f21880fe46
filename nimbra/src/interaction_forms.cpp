/*
 * Evaluates probabilities whose logit is a constant plus linear terms plus products of pairs of
 * variables, and shrinks such a form when some variables are held. Held variables are absorbed
 * into the constant and the linear terms, so the reduced form gives the same logit for the free
 * ones. Matrices are stored column by column with n rows per column. They need not be symmetric,
 * which is why both q(i,j) and q(j,i) enter each cross term.
 */
#include "nimbra/interaction_forms.h"

namespace nimbra {

namespace {

// r and c count from 1: with n = 5, row 2 of column 3 is at 1 + 5 * 2 = 11.
double element(std::span<const double> q, int n, int r, int c) {
  return q[static_cast<std::size_t>(r - 1) + static_cast<std::size_t>(n) * (c - 1)];
}

}  // namespace

double interactionProbability(const AbioticValues& values, const kvabi::ScalingRecord& scaling, int n,
                              double constant, std::span<const double> linear, std::span<const double> q) {
  double z[kVariables + 1];
  for (int i = 0; i < kVariables; ++i) z[i + 1] = standardised(static_cast<Variable>(i), values[i], scaling);
  double logit = constant;
  for (int r = 1; r <= kVariables; ++r) {
    double w = 0.0;
    for (int c = 1; c <= kVariables; ++c) w += element(q, n, r, c) * z[c];
    logit += (w + linear[r - 1]) * z[r];
  }
  return logistic(logit);
}

// Takes z already standardised, while interactionProbability standardises raw values itself.
double interactionProbability3(int n, double constant, std::span<const double> linear, std::span<const double> q,
                               std::span<const double> z) {
  double logit = 0.0;
  for (int r = 1; r <= 3; ++r) {
    const double t = element(q, n, r, 1) * z[0] + element(q, n, r, 2) * z[1] + element(q, n, r, 3) * z[2] +
                     linear[r - 1];
    logit += t * z[r - 1];
  }
  return logistic(logit + constant);
}

ReducedForm holdTrailingVariables(int n, int m, std::span<const double> z, double constant,
                                  std::span<const double> linear, std::span<const double> q) {
  ReducedForm out;
  out.constant = constant;
  out.linear.assign(linear.begin(), linear.begin() + 3);
  out.freeVariables = 3;
  for (int j = 4; j <= m; ++j) {
    double w = 0.0;
    for (int c = 4; c <= m; ++c) w += element(q, n, j, c) * z[c - 1];
    // Products among held variables, squares included, are plain numbers and go into the constant.
    out.constant += (linear[j - 1] + w) * z[j - 1];
  }
  for (int i = 1; i <= 3; ++i)
    for (int j = 4; j <= m; ++j) out.linear[i - 1] += (element(q, n, j, i) + element(q, n, i, j)) * z[j - 1];
  // The result is packed with 3 rows per column, so it is evaluated with n = 3, not with the n
  // passed in.
  out.q.resize(9);
  for (int c = 1; c <= 3; ++c)
    for (int r = 1; r <= 3; ++r) out.q[static_cast<std::size_t>(r - 1) + 3 * (c - 1)] = element(q, n, r, c);
  return out;
}

ReducedForm holdFlaggedVariables(int n, int m, std::span<const std::int32_t> fixedFlags, std::span<const double> z,
                                 double constant, std::span<const double> linear, std::span<const double> q) {
  ReducedForm out;
  out.constant = constant;
  out.linear.assign(linear.begin(), linear.begin() + m);
  out.q.assign(q.begin(), q.begin() + static_cast<std::ptrdiff_t>(n) * m);
  auto held = [&](int j) { return fixedFlags[j - 1] == 1; };
  std::vector<int> freeOnes;
  for (int j = 1; j <= m; ++j)
    if (!held(j)) freeOnes.push_back(j);
  out.freeVariables = static_cast<int>(freeOnes.size());
  if (out.freeVariables == m) return out;

  for (int j = 1; j <= m; ++j) {
    if (!held(j)) continue;
    out.constant += linear[j - 1] * z[j - 1];
    for (int k = 1; k <= m; ++k)
      if (held(k)) out.constant += element(q, n, j, k) * z[j - 1] * z[k - 1];
  }
  // With nothing left free the constant is the complete logit.
  if (freeOnes.empty()) {
    out.linear.clear();
    out.q.clear();
    return out;
  }
  for (int i : freeOnes)
    for (int j = 1; j <= m; ++j)
      if (held(j)) out.linear[i - 1] += (element(q, n, i, j) + element(q, n, j, i)) * z[j - 1];
  // Compact the free variables to the leading positions, keeping their order.
  std::vector<double> linearFree;
  // Keeps n rows per column, unlike holdTrailingVariables. With n = 5 and variables 2 and 4 free,
  // q(4,2) moves to index 1 and q(2,4) to index 5.
  std::vector<double> qFree(static_cast<std::size_t>(n) * m, 0.0);
  for (std::size_t a = 0; a < freeOnes.size(); ++a) {
    linearFree.push_back(out.linear[freeOnes[a] - 1]);
    for (std::size_t b = 0; b < freeOnes.size(); ++b)
      qFree[a + static_cast<std::size_t>(n) * b] = element(q, n, freeOnes[a], freeOnes[b]);
  }
  out.linear = std::move(linearFree);
  out.q = std::move(qFree);
  return out;
}

}  // namespace nimbra
