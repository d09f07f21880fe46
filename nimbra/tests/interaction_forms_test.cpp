// Probability forms with interactions and their reduction by held variables.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "nimbra/interaction_forms.h"

namespace {

// Full logit Con + Lin.z + z.Qz of an n x n form.
double logit(int n, double con, const std::vector<double>& lin, const std::vector<double>& q,
             const std::vector<double>& z) {
  double s = con;
  for (int r = 0; r < n; ++r) {
    s += lin[r] * z[r];
    // Both triangles are summed, so a pair of variables contributes q[r + n * c] and q[c + n * r]
    // separately.
    for (int c = 0; c < n; ++c) s += q[r + n * c] * z[r] * z[c];
  }
  return s;
}

// The diagonal-form test passes this vector next to a species record holding the same five
// numbers, so the two must be changed together.
const std::vector<double> kLin = {0.3, -0.5, 0.2, 0.7, -0.1};
// Storage is by column, so each line of text here is one column: kQ[1] = 0.1 is row 1, column 0,
// and kQ[5] = 0.3 is row 0, column 1. The matrix is not symmetric, so code that reads one triangle
// and doubles it would fail.
const std::vector<double> kQ = {-0.4, 0.1,  0.05, 0.0,  0.2,   //
                                0.3,  -0.6, 0.1,  0.15, 0.0,   //
                                0.0,  0.2,  -0.3, 0.05, 0.1,   //
                                0.1,  0.0,  0.2,  -0.2, 0.05,  //
                                0.05, 0.1,  0.0,  0.3,  -0.5};
const std::vector<double> kZ = {0.4, -1.2, 0.8, 0.3, -0.6};

TEST(InteractionForms, DiagonalFormEqualsTheSpeciesModel) {
  kvabi::SpeciesRecord s{};
  s.Con = -0.4, s.LinpH = 0.3, s.LinCN = -0.5, s.LinNdep = 0.2, s.eLinP = 0.7, s.eLinT = -0.1;
  s.QadpH = -0.4, s.QadCN = -0.6, s.QadNdep = -0.3, s.QadP = -0.2, s.QadT = -0.5;
  std::vector<double> q(25, 0.0);
  const double qad[5] = {s.QadpH, s.QadCN, s.QadNdep, s.QadP, s.QadT};
  // In a 5 x 5 matrix the diagonal entries are 6 apart: 0, 6, 12, 18 and 24.
  for (int i = 0; i < 5; ++i) q[i * 6] = qad[i];
  const kvabi::ScalingRecord scaling{{5.2f, 3.1f, -2.6f, 6.7f, 7.5f}, {1.1f, 0.35f, 0.9f, 0.45f, 2.8f}};
  const nimbra::AbioticValues values{4.8f, 19.0f, 0.09f, 1100.0f, 6.0f};
  EXPECT_NEAR(nimbra::interactionProbability(values, scaling, 5, s.Con, kLin, q),
              nimbra::speciesProbability(values, scaling, nimbra::coefficientsOf(s)), 1e-14);
}

TEST(InteractionForms, ThreeVariableForm) {
  // The matrix keeps its leading dimension of 5 although three variables are used; the expected
  // value comes from a packed 3 x 3 copy.
  const int n = 5;
  const std::vector<double> z3(kZ.begin(), kZ.begin() + 3);
  std::vector<double> q3(9), lin3(kLin.begin(), kLin.begin() + 3);
  for (int c = 0; c < 3; ++c)
    for (int r = 0; r < 3; ++r) q3[r + 3 * c] = kQ[r + n * c];
  const double expected = 1.0 / (1.0 + std::exp(-logit(3, 0.25, lin3, q3, z3)));
  EXPECT_NEAR(nimbra::interactionProbability3(n, 0.25, kLin, kQ, z3), expected, 1e-14);
}

TEST(InteractionForms, HoldingTrailingVariablesKeepsTheLogit) {
  const int n = 5;
  for (int m : {3, 4, 5}) {
    SCOPED_TRACE(m);
    // Variables from the fourth up to m are fixed at their kZ values and those beyond m do not
    // count. For m = 4 the fourth alone adds 0.7 * 0.3 - 0.2 * 0.09 = 0.192 to the logit. The
    // returned matrix is read as a packed 3 x 3.
    const nimbra::ReducedForm r = nimbra::holdTrailingVariables(n, m, kZ, 0.25, kLin, kQ);
    const std::vector<double> z3(kZ.begin(), kZ.begin() + 3);
    const std::vector<double> zm(kZ.begin(), kZ.begin() + m);
    std::vector<double> qm(static_cast<std::size_t>(m) * m), linm(kLin.begin(), kLin.begin() + m);
    for (int c = 0; c < m; ++c)
      for (int r2 = 0; r2 < m; ++r2) qm[r2 + m * c] = kQ[r2 + n * c];
    EXPECT_NEAR(logit(3, r.constant, r.linear, r.q, z3), logit(m, 0.25, linm, qm, zm), 1e-13);
    // With nothing held there is no arithmetic to round, so the constant and linear terms must
    // come back unchanged.
    if (m == 3) {
      EXPECT_EQ(r.constant, 0.25);
      EXPECT_EQ(r.linear, std::vector<double>(kLin.begin(), kLin.begin() + 3));
    }
  }
}

TEST(InteractionForms, HoldingFlaggedVariables) {
  const int n = 5, m = 5;
  const double full = logit(m, 0.25, kLin, kQ, kZ);
  struct Case {
    std::vector<std::int32_t> flags;
    int free;
  };
  // A flag of 1 holds a variable and 0 leaves it free. When all are held, the constant alone must
  // equal the full logit.
  for (const Case& c : {Case{{0, 0, 0, 0, 0}, 5}, Case{{1, 0, 1, 0, 0}, 3}, Case{{0, 1, 1, 1, 0}, 2},
                        Case{{1, 1, 1, 1, 1}, 0}}) {
    const nimbra::ReducedForm r = nimbra::holdFlaggedVariables(n, m, c.flags, kZ, 0.25, kLin, kQ);
    ASSERT_EQ(r.freeVariables, c.free);
    // The reduced form at the free variables' values gives the full logit.
    std::vector<double> zFree;
    for (int i = 0; i < m; ++i)
      if (c.flags[i] != 1) zFree.push_back(kZ[i]);
    double reduced = r.constant;
    for (int a = 0; a < c.free; ++a) {
      reduced += r.linear[a] * zFree[a];
      // The free variables are moved to the front, but the matrix keeps leading dimension n,
      // unlike the one from holdTrailingVariables.
      for (int b = 0; b < c.free; ++b) reduced += r.q[a + n * b] * zFree[a] * zFree[b];
    }
    EXPECT_NEAR(reduced, full, 1e-13);
    if (c.free == m) {
      EXPECT_EQ(r.constant, 0.25);
      EXPECT_EQ(r.linear, kLin);
      EXPECT_EQ(r.q, kQ);
    }
  }
}

}  // namespace
