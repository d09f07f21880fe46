// Quantiles of sorted samples and the Poisson-binomial distribution.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "flib/quantile_abi.h"
#include "flib/random.h"

namespace {

// Checks quantiles of ascending samples, which are picked elements and not interpolated values,
// and the distribution of the number of successes in independent trials of unequal probability.
// The quantile routines come in single, list, plain and weighted forms, and the tests hold them
// against one another as well as against fixed results. A status other than 0 means that nothing
// was written, which the presets of -7 make visible. The distribution is checked on small cases
// and then through its total, mean and variance.
const std::vector<float> kOneToFour = {1, 2, 3, 4};

TEST(Quantile, SingleProbability) {
  struct Case {
    float p;
    std::vector<float> vec;
    std::int32_t status;
    float q;  // expected when status is 0, else the untouched preset
  };
  // The element is number k + 1, where k is the whole part of p * n: 0.24 * 4 = 0.96 gives k = 0
  // and the first element, while 0.25 * 4 = 1 gives the second.
  const Case cases[] = {
      {0.5f, kOneToFour, 0, 3},    // k = 2, element 3
      {1.0f, kOneToFour, 0, 4},    // k = n is taken back to n - 1
      {0.24f, kOneToFour, 0, 1},
      {0.0f, kOneToFour, 0, 1},
      {0.25f, kOneToFour, 0, 2},   // p * n whole: element p * n + 1
      {0.5f, {}, 1, -7},
      {0.5f, {1, 3, 2}, 2, -7},    // descending pair: nothing written
      {1.01f, kOneToFour, 3, -7},
      {-0.01f, kOneToFour, 3, -7},
      {std::numeric_limits<float>::quiet_NaN(), kOneToFour, 3, -7},  // no element to pick
  };
  for (const Case& c : cases) {
    float q = -7.0f;
    std::int32_t status = -1;
    const auto n = static_cast<std::int32_t>(c.vec.size());
    QUANTILE(&c.p, &n, c.vec.data(), &q, &status);
    EXPECT_EQ(status, c.status) << "p=" << c.p;
    EXPECT_EQ(q, c.q) << "p=" << c.p;
  }
}

TEST(Quantile, PercentilesUseTheSinglePrecisionProduct) {
  // 0.29f * 100 rounds below 29 in single precision: element 29, not 30.
  std::vector<float> vec(100);
  for (std::size_t i = 0; i < vec.size(); ++i) vec[i] = static_cast<float>(i + 1);
  const float p = 0.29f;
  const float product = p * 100.0f;
  const std::int32_t n = 100;
  float q = 0.0f;
  std::int32_t status = -1;
  QUANTILE(&p, &n, vec.data(), &q, &status);
  // The expected element comes from the product stored as a float, so the test follows
  // single-precision rounding. A product taken in higher precision could land on the other side of
  // 29.
  EXPECT_EQ(q, static_cast<float>(static_cast<std::int32_t>(product) + 1));
}

TEST(Quantile, WeightedMatchesUnweightedForEqualWeights) {
  const std::vector<float> weights(4, 1.0f);
  const std::int32_t n = 4;
  // 0.74 and 0.75 lie on either side of a step: 2.96 picks element 3 and 3.0 picks element 4.
  for (float p : {0.0f, 0.1f, 0.25f, 0.5f, 0.74f, 0.75f, 1.0f}) {
    float q = 0.0f;
    float qw = 0.0f;
    std::int32_t status = -1;
    std::int32_t statusW = -1;
    QUANTILE(&p, &n, kOneToFour.data(), &q, &status);
    QUANTILEW(&p, &n, kOneToFour.data(), weights.data(), &qw, &statusW);
    EXPECT_EQ(statusW, 0);
    EXPECT_EQ(qw, q) << "p=" << p;
  }
  const float nan = std::numeric_limits<float>::quiet_NaN();
  float untouched = -7.0f;
  std::int32_t nanStatus = -1;
  QUANTILEW(&nan, &n, kOneToFour.data(), weights.data(), &untouched, &nanStatus);
  EXPECT_EQ(nanStatus, 3);
  EXPECT_EQ(untouched, -7.0f);
  // p = 0 returns the first element of positive weight.
  const std::vector<float> zeroFirst = {0, 0, 1, 1};
  const float p0 = 0.0f;
  float q = 0.0f;
  std::int32_t status = -1;
  QUANTILEW(&p0, &n, kOneToFour.data(), zeroFirst.data(), &q, &status);
  EXPECT_EQ(q, 3.0f);
}

TEST(Quantile, Lists) {
  struct Case {
    std::vector<float> qv;
    std::vector<float> vec;
    // The codes differ from the single form: here 3 means descending probabilities and 4 one
    // outside 0 to 1, which the single form reports as 3.
    std::int32_t status;
    std::vector<float> xqv;
  };
  const Case cases[] = {
      {{0.25f, 0.5f, 1.0f}, kOneToFour, 0, {2, 3, 4}},
      {{0.0f, 0.1f}, kOneToFour, 0, {1, 1}},
      {{0.5f, 0.25f}, kOneToFour, 3, {-7, -7}},
      {{-0.1f, 0.5f}, kOneToFour, 4, {-7, -7}},
      {{0.5f, 1.1f}, kOneToFour, 4, {-7, -7}},
      {{0.5f}, {}, 1, {-7}},
      {{0.5f}, {2, 1}, 2, {-7}},
  };
  for (const Case& c : cases) {
    const auto nq = static_cast<std::int32_t>(c.qv.size());
    const auto n = static_cast<std::int32_t>(c.vec.size());
    std::vector<float> xqv(c.qv.size(), -7.0f);
    std::int32_t status = -1;
    QUANTILES(&nq, c.qv.data(), &n, c.vec.data(), xqv.data(), &status);
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(xqv, c.xqv);
    // Each list entry agrees with the single-probability routine.
    if (c.status == 0) {
      for (std::size_t i = 0; i < c.qv.size(); ++i) {
        float q = 0.0f;
        std::int32_t s = -1;
        QUANTILE(&c.qv[i], &n, c.vec.data(), &q, &s);
        EXPECT_EQ(q, c.xqv[i]);
      }
    }
    // And the weighted list with equal weights gives the same.
    std::vector<float> weights(c.vec.size(), 2.0f);
    std::vector<float> xqvw(c.qv.size(), -7.0f);
    std::int32_t statusW = -1;
    // Weights of 2 show that a common factor does not matter, and bad input must give the same
    // status as in the plain list.
    QUANTILESW(&nq, c.qv.data(), &n, c.vec.data(), weights.data(), xqvw.data(), &statusW);
    EXPECT_EQ(statusW, c.status);
    EXPECT_EQ(xqvw, c.xqv);
  }
}

TEST(PoissonBinomial, Examples) {
  std::vector<double> prob(3, -1.0);
  const std::vector<double> half = {0.5, 0.5};
  const std::int32_t two = 2;
  // Two even trials give 0, 1 or 2 successes with probability 1/4, 1/2 and 1/4, so the output
  // needs one element more than there are trials.
  POISBINOM(&two, half.data(), prob.data());
  EXPECT_DOUBLE_EQ(prob[0], 0.25);
  EXPECT_DOUBLE_EQ(prob[1], 0.5);
  EXPECT_DOUBLE_EQ(prob[2], 0.25);

  const std::int32_t zero = 0;
  double only = -1.0;
  // With no trials the probabilities may be null, and zero successes is certain.
  POISBINOM(&zero, nullptr, &only);
  EXPECT_EQ(only, 1.0);
}

TEST(PoissonBinomial, SumsToOneWithBinomialMoments) {
  // Restarting the generator gives the same probabilities in every run, whatever tests ran before.
  flib::resetUniformGeneratorForTesting();
  for (std::int32_t n : {1, 3, 17, 60}) {
    std::vector<double> p(static_cast<std::size_t>(n));
    for (double& x : p) x = flib::uniformDeviate();
    std::vector<double> prob(p.size() + 1);
    POISBINOM(&n, p.data(), prob.data());
    double total = 0.0;
    double mean = 0.0;
    double second = 0.0;
    for (std::size_t k = 0; k < prob.size(); ++k) {
      EXPECT_GE(prob[k], 0.0);
      total += prob[k];
      mean += static_cast<double>(k) * prob[k];
      second += static_cast<double>(k * k) * prob[k];
    }
    double expectedMean = 0.0;
    double expectedVariance = 0.0;
    for (double x : p) {
      expectedMean += x;
      expectedVariance += x * (1.0 - x);
    }
    EXPECT_NEAR(total, 1.0, 1e-12);
    EXPECT_NEAR(mean, expectedMean, 1e-10);
    // The variance of a sum of independent trials is the sum of x * (1 - x). The tolerance is
    // wider than for the mean because two much larger numbers are subtracted.
    EXPECT_NEAR(second - mean * mean, expectedVariance, 1e-9);
  }
}

}  // namespace
