// The library's own numerical helpers: Brent root finder, link codes,
// reverse-communication searches, weighted quantile bins and class fractions.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "../src/numerics.h"

namespace nm = korvelp::numerics;

namespace {

// Counts calls of squareMinusTwo across the whole program. The first test raises it too, so a test
// that checks it has to set it to zero first.
int gEvaluations = 0;
float squareMinusTwo(float* x, void*, void*) {
  ++gEvaluations;
  return *x * *x - 2.0f;
}
float cubeMinusX(float* x, void*, void*) { return *x * *x * *x - *x - 2.0f; }
float constantOne(float*, void*, void*) { return 1.0f; }

// Builds the 128-character blank buffer that brentRoot writes its report into. The label
// overwrites as many blanks as it has characters, so the length stays 128.
std::string messageWithLabel(const char* label) {
  std::string message(128, ' ');
  message.replace(0, std::string(label).size(), label);
  return message;
}

}  // namespace

TEST(BrentRoot, FindsBracketedRootsWithinTolerance) {
  struct Case {
    nm::RootFunction f;
    float x1, x2, expected;
  } cases[] = {
      {squareMinusTwo, 0.0f, 2.0f, 1.4142135f},
      {squareMinusTwo, 2.0f, 0.0f, 1.4142135f},  // ends in either order
      {cubeMinusX, 1.0f, 2.0f, 1.5213797f},
  };
  for (const Case& c : cases) {
    std::string message = messageWithLabel(" fTest");
    // The buffer goes in by pointer and length, so the solver reports in place and cannot resize
    // it. The returned root is the only other result.
    const float root = nm::brentRoot(c.x1, c.x2, nullptr, nullptr, 1e-6f, c.f, message.data(), message.size());
    EXPECT_NEAR(root, c.expected, 1e-6f) << c.x1 << " " << c.x2;
    EXPECT_EQ(message, messageWithLabel(" fTest")) << "a success leaves the message alone";
  }
}

TEST(BrentRoot, ReportsFailuresAfterTheCallersLabel) {
  std::string message = messageWithLabel(" fTest");
  gEvaluations = 0;
  // At 2 and 3 the function gives 2 and 7, the same sign, so the solver must give up after looking
  // at the two ends. That is why exactly two evaluations and a root of 0 are expected.
  const float root = nm::brentRoot(2.0f, 3.0f, nullptr, nullptr, 1e-6f, squareMinusTwo, message.data(), message.size());
  EXPECT_EQ(root, 0.0f);
  EXPECT_EQ(gEvaluations, 2);
  // On failure the label's leading blank turns into E. The six-character label is padded to nine
  // columns and the reason follows from column 9.
  EXPECT_EQ(message.substr(0, 9), "EfTest   ");
  EXPECT_EQ(message.substr(9, 29), " BRENTIO: root not bracketed.");
  // The reason is 29 characters long, so its last one sits at index 37 and everything behind it
  // must still be blank.
  EXPECT_EQ(message.find_last_not_of(' '), 9u + 29u - 1u);
  EXPECT_EQ(message.size(), 128u);

  // A function that never changes sign between ends of opposite sign cannot exist;
  // an impossible tolerance is the way to run out of iterations.
  std::string limit = messageWithLabel(" fTest");
  // The ends give -2 and 2, a proper bracket, so this call gets past the bracket check and into
  // the iterations.
  nm::brentRoot(0.0f, 2.0f, nullptr, nullptr, -1.0f, squareMinusTwo, limit.data(), limit.size());
  EXPECT_EQ(limit[0], 'E');
  EXPECT_EQ(limit.substr(9, 39), " BRENTIO: exceeding maximum iterations.");

  std::string flat = messageWithLabel(" f");
  // Both ends give 1, so there is no bracket. The two-character label shows that the E replaces
  // only the first character, whatever the label's length.
  nm::brentRoot(0.0f, 1.0f, nullptr, nullptr, 1e-6f, constantOne, flat.data(), flat.size());
  EXPECT_EQ(flat.substr(0, 2), "Ef");
}

// An operator sets its flag on the number that follows it: in "3&4i5" the & marks index 1 (the 4)
// in link and the i marks index 2 (the 5) in lint. Numbers beyond maxn are dropped without an
// error, as "1 2 3" with maxn 2 shows, while blank text is valid and gives no numbers.
TEST(LinkCode, ParsesNumbersAndOperatorFlags) {
  struct Case {
    const char* text;
    int maxn;
    bool error;
    std::vector<int> numbers;
    std::vector<int> lint, link, many;  // first entries that matter
  } cases[] = {
      {"3&4i5", 5, false, {3, 4, 5}, {0, 0, 1}, {0, 1, 0}, {0, 0, 0}},
      {"12 7m8", 5, false, {12, 7, 8}, {0, 0, 0}, {0, 0, 0}, {0, 0, 1}},
      {"  4  ", 3, false, {4}, {0}, {0}, {0}},
      {"1 2 3", 2, false, {1, 2}, {0, 0}, {0, 0}, {0, 0}},
      {"", 5, false, {}, {}, {}, {}},
      {"    ", 5, false, {}, {}, {}, {}},
      {"&3", 5, true, {}, {}, {}, {}},
      {"3&", 5, true, {}, {}, {}, {}},
      {"3i", 5, true, {}, {}, {}, {}},
      {"3m", 5, true, {}, {}, {}, {}},
      {"3x", 5, true, {}, {}, {}, {}},
      {"3-4", 5, true, {}, {}, {}, {}},
      {"99999999999999", 5, true, {}, {}, {}, {}},  // does not fit an integer
  };
  for (const Case& c : cases) {
    const nm::LinkCode code = nm::parseLinkCode(c.text, c.maxn);
    EXPECT_EQ(code.error, c.error) << c.text;
    // After an error the list has to be empty, even where a valid number came before the bad
    // character, as in "3x".
    EXPECT_EQ(code.numbers, std::vector<int32_t>(c.numbers.begin(), c.numbers.end())) << c.text;
    // Only the entries listed in the case are compared, so the flag vectors may be longer than the
    // numbers. Error cases list none and leave their flags unchecked.
    for (std::size_t k = 0; k < c.lint.size(); ++k) {
      EXPECT_EQ(code.lint.at(k), c.lint[k]) << c.text << " lint " << k;
      EXPECT_EQ(code.link.at(k), c.link[k]) << c.text << " link " << k;
      EXPECT_EQ(code.many.at(k), c.many[k]) << c.text << " many " << k;
    }
  }
}

TEST(ReverseCommunication, DirectedBisectionConvergesAndStopsAfterHundredSteps) {
  const auto f = [](float x) { return x * x; };  // rising on [0, 4], target 2
  int32_t first = 1, done = 0, count = 0;
  float x = 4.0f;
  int calls = 0;
  while (done == 0) {
    // The caller evaluates f at the current x and the routine answers with the next x to try. Its
    // state between calls is its own, apart from first, x and done.
    count = nm::BISECTRC(first, 1, 2.0f, f(x), 0.0f, 4.0f, x, done);
    ++calls;
    // Forty halvings of an interval of width 4 go far below float resolution near 1.41, so x has
    // settled here although done is not yet set.
    if (calls == 40) {
      EXPECT_NEAR(x, std::sqrt(2.0f), 1e-6f);
    }
  }
  // The call that sets done is counted too, which makes 101 rather than 100, and the routine's own
  // count agrees.
  EXPECT_EQ(calls, 101);
  EXPECT_EQ(count, 101);
  EXPECT_EQ(first, 0);

  // Falling function: f(x) = 10 - x, target 3, root at 7.
  nm::DirectedBisection falling;
  // The run above left first at 0, so it must be raised again to start a new search. The loop
  // below goes by its own count and does not test done.
  first = 1;
  x = 0.0f;
  for (int k = 0; k < 40; ++k) falling.step(first, false, 3.0f, 10.0f - x, 0.0f, 10.0f, x, done);
  EXPECT_NEAR(x, 7.0f, 1e-5f);
}

TEST(ReverseCommunication, LearningBisectionFindsTheDirectionOfEitherSlope) {
  struct Case {
    float slope;
    float expected;
  } cases[] = {{2.0f, 2.5f}, {-2.0f, -2.5f}};  // f = slope * x, target 5
  for (const Case& c : cases) {
    int32_t first = 1, done = 0;
    float x = 0.0f;
    // No slope direction is passed here, so the routine has to work it out from the values. The
    // interval is symmetric, so it holds both roots, 5/2 and 5/-2, and the cap of 60 keeps the
    // loop finite.
    for (int k = 0; k < 60 && done == 0; ++k) nm::BISECTRC2(first, 5.0f, c.slope * x, -10.0f, 10.0f, x, done);
    EXPECT_NEAR(x, c.expected, 1e-5f) << c.slope;
  }
}

TEST(ReverseCommunication, DoublingBracketDoublesThenBisects) {
  int32_t first = 1, done = 0;
  float x = 1.0f;
  std::vector<float> visited;
  for (int k = 0; k < 4; ++k) {
    nm::BRACKETRC(first, 5.0f, x, 0.0f, x, done);  // f(x) = x, root at 5
    visited.push_back(x);
  }
  // From 1 the guess doubles while the value is below 5. At 8 the target is passed, so the root
  // lies between 4 and 8 and the next guess is their middle, 6.
  EXPECT_EQ(visited, (std::vector<float>{2.0f, 4.0f, 8.0f, 6.0f}));
  for (int k = 0; k < 40; ++k) nm::BRACKETRC(first, 5.0f, x, 0.0f, x, done);
  EXPECT_NEAR(x, 5.0f, 1e-5f);
  EXPECT_EQ(done, 0);
}

// Bins count from 1 and the cumulative share must exceed q, not just reach it: weights 1, 1, 0, 0
// reach 0.5 in bin 1, so q = 0.5 gives bin 2. For q = 1 the answer is the last bin with weight, 2,
// and not the last bin, 4. Any error leaves the bins empty and lastWeighted at 0.
TEST(WeightedQuantileBins, PicksTheBinWhereTheCumulativeWeightPassesEachProbability) {
  struct Case {
    std::vector<float> q, w;
    std::vector<int32_t> bins;
    int32_t nlast;
    const char* error;
  } cases[] = {
      {{0.5f, 1.0f}, {1, 1, 0, 0}, {2, 2}, 2, ""},
      {{0.0f, 0.3f, 0.6f}, {1, 1, 1, 1}, {1, 2, 3}, 4, ""},
      {{0.5f}, {0, 3, 1}, {2}, 3, ""},
      {{0.5f}, {}, {}, 0, "PVECBIN: Quantile of nothing?!"},
      {{-0.1f}, {1}, {}, 0, "PVECBIN: qv(1) < 0!"},
      {{0.2f, 1.5f}, {1}, {}, 0, "PVECBIN: qv(nq) > 1!"},
      {{0.6f, 0.2f, 0.9f}, {1}, {}, 0, "PVECBIN: q-values not sorted!"},
      {{0.5f}, {0, 0}, {}, 0, "PVECBIN: All weights zero!"},
  };
  for (const Case& c : cases) {
    const nm::QuantileBins result = nm::weightedQuantileBins(c.q, c.w);
    EXPECT_EQ(result.error, c.error);
    EXPECT_EQ(result.bins, c.bins) << c.error;
    EXPECT_EQ(result.lastWeighted, c.nlast) << c.error;
  }
}

TEST(ClassFractions, ValueOnALimitBelongsToTheClassAboveIt) {
  const std::vector<float> values{1, 2, 3, 4};
  // Two limits make three classes: 1 is below 2, then 2 and 3 fall in the middle class, and 4
  // opens the last. Without values the fractions are zeros instead of 0/0, and without limits one
  // class holds everything.
  EXPECT_EQ(nm::classFractions(values, std::vector<float>{2, 4}), (std::vector<float>{0.25f, 0.5f, 0.25f}));
  EXPECT_EQ(nm::classFractions(std::vector<float>{}, std::vector<float>{2, 4}), (std::vector<float>{0, 0, 0}));
  EXPECT_EQ(nm::classFractions(values, std::vector<float>{}), (std::vector<float>{1.0f}));
}
