#pragma once
// Index sorts (data left in place, the ordering permutation returned) and
// heapsorts that carry up to two companion vectors along. All order ascending.
//
// Callers rely on the exact permutations these give for ties, so the index
// sorts are a quicksort with median-of-three pivots, a stack of 50 bounds and
// insertion sort for ranges of at most 7 elements, and the heapsorts the
// classic sift-down heapsort; neither is std::sort.
//
// Positions in the C++ interface count from 0.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace flib {

// Positions ordering `data`: data[index[0]] is the smallest. Throws an
// 'x' failure "<ROUTINE>: nstack too small!" when the pending-range stack of
// 50 bounds would overflow (it never does for fewer than about 2e8 values).
std::vector<std::size_t> indexSort(std::span<const double> data);
std::vector<std::size_t> indexSort(std::span<const std::int32_t> data);
std::vector<std::size_t> indexSort(std::span<const float> data);

// Index sort of fixed-length texts by their first `keyChars` characters,
// packed big-endian into a 4-byte key (so only the last four of more than
// four characters decide). `texts` holds `count` elements of `elementLength`.
std::vector<std::size_t> indexSortTexts(std::size_t keyChars, std::size_t count, const char* texts,
                                        std::size_t elementLength);

// Heapsort of `a` ascending; `b` and `c`, where not empty, receive the same
// moves (each must then be at least as long as `a`). Not stable.
void heapSort(std::span<float> a, std::span<float> b = {}, std::span<float> c = {});
void heapSort(std::span<double> a, std::span<double> b = {}, std::span<double> c = {});
void heapSort(std::span<std::int32_t> a, std::span<std::int32_t> b = {}, std::span<std::int32_t> c = {});

// rank[index[i]] = i for a permutation `index` of 0..n-1. A position that
// `index` does not name (when it is no permutation) keeps kNoRank.
inline constexpr std::size_t kNoRank = static_cast<std::size_t>(-1);
std::vector<std::size_t> rankTable(std::span<const std::size_t> index);

// Smallest value that occurs at least twice, or nullopt.
std::optional<std::int32_t> smallestRepeated(std::span<const std::int32_t> values);

}  // namespace flib
