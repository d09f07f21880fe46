// The ODE integrator: fixed Runge-Kutta steps and the adaptive mode.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "korvelp/ode.h"

namespace {

using korvelp::ode::odeint;

// Gives dy/dx = -k y, whose exact solution is y(0) exp(-k x). The rate is captured by value
// because the returned function outlives this call.
auto decay(double k) {
  return [k](double, const double* y, double* dydx) { dydx[0] = -k * y[0]; };
}

TEST(OdeFixedSteps, TwelveStepsOfDecayGiveTheRungeKuttaPolynomial) {
  std::vector<float> y{1.0f};
  EXPECT_EQ(odeint(y, 0.f, 1.f, 12, 1e-5f, 0.f, decay(1.0)), "");
  const double h = 1.0 / 12;
  // For this equation one RK4 step multiplies y by the series of exp(-h) cut after the fourth
  // power, so twelve steps give that factor to the twelfth power.
  const double perStep = 1 - h + h * h / 2 - h * h * h / 6 + h * h * h * h / 24;
  EXPECT_FLOAT_EQ(y[0], static_cast<float>(std::pow(perStep, 12)));
  EXPECT_NEAR(y[0], 0.3678796f, 1e-7f);
  // The gap to the true solution is the method's own error, roughly 1.5e-7 here, which is why this
  // tolerance is wider than the one above.
  EXPECT_NEAR(y[0], std::exp(-1.0), 3e-7);
}

TEST(OdeFixedSteps, StepCountsAndDirections) {
  // With a step of 1 the factor is 1 - 1 + 0.5 - 1/6 + 1/24 = 0.375, so two such steps give
  // 0.140625. A negative count is no error: the message stays empty and y keeps its value.
  struct Case {
    const char* what;
    int nstep;
    float x1, x2;
    double expected;
  } cases[] = {
      {"one step is one classical RK4 step", 1, 0.f, 1.f, 1 - 1.0 + 0.5 - 1.0 / 6 + 1.0 / 24},
      {"a negative count takes no step", -3, 0.f, 1.f, 1.0},
      {"two steps over [0, 2]", 2, 0.f, 2.f, std::pow(1 - 1.0 + 0.5 - 1.0 / 6 + 1.0 / 24, 2)},
      {"x2 = x1 changes nothing", 12, 0.5f, 0.5f, 1.0},
  };
  for (const auto& c : cases) {
    std::vector<float> y{1.0f};
    EXPECT_EQ(odeint(y, c.x1, c.x2, c.nstep, 1e-5f, 0.f, decay(1.0)), "") << c.what;
    EXPECT_FLOAT_EQ(y[0], static_cast<float>(c.expected)) << c.what;
  }
}

TEST(OdeFixedSteps, ExplicitTimeDependenceIsEvaluatedAtTheRightPoints) {
  // dy/dx = 3 x^2: RK4 (Simpson) is exact for cubics.
  std::vector<float> y{0.0f};
  // The exact integral is 2^3 - 1^3 = 7. A stage evaluated at a wrong x would miss it, which the
  // decay cases cannot show because their derivative ignores x.
  odeint(y, 1.f, 2.f, 3, 1e-5f, 0.f, [](double x, const double*, double* d) { d[0] = 3 * x * x; });
  EXPECT_FLOAT_EQ(y[0], 7.0f);
}

TEST(OdeAdaptive, ReachesTheAccuracyAskedFor) {
  std::vector<float> y{1.0f, 0.0f};
  // Harmonic oscillator over a quarter period: y0 = cos, y1 = -sin.
  const auto oscillator = [](double, const double* v, double* d) {
    d[0] = v[1];
    d[1] = -v[0];
  };
  // A step count of 0 selects the adaptive mode, where the accuracy argument governs the step
  // size.
  EXPECT_EQ(odeint(y, 0.f, static_cast<float>(M_PI / 2), 0, 1e-6f, 0.f, oscillator), "");
  EXPECT_NEAR(y[0], 0.0, 1e-5);
  EXPECT_NEAR(y[1], -1.0, 1e-5);

  std::vector<float> z{1.0f};
  EXPECT_EQ(odeint(z, 0.f, 5.f, 0, 1e-7f, 0.f, decay(2.0)), "");
  // The exact value is about 4.5e-5, so this absolute tolerance allows an error of roughly 2
  // percent of it.
  EXPECT_NEAR(z[0], std::exp(-10.0), 1e-6);
}

TEST(OdeAdaptive, TrivialIntervalsAndSystemsComeBackUnchanged) {
  std::vector<float> y{2.5f, -1.0f};
  // Both derivatives are zero, so the result can be compared exactly, without a tolerance.
  const auto still = [](double, const double*, double* d) { d[0] = d[1] = 0.0; };
  EXPECT_EQ(odeint(y, 0.f, 1.f, 0, 1e-5f, 0.f, still), "");
  EXPECT_EQ(y, (std::vector<float>{2.5f, -1.0f}));

  std::vector<float> z{3.0f};
  EXPECT_EQ(odeint(z, 1.f, 1.f, 0, 1e-5f, 0.f, decay(1.0)), "");
  EXPECT_EQ(z[0], 3.0f);
}

// A failed integration reports through its message and must not hand back a half-advanced state.
// The second case decays on a scale of 1/50 = 0.02, far below the minimum step of 0.5.
TEST(OdeAdaptive, FailuresLeaveTheStateAsItWas) {
  struct Case {
    const char* what;
    float x2;
    float eps;
    float hmin;
    double k;
    bool singular;
    std::string message;
  } cases[] = {
      // A derivative that is infinite at the start never meets any accuracy.
      {"singular derivative", 1.f, 1e-5f, 0.f, 1.0, true, korvelp::ode::kStepsizeUnderflow},
      {"required step below the minimum", 1.f, 1e-6f, 0.5f, 50.0, false, korvelp::ode::kStepsizeBelowMinimum},
      {"more than 10000 steps", 1e4f, 1e-6f, 0.f, 1.0, false, korvelp::ode::kTooManySteps},
  };
  for (const auto& c : cases) {
    std::vector<float> y{1.0f};
    std::string message;
    if (c.singular) {
      // The start is x = 0, where 1.0 / x is infinite in double arithmetic.
      message = odeint(y, 0.f, c.x2, 0, c.eps, c.hmin,
                       [](double x, const double*, double* d) { d[0] = 1.0 / x; });
    } else if (c.message == korvelp::ode::kTooManySteps) {
      // A fast oscillation forces small steps over a long interval.
      std::vector<float> v{1.0f, 0.0f};
      // The angular frequency is 40, so the interval spans 4e5 radians. Ten thousand steps would
      // have to cover 40 radians each, more than six full periods, which the accuracy does not
      // allow.
      message = odeint(v, 0.f, c.x2, 0, c.eps, c.hmin, [](double, const double* s, double* d) {
        d[0] = 40 * s[1];
        d[1] = -40 * s[0];
      });
      // This branch integrates v, so the unchanged state is checked on v itself and not only on y
      // below.
      EXPECT_EQ(v, (std::vector<float>{1.0f, 0.0f})) << c.what;
    } else {
      message = odeint(y, 0.f, c.x2, 0, c.eps, c.hmin, decay(c.k));
    }
    EXPECT_EQ(message, c.message) << c.what;
    EXPECT_EQ(y[0], 1.0f) << c.what;
  }
}

}  // namespace
