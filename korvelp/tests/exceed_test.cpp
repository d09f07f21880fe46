// Exceedance of a critical load function: zero on and below the function, the
// distance to the nearest node above it, range and criterion failures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "../src/exceed.h"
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
      {"above a node of the positive part", {0.6f, 0.25f, 0.25f}, {0.1f, 0, 0}},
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
      {"reduced N above a node", {0.0f, 0.7f, 0.5f}, 0.2f, 0.0f},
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
