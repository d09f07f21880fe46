/*
 * Searches numeric vectors, shuffles them, converts between linear indexes and subscripts, and
 * splits a colour code. The int and float overloads share one template each, so a change there
 * affects both. The find functions give 0-based positions, whereas locateInMonotone() and the
 * subscript conversions count from 1.
 */
#include "flib/vecsearch.h"

#include <algorithm>
#include <utility>

#include "flib/random.h"

namespace flib {
namespace {

// Equality is exact: a float must match to the last bit of its value, and a NaN is never found.
template <class T>
std::optional<std::size_t> findFirstImpl(std::span<const T> values, T value) {
  for (std::size_t k = 0; k < values.size(); ++k) {
    if (values[k] == value) return k;
  }
  return std::nullopt;
}

template <class T>
std::optional<std::size_t> findFirstPairImpl(std::span<const T> v1, std::span<const T> v2, T value1, T value2) {
  // The surplus of the longer vector is ignored.
  const std::size_t n = std::min(v1.size(), v2.size());
  for (std::size_t k = 0; k < n; ++k) {
    if (v1[k] == value1 && v2[k] == value2) return k;
  }
  return std::nullopt;
}

template <class T>
std::vector<std::size_t> findAllImpl(std::span<const T> values, T value) {
  std::vector<std::size_t> positions;
  for (std::size_t k = 0; k < values.size(); ++k) {
    if (values[k] == value) positions.push_back(k);
  }
  return positions;
}

template <class T>
void shuffleImpl(std::span<T> values) {
  // Works from the back: each step settles position i - 1 with an element from 0 to i - 1. A
  // vector of n elements uses n - 1 deviates, and one of fewer than two uses none.
  for (std::size_t i = values.size(); i >= 2; --i) {
    const float u = uniformDeviateFloat();
    // The product in single precision, as the sequence of swaps depends on it.
    auto j = static_cast<std::size_t>(u * static_cast<float>(i));
    if (j >= i) j = i - 1;  // rounding of u * i up to i
    std::swap(values[i - 1], values[j]);
  }
}

}  // namespace

std::optional<std::size_t> findFirst(std::span<const std::int32_t> values, std::int32_t value) {
  return findFirstImpl(values, value);
}
std::optional<std::size_t> findFirst(std::span<const float> values, float value) {
  return findFirstImpl(values, value);
}
std::optional<std::size_t> findFirstPair(std::span<const std::int32_t> v1, std::span<const std::int32_t> v2,
                                         std::int32_t value1, std::int32_t value2) {
  return findFirstPairImpl(v1, v2, value1, value2);
}
std::optional<std::size_t> findFirstPair(std::span<const float> v1, std::span<const float> v2, float value1,
                                         float value2) {
  return findFirstPairImpl(v1, v2, value1, value2);
}
std::vector<std::size_t> findAll(std::span<const std::int32_t> values, std::int32_t value) {
  return findAllImpl(values, value);
}
std::vector<std::size_t> findAll(std::span<const float> values, float value) { return findAllImpl(values, value); }

// Returns how many values lie before `value` in the vector's order, from 0 to n. In {1, 3, 5}, 4
// gives 2: mid = 2 raises lo to 2, then mid = 3 lowers hi to 3. The bounds 0 and n + 1 are never
// read as elements.
std::size_t locateInMonotone(float value, std::span<const float> values) {
  const std::size_t n = values.size();
  if (n == 0) return 0;
  const bool ascending = values.front() < values.back();
  std::size_t lo = 0;      // 1-based bounds of the bisection
  std::size_t hi = n + 1;
  while (hi - lo > 1) {
    const std::size_t mid = (lo + hi) / 2;
    // One test serves both directions: in {5, 3, 1}, 4 lowers hi to 2, then raises lo to 1.
    if (ascending == (value >= values[mid - 1])) {
      lo = mid;
    } else {
      hi = mid;
    }
  }
  return lo;
}

// Expects ascending values and picks the closer neighbour, the upper one on a tie: in {1, 3, 5}
// from 0 to 2, the value 2 gives index 1. A value below the first gives `start`, and one that
// nothing exceeds gives `end`.
std::size_t nearestIndex(std::span<const float> values, std::size_t start, std::size_t end, float value) {
  for (std::size_t i = start + 1; i <= end && i < values.size(); ++i) {
    if (values[i] > value) return (value - values[i - 1] >= values[i] - value) ? i : i - 1;
  }
  return end;
}

std::size_t dropAbove(std::int32_t limit, std::span<std::int32_t> values) {
  std::size_t n = values.size();
  std::size_t removed = 0;
  // Going backwards, each shift moves only elements already checked. With a limit of 4, {5, 1, 7,
  // 2} becomes {1, 2, 0, 0} and the result is 2.
  for (std::size_t i = values.size(); i-- > 0;) {
    if (values[i] > limit) {
      std::copy(values.begin() + static_cast<std::ptrdiff_t>(i + 1), values.begin() + static_cast<std::ptrdiff_t>(n),
                values.begin() + static_cast<std::ptrdiff_t>(i));
      values[n - 1] = 0;
      --n;
      ++removed;
    }
  }
  return removed;
}

// Subscripts count from 1 and the first runs fastest: with extents {3, 4}, linear 7 gives (1, 3).
std::vector<std::int32_t> linearToSubscripts(std::int32_t linear, std::span<const std::int32_t> extents) {
  const std::size_t n = extents.size();
  std::vector<std::int32_t> sub(n, 0);
  if (n == 0) return sub;
  if (n == 1) {
    sub[0] = linear;
    return sub;
  }
  for (std::size_t i = 0; i + 1 < n; ++i) {
    // These extents are divisors below. The last one is never used, so it is not checked.
    if (extents[i] <= 0) return sub;  // no array has such a dimension
  }
  const std::int32_t r = linear % extents[0];
  std::int32_t q = linear / extents[0];
  // A remainder of 0 is the last place of a column, not the start of the next: linear 6 with
  // extents {3, 4} gives q = 2, lowered to 1, and so (3, 2).
  if (r == 0) {
    sub[0] = extents[0];
    q -= 1;
  } else {
    sub[0] = r;
  }
  for (std::size_t i = 1; i + 1 < n; ++i) {
    sub[i] = q % extents[i] + 1;
    q /= extents[i];
  }
  sub[n - 1] = q + 1;
  return sub;
}

// The inverse of linearToSubscripts(): (3, 2) with extents {3, 4} gives b = 1 and then 1 * 3 + 3 =
// 6.
std::int32_t subscriptsToLinear(std::span<const std::int32_t> subscripts, std::span<const std::int32_t> extents) {
  const std::size_t n = std::min(subscripts.size(), extents.size());
  if (n == 0) return 0;
  if (n == 1) return subscripts[0];
  // Unsigned arithmetic: an index beyond the 4-byte range wraps instead of
  // overflowing (undefined); every index within the array is unchanged.
  const auto u = [](std::int32_t v) { return static_cast<std::uint32_t>(v); };
  std::uint32_t b = u(subscripts[n - 1]) - 1u;
  // For two dimensions `i` starts at 0 and the loop does not run. The test i >= 1 also stops the
  // unsigned index before it could wrap.
  for (std::size_t i = n - 2; i >= 1; --i) b = u(subscripts[i]) - 1u + b * u(extents[i]);
  return static_cast<std::int32_t>(b * u(extents[0]) + u(subscripts[0]));
}

void shuffle(std::span<std::int32_t> values) { shuffleImpl(values); }
void shuffle(std::span<float> values) { shuffleImpl(values); }

// Each decimal digit is one colour in steps of 51: 530 gives 255, 153, 0. The clamp limits the
// code as a whole, not its single digits.
std::array<std::int32_t, 3> codeToRgb(std::int32_t code) {
  const std::int32_t c = std::clamp(code, 0, 555);
  return {c / 100 * 51, c % 100 / 10 * 51, c % 10 * 51};
}

}  // namespace flib
