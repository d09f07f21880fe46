#pragma once
// Searches in integer and real vectors, bisection on monotone vectors, the
// nearest element of an ascending stretch, removal above a limit, linear index
// and subscripts of a multi-dimensional array, random shuffles and colour codes.
// Positions and subscripts in the C++ interface count from 0.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace flib {

// First position in `values` holding `value` (equality is exact for reals).
std::optional<std::size_t> findFirst(std::span<const std::int32_t> values, std::int32_t value);
std::optional<std::size_t> findFirst(std::span<const float> values, float value);
// First position where both vectors hold their value.
std::optional<std::size_t> findFirstPair(std::span<const std::int32_t> v1, std::span<const std::int32_t> v2,
                                         std::int32_t value1, std::int32_t value2);
std::optional<std::size_t> findFirstPair(std::span<const float> v1, std::span<const float> v2, float value1,
                                         float value2);
// Every position holding `value`, ascending.
std::vector<std::size_t> findAll(std::span<const std::int32_t> values, std::int32_t value);
std::vector<std::size_t> findAll(std::span<const float> values, float value);

// Bisection on a monotone vector. Ascending (first < last): the number of
// elements <= value. Otherwise: the number of leading elements > value.
std::size_t locateInMonotone(float value, std::span<const float> values);

// Position (0-based within `values`) of the element of values[start..end]
// nearest to `value`; values must ascend; a value halfway goes up.
std::size_t nearestIndex(std::span<const float> values, std::size_t start, std::size_t end, float value);

// Removes the elements greater than `limit`, keeping the order of the others;
// the freed tail is set to 0. Returns the number removed.
std::size_t dropAbove(std::int32_t limit, std::span<std::int32_t> values);

// Subscripts (1-based, as array subscripts are) of the 1-based linear index
// `linear` in an array with the given extents, first subscript fastest.
// A non-positive extent among those used gives all subscripts 0.
std::vector<std::int32_t> linearToSubscripts(std::int32_t linear, std::span<const std::int32_t> extents);
// The 1-based linear index of 1-based subscripts.
std::int32_t subscriptsToLinear(std::span<const std::int32_t> subscripts, std::span<const std::int32_t> extents);

// Random permutation in place, one draw of the library's generator per
// element from the last down to the second.
void shuffle(std::span<std::int32_t> values);
void shuffle(std::span<float> values);

// Red, green and blue from a code whose hundreds, tens and units digits are
// levels 0..5 (each level times 51); codes above 555 count as 555.
std::array<std::int32_t, 3> codeToRgb(std::int32_t code);

}  // namespace flib
