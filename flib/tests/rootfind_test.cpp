// Bisection root finder, its messages and evaluation counts; guarded division.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "flib/rootfind.h"

namespace {

// Root functions as the callers pass them: x and two opaque records.
struct Linear {
  float root;
  int calls = 0;
};
float linearFunction(float* x, void* p1, void*) {
  auto* f = static_cast<Linear*>(p1);
  ++f->calls;
  return *x - f->root;
}
float positiveFunction(float* x, void* p1, void*) {
  ++static_cast<Linear*>(p1)->calls;
  return 1.0f + *x * *x;
}
// Values so small that their product underflows to zero in single precision.
float tinyFunction(float* x, void* p1, void*) {
  ++static_cast<Linear*>(p1)->calls;
  return 1e-30f * (*x - static_cast<Linear*>(p1)->root);
}
float nanAtUpperEnd(float* x, void* p1, void*) {
  ++static_cast<Linear*>(p1)->calls;
  return *x > 5.0f ? std::numeric_limits<float>::quiet_NaN() : *x - 1.0f;
}

std::string labelled(const std::string& label) {
  std::string message(128, ' ');
  message.replace(0, label.size(), label);
  return message;
}

std::string trimmedRight(const std::string& s) { return s.substr(0, s.find_last_not_of(' ') + 1); }

TEST(RootFinder, FindsTheRootAndLeavesTheMessage) {
  struct Case {
    float x1;
    float x2;
    float tol;
  } cases[] = {{0.0f, 10.0f, 1e-6f}, {10.0f, 0.0f, 1e-6f}, {1e-6f, 10.0f, 1e-6f}};
  for (const auto& c : cases) {
    Linear f{2.5f};
    std::string message = labelled(" fHcrit");
    const float root = ROOTIO(&c.x1, &c.x2, &f, nullptr, &c.tol, linearFunction, message.data(), 128);
    EXPECT_NEAR(root, 2.5f, 1e-5f) << c.x1 << ".." << c.x2;
    EXPECT_EQ(message, labelled(" fHcrit"));
    EXPECT_LE(f.calls, 2 + 100);
  }
}

TEST(RootFinder, NotBracketedAfterTwoEvaluationsWithTheLabelKept) {
  Linear f{0.0f};
  std::string message = labelled(" fHcrit");
  const float x1 = -1.0f;
  const float x2 = 1.0f;
  const float tol = 1e-6f;
  ROOTIO(&x1, &x2, &f, nullptr, &tol, positiveFunction, message.data(), 128);
  EXPECT_EQ(f.calls, 2);
  EXPECT_EQ(trimmedRight(message), "EfHcrit    ROOTIO: root not bracketed.");
  EXPECT_EQ(message.size(), 128u);
}

TEST(RootFinder, LabelIsCutAtPositionTwelve) {
  Linear f{0.0f};
  std::string message = labelled(" chbalKORVEL");
  const float x1 = 1e-6f;
  const float x2 = 10.0f;
  const float tol = 1e-6f;
  ROOTIO(&x1, &x2, &f, nullptr, &tol, positiveFunction, message.data(), 128);
  EXPECT_EQ(trimmedRight(message), "EchbalKORVEROOTIO: root not bracketed.");
}

TEST(RootFinder, EvaluationsAreTwoPlusHalvings) {
  // [0, 1] halved until narrower than 2^-10: the widths 1, 1/2, ..., 2^-10 are not
  // below the tolerance, 2^-11 is, so 12 midpoints are evaluated.
  const auto result = flib::bisectRoot([](float x) { return x - 0.3f; }, 0.0f, 1.0f, 1.0f / 1024.0f);
  EXPECT_EQ(result.status, flib::RootStatus::Converged);
  EXPECT_EQ(result.evaluations, 2 + 12);
  EXPECT_NEAR(result.root, 0.3f, 1.0f / 1024.0f);
}

TEST(RootFinder, ZeroAtTheLowerEndConvergesThere) {
  const auto result = flib::bisectRoot([](float x) { return x - 1.0f; }, 1.0f, 3.0f, 1e-4f);
  EXPECT_EQ(result.status, flib::RootStatus::Converged);
  EXPECT_NEAR(result.root, 1.0f, 1e-4f);
}

TEST(RootFinder, SignsNotProductsDecideTheBracket) {
  Linear f{3.0f};
  std::string message = labelled(" tiny");
  const float x1 = 0.0f;
  const float x2 = 10.0f;
  const float tol = 1e-5f;
  const float root = ROOTIO(&x1, &x2, &f, nullptr, &tol, tinyFunction, message.data(), 128);
  EXPECT_EQ(message, labelled(" tiny"));
  EXPECT_NEAR(root, 3.0f, 1e-4f);
}

TEST(RootFinder, NanIsNotBracketed) {
  Linear f{0.0f};
  std::string message = labelled(" nan");
  const float x1 = 0.0f;
  const float x2 = 10.0f;
  const float tol = 1e-6f;
  ROOTIO(&x1, &x2, &f, nullptr, &tol, nanAtUpperEnd, message.data(), 128);
  EXPECT_EQ(message[0], 'E');
  EXPECT_EQ(f.calls, 2);
}

TEST(RootFinder, StopsWhenTheMidpointReachesAnEnd) {
  // A tolerance of 0 (or one finer than a float can resolve) cannot be met:
  // the search ends at the float resolution instead of running 100 halvings.
  for (float tol : {0.0f, -1.0f, 1e-12f}) {
    const auto result = flib::bisectRoot([](float x) { return x - 0.05f; }, 1e-7f, 0.1f, tol);
    EXPECT_EQ(result.status, flib::RootStatus::Converged) << tol;
    EXPECT_LT(result.evaluations, 2 + 100) << tol;
    EXPECT_NEAR(result.root, 0.05f, 1e-8f) << tol;
  }
}

TEST(RootFinder, IterationLimitMessage) {
  std::string message = labelled(" lim");
  flib::writeRootMessage(flib::RootStatus::IterationLimit, {message.data(), message.size()});
  EXPECT_EQ(trimmedRight(message), "Wlim       ROOTIO: exceeding maximum iterations.");
}

TEST(RootScan, StepsUntilTheSignChanges) {
  const double root = flib::scanRoot([](double x) { return x - 2.5; }, 0.0, 1.0, 1e-9);
  EXPECT_NEAR(root, 2.5, 1e-9);
}

TEST(RootScan, AFunctionThatNeverChangesSignEndsAfterTheStepLimit) {
  struct Case {
    const char* what;
    double (*f)(double*, void*);
  } cases[] = {
      {"positive everywhere", [](double* x, void*) { return 1.0 + *x * *x; }},
      {"not a number", [](double* x, void*) { return *x > 0.5 ? std::nan("") : 1.0; }},
  };
  for (const auto& c : cases) {
    int evaluations = 0;
    const double root = flib::scanRoot(
        [&](double x) {
          ++evaluations;
          return c.f(&x, nullptr);
        },
        0.0, 1.0, 1e-9, 50);
    EXPECT_EQ(evaluations, 2 + 50) << c.what;
    EXPECT_DOUBLE_EQ(root, 51.0) << c.what;
  }
  // Through the library edge, with its own bound.
  const double x0 = 0.0, step = 1.0, tol = 1e-9;
  const double end = ROOTSCAN(&x0, &step, nullptr, &tol, cases[0].f);
  EXPECT_TRUE(std::isfinite(end));
}

TEST(SafeDivision, BoundedForAZeroDenominator) {
  struct Case {
    float a;
    float b;
    float result;
  } cases[] = {{1.0f, 0.0f, 1000.0f}, {-0.0005f, 0.0f, -0.001f}, {0.0f, 0.0f, 0.001f}, {3.0f, 2.0f, 1.5f},
               {-2.0f, 0.0f, -1000.0f}};
  const float eps = 0.001f;
  for (const auto& c : cases) EXPECT_FLOAT_EQ(SAFEDIV(&c.a, &c.b, &eps), c.result) << c.a << "/" << c.b;
}

}  // namespace
