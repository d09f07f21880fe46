// The calibration parameter list, prior checks, densities, start points and
// the reflected proposals.
#include "korvelpquirra/priors.h"

#include <gtest/gtest.h>

#include <cmath>

#include "flib/random.h"
#include "korvelpquirra/kernel.h"
#include "kvabi/message.h"
#include "failure_text.h"
#include "scratch.h"

namespace quirra {
namespace {

using testing::failureOf;
using testing::ScratchDir;

// The list mixes CRLF and LF line ends and separates items by blanks, commas or a tab, and all of
// these must read alike. Code 0 takes minimum and maximum after the code; codes 1 and 2 take mean
// and standard deviation, then an optional minimum and maximum.
TEST(ParameterList, ReadsBoundsOfEachLineForm) {
  ScratchDir dir("quirra_priors");
  const std::string file = dir.write("calpar.lst",
                                     "! a comment\r\n"
                                     "CEC 0 5 15\r\n"
                                     "rho 1 1.2 0.1 -99 -99\n"
                                     "Theta 1 1.2 0.1 0.9\n"
                                     "knit,2,1.2,0.1,-999,1.5\n"
                                     "ps\t1 1.2 0.1 -99.0 1.5\n");
  const ParameterList list = readParameterList(file);
  ASSERT_EQ(list.parameters.size(), 5u);
  // An omitted bound and the written marks -99, -99.0 and -999 all come back as -99. Theta has a
  // single number after its standard deviation, so 0.9 is its minimum and its maximum stays open.
  struct Expect {
    const char* name;
    int code;
    float min, max;
  } expected[] = {{"CEC", 0, 5, 15}, {"rho", 1, -99, -99}, {"Theta", 1, 0.9f, -99}, {"knit", 2, -99, 1.5f},
                  {"ps", 1, -99, 1.5f}};
  for (std::size_t i = 0; i < 5; ++i) {
    const CalParameter& p = list.parameters[i];
    EXPECT_EQ(p.name, expected[i].name);
    EXPECT_EQ(p.distribution, expected[i].code) << p.name;
    // Bounds are compared exactly, so the reader has to arrive at the same float as the compiler
    // does for 0.9f.
    EXPECT_EQ(p.minimum, expected[i].min) << p.name;
    EXPECT_EQ(p.maximum, expected[i].max) << p.name;
  }
  EXPECT_FLOAT_EQ(list.parameters[1].mean, 1.2f);
  EXPECT_FLOAT_EQ(list.parameters[1].sd, 0.1f);
  EXPECT_FALSE(list.correlations.given);
}

TEST(ParameterList, CorrelationsBlockAndCapitalWord) {
  ScratchDir dir("quirra_priors");
  // "Correlations" with a capital C is a parameter line (and an unknown code here).
  const std::string file = dir.write("calpar.lst",
                                     "a 0 0 1\nb 0 0 1\ncorrelations\n! r\n1 2 0.5\n2 1 -0.3\n");
  const ParameterList list = readParameterList(file);
  ASSERT_EQ(list.parameters.size(), 2u);
  EXPECT_TRUE(list.correlations.given);
  // Positions in the file count from 1 and those of at() from 0. The line "1 2 0.5" sets the pair
  // (0, 1), then "2 1 -0.3" names the same pair in reverse and replaces it for both index orders.
  EXPECT_FLOAT_EQ(list.correlations.at(0, 1), -0.3f);  // the last line naming a pair wins
  EXPECT_FLOAT_EQ(list.correlations.at(1, 0), -0.3f);
  // The diagonal is not filled in with 1; an entry that no line sets reads as 0.
  EXPECT_EQ(list.correlations.at(0, 0), 0.0f);

  // The capitalised line is read as a parameter with code 1, mean 2 and standard deviation 3,
  // which makes the count 2 and opens no block.
  const ParameterList capital = readParameterList(dir.write("cap.lst", "a 0 0 1\nCorrelations 1 2 3\n"));
  EXPECT_EQ(capital.parameters.size(), 2u);
  EXPECT_FALSE(capital.correlations.given);

  // The keyword alone sets the flag, even when no pair follows it.
  const ParameterList empty = readParameterList(dir.write("empty.lst", "a 0 0 1\ncorrelations\n"));
  EXPECT_TRUE(empty.correlations.given);
}

TEST(ParameterList, RefusesWhatItCannotRead) {
  ScratchDir dir("quirra_priors");
  // This message comes without the leading x that the refusals of the list's contents carry below.
  EXPECT_EQ(failureOf([&] { readParameterList(dir.file("missing.lst")); }), "parameter file does not exist !");
  struct Case {
    const char* text;
    const char* contains;
  } cases[] = {
      {"a x 0 1\n", "distribution code"},
      {"a 0 0\n", "two values"},
      {"a 1 1 2 3 4 5\n", "more than 6 items"},
      {"a 0 zero 1\n", "not a number"},
      // One number syntax with the model's readers: line and value named.
      {"CEC 2 65 0x1CEC\n", "line 1: item 4 \"0x1CEC\" is not a number"},
      {"! c\nCEC 0 1e39 100\n", "line 2: item 3 \"1e39\" is not a number"},
      {"CEC 0 nan 100\n", "item 3 \"nan\" is not a number"},
      {"CEC 0 0 inf\n", "item 4 \"inf\" is not a number"},
      {"CEC 0x2 0 1\n", "the distribution code \"0x2\" is not an integer"},
      {"a 0 0 1\ncorrelations\n1 2\n", "two positions and a value"},
      {"a 0 0 1\ncorrelations\n1 81 0.5\n", "1..80"},
  };
  for (const Case& c : cases) {
    const std::string msg = failureOf([&] { readParameterList(dir.write("bad.lst", c.text)); });
    EXPECT_EQ(msg.substr(0, 1), "x") << c.text;
    EXPECT_NE(msg.find(c.contains), std::string::npos) << c.text << " -> " << msg;
  }
  // The names p0 to p80 make 81 parameters, one more than the list may hold.
  std::string many;
  for (int i = 0; i < 81; ++i) {
    many += "p";
    many += std::to_string(i);
    many += " 0 0 1\n";
  }
  EXPECT_NE(failureOf([&] { readParameterList(dir.write("many.lst", many)); }).find("more than 80"), std::string::npos);
}

// Leaves mean and standard deviation at their defaults, since a uniform prior is described by its
// two bounds.
CalParameter uniform(float lo, float hi) {
  CalParameter p;
  p.name = "u";
  p.distribution = 0;
  p.minimum = lo;
  p.maximum = hi;
  return p;
}
// Bounds left out are open. Code 2 makes the prior a normal one in ln(value), so mean and sd are
// then on the log scale while lo and hi stay in units of the value.
CalParameter normal(float mean, float sd, float lo = kNoBound, float hi = kNoBound, int code = 1) {
  CalParameter p;
  p.name = code == 1 ? "n" : "ln";
  p.distribution = code;
  p.mean = mean;
  p.sd = sd;
  p.minimum = lo;
  p.maximum = hi;
  return p;
}

TEST(Priors, BadPriorsAreRefusedBeforeAChain) {
  // A bound of -99 means "open" and is not a number on the axis, so uniform(-99, 5) fails for its
  // missing bound and not for its order. Equal bounds are refused like reversed ones, because the
  // density 1 / (max - min) would divide by zero.
  struct Case {
    CalParameter p;
    const char* contains;
  } cases[] = {
      {uniform(10, 10), "minimum must be below maximum"},
      {uniform(10, 5), "minimum must be below maximum"},
      {uniform(-99, 5), "needs both bounds"},
      {normal(1, 0), "standard deviation must be above 0"},
      {normal(1, -0.1f, kNoBound, kNoBound, 2), "standard deviation must be above 0"},
      {normal(1, 0.1f, 2, 1), "minimum must be below maximum"},
      {normal(1, 0.1f, kNoBound, kNoBound, 7), "unknown distribution code 7"},
  };
  for (const Case& c : cases) {
    // Priors are checked one at a time, so that a message can only come from the case at hand.
    const std::string msg = failureOf([&] { checkPriors(std::span<const CalParameter>(&c.p, 1)); });
    EXPECT_EQ(msg.substr(0, 1), "x");
    EXPECT_NE(msg.find(c.contains), std::string::npos) << msg;
  }
  const CalParameter good[] = {uniform(0, 1), normal(1, 0.1f), normal(0, 1, 0.5f, 2, 2)};
  EXPECT_NO_THROW(checkPriors(good));
}

TEST(Priors, DensitiesInsideOnAndOutsideTheBounds) {
  // The uniform density is 1 / (15 - 5) = 0.1 with both bounds included. The normal one peaks at 1
  // / sqrt(2 pi) = 0.39894. The lognormal at 1 has ln(1) = 0 and a factor 1/x of 1, so it gives
  // the same number; at 0 and below it must be 0, where a logarithm has no finite value.
  struct Case {
    CalParameter p;
    float x, density;
  } cases[] = {
      {uniform(5, 15), 5.0f, 0.1f},
      {uniform(5, 15), 10.0f, 0.1f},
      {uniform(5, 15), 15.0f, 0.1f},
      {uniform(5, 15), 4.99f, 0.0f},
      {uniform(5, 15), 15.01f, 0.0f},
      {normal(0, 1), 0.0f, 0.39894228f},
      {normal(0, 1, 0.5f), 0.0f, 0.0f},
      {normal(0, 1, kNoBound, kNoBound, 2), 0.0f, 0.0f},
      {normal(0, 1, kNoBound, kNoBound, 2), -1.0f, 0.0f},
      {normal(0, 1, kNoBound, kNoBound, 2), 1.0f, 0.39894228f},
  };
  for (const Case& c : cases) EXPECT_NEAR(priorDensity(c.p, c.x), c.density, 1e-6) << c.p.name << " at " << c.x;
}

TEST(Priors, ProposalVariancesFromTheStepFactor) {
  CalParameter ps[] = {uniform(5, 15), normal(1, 0.2f)};
  setProposalVariances(0.025f, ps);
  // For a uniform prior the step factor scales the range before squaring: (0.025 x 10)^2 = 0.0625.
  EXPECT_FLOAT_EQ(ps[0].proposalVariance, 0.0625f);
  // For a normal prior the factor scales the variance itself, 0.025 x 0.2^2 = 0.001, so it enters
  // once and not squared.
  EXPECT_FLOAT_EQ(ps[1].proposalVariance, 0.025f * 0.04f);
}

TEST(Priors, StartPointsAtTheMeansAndAtRandom) {
  const CalParameter ps[] = {uniform(5, 15), normal(1.2f, 0.1f), normal(0.5f, 0.2f, kNoBound, kNoBound, 2)};
  const std::vector<float> means = startPoint(StartMode::PriorMeans, ps);
  // The mean of a uniform prior is the middle of its bounds, (5 + 15) / 2.
  EXPECT_FLOAT_EQ(means[0], 10.0f);
  EXPECT_FLOAT_EQ(means[1], 1.2f);
  EXPECT_FLOAT_EQ(means[2], std::exp(0.5f));  // the lognormal mean is that of ln(value)
  // Random starts of the normal prior stay within one standard deviation of the mean, 1.2 - 0.1 to
  // 1.2 + 0.1; the 1e-6 allows for float rounding.
  for (int i = 0; i < 200; ++i) {
    const std::vector<float> r = startPoint(StartMode::Random, ps);
    EXPECT_GE(r[0], 5.0f);
    EXPECT_LE(r[0], 15.0f);
    EXPECT_GE(r[1], 1.1f - 1e-6f);
    EXPECT_LE(r[1], 1.3f + 1e-6f);
    EXPECT_GT(r[2], 0.0f);
  }
  // A draw at or below a positive minimum moves to 1.1 x minimum.
  const CalParameter tight[] = {normal(1.0f, 10.0f, 0.5f, 1000.0f)};
  // A spread of 10 around 1 puts many draws at or below the minimum 0.5, so 200 tries are ample to
  // see 1.1 x 0.5 = 0.55. The loop stops at the first hit.
  bool moved = false;
  for (int i = 0; i < 200 && !moved; ++i) moved = startPoint(StartMode::Random, tight)[0] == 0.55f;
  EXPECT_TRUE(moved);
}

TEST(Proposal, ReflectsOnceAtTheBounds) {
  CalParameter ps[] = {uniform(0, 1)};
  ps[0].proposalVariance = 4.0f;  // steps of sd 2
  const float x = 0.25f;
  // The deviates are recorded first and the generator is then reset, so that the proposal draws
  // the same sequence and its results can be predicted. This holds only while building a Proposal
  // draws nothing and next() uses one deviate per parameter.
  flib::resetUniformGeneratorForTesting();
  std::vector<float> z(40);
  for (float& v : z) {
    std::vector<float> one(1);
    normalDeviates(one);
    v = one[0];
  }
  flib::resetUniformGeneratorForTesting();
  Proposal proposal(ps, ParameterCorrelations{});
  std::vector<float> y(1);
  int beyondOpposite = 0;
  for (float zi : z) {
    proposal.next(std::vector<float>{x}, y);
    // A deviate of -1 gives 0.25 - 2 = -1.75, reflected at 0 to 1.75. That lies above 1 but is not
    // reflected again. A deviate of 1 gives 2.25, reflected at 1 to -0.25.
    float expected = x + 2.0f * zi;
    if (expected < 0.0f)
      expected = -expected;
    else if (expected > 1.0f)
      expected = 2.0f - expected;
    EXPECT_FLOAT_EQ(y[0], expected);
    if (y[0] < 0.0f || y[0] > 1.0f) {
      ++beyondOpposite;  // reflected once only: prior density 0
      EXPECT_TRUE(logPrior(ps, y).zero);
    }
  }
  // Without this the check of the zero prior density could pass by not being reached at all.
  EXPECT_GT(beyondOpposite, 0);
}

TEST(Proposal, InvalidCorrelationsFailWhenTheProposalIsBuilt) {
  CalParameter ps[] = {uniform(0, 1), uniform(0, 1)};
  setProposalVariances(0.1f, ps);
  ParameterCorrelations corr;
  corr.given = true;
  // With 1.5 off the diagonal and 1 on it the determinant is 1 - 2.25 = -1.25, so the matrix is
  // not positive definite and has no Cholesky factor. The constructor must report this, before
  // next() is called.
  corr.set(0, 1, 1.5f);
  EXPECT_EQ(failureOf([&] { Proposal p(ps, corr); }), "xcholup failed.");
}

}  // namespace
}  // namespace quirra
