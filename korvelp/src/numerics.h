#pragma once
// Numerical helpers of the soil model library that nothing outside it calls:
// a Brent root finder that reports through a message text, a parser of link
// codes, three root finders driven by the caller one function value at a time
// (reverse communication), bin indices of weighted quantiles and class fractions.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace korvelp::numerics {

// Root function of the root finders: f(x, p1, p2); the two records are the caller's.
using RootFunction = float (*)(float* x, void* p1, void* p2);

// Brent's method (inverse quadratic interpolation guarded by bisection) for a
// root of f in [x1, x2], single precision, at most 100 iterations.
// On failure writes 'E' at position 1 of the blank-padded `message` of
// `messageLength` characters (at least 10) and the reason from position 10
// on; positions 2 to 9 keep what the caller wrote there (the root function's label).
//   not bracketed: returns 0; iteration limit: returns the last estimate.
float brentRoot(float x1, float x2, void* p1, void* p2, float tol, RootFunction f, char* message,
                std::size_t messageLength);

// Numbers joined by operators, e.g. "3&4i5": each operator flags the number that
// follows it ('&' in `link`, 'i' in `lint`, 'm' in `many`); blanks only separate.
struct LinkCode {
  std::vector<int32_t> numbers;  // in text order
  // Flags per number, maxn entries each (entry k belongs to number k + 1).
  std::vector<int32_t> lint;
  std::vector<int32_t> link;
  std::vector<int32_t> many;
  bool error = false;  // a character outside " 0123456789&im", a leading '&' or a trailing operator
};
LinkCode parseLinkCode(std::string_view text, int maxn);

// Bisection with a known direction, driven by the caller: call with the value
// fx = f(x) at the x it returned last; the search state lives in the object.
class DirectedBisection {
 public:
  // `first` != 0 starts a new search on [lo, hi] and is cleared.
  // Returns the number of steps; x becomes the next point, done is 1 after 100 steps.
  int32_t step(int32_t& first, bool rising, float target, float fx, float lo, float hi, float& x, int32_t& done);

 private:
  float lower_ = 0, upper_ = 0;
  int32_t count_ = 0;
};

// Bisection that learns the direction of f from its first two values.
class LearningBisection {
 public:
  float step(int32_t& first, float target, float fx, float lo, float hi, float& x, int32_t& done);

 private:
  float lower_ = 0, upper_ = 0, x0_ = 0, f0_ = 0;
  int32_t count_ = 0;
  bool rising_ = true;
};

// Search whose upper end is found by doubling x until the target is passed,
// then bisection; the direction is learned from the first two values.
class DoublingBracket {
 public:
  float step(int32_t& first, float target, float fx, float lo, float& x, int32_t& done);

 private:
  float lower_ = 0, upper_ = 0, x0_ = 0, f0_ = 0;
  int32_t count_ = 0;
  bool rising_ = true;
  bool bracketed_ = false;
};

// Routine forms: one search per routine at a time (state in static storage).
int32_t BISECTRC(int32_t& first, int32_t rising, float target, float fx, float lo, float hi, float& x,
                 int32_t& done);
float BISECTRC2(int32_t& first, float target, float fx, float lo, float hi, float& x, int32_t& done);
float BRACKETRC(int32_t& first, float target, float fx, float lo, float& x, int32_t& done);

// For each probability of the ascending list `probabilities` (0..1), the 1-based
// index of the value whose cumulative weight first exceeds probability * total weight.
// Bad input is reported in `error` (empty on success); the bins are then empty.
struct QuantileBins {
  std::vector<int32_t> bins;  // one per probability, 1-based
  int32_t lastWeighted = 0;   // last index with a positive weight
  std::string error;
};
QuantileBins weightedQuantileBins(std::span<const float> probabilities, std::span<const float> weights);

// Fractions of `values` per class: class j (1..ncl) holds values below limit j and
// not below the limits before it; class ncl + 1 the rest. Returns ncl + 1 fractions.
std::vector<float> classFractions(std::span<const float> values, std::span<const float> ascendingLimits);

}  // namespace korvelp::numerics
