// Exceedance of a critical load function: zero on and below the function, the
// distance to the nearest point of the region below it, checked against a brute
// force search and the two-dimensional textbook results; range and criterion
// failures; a whole deposition history of a heath with high ammonia deposition.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "../src/exceed.h"
#include "front_end_run.h"
#include "kvabi/dynamic_library.h"
#include "kvabi/korvelp_loads.h"
#include "kvabi/message.h"

namespace ld = korvelp::loads;

namespace {

// A function on n steps of `extent`: value(i, j) = max(0, top - slopeB * B[i] - slopeA * A[j]).
struct PlaneFunction {
  int32_t n;
  std::vector<float> axisA, axisB, values;
  PlaneFunction(int32_t steps, float extent, float top, float slopeA, float slopeB) : n(steps) {
    for (int32_t k = 0; k <= n; ++k) {
      axisA.push_back(k * extent / n);
      axisB.push_back(k * extent / n);
    }
    for (int32_t i = 0; i <= n; ++i)
      for (int32_t j = 0; j <= n; ++j) values.push_back(std::max(0.0f, top - slopeB * axisB[i] - slopeA * axisA[j]));
  }
  ld::LoadFunctionGrid grid() const { return {n, axisA, axisB, values}; }
  float at(int32_t i, int32_t j) const { return values[i * (n + 1) + j]; }
};

std::string failureOf(int32_t criterion, const ld::DepositionEqPerM2PerYr& dep, const ld::LoadFunctionGrid& grid) {
  try {
    ld::exceedance(criterion, dep, grid);
  } catch (const kvabi::Failure& f) {
    return f.what();
  }
  return "";
}

}  // namespace

TEST(SulphurFunctionExceedance, ZeroOnAndBelowTheFunctionDistanceAboveIt) {
  const PlaneFunction f(4, 1.0f, 1.0f, 1.0f, 1.0f);  // S = 1 - NH3 - NOx, zero beyond
  struct Case {
    const char* what;
    ld::DepositionEqPerM2PerYr dep;
    ld::Exceedance expected;
  } cases[] = {
      {"nothing deposited", {0, 0, 0}, {0, 0, 0}},
      {"on a node", {f.at(1, 2), 0.5f, 0.25f}, {0, 0, 0}},
      {"below the function", {0.2f, 0.1f, 0.1f}, {0, 0, 0}},
      {"sulphur far above CLmaxS", {3.0f, 0, 0}, {2.0f, 0, 0}},
      // S + NH3 + NOx = 1.1 lies 0.1 / sqrt(3) above the plane S = 1 - NH3 - NOx.
      {"above the positive part", {0.6f, 0.25f, 0.25f}, {1.0f / 30, 1.0f / 30, 1.0f / 30}},
      {"NH3 beyond the axis where the function is 0", {0.0f, 1.5f, 0.0f}, {0.0f, 0.5f, 0.0f}},
  };
  for (const Case& c : cases) {
    const ld::Exceedance ex = ld::exceedance(1, c.dep, f.grid());
    EXPECT_NEAR(ex.sulphur, c.expected.sulphur, 1e-6f) << c.what;
    EXPECT_NEAR(ex.nh3, c.expected.nh3, 1e-6f) << c.what;
    EXPECT_NEAR(ex.nox, c.expected.nox, 1e-6f) << c.what;
  }
}

TEST(SulphurFunctionExceedance, FarAwayDepositionStillMeasuresFromANodeOfThisGrid) {
  // Distances beyond any fixed "best so far" start must not fall back to a node
  // found earlier, possibly on another grid.
  const PlaneFunction big(30, 1.0f, 1.0f, 1.0f, 1.0f);
  ld::exceedance(1, {0.0f, 0.999f, 0.0f}, big.grid());
  const PlaneFunction small(4, 1.0f, 1.0f, 1.0f, 1.0f);
  const ld::Exceedance ex = ld::exceedance(1, {5000.0f, 0.0f, 0.0f}, small.grid());
  EXPECT_FLOAT_EQ(ex.sulphur, 4999.0f);
  EXPECT_EQ(ex.nh3, 0.0f);
  EXPECT_EQ(ex.nox, 0.0f);
}

TEST(NitrogenFunctionExceedance, InterpolatesTheFunctionInSulphur) {
  // Critical NH3 = 1 - 0.5 S - NOx (axis A = NOx, axis B = S).
  const PlaneFunction f(4, 1.0f, 1.0f, 1.0f, 0.5f);
  struct Case {
    const char* what;
    ld::DepositionEqPerM2PerYr dep;
    float nh3, nox;
  } cases[] = {
      {"sulphur 0 takes row 0", {0.0f, 1.5f, 0.0f}, 0.5f, 0.0f},
      {"sulphur on a node takes that row", {0.5f, 1.0f, 0.0f}, 0.25f, 0.0f},
      {"sulphur between nodes interpolates", {0.375f, 1.0f, 0.0f}, 0.1875f, 0.0f},
      {"below the function", {0.5f, 0.2f, 0.25f}, 0.0f, 0.0f},
      {"on the function", {0.5f, 0.5f, 0.25f}, 0.0f, 0.0f},
      // NH3 + NOx = 1.2 lies 0.2 / sqrt(2) beyond the line NH3 = 1 - NOx.
      {"nitrogen above the function", {0.0f, 0.7f, 0.5f}, 0.1f, 0.1f},
  };
  for (const Case& c : cases) {
    const ld::Exceedance ex = ld::exceedance(10, c.dep, f.grid());
    EXPECT_EQ(ex.sulphur, 0.0f) << c.what;
    EXPECT_NEAR(ex.nh3, c.nh3, 1e-6f) << c.what;
    EXPECT_NEAR(ex.nox, c.nox, 1e-6f) << c.what;
  }
}

TEST(NitrogenAvailabilityExceedance, IsTheExcessOverTheLinearFunction) {
  // Criterion 11: NH3 = CLN - NOx with CLN = 0.8 the last node of axis A.
  const PlaneFunction f(4, 0.8f, 0.8f, 1.0f, 0.0f);
  struct Case {
    float nh3, nox, expectedNh3;
  } cases[] = {{0.2f, 0.3f, 0.0f}, {0.5f, 0.3f, 0.0f}, {0.6f, 0.5f, 0.3f}, {1.0f, 0.0f, 0.2f}};
  for (const Case& c : cases) {
    const ld::Exceedance ex = ld::exceedance(11, {5.0f, c.nh3, c.nox}, f.grid());
    EXPECT_EQ(ex.sulphur, 0.0f);
    EXPECT_NEAR(ex.nh3, c.expectedNh3, 1e-6f) << c.nh3 << " " << c.nox;
    EXPECT_EQ(ex.nox, 0.0f);
  }
}

TEST(ExceedanceFailures, NameWhatIsOutOfRange) {
  const PlaneFunction positiveAtEnds(4, 1.0f, 3.0f, 1.0f, 1.0f);  // still positive at the axis ends
  const PlaneFunction zeroAtEnds(4, 1.0f, 1.0f, 1.0f, 1.0f);
  struct Case {
    int32_t criterion;
    ld::DepositionEqPerM2PerYr dep;
    const PlaneFunction* f;
    const char* message;
  } cases[] = {
      {1, {0.0f, 1.5f, 0.0f}, &positiveAtEnds, "xExceed: NH3 deposition out of range for CL funtion"},
      {4, {0.0f, 0.0f, 1.5f}, &positiveAtEnds, "xExceed: NOx deposition out of range for CL funtion"},
      {4, {0.0f, 0.0f, 1.5f}, &zeroAtEnds, ""},
      {10, {1.5f, 0.0f, 0.0f}, &zeroAtEnds, "xExceed: S deposition out of range for CL funtion"},
      {10, {0.5f, 0.0f, 1.5f}, &positiveAtEnds, "xExceed: NOx deposition out of range for CL funtion"},
      {10, {0.5f, 0.0f, 1.5f}, &zeroAtEnds, ""},
      {12, {0.0f, 0.0f, 0.0f}, &zeroAtEnds, "xExceed: Unknown/unsuitable chemical criterion."},
      {1, {NAN, 0.0f, 0.0f}, &zeroAtEnds, "xExceed: deposition is not a finite number"},
      {10, {0.1f, NAN, 0.0f}, &zeroAtEnds, "xExceed: deposition is not a finite number"},
      {11, {0.0f, 0.0f, INFINITY}, &zeroAtEnds, "xExceed: deposition is not a finite number"},
  };
  for (const Case& c : cases) EXPECT_EQ(failureOf(c.criterion, c.dep, c.f->grid()), c.message) << c.criterion;

  const std::vector<float> node{0.0f};
  EXPECT_EQ(failureOf(1, {0, 0, 0}, ld::LoadFunctionGrid{0, node, node, node}),
            "xExceed: number of steps has to be > 0!");
}

TEST(ExceedanceRoutine, FailureLeavesZerosAndTheNextSuccessABlankMessage) {
  kvabi::DynamicLibrary lib("libkorvelp.so", KV_BIN_DIR);
  ASSERT_TRUE(lib.isLoaded()) << lib.error();
  auto* exceed = lib.symbol<kvabi::ExceedKorvelpFunction>("EXCEEDKORVELP");
  ASSERT_NE(exceed, nullptr);

  const PlaneFunction f(4, 1.0f, 3.0f, 1.0f, 1.0f);
  int32_t n = f.n;
  float s = 0.0f, nh3 = 2.0f, nox = 0.0f;
  float exS = 9, exNH3 = 9, exNOx = 9;
  char message[128];
  int32_t criterion = 1;
  exceed(&criterion, &s, &nh3, &nox, &n, f.axisA.data(), f.axisB.data(), f.values.data(), &exS, &exNH3, &exNOx,
         message);
  EXPECT_EQ(kvabi::message(message), "xExceed: NH3 deposition out of range for CL funtion");
  EXPECT_EQ(exS + exNH3 + exNOx, 0.0f);

  s = 4.0f;
  nh3 = 0.0f;
  exceed(&criterion, &s, &nh3, &nox, &n, f.axisA.data(), f.axisB.data(), f.values.data(), &exS, &exNH3, &exNOx,
         message);
  EXPECT_EQ(message[0], ' ');
  EXPECT_EQ(message[127], '\0');
  EXPECT_FLOAT_EQ(exS, 1.0f);
  EXPECT_EQ(exNH3, 0.0f);
  EXPECT_EQ(exNOx, 0.0f);
}

// ---------------------------------------------------------------------------------
// The exceedance against an independent measure of the region below the function.

namespace {

// The critical sulphur function of the mass balance over NOx (axis B) and NH3
// (axis A), built node by node from its critical loads as the routine builds it.
struct MassBalanceFunction {
  float clMaxS, clMinN, oneMinusFde, g;
  int32_t n = 30;
  float limitN = 1.0f;
  std::vector<float> axisA, axisB, values;

  MassBalanceFunction(float maxS, float minN, float leachedNOx, float leachedNH3, float optionsLimitN = 1.0f)
      : clMaxS(maxS), clMinN(minN), oneMinusFde(leachedNOx), g(leachedNH3), limitN(optionsLimitN) {
    if (g > 0) limitN = std::min(limitN, std::max(clMaxNOx(), clMaxNH3()));
    for (int32_t k = 0; k <= n; ++k) {
      axisA.push_back(k * limitN / n);
      axisB.push_back(k * limitN / n);
    }
    for (int32_t i = 0; i <= n; ++i)
      for (int32_t j = 0; j <= n; ++j) values.push_back(critical(axisB[i], axisA[j]));
  }
  float clMaxNOx() const { return clMinN + clMaxS / oneMinusFde; }
  float clMaxNH3() const { return clMinN + clMaxS / g; }
  float critical(float nox, float nh3) const {
    if (nox + nh3 <= clMinN) return clMaxS;
    if (nh3 <= clMinN) return std::max(0.0f, clMaxS - (nox + nh3 - clMinN) * oneMinusFde);
    return std::max(0.0f, clMaxS - nox * oneMinusFde - (nh3 - clMinN) * g);
  }
  float spacing() const { return limitN / n; }
  ld::LoadFunctionGrid grid() const { return {n, axisA, axisB, values}; }
};

// The grid as a continuous function: linear on the two triangles of each cell,
// split by the diagonal from node (i-1, j-1) to node (i, j); values up to 1e-4
// times the largest count as 0. Defined where a triangle with a vertex above 0
// holds the point.
class InterpolatedGrid {
 public:
  explicit InterpolatedGrid(const ld::LoadFunctionGrid& g) : g_(g) {
    float largest = 0;
    for (float v : g.values) largest = std::max(largest, v);
    for (float v : g.values) values_.push_back(v > 1e-4 * largest ? v : 0.0);
  }
  // The value at (b on axis B, a on axis A), or -1 outside the domain.
  double at(double b, double a) const {
    const int32_t n = g_.steps;
    if (b < g_.axisB[0] || b > g_.axisB[n] || a < g_.axisA[0] || a > g_.axisA[n]) return -1;
    const int32_t i = cellOf(g_.axisB, b), j = cellOf(g_.axisA, a);
    const double u = (b - g_.axisB[i - 1]) / (g_.axisB[i] - g_.axisB[i - 1]);
    const double v = (a - g_.axisA[j - 1]) / (g_.axisA[j] - g_.axisA[j - 1]);
    const double f00 = value(i - 1, j - 1), f10 = value(i, j - 1), f01 = value(i - 1, j), f11 = value(i, j);
    double result = -1;
    if (u >= v && (f00 > 0 || f10 > 0 || f11 > 0)) result = f00 + u * (f10 - f00) + v * (f11 - f10);
    if (v >= u && (f00 > 0 || f01 > 0 || f11 > 0))
      result = std::max(result, f00 + v * (f01 - f00) + u * (f11 - f01));
    return result;
  }
  // The value of row i (axis B node i) at a along axis A, or -1 outside the domain.
  double rowAt(double weightBelow, int32_t below, int32_t row, double a) const {
    const int32_t n = g_.steps;
    if (a < g_.axisA[0] || a > g_.axisA[n]) return -1;
    const int32_t j = cellOf(g_.axisA, a);
    const auto h = [&](int32_t k) { return weightBelow * value(below, k) + (1 - weightBelow) * value(row, k); };
    if (!(h(j - 1) > 0 || h(j) > 0)) return -1;
    const double v = (a - g_.axisA[j - 1]) / (g_.axisA[j] - g_.axisA[j - 1]);
    return h(j - 1) + v * (h(j) - h(j - 1));
  }

 private:
  static int32_t cellOf(std::span<const float> axis, double x) {
    int32_t k = 1;
    while (k + 1 < static_cast<int32_t>(axis.size()) && x > axis[k]) ++k;
    return k;
  }
  double value(int32_t i, int32_t j) const { return values_[static_cast<std::size_t>(i * (g_.steps + 1) + j)]; }
  ld::LoadFunctionGrid g_;
  std::vector<double> values_;
};

struct Measured {
  ld::Exceedance ex;
  double step;  // of the sampling
};

double lengthOf(const ld::Exceedance& e) {
  return std::sqrt(double{e.sulphur} * e.sulphur + double{e.nh3} * e.nh3 + double{e.nox} * e.nox);
}

// Brute force: the point of the region nearest to the deposition among the points
// with no component above the deposition's, over a fine sampling of the nitrogen
// plane (for a nitrogen pair the best S is the deposition's, capped by the function).
Measured bruteForce(int32_t criterion, const ld::DepositionEqPerM2PerYr& dep, const ld::LoadFunctionGrid& g) {
  const InterpolatedGrid f(g);
  const int32_t n = g.steps;
  constexpr int kSamples = 600;
  double best = 1e300;
  ld::Exceedance ex{dep.sulphur, dep.nh3, dep.nox};
  if (criterion <= 9) {
    const double maxNox = std::min<double>(dep.nox, g.axisB[n]), maxNh3 = std::min<double>(dep.nh3, g.axisA[n]);
    for (int p = 0; p <= kSamples; ++p) {
      for (int q = 0; q <= kSamples; ++q) {
        const double nox = maxNox * p / kSamples, nh3 = maxNh3 * q / kSamples;
        const double top = f.at(nox, nh3);
        if (top < 0) continue;
        const double s = std::min<double>(dep.sulphur, top);
        const double d = std::hypot(dep.sulphur - s, dep.nox - nox, dep.nh3 - nh3);
        if (d < best) {
          best = d;
          ex = {static_cast<float>(dep.sulphur - s), static_cast<float>(dep.nh3 - nh3),
                static_cast<float>(dep.nox - nox)};
        }
      }
    }
    return {ex, std::max(g.axisA[n], g.axisB[n]) / kSamples};
  }
  // Criterion 10: the row of the deposition's S, interpolated between the nodes around it.
  int32_t e = 0;
  while (g.axisB[e] < dep.sulphur) ++e;
  const int32_t below = std::max(e - 1, 0);
  const double w = e == 0 ? 0.0 : (g.axisB[e] - dep.sulphur) / (g.axisB[e] - g.axisB[e - 1]);
  const double maxNox = std::min<double>(dep.nox, g.axisA[n]);
  ex = {0, dep.nh3, dep.nox};
  for (int p = 0; p <= kSamples * kSamples; ++p) {
    const double nox = maxNox * p / (kSamples * kSamples);
    const double top = f.rowAt(w, below, e, nox);
    if (top < 0) continue;
    const double nh3 = std::min<double>(dep.nh3, top);
    const double d = std::hypot(dep.nox - nox, dep.nh3 - nh3);
    if (d < best) {
      best = d;
      ex = {0, static_cast<float>(dep.nh3 - nh3), static_cast<float>(dep.nox - nox)};
    }
  }
  return {ex, g.axisA[n] / (kSamples * kSamples)};
}

// The textbook exceedance in a plane with one nitrogen compound: the distance to
// the function S = CLmaxS up to CLminN, falling linearly to 0 at CLmaxN.
std::pair<double, double> textbook(double s, double nitrogen, double clMaxS, double clMinN, double clMaxN) {
  const double slope = clMaxS / (clMaxN - clMinN);
  if (nitrogen <= clMaxN && s <= std::min(clMaxS, clMaxS - slope * (nitrogen - clMinN))) return {0, 0};
  auto nearestOn = [&](double n0, double s0, double n1, double s1) {
    const double dn = n1 - n0, ds = s1 - s0;
    const double t = std::clamp(((nitrogen - n0) * dn + (s - s0) * ds) / (dn * dn + ds * ds), 0.0, 1.0);
    return std::pair{n0 + t * dn, s0 + t * ds};
  };
  const auto flat = nearestOn(0, clMaxS, clMinN, clMaxS), falling = nearestOn(clMinN, clMaxS, clMaxN, 0);
  const auto dist = [&](std::pair<double, double> p) { return std::hypot(nitrogen - p.first, s - p.second); };
  const auto p = dist(flat) <= dist(falling) ? flat : falling;
  return {s - p.second, nitrogen - p.first};
}

void expectNoNegativeComponent(const ld::Exceedance& ex, const std::string& what) {
  EXPECT_GE(ex.sulphur, 0.0f) << what;
  EXPECT_GE(ex.nh3, 0.0f) << what;
  EXPECT_GE(ex.nox, 0.0f) << what;
}

}  // namespace

TEST(SulphurFunctionExceedance, IsTheDistanceToTheRegionBelowTheFunction) {
  // CLmaxS 0.05, CLminN 0.02, 1 - fde 0.9, g 0.6: CLmaxNOx 0.0756, CLmaxNH3 0.1033,
  // which ends the axes.
  const MassBalanceFunction f(0.05f, 0.02f, 0.9f, 0.6f);
  // g <= 0: the function rises with NH3 beyond CLminN; the axes keep the options' limit.
  const MassBalanceFunction rising(0.05f, 0.02f, 0.9f, -0.2f, 0.2f);
  // The routine's grid where the function ends exactly at the NH3 axis end: the
  // node keeps a residue of rounding there.
  MassBalanceFunction residue(0.05f, 0.02f, 0.9f, 0.6f);
  residue.values[static_cast<std::size_t>(residue.n)] = 7.45e-9f;
  residue.axisA[static_cast<std::size_t>(residue.n)] = std::nextafter(residue.clMaxNH3(), 0.0f);

  struct Case {
    const char* what;
    const MassBalanceFunction* f;
    ld::DepositionEqPerM2PerYr dep;  // S, NH3, NOx
    bool zero;
  } cases[] = {
      {"under the function", &f, {0.02f, 0.01f, 0.01f}, true},
      {"on a node", &f, {f.values[3 * 31 + 4], f.axisA[4], f.axisB[3]}, true},
      {"on the function between nodes", &f, {f.critical(0.011f, 0.033f), 0.033f, 0.011f}, true},
      {"above the function", &f, {0.06f, 0.03f, 0.03f}, false},
      {"S above CLmaxS, N below CLminN", &f, {0.08f, 0.01f, 0.005f}, false},
      {"plane NOx = 0, S above CLmaxS", &f, {0.08f, 0.01f, 0.0f}, false},
      {"plane NOx = 0, above the falling part", &f, {0.04f, 0.06f, 0.0f}, false},
      {"plane NH3 = 0, S above CLmaxS", &f, {0.08f, 0.0f, 0.01f}, false},
      {"plane NH3 = 0, above the falling part", &f, {0.04f, 0.0f, 0.05f}, false},
      {"beyond the NH3 axis end, S = 0", &f, {0.0f, 0.15f, 0.0f}, false},
      {"beyond the NH3 axis end, S > 0", &f, {0.01f, 0.2f, 0.0f}, false},
      {"beyond the NOx function end, S = 0", &f, {0.0f, 0.0f, 0.095f}, false},
      {"beyond the NOx axis end, S > 0", &f, {0.01f, 0.0f, 0.15f}, false},
      {"nitrogen beyond the zero line inside the axes, S = 0", &f, {0.0f, 0.06f, 0.06f}, false},
      {"nitrogen beyond the zero line inside the axes, S > 0", &f, {0.03f, 0.06f, 0.06f}, false},
      {"g <= 0, above the function", &rising, {0.06f, 0.15f, 0.05f}, false},
      {"g <= 0, under the function", &rising, {0.02f, 0.15f, 0.05f}, true},
      {"function 0 at the axis end with a residue, NH3 beyond it", &residue, {0.0f, 0.12f, 0.0f}, false},
      {"function 0 at the axis end with a residue, S and NH3 beyond it", &residue, {0.01f, 0.12f, 0.01f}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ld::LoadFunctionGrid grid = c.f->grid();
    const ld::Exceedance ex = ld::exceedance(1, c.dep, grid);
    expectNoNegativeComponent(ex, c.what);
    if (c.zero) {
      EXPECT_EQ(lengthOf(ex), 0.0);
      continue;
    }
    const Measured bf = bruteForce(1, c.dep, grid);
    // No node of the function below the deposition is nearer than the measure.
    const InterpolatedGrid region(grid);
    for (std::size_t i = 0; i < c.f->axisB.size(); ++i) {
      for (std::size_t j = 0; j < c.f->axisA.size(); ++j) {
        const float nox = c.f->axisB[i], nh3 = c.f->axisA[j], s = c.f->values[i * c.f->axisA.size() + j];
        if (region.at(nox, nh3) < 0 || s > c.dep.sulphur || nh3 > c.dep.nh3 || nox > c.dep.nox) continue;
        EXPECT_LE(lengthOf(ex), std::hypot(c.dep.sulphur - s, c.dep.nh3 - nh3, c.dep.nox - nox) + 1e-6);
      }
    }
    // The sampled points lie in the region, so the exact measure is never longer.
    EXPECT_LE(lengthOf(ex), lengthOf(bf.ex) + 1e-6);
    EXPECT_NEAR(lengthOf(ex), lengthOf(bf.ex), 2 * bf.step);
    EXPECT_NEAR(ex.sulphur, bf.ex.sulphur, 4 * bf.step);
    EXPECT_NEAR(ex.nh3, bf.ex.nh3, 4 * bf.step);
    EXPECT_NEAR(ex.nox, bf.ex.nox, 4 * bf.step);
    EXPECT_GT(lengthOf(ex), 0.0);
  }

  // In each axis plane the textbook two-dimensional exceedance, within a node spacing.
  struct PlaneCase {
    const char* what;
    float s, nitrogen;
  } planeCases[] = {
      {"S above CLmaxS, N below CLminN", 0.08f, 0.01f}, {"above the falling part", 0.04f, 0.06f},
      {"S = 0 beyond the end", 0.0f, 0.15f},            {"S > 0 beyond the end", 0.01f, 0.2f},
      {"far above and beyond", 0.09f, 0.14f},           {"S > 0 beyond the NOx end", 0.01f, 0.095f},
      {"S = 0 beyond the NOx end", 0.0f, 0.09f},
  };
  for (const PlaneCase& c : planeCases) {
    SCOPED_TRACE(c.what);
    const auto [exS1, exNH3] = textbook(c.s, c.nitrogen, f.clMaxS, f.clMinN, f.clMaxNH3());
    const ld::Exceedance onNH3 = ld::exceedance(1, {c.s, c.nitrogen, 0.0f}, residue.grid());
    EXPECT_NEAR(onNH3.sulphur, exS1, f.spacing());
    EXPECT_NEAR(onNH3.nh3, exNH3, f.spacing());
    EXPECT_EQ(onNH3.nox, 0.0f);
    const auto [exS2, exNOx] = textbook(c.s, c.nitrogen, f.clMaxS, f.clMinN, f.clMaxNOx());
    if (c.nitrogen > f.axisB.back()) continue;  // beyond the NOx axis only where the function ends inside it
    const ld::Exceedance onNOx = ld::exceedance(1, {c.s, 0.0f, c.nitrogen}, f.grid());
    EXPECT_NEAR(onNOx.sulphur, exS2, f.spacing());
    EXPECT_EQ(onNOx.nh3, 0.0f);
    EXPECT_NEAR(onNOx.nox, exNOx, f.spacing());
  }
  // S above CLmaxS with N at most CLminN: S only, to the node spacing's rounding.
  const ld::Exceedance sOnly = ld::exceedance(1, {0.08f, 0.01f, 0.0f}, f.grid());
  EXPECT_NEAR(sOnly.sulphur, 0.03f, 1e-6f);
  EXPECT_EQ(sOnly.nh3, 0.0f);
  // S = 0 beyond the end: nitrogen only, by N minus the end.
  const ld::Exceedance nOnly = ld::exceedance(1, {0.0f, 0.15f, 0.0f}, residue.grid());
  EXPECT_EQ(nOnly.sulphur, 0.0f);
  EXPECT_NEAR(nOnly.nh3, 0.15f - residue.axisA.back(), 1e-6f);
}

TEST(NitrogenFunctionExceedance, IsTheDistanceToTheRegionBelowTheFunctionAtTheDepositionsS) {
  // Critical NH3 = max(0, 0.1 - 0.5 S - NOx) on axes to 0.1; at S = 0 it ends exactly
  // at the NOx axis end, where the routine's node keeps a residue.
  PlaneFunction f(30, 0.1f, 0.1f, 1.0f, 0.5f);
  f.values[static_cast<std::size_t>(f.n)] = 7.9e-7f;
  struct Case {
    const char* what;
    ld::DepositionEqPerM2PerYr dep;
    bool zero;
  } cases[] = {
      {"under the function", {0.02f, 0.02f, 0.03f}, true},
      {"on the function", {0.04f, 0.05f, 0.03f}, true},
      {"above the function", {0.02f, 0.08f, 0.03f}, false},
      {"S between nodes", {0.0512f, 0.07f, 0.02f}, false},
      {"NH3 only", {0.0f, 0.14f, 0.0f}, false},
      {"NOx beyond the axis end, S = 0", {0.0f, 0.0f, 0.13f}, false},
      {"NOx and NH3 beyond the end, S = 0", {0.0f, 0.01f, 0.13f}, false},
      {"nitrogen beyond the zero line inside the axes", {0.06f, 0.05f, 0.09f}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ld::Exceedance ex = ld::exceedance(10, c.dep, f.grid());
    EXPECT_EQ(ex.sulphur, 0.0f);
    expectNoNegativeComponent(ex, c.what);
    if (c.zero) {
      EXPECT_EQ(lengthOf(ex), 0.0);
      continue;
    }
    const Measured bf = bruteForce(10, c.dep, f.grid());
    EXPECT_LE(lengthOf(ex), lengthOf(bf.ex) + 1e-6);
    EXPECT_NEAR(lengthOf(ex), lengthOf(bf.ex), 2 * bf.step + 1e-6);
    EXPECT_NEAR(ex.nh3, bf.ex.nh3, 1e-5);
    EXPECT_NEAR(ex.nox, bf.ex.nox, 1e-5);
  }
  // Beyond the end of the function at S = 0 with no NH3: NOx only, by NOx minus the end.
  const ld::Exceedance beyond = ld::exceedance(10, {0.0f, 0.0f, 0.13f}, f.grid());
  EXPECT_NEAR(beyond.nox, 0.03f, 1e-6f);
  EXPECT_EQ(beyond.nh3, 0.0f);
}

// The test site: a heath on poor sand whose ammonia deposition rises far beyond
// its critical loads, 1900-2100. Every year's deposition is measured against the
// functions of the last year as the front end computes them: no range failure,
// no negative component, zeros exactly for the years in the region below.
TEST(ExceedanceOfASiteHistory, EveryYearOfAHeathWithHighAmmoniaDepositionIsMeasured) {
  korvelp::testing::FrontEndRun m;
  ASSERT_EQ(m.load(KV_BIN_DIR), "");
  ASSERT_EQ(m.readAndPrepare(std::string(KV_TEST_DATA_DIR) + "/ammonia_heath.inp"), "");
  ASSERT_EQ(m.firstSim, 1900);
  ASSERT_EQ(m.lastSim, 2100);
  auto* smb = m.korvelp.symbol<kvabi::KorvelpSmbFunction>("KORVELPSMB");
  auto* exceed = m.korvelp.symbol<kvabi::ExceedKorvelpFunction>("EXCEEDKORVELP");
  ASSERT_TRUE(smb && exceed);

  struct Criterion {
    int32_t number;
    float value;
  } criteria[] = {{1, 1.0f}, {10, 0.0143f}};
  for (Criterion c : criteria) {
    SCOPED_TRACE(c.number);
    const auto L = static_cast<std::size_t>(m.lastSim);
    int32_t steps = 30;
    float anc = 0, limitS = 1, limitN = 1, clMaxS = 0, clMinN = 0, noxMax = 0, nh3Max = 0;
    const float nUptake = m.uptake[L].NO3 + m.uptake[L].NH4;
    std::vector<float> axisA(31), axisB(31), values(31 * 31);
    char message[128];
    smb(&c.number, &c.value, &m.prep[L], &m.thick, &m.parentCa, &m.excmod, &m.kAlBC, &m.kHBC, &m.tempC[L],
        &m.percol[L], &m.cRCOO[L], m.rcooPars, &m.weathering[L], &m.uptake[L], &m.deposition[L], &m.knit, &m.kdenit,
        &m.rfNit[L], &m.rfDenit[L], &anc, &m.nfix[L], &nUptake, &m.nlf[L], &steps, &limitS, &limitN, axisA.data(),
        axisB.data(), values.data(), &clMaxS, &clMinN, &noxMax, &nh3Max, message);
    ASSERT_EQ(message[0], ' ') << kvabi::message(message);
    const ld::LoadFunctionGrid grid{steps, axisA, axisB, values};
    const InterpolatedGrid f(grid);

    int inside = 0, exceeded = 0;
    for (int year = 1900; year <= 2100; ++year) {
      const kvabi::IonRecord& dep = m.deposition[static_cast<std::size_t>(year)];
      float s = dep.SO4, nh3 = dep.NH4, nox = dep.NO3, exS = -1, exNH3 = -1, exNOx = -1;
      exceed(&c.number, &s, &nh3, &nox, &steps, axisA.data(), axisB.data(), values.data(), &exS, &exNH3, &exNOx,
             message);
      ASSERT_EQ(message[0], ' ') << year << ": " << kvabi::message(message);
      const std::string what = std::to_string(year);
      expectNoNegativeComponent({exS, exNH3, exNOx}, what);
      bool inRegion = false;
      if (c.number == 1) {
        inRegion = f.at(nox, nh3) >= s;
      } else {
        int32_t e = 0;
        while (axisB[static_cast<std::size_t>(e)] < s) ++e;
        const double w = e == 0 ? 0.0 : (axisB[e] - s) / (axisB[e] - axisB[e - 1]);
        inRegion = f.rowAt(w, std::max(e - 1, 0), e, nox) >= nh3;
      }
      if (inRegion) {
        ++inside;
        EXPECT_EQ(exS + exNH3 + exNOx, 0.0f) << what;
      } else {
        ++exceeded;
        EXPECT_GT(exS + exNH3 + exNOx, 0.0f) << what;
      }
    }
    // The history crosses the function: both kinds of year occur.
    EXPECT_GT(inside, 0);
    EXPECT_GT(exceeded, 0);
  }
}
