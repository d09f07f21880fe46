/*
 * Numerical helpers for root finding, link code parsing, weighted quantiles and class counts.
 * brentRoot evaluates the function itself, whereas the three step searches leave that to the
 * caller: each call takes the function value at x and puts the next x to try in its place, until
 * the caller is satisfied or done is set. A nonzero first starts a search and is cleared by that
 * call. BISECTRC, BISECTRC2 and BRACKETRC each keep one static search, so two searches through the
 * same function must not overlap.
 */
#include "numerics.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <functional>

namespace korvelp::numerics {
namespace {

// Writes the kind letter 'E' and `reason` from position 10 on, keeping positions 2 to 9.
void writeBrentFailure(char* message, std::size_t length, std::string_view reason) {
  if (length == 0) return;
  message[0] = 'E';
  constexpr std::size_t reasonStart = 9;  // position 10, 0-based 9
  // A buffer this short has room for the kind letter only.
  if (length <= reasonStart) return;
  const std::size_t room = length - reasonStart;
  // A long reason is cut to fit and a short one padded with blanks; no terminating null is
  // written.
  const std::size_t n = std::min(room, reason.size());
  std::memcpy(message + reasonStart, reason.data(), n);
  std::memset(message + reasonStart + n, ' ', room - n);
}

// Zero has no sign here, so a value that is exactly zero does not count as the same sign as
// anything.
bool sameSign(float a, float b) { return (a > 0 && b > 0) || (a < 0 && b < 0); }

}  // namespace

float brentRoot(float x1, float x2, void* p1, void* p2, float tol, RootFunction f, char* message,
                std::size_t messageLength) {
  constexpr int kMaxIterations = 100;
  constexpr float kTwiceEps = 6e-8f;  // twice the single-precision relative accuracy
  float a = x1, b = x2, c = x2;
  float fa = f(&a, p1, p2), fb = f(&b, p1, p2);
  // A zero at either end gives a product of zero and passes; the loop then returns that end on its
  // first round.
  if (fa * fb > 0) {
    writeBrentFailure(message, messageLength, " BRENTIO: root not bracketed.");
    return 0;
  }
  // Setting fc to fb makes the first round take the sameSign branch, which gives c, d and e their
  // real starting values.
  float fc = fb, d = 0, e = 0;
  for (int iteration = 0; iteration < kMaxIterations; ++iteration) {
    if (sameSign(fb, fc)) {  // keep the root between b and c
      c = a;
      fc = fa;
      e = d = b - a;
    }
    // Keeps the smaller function value at b, the best estimate so far, and the other side of the
    // bracket at c.
    if (std::fabs(fc) < std::fabs(fb)) {
      a = b;
      b = c;
      c = a;
      fa = fb;
      fb = fc;
      fc = fa;
    }
    // With b at 100 and tol 0.001 this is about 0.0005; the relative part takes over when tol is
    // too fine for single precision.
    const float tol1 = kTwiceEps * std::fabs(b) + 0.5f * tol;
    const float xm = 0.5f * (c - b);
    if (std::fabs(xm) <= tol1 || fb == 0) return b;
    if (std::fabs(e) >= tol1 && std::fabs(fa) > std::fabs(fb)) {
      const float s = fb / fa;
      float p, q;
      if (a == c) {  // secant
        p = 2 * xm * s;
        q = 1 - s;
      } else {  // inverse quadratic interpolation
        q = fa / fc;
        const float r = fb / fc;
        p = s * (2 * xm * q * (q - r) - (b - a) * (r - 1));
        q = (q - 1) * (r - 1) * (s - 1);
      }
      // Moves the sign into q so that p is not negative and the limits below can be compared
      // without dividing.
      if (p > 0) q = -q;
      p = std::fabs(p);
      const float min1 = 3 * xm * q - std::fabs(tol1 * q);
      const float min2 = std::fabs(e * q);
      // Interpolation is accepted only if it stays within three quarters of the way to c and is
      // shorter than half the step before last. Otherwise the interval is halved, which guarantees
      // progress.
      if (2 * p < std::min(min1, min2)) {
        e = d;
        d = p / q;
      } else {
        d = xm;
        e = d;
      }
    } else {
      d = xm;
      e = d;
    }
    a = b;
    fa = fb;
    // Moves by at least tol1 towards c, as a smaller step would hardly change the function value.
    b += std::fabs(d) > tol1 ? d : std::copysign(tol1, xm);
    fb = f(&b, p1, p2);
  }
  writeBrentFailure(message, messageLength, " BRENTIO: exceeding maximum iterations.");
  return b;
}

LinkCode parseLinkCode(std::string_view text, int maxn) {
  LinkCode code;
  const auto isBlank = [](char ch) { return ch == ' ' || ch == '\0' || ch == '\t'; };
  std::size_t first = 0, last = text.size();
  while (first < last && isBlank(text[first])) ++first;
  while (last > first && isBlank(text[last - 1])) --last;
  const std::string_view trimmed = text.substr(first, last - first);
  // Blank text is no error: the result has no numbers and its flag vectors stay empty.
  if (trimmed.empty() || maxn < 1) return code;

  // The length of 14 covers the blank, the digits and the three operators. A tab is trimmed at the
  // ends but refused inside. A trailing operator is refused because it would have no number to
  // belong to.
  const bool badCharacter = trimmed.find_first_not_of(std::string_view(" 0123456789&im", 14)) != std::string_view::npos;
  const char lastChar = trimmed.back();
  if (badCharacter || trimmed.front() == '&' || lastChar == '&' || lastChar == 'i' || lastChar == 'm') {
    code.error = true;
    return code;
  }
  const auto size = static_cast<std::size_t>(maxn);
  code.lint.assign(size, 0);
  code.link.assign(size, 0);
  code.many.assign(size, 0);

  std::size_t digitsStart = std::string_view::npos;
  for (std::size_t pos = 0; pos <= trimmed.size(); ++pos) {
    // Without this extra blank a number at the very end of the text would not be stored.
    const char ch = pos < trimmed.size() ? trimmed[pos] : ' ';  // the end separates like a blank
    if (ch >= '0' && ch <= '9') {
      if (digitsStart == std::string_view::npos) digitsStart = pos;
      continue;
    }
    if (digitsStart != std::string_view::npos) {
      int32_t value = 0;
      const char* begin = trimmed.data() + digitsStart;
      const auto [end, status] = std::from_chars(begin, trimmed.data() + pos, value);
      if (status != std::errc() || end != trimmed.data() + pos) {  // a number too long for an integer
        code = LinkCode{};
        code.error = true;
        return code;
      }
      code.numbers.push_back(value);
      digitsStart = std::string_view::npos;
      // Text after the last allowed number is ignored, which also keeps the index below inside the
      // flag vectors.
      if (code.numbers.size() == size) return code;
    }
    // For example 3&5i7 with maxn 3 gives the numbers 3, 5 and 7, with link set at index 1 and
    // lint at index 2.
    const std::size_t next = code.numbers.size();  // the operator belongs to the next number
    if (ch == 'i') code.lint[next] = 1;
    if (ch == '&') code.link[next] = 1;
    if (ch == 'm') code.many[next] = 1;
  }
  return code;
}

int32_t DirectedBisection::step(int32_t& first, bool rising, float target, float fx, float lo, float hi, float& x,
                                int32_t& done) {
  if (first != 0) {
    lower_ = lo;
    upper_ = hi;
    count_ = 0;
    first = 0;
  }
  // The starting call already uses fx: on 0 to 8 with x at 4, a rising function and a value above
  // the target, the upper end becomes 4 and x becomes 2.
  const bool beyondRoot = rising ? fx >= target : fx < target;
  (beyondRoot ? upper_ : lower_) = x;
  ++count_;
  x = (lower_ + upper_) / 2;
  done = count_ > 100 ? 1 : 0;
  return count_;
}

float LearningBisection::step(int32_t& first, float target, float fx, float lo, float hi, float& x, int32_t& done) {
  // The starting call only records its point and moves halfway to hi, since the direction can be
  // learned only from a second value.
  if (first != 0) {
    count_ = 1;
    lower_ = lo;
    upper_ = hi;
    x0_ = x;
    f0_ = fx;
    x = (hi + x) / 2;
    first = 0;
    done = 0;
    return x;
  }
  if (count_ == 1) rising_ = (x - x0_) * (fx - f0_) >= 0;
  const bool beyondRoot = rising_ ? fx >= target : fx < target;
  (beyondRoot ? upper_ : lower_) = x;
  ++count_;
  x = (lower_ + upper_) / 2;
  done = count_ > 100 ? 1 : 0;
  return x;
}

float DoublingBracket::step(int32_t& first, float target, float fx, float lo, float& x, int32_t& done) {
  if (first != 0) {
    lower_ = lo;
    x0_ = x;
    f0_ = fx;
    x = 2 * x;
    count_ = 1;
    bracketed_ = false;
    first = 0;
    done = 0;
    return x;
  }
  // A flat pair counts as falling here, but as rising in LearningBisection.
  if (count_ == 1) rising_ = (x - x0_) * (fx - f0_) > 0;
  const bool beyondRoot = rising_ ? fx >= target : fx < target;
  if (beyondRoot) {
    upper_ = x;
    bracketed_ = true;
    x = (lower_ + x) / 2;
  } else {
    lower_ = x;
    // Doubles until the root is passed, then halves. For f(x) = x, target 5, lo 0 and a start at
    // 1, x runs 2, 4, 8, 6, 5. A start at zero would never move.
    x = bracketed_ ? (upper_ + x) / 2 : 2 * x;
  }
  ++count_;
  done = count_ > 100 ? 1 : 0;
  return x;
}

int32_t BISECTRC(int32_t& first, int32_t rising, float target, float fx, float lo, float hi, float& x,
                 int32_t& done) {
  static DirectedBisection search;
  return search.step(first, rising != 0, target, fx, lo, hi, x, done);
}

float BISECTRC2(int32_t& first, float target, float fx, float lo, float hi, float& x, int32_t& done) {
  static LearningBisection search;
  return search.step(first, target, fx, lo, hi, x, done);
}

float BRACKETRC(int32_t& first, float target, float fx, float lo, float& x, int32_t& done) {
  static DoublingBracket search;
  return search.step(first, target, fx, lo, x, done);
}

QuantileBins weightedQuantileBins(std::span<const float> probabilities, std::span<const float> weights) {
  QuantileBins result;
  if (weights.empty()) {
    result.error = "PVECBIN: Quantile of nothing?!";
    return result;
  }
  if (!probabilities.empty()) {
    // Testing the two ends is enough for the range because the order is tested as well.
    if (probabilities.front() < 0) result.error = "PVECBIN: qv(1) < 0!";
    else if (probabilities.back() > 1) result.error = "PVECBIN: qv(nq) > 1!";
    else if (std::adjacent_find(probabilities.begin(), probabilities.end(), std::greater<float>()) != probabilities.end())
      result.error = "PVECBIN: q-values not sorted!";
    if (!result.error.empty()) return result;
  }
  // Dropping trailing bins without weight makes a probability of 1 end in the last bin that has
  // some.
  std::size_t nlast = weights.size();
  while (nlast > 0 && !(weights[nlast - 1] > 0)) --nlast;
  if (nlast == 0) {
    result.error = "PVECBIN: All weights zero!";
    return result;
  }
  result.lastWeighted = static_cast<int32_t>(nlast);
  float total = 0;
  for (std::size_t j = 0; j < nlast; ++j) total += weights[j];

  result.bins.assign(probabilities.size(), result.lastWeighted);  // left-over probabilities take the last bin
  std::size_t pending = 0;
  float cumulative = 0;
  for (std::size_t j = 0; j < nlast && pending < probabilities.size(); ++j) {
    cumulative += weights[j];
    // Both sequences ascend, so one pass is enough. Weights 1, 2, 1 with probability 0.5 compare 2
    // with the sums 1 and 3 and give bin 2, counted from 1.
    while (pending < probabilities.size() && total * probabilities[pending] < cumulative) {
      result.bins[pending] = static_cast<int32_t>(j + 1);
      ++pending;
    }
  }
  return result;
}

std::vector<float> classFractions(std::span<const float> values, std::span<const float> ascendingLimits) {
  std::vector<float> fractions(ascendingLimits.size() + 1, 0.0f);
  if (values.empty()) return fractions;
  for (const float value : values) {
    // A value equal to a limit belongs to the class above it, and a NaN ends in the last class.
    // Limits 1 and 2 with values 0.5, 1, 3, 3 give fractions 0.25, 0.25 and 0.5.
    std::size_t cls = 0;
    while (cls < ascendingLimits.size() && !(value < ascendingLimits[cls])) ++cls;
    fractions[cls] += 1;
  }
  const auto n = static_cast<float>(values.size());
  for (float& fraction : fractions) fraction /= n;
  return fractions;
}

}  // namespace korvelp::numerics
