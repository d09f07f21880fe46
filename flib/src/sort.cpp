/*
 * Sorts arrays in two ways: a quicksort that leaves the data alone and returns a permutation of
 * 0-based positions, and a heapsort that works in place and carries up to two companion arrays
 * along. The public overloads bind these templates to element types, while texts are first packed
 * into 32-bit keys and then index-sorted. rankTable inverts such a permutation, and
 * smallestRepeated heapsorts a copy so that equal values become neighbours. Neither sort promises
 * to keep equal elements in their input order, and no state survives a call.
 */
#include "flib/sort.h"

#include <algorithm>
#include <array>
#include <string>
#include <utility>

#include "kvabi/message.h"

namespace flib {
namespace {

constexpr int kStackSize = 50;  // 25 pending ranges, each a pair of bounds

// Quicksort with median-of-three pivots over an index table; ranges of at most
// 7 elements are finished by insertion sort. The smaller part is sorted first,
// the larger waits on the stack. Written with 1-based bounds as the tie order
// of the resulting permutation depends on every detail.
template <class T>
std::vector<std::size_t> indexSortImpl(std::span<const T> data, std::string_view routine) {
  const long n = static_cast<long>(data.size());
  std::vector<long> index(data.size() + 1);  // index[1..n], 1-based positions
  for (long j = 1; j <= n; ++j) index[j] = j;
  // Reads the value behind table position x; the data itself never moves, only entries of index
  // do.
  auto a = [&](long x) { return data[index[x] - 1]; };
  std::array<long, kStackSize + 1> stack{};
  int jstack = 0;
  long l = 1;
  long ir = n;
  for (;;) {
    // Empty input also ends here: with l = 1 and ir = 0 the insertion loop does nothing and the
    // stack is empty.
    if (ir - l < 7) {
      for (long j = l + 1; j <= ir; ++j) {
        const long t = index[j];
        const T v = data[t - 1];
        long i = j - 1;
        // The scan may run below l, but for l > 1 the entry at l - 1 comes from an earlier
        // partition and is not greater than anything in this range, so it stops there.
        for (; i >= 1; --i) {
          if (a(i) <= v) break;
          index[i + 1] = index[i];
        }
        index[i + 1] = t;
      }
      if (jstack == 0) break;
      // Pops in the reverse order of the push: the upper bound lies on top, the lower one beneath
      // it.
      ir = stack[jstack];
      l = stack[jstack - 1];
      jstack -= 2;
    } else {
      // The middle element goes to l + 1, then three exchanges give a(l + 1) <= a(l) <= a(ir). The
      // pivot is thus the median, at l: 9, 2, 5 at l, l + 1, ir become 5, 2, 9. The outer two act
      // as sentinels, which is why the scans below need no bounds check.
      const long k = (l + ir) / 2;
      std::swap(index[k], index[l + 1]);
      if (a(l + 1) > a(ir)) std::swap(index[l + 1], index[ir]);
      if (a(l) > a(ir)) std::swap(index[l], index[ir]);
      if (a(l + 1) > a(l)) std::swap(index[l + 1], index[l]);
      const long t = index[l];
      const T v = data[t - 1];
      long i = l + 1;
      long j = ir;
      for (;;) {
        // Both scans stop at values equal to the pivot, so runs of equal values are split between
        // the parts instead of all falling on one side.
        do ++i; while (a(i) < v);
        do --j; while (a(j) > v);
        if (j < i) break;
        std::swap(index[i], index[j]);
      }
      // Position j holds the last value not above the pivot; exchanging it with l puts the pivot
      // in its final place, and neither part contains it.
      index[l] = index[j];
      index[j] = t;
      jstack += 2;
      // Tested before the writes, because the last valid index of stack is kStackSize. As the
      // longer part waits, the range in work at least halves with each push, so the depth grows
      // with log2 of n.
      if (jstack > kStackSize) kvabi::fail(std::string(routine) + ": nstack too small!");
      if (ir - i + 1 >= j - l) {
        stack[jstack] = ir;
        stack[jstack - 1] = i;
        ir = j - 1;
      } else {
        stack[jstack] = j - 1;
        stack[jstack - 1] = l;
        l = i;
      }
    }
  }
  std::vector<std::size_t> result(data.size());
  for (long j = 1; j <= n; ++j) result[j - 1] = static_cast<std::size_t>(index[j] - 1);
  return result;
}

// Heapsort; the companions receive every move of `a`.
template <class T>
void heapSortImpl(std::span<T> a, std::span<T> b, std::span<T> c) {
  const long n = static_cast<long>(a.size());
  // Needed for the exit below: with n = 1, --ir would give 0 and miss the test for 1.
  if (n < 2) return;
  // A companion that is not empty must be as long as a, since the same positions are used in it
  // unchecked.
  const bool hasB = !b.empty();
  const bool hasC = !c.empty();
  // 1-based access
  auto A = [&](long i) -> T& { return a[i - 1]; };
  auto B = [&](long i) -> T& { return b[i - 1]; };
  auto C = [&](long i) -> T& { return c[i - 1]; };
  // While l > 1 each pass sifts one more parent into the heap; for n = 5 these are 2, then 1.
  // After that l stays 1 and each pass takes the maximum off.
  long l = n / 2 + 1;
  long ir = n;
  T r{}, rb{}, rc{};
  for (;;) {
    if (l > 1) {
      --l;
      r = A(l);
      if (hasB) rb = B(l);
      if (hasC) rc = C(l);
    } else {
      r = A(ir);
      if (hasB) rb = B(ir);
      if (hasC) rc = C(ir);
      // The largest value moves to its final place at the end; the one it displaces, held in r, is
      // sifted down from the root.
      A(ir) = A(1);
      if (hasB) B(ir) = B(1);
      if (hasC) C(ir) = C(1);
      if (--ir == 1) {
        A(1) = r;
        if (hasB) B(1) = rb;
        if (hasC) C(1) = rc;
        return;
      }
    }
    long i = l;
    long j = l + l;
    while (j <= ir) {
      // Picks the larger child; the test j < ir keeps the read of j + 1 inside the heap.
      if (j < ir && A(j) < A(j + 1)) ++j;
      if (r < A(j)) {
        A(i) = A(j);
        if (hasB) B(i) = B(j);
        if (hasC) C(i) = C(j);
        i = j;
        j += j;
      } else {
        j = ir + 1;
      }
    }
    A(i) = r;
    if (hasB) B(i) = rb;
    if (hasC) C(i) = rc;
  }
}

}  // namespace

// The routine name serves only as the prefix of the stack message.
std::vector<std::size_t> indexSort(std::span<const double> data) { return indexSortImpl(data, "INDEXD"); }
std::vector<std::size_t> indexSort(std::span<const std::int32_t> data) { return indexSortImpl(data, "INDEXI"); }
std::vector<std::size_t> indexSort(std::span<const float> data) { return indexSortImpl(data, "INDEXR"); }

std::vector<std::size_t> indexSortTexts(std::size_t keyChars, std::size_t count, const char* texts,
                                        std::size_t elementLength) {
  const std::size_t m = std::min(keyChars, elementLength);
  std::vector<std::int32_t> keys(count, 0);
  for (std::size_t e = 0; e < count; ++e) {
    const auto* element = reinterpret_cast<const unsigned char*>(texts + e * elementLength);
    // Bits shifted out of the 4-byte key are lost: only the last four characters decide.
    std::uint32_t key = elementLength > 0 ? element[0] : 0u;
    // The first byte ends up highest, so "AB" gives 65 * 256 + 66 = 16706. The first byte is
    // always taken, so keyChars = 0 sorts like 1.
    for (std::size_t p = 1; p < m; ++p) key = (key << 8) + element[p];
    // With four key characters, a leading byte of 128 or more makes the key negative and sorts
    // before the others.
    keys[e] = static_cast<std::int32_t>(key);
  }
  return indexSortImpl(std::span<const std::int32_t>(keys), "INDEXI");
}

void heapSort(std::span<float> a, std::span<float> b, std::span<float> c) { heapSortImpl(a, b, c); }
void heapSort(std::span<double> a, std::span<double> b, std::span<double> c) { heapSortImpl(a, b, c); }
void heapSort(std::span<std::int32_t> a, std::span<std::int32_t> b, std::span<std::int32_t> c) {
  heapSortImpl(a, b, c);
}

// Inverts the table: index {2, 0, 1} gives rank {1, 2, 0}. Positions that are not named keep
// kNoRank; for one named twice the later entry wins.
std::vector<std::size_t> rankTable(std::span<const std::size_t> index) {
  std::vector<std::size_t> rank(index.size(), kNoRank);
  for (std::size_t i = 0; i < index.size(); ++i) {
    if (index[i] < rank.size()) rank[index[i]] = i;  // a position outside the table is skipped, never written
  }
  return rank;
}

// After the ascending sort the first equal pair is the smallest repeated value: {7, 3, 7, 3} gives
// 3.
std::optional<std::int32_t> smallestRepeated(std::span<const std::int32_t> values) {
  std::vector<std::int32_t> copy(values.begin(), values.end());
  heapSort(std::span<std::int32_t>(copy));
  for (std::size_t i = 0; i + 1 < copy.size(); ++i) {
    if (copy[i] == copy[i + 1]) return copy[i];
  }
  return std::nullopt;
}

}  // namespace flib
