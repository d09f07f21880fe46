// Probability grids and iso-probability lines over pH and C/N or N deposition.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "kvabi/message.h"
#include "kvabi/nimbra.h"
#include "nimbra/ph_plane.h"

namespace {

using kvabi::SpeciesRecord;

// Means and deviations apply to transformed values, in the order pH, C/N, N deposition,
// precipitation, temperature. C/N, N deposition and precipitation (plus 1) are logarithms: a C/N
// mean of 3.1 is exp(3.1) = 22.2.
const kvabi::ScalingRecord kScaling{{5.2f, 3.1f, -2.6f, 6.7f, 7.5f}, {1.1f, 0.35f, 0.9f, 0.45f, 2.8f}};
// Lower and upper limits in the same order as kScaling, but in plain units rather than logarithms.
const kvabi::LimitsRecord kLimits{{{3.5f, 8.5f}, {10.0f, 45.0f}, {0.005f, 0.4f}, {400.0f, 2000.0f}, {-2.0f, 14.0f}}};

// Both arrays use the order of kScaling. The value-initialised record leaves the fields not set
// here at zero.
SpeciesRecord species(double con, std::array<double, 5> lin, std::array<double, 5> qad) {
  SpeciesRecord s{};
  s.Con = con;
  s.LinpH = lin[0], s.LinCN = lin[1], s.LinNdep = lin[2], s.eLinP = lin[3], s.eLinT = lin[4];
  s.QadpH = qad[0], s.QadCN = qad[1], s.QadNdep = qad[2], s.QadP = qad[3], s.QadT = qad[4];
  return s;
}

// Outputs of one ISONIMBRA2S call. Line k owns the points ends[k] up to but excluding ends[k + 1],
// so ends[count] is the total. The fill value -7 shows which elements were not written.
struct Lines {
  std::int32_t count = -1;
  std::vector<std::int32_t> ends = std::vector<std::int32_t>(kvabi::kNimbraIsoLineEndCapacity, -7);
  // One element more than the capacity, so that a write past the end can be detected instead of
  // corrupting memory.
  std::vector<double> x = std::vector<double>(kvabi::kNimbraIsoPointCapacity + 1, -7.0);
  std::vector<double> y = std::vector<double>(kvabi::kNimbraIsoPointCapacity + 1, -7.0);
  char message[kvabi::kNimbraIsoMessageSize];
  // Valid only after a run has set count: the initial -1 would index far outside ends.
  std::int32_t points() const { return ends[static_cast<std::size_t>(count)]; }
  std::string text() const { return kvabi::message(message, sizeof message); }
};

// Arguments of ISONIMBRA2S with defaults that a test overrides one by one. recompute is passed by
// address and changed by the call, so a second run() on the same object starts with the value the
// first one left.
struct PhCall {
  std::int32_t mode = 1;
  std::int32_t secondAxis = 0;
  std::int32_t clamp = 0;
  std::int32_t maximumMode = 2;
  float cnAxisEnd = 50.0f, fixedCn = 20.0f, temperature = 7.5f, precipitation = 800.0f, fixedNDep = 0.07f;
  std::int32_t recompute = 1;

  Lines run(const std::vector<SpeciesRecord>& species, double level) {
    Lines l;
    std::memset(l.message, ' ', sizeof l.message);
    // An empty vector passes a count of 0, and its data() may then be null.
    const std::int32_t n = static_cast<std::int32_t>(species.size());
    ISONIMBRA2S(&mode, &secondAxis, &clamp, &n, &kScaling, &kLimits, species.data(), &maximumMode, &cnAxisEnd,
                &fixedCn, &temperature, &precipitation, &fixedNDep, &level, &recompute, &l.count, l.ends.data(),
                l.x.data(), l.y.data(), l.message);
    return l;
  }
};

// pH values (two) at which a species depending on pH alone has probability p.
std::array<double, 2> pHAtProbability(double con, double lin, double qad, double p) {
  // Inverts the logistic, then solves qad * z^2 + lin * z + con = logit. This needs a nonzero qad
  // and a level below the peak. For con 1, lin 0.4, qad -0.9 and p 0.3 the logit is -0.847, z is
  // -1.228 and 1.672, and pH is 3.85 and 7.04.
  const double logit = std::log(p / (1.0 - p));
  const double disc = std::sqrt(lin * lin - 4.0 * qad * (con - logit));
  const double z1 = (-lin + disc) / (2.0 * qad), z2 = (-lin - disc) / (2.0 * qad);
  const double m = kScaling.mean[0], s = kScaling.stdDev[0];
  // Dividing by a negative qad swaps the roots, so they are sorted: callers rely on the lower pH
  // coming first.
  return {std::min(z1, z2) * s + m, std::max(z1, z2) * s + m};
}

TEST(PhPlane, SpeciesOfPHAloneGivesLinesAtTheAnalyticPH) {
  // The probability peaks at 1 / (1 + exp(-1.044)) = 0.74. Both levels lie below that and are
  // therefore crossed twice, once on each side of the peak.
  const double con = 1.0, lin = 0.4, qad = -0.9;
  const std::vector<SpeciesRecord> one = {species(con, {lin, 0, 0, 0, 0}, {qad, 0, 0, 0, 0})};
  for (double level : {0.3, 0.55}) {
    const auto expected = pHAtProbability(con, lin, qad, level);
    for (std::int32_t axis : {0, 1}) {
      for (std::int32_t mode : {1, 2}) {
        SCOPED_TRACE("level " + std::to_string(level) + " axis " + std::to_string(axis) + " mode " +
                     std::to_string(mode));
        PhCall call;
        call.mode = mode;
        call.secondAxis = axis;
        const Lines l = call.run(one, level);
        EXPECT_EQ(l.text(), "");
        EXPECT_EQ(call.recompute, 0);
        ASSERT_EQ(l.count, 2);
        // The C/N axis ends at cnAxisEnd. The N deposition axis ends at 0.2857 * 140 = 39.998,
        // with 140 converting eq/m2 to the plotted kg unit.
        const double xEnd = axis == 0 ? 50.0 : 0.2857f * 140.0;
        for (int k = 0; k < 2; ++k) {
          const std::size_t first = static_cast<std::size_t>(l.ends[k]), last = static_cast<std::size_t>(l.ends[k + 1]);
          ASSERT_EQ(last - first, 101u);  // straight across the 100 columns
          // y holds pH. Comparing with expected[k] also requires the line at the lower pH to come
          // first.
          for (std::size_t p = first; p < last; ++p) EXPECT_NEAR(l.y[p], expected[k], 2e-3);
          // A line may run in either direction, so its two ends are compared as a minimum and a
          // maximum.
          EXPECT_NEAR(std::min(l.x[first], l.x[last - 1]), axis == 0 ? 9.0 : 1e-4 * 140.0, 1e-9);
          EXPECT_NEAR(std::max(l.x[first], l.x[last - 1]), xEnd, 1e-5);  // to rounding of 0.2857 * 140
        }
      }
    }
  }
}

TEST(PhPlane, NDepositionAxisUsesTheUnitsAndNeverTheLogarithmOfZero) {
  // A species of N deposition alone: its line stands at the analytic N deposition.
  const double lin = -0.8, qad = -0.5, level = 0.4;
  const std::vector<SpeciesRecord> one = {species(0.5, {0, 0, lin, 0, 0}, {0, 0, qad, 0, 0})};
  PhCall call;
  call.secondAxis = 1;
  const Lines l = call.run(one, level);
  ASSERT_EQ(l.count, 2);
  // Same quadratic as in pHAtProbability, but z standardises the logarithm of N deposition. Its
  // roots are about -2.37 and 0.77, and exp() brings them back to plain units.
  const double logit = std::log(level / (1.0 - level));
  const double disc = std::sqrt(lin * lin - 4.0 * qad * (0.5 - logit));
  const double z[2] = {(-lin + disc) / (2.0 * qad), (-lin - disc) / (2.0 * qad)};
  double kg[2];
  for (int k = 0; k < 2; ++k) kg[k] = std::exp(z[k] * kScaling.stdDev[2] + kScaling.mean[2]) * 140.0;  // 20.7, 1.24
  for (int k = 0; k < 2; ++k) {
    const double x = l.x[l.ends[k]];
    // The order of the two lines is not assumed: the first point selects the nearer root, and the
    // remaining points must stay within 1% of it.
    const double expected = std::fabs(x - kg[0]) < std::fabs(x - kg[1]) ? kg[0] : kg[1];
    for (std::int32_t p = l.ends[k]; p < l.ends[k + 1]; ++p) EXPECT_NEAR(l.x[p], expected, 0.01 * expected);
  }

  // Column 0 of the surface is the probability at 1e-4 eq/m2/yr, a plain number.
  nimbra::PhPlaneIsolines plane;
  nimbra::PhPlaneRequest r;
  r.nDepositionAxis = true;
  r.fixedCn = 20.0f;
  r.precipitation = 800.0f;
  r.temperature = 7.5f;
  plane.computeSurface(r, kScaling, kLimits, one);
  // The pH of 5 need not match the first row, because this species has no pH coefficients and its
  // probability is the same in all rows.
  const double atStart = nimbra::speciesProbability({5.0f, 20.0f, 1e-4f, 800.0f, 7.5f}, kScaling,
                                                    nimbra::coefficientsOf(one[0]));
  EXPECT_NEAR(plane.surface()[0], atStart, 1e-5 * atStart);  // the grid standardises in single precision
  // At 1e-4 the logit is 0.5 + 5.88 - 26.97 = -20.6, a probability of about 1.1e-9. The bound of
  // 1e-10 tells this from a value that collapsed towards zero.
  EXPECT_GT(atStart, 1e-10);
  EXPECT_LT(atStart, 1.0);
}

TEST(PhPlane, ScaledSuitabilityPeaksAtOneAndSurvivesDegenerateSpecies) {
  const std::vector<SpeciesRecord> two = {species(-0.5, {0.3, -0.2, 0.1, 0, 0}, {-0.4, -0.3, -0.2, 0, 0}),
                                          species(0.2, {-0.6, 0.4, 0, 0, 0}, {-0.2, -0.5, 0, 0, 0})};
  nimbra::PhPlaneIsolines plane;
  nimbra::PhPlaneRequest r;
  r.mode = 3;
  plane.computeSurface(r, kScaling, kLimits, two);
  // Compared exactly, since scaling must put the highest cell at 1 itself. The level 1.2 below is
  // therefore out of reach and must give no lines and no message.
  EXPECT_EQ(*std::max_element(plane.surface().begin(), plane.surface().end()), 1.0);

  PhCall call;
  call.mode = 3;
  const Lines above = call.run(two, 1.2);
  EXPECT_EQ(above.count, 0);
  EXPECT_EQ(above.text(), "");

  // No species, and a species whose maximum underflows to 0: a surface of 0, no NaN.
  for (const auto& set : {std::vector<SpeciesRecord>{}, std::vector<SpeciesRecord>{species(-1.0e4, {}, {})}}) {
    nimbra::PhPlaneIsolines empty;
    empty.computeSurface(r, kScaling, kLimits, set);
    for (double v : empty.surface()) ASSERT_EQ(v, 0.0);
    PhCall c;
    c.mode = 3;
    // A flat surface of 0 does not touch the level 0.5, so it is an ordinary empty result without
    // the horizontal plane message.
    const Lines none = c.run(set, 0.5);
    EXPECT_EQ(none.count, 0);
    EXPECT_EQ(none.text(), "");
  }
}

TEST(PhPlane, SurfaceIsKeptUntilRecomputeIsAsked) {
  // The two species differ enough for reuse to show: at level 0.3 the first has lines near pH 4.43
  // and 6.52, the other near pH 7.14.
  const std::vector<SpeciesRecord> first = {species(0.0, {0.5, 0, 0, 0, 0}, {-1.0, 0, 0, 0, 0})};
  const std::vector<SpeciesRecord> other = {species(3.0, {-2.0, 0, 0, 0, 0}, {-0.1, 0, 0, 0, 0})};
  PhCall call;
  const Lines a = call.run(first, 0.3);
  ASSERT_EQ(call.recompute, 0);
  const Lines b = call.run(other, 0.3);  // flag 0: the other species are not looked at
  ASSERT_EQ(a.count, b.count);
  // Exact equality holds because both runs trace the same stored surface at the same level.
  for (std::int32_t p = 0; p < a.points(); ++p) EXPECT_EQ(a.y[p], b.y[p]);
  // 3 is binary 11, so its lowest bit asks for a new surface just as 1 does.
  call.recompute = 3;  // the lowest bit decides
  const Lines c = call.run(other, 0.3);
  EXPECT_EQ(call.recompute, 0);
  EXPECT_NE(c.y[0], a.y[0]);
}

TEST(PhPlane, FlatSurfaceAtTheLevelReportsAHorizontalPlane) {
  PhCall call;
  const Lines l = call.run({species(0.0, {}, {})}, 0.5);  // 0.5 everywhere
  EXPECT_EQ(l.text(), "xISOLINE: Function is horizontal plane!");
  // The message is padded with blanks up to the NUL in its last byte; text() returns it without
  // the padding.
  EXPECT_EQ(l.message[131], '\0');
  EXPECT_EQ(l.message[130], ' ');
  EXPECT_EQ(l.count, 0);
}

TEST(PhPlane, TooManyPointsAreRefusedAndTheRestStaysInRealUnits) {
  // Sixteen narrow peaks over (C/N, pH), combined by their maximum: more than 1000 points.
  std::vector<SpeciesRecord> peaks;
  const double a = 6.0, b = 30.0;  // curvature in z(pH) and z(C/N)
  for (int p = 0; p < 4; ++p)
    for (int c = 0; c < 4; ++c) {
      // Peaks stand at pH 3.8, 5.3, 6.8 and 8.3 and at C/N 11, 21, 31 and 41, converted here to
      // standardised values.
      const double zp = (3.8 + 1.5 * p - kScaling.mean[0]) / kScaling.stdDev[0];
      const double zc = (std::log(11.0 + 10.0 * c) - kScaling.mean[1]) / kScaling.stdDev[1];
      // Expands 4 - a * (z(pH) - zp)^2 - b * (z(C/N) - zc)^2 into constant, linear and quadratic
      // coefficients. The top has probability 0.98, and level 0.5 lies sqrt(4 / 6) * 1.1 = 0.90 pH
      // from it.
      peaks.push_back(species(4.0 - a * zp * zp - b * zc * zc, {2 * a * zp, 2 * b * zc, 0, 0, 0}, {-a, -b, 0, 0, 0}));
    }
  PhCall call;
  call.mode = 2;
  const Lines l = call.run(peaks, 0.5);
  EXPECT_NE(l.text().find("more than 1000 points"), std::string::npos) << l.text();
  ASSERT_GT(l.count, 1);
  // The arrays are filled to the last permitted point despite the refusal, and the lines that fit
  // are still returned.
  EXPECT_EQ(l.points(), kvabi::kNimbraIsoPointCapacity);
  EXPECT_EQ(l.x[kvabi::kNimbraIsoPointCapacity], -7.0);  // nothing beyond the capacity
  // Real units mean C/N from 9 to 50 and pH from 3 to 9. An element still holding -7 would fail
  // these bounds too.
  for (std::int32_t p = 0; p < l.points(); ++p) {
    ASSERT_GE(l.x[p], 9.0);
    ASSERT_LE(l.x[p], 50.0);
    ASSERT_GE(l.y[p], 3.0);
    ASSERT_LE(l.y[p], 9.0);
  }
}

TEST(ProbMat2s, LayoutAxesAndClamping) {
  const SpeciesRecord s = species(0.3, {0.5, -0.7, 0.2, 0.1, -0.1}, {-0.6, -0.4, -0.3, -0.2, -0.1});
  const std::int32_t n = 4, m = 3;
  // n and m count intervals, so the grid has 5 columns and 4 rows; the 21st element guards against
  // writing past the end.
  std::vector<double> grid((n + 1) * (m + 1) + 1, -1.0);
  struct Call {
    std::int32_t axis, clamp;
    float pH0, pH1;
  };
  // The third case leaves the limits: pH rows 2, 4.5, 7 and 9.5 become 3.5, 4.5, 7 and 8.5, and
  // the C/N columns 48 and 60 both become 45.
  for (const Call c : {Call{0, 0, 4.0f, 7.0f}, Call{1, 0, 4.0f, 7.0f}, Call{0, 1, 2.0f, 9.5f}}) {
    SCOPED_TRACE("axis " + std::to_string(c.axis) + " clamp " + std::to_string(c.clamp));
    const float cn0 = 12.0f, cn1 = 60.0f, n0 = 0.01f, n1 = 0.3f, fixedCn = 25.0f, fixedN = 0.05f, precip = 900.0f,
                temp = 8.0f;
    PROBMAT2S(&c.axis, &c.clamp, &kScaling, &kLimits, &s, &c.pH0, &c.pH1, &cn0, &cn1, &n0, &n1, &fixedCn, &fixedN,
              &precip, &temp, &n, &m, grid.data());
    for (int i = 0; i <= m; ++i)
      for (int j = 0; j <= n; ++j) {
        float pH = c.pH0 + i * ((c.pH1 - c.pH0) / m);
        float cn = c.axis == 0 ? cn0 + j * ((cn1 - cn0) / n) : fixedCn;
        float nd = c.axis == 0 ? fixedN : n0 + j * ((n1 - n0) / n);
        if (c.clamp) {
          pH = std::clamp(pH, kLimits.range[0].lower, kLimits.range[0].upper);
          cn = std::clamp(cn, kLimits.range[1].lower, kLimits.range[1].upper);
        }
        const double expected =
            nimbra::speciesProbability({pH, cn, nd, precip, temp}, kScaling, nimbra::coefficientsOf(s));
        // Columns of the second axis run fastest, and each pH row starts n + 1 elements after the
        // previous one.
        EXPECT_NEAR(grid[j + (n + 1) * i], expected, 1e-6) << i << "," << j;
      }
    EXPECT_EQ(grid.back(), -1.0);
  }
  // With clamping, pH below the lower limit repeats the row at the limit.
  const std::int32_t clamp = 1, axis = 0;
  // Row 0 at pH 2 is clamped to 3.5, where row m already lies, so the two rows must agree exactly.
  // x fills the three N deposition arguments with one value.
  const float pH0 = 2.0f, pH1 = 3.5f, cn0 = 12.0f, cn1 = 60.0f, x = 0.05f, cnf = 25.0f, p = 900.0f, t = 8.0f;
  PROBMAT2S(&axis, &clamp, &kScaling, &kLimits, &s, &pH0, &pH1, &cn0, &cn1, &x, &x, &cnf, &x, &p, &t, &n, &m,
            grid.data());
  for (int j = 0; j <= n; ++j) EXPECT_EQ(grid[j], grid[j + (n + 1) * m]);

  std::vector<double> untouched(4, -2.0);
  // A negative interval count must return without writing to the grid.
  const std::int32_t negative = -1;
  PROBMAT2S(&axis, &clamp, &kScaling, &kLimits, &s, &pH0, &pH1, &cn0, &cn1, &x, &x, &cnf, &x, &p, &t, &negative, &m,
            untouched.data());
  EXPECT_EQ(untouched[0], -2.0);
}

}  // namespace
