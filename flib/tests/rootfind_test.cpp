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

// One ROOTIO call as the callers make it: the label in a 128-character message,
// a Linear record with the given root as the first record.
struct RootCall {
  float root;
  std::string message;  // all 128 characters
  int calls;
};
RootCall rootio(KvRootFunction* function, float x1, float x2, float tol, const std::string& label,
                float linearRoot = 0.0f) {
  Linear f{linearRoot};
  std::string message = labelled(label);
  const float root = ROOTIO(&x1, &x2, &f, nullptr, &tol, function, message.data(), 128);
  return {root, message, f.calls};
}

TEST(RootFinder, FindsTheRootAndLeavesTheMessage) {
  struct Case {
    float x1;
    float x2;
    float tol;
  } cases[] = {{0.0f, 10.0f, 1e-6f}, {10.0f, 0.0f, 1e-6f}, {1e-6f, 10.0f, 1e-6f}};
  for (const auto& c : cases) {
    const RootCall r = rootio(linearFunction, c.x1, c.x2, c.tol, " fHcrit", 2.5f);
    EXPECT_NEAR(r.root, 2.5f, 1e-5f) << c.x1 << ".." << c.x2;
    EXPECT_EQ(r.message, labelled(" fHcrit"));
    EXPECT_LE(r.calls, 2 + 100);
  }
}

TEST(RootFinder, NotBracketedAfterTwoEvaluationsWithTheLabelKept) {
  const RootCall r = rootio(positiveFunction, -1.0f, 1.0f, 1e-6f, " fHcrit");
  EXPECT_EQ(r.calls, 2);
  EXPECT_EQ(trimmedRight(r.message), "EfHcrit    ROOTIO: root not bracketed.");
  EXPECT_EQ(r.message.size(), 128u);
}

TEST(RootFinder, LabelIsCutAtPositionTwelve) {
  const RootCall r = rootio(positiveFunction, 1e-6f, 10.0f, 1e-6f, " chbalKORVEL");
  EXPECT_EQ(trimmedRight(r.message), "EchbalKORVEROOTIO: root not bracketed.");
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
  const RootCall r = rootio(tinyFunction, 0.0f, 10.0f, 1e-5f, " tiny", 3.0f);
  EXPECT_EQ(r.message, labelled(" tiny"));
  EXPECT_NEAR(r.root, 3.0f, 1e-4f);
}

TEST(RootFinder, NanIsNotBracketed) {
  const RootCall r = rootio(nanAtUpperEnd, 0.0f, 10.0f, 1e-6f, " nan");
  EXPECT_EQ(r.message[0], 'E');
  EXPECT_EQ(r.calls, 2);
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
