// Library edge of the sorting routines: 1-based tables, pointers in, typed core.
#include "flib/sort_abi.h"

#include <cstddef>
#include <span>
#include <utility>

#include "flib/sort.h"
#include "text_edge.h"

namespace {

// Lengths below 1 count as empty, which keeps the conversion to an unsigned size from wrapping.
std::size_t count(const std::int32_t* n) { return *n > 0 ? static_cast<std::size_t>(*n) : 0; }

// The core counts from 0, the caller's table from 1. The sort has returned before the first
// element is written, so index never holds a half-sorted table.
void writeIndex(const std::vector<std::size_t>& positions, std::int32_t* index) {
  for (std::size_t i = 0; i < positions.size(); ++i) index[i] = static_cast<std::int32_t>(positions[i] + 1);
}

// Runs an index sort; its failure goes to the message buffer when one is given.
template <class Sort>
void runIndexSort(char* errmsg, Sort&& sort) {
  flib::edge::withOptionalMessage(errmsg, std::forward<Sort>(sort));
}

// A null pointer becomes an empty span, which the heapsort takes as "no companion"; this is how b
// and c are optional.
template <class T>
std::span<T> companion(T* p, std::size_t n) {
  return p ? std::span<T>(p, n) : std::span<T>();
}

}  // namespace

extern "C" {

void INDEXD(const std::int32_t* n, const double* data, std::int32_t* index, char* errmsg) {
  runIndexSort(errmsg, [&] { writeIndex(flib::indexSort(std::span<const double>(data, count(n))), index); });
}

void INDEXI(const std::int32_t* n, const std::int32_t* data, std::int32_t* index, char* errmsg) {
  runIndexSort(errmsg, [&] { writeIndex(flib::indexSort(std::span<const std::int32_t>(data, count(n))), index); });
}

void INDEXR(const std::int32_t* n, const float* data, std::int32_t* index, char* errmsg) {
  runIndexSort(errmsg, [&] { writeIndex(flib::indexSort(std::span<const float>(data, count(n))), index); });
}

void INDEXC(const std::int32_t* k, const std::int32_t* n, const char* texts, const std::int32_t* elementLength,
            std::int32_t* index, char* errmsg) {
  runIndexSort(errmsg, [&] {
    const std::size_t keyChars = *k > 0 ? static_cast<std::size_t>(*k) : 0;
    // The elements lie back to back, elementLength bytes each, without terminators. That length
    // goes through count as well, so a negative one becomes 0.
    writeIndex(flib::indexSortTexts(keyChars, count(n), texts, count(elementLength)), index);
  });
}

void SORT3R(const std::int32_t* n, float* a, float* b, float* c) {
  const std::size_t m = count(n);
  // All given arrays are rearranged in place, with a as the key; b and c follow its moves.
  flib::heapSort(std::span<float>(a, m), companion(b, m), companion(c, m));
}

void SORT3I(const std::int32_t* n, std::int32_t* a, std::int32_t* b, std::int32_t* c) {
  const std::size_t m = count(n);
  flib::heapSort(std::span<std::int32_t>(a, m), companion(b, m), companion(c, m));
}

void SORT3D(const std::int32_t* n, double* a, double* b, double* c) {
  const std::size_t m = count(n);
  flib::heapSort(std::span<double>(a, m), companion(b, m), companion(c, m));
}

void RANKTAB(const std::int32_t* n, const std::int32_t* index, std::int32_t* rank) {
  const std::size_t m = count(n);
  std::vector<std::size_t> positions(m);
  // An entry below 1 is mapped to m, just outside the table, so that rankTable skips it. For n =
  // 3, index {3, 0, 1} becomes {2, 3, 0}.
  for (std::size_t i = 0; i < m; ++i) positions[i] = index[i] > 0 ? static_cast<std::size_t>(index[i] - 1) : m;
  const auto ranks = flib::rankTable(positions);
  for (std::size_t p = 0; p < m; ++p) {
    // Elements without a rank keep what the caller had there: in the example above rank[0] = 3 and
    // rank[2] = 1 are written, rank[1] is not.
    if (ranks[p] != flib::kNoRank) rank[p] = static_cast<std::int32_t>(ranks[p] + 1);
  }
}

std::int32_t IVECDUP(const std::int32_t* n, const std::int32_t* values, const std::int32_t* defaultValue) {
  const auto repeated = flib::smallestRepeated(std::span<const std::int32_t>(values, count(n)));
  // A default that also occurs among the values cannot be told from a real repeat.
  return repeated ? *repeated : *defaultValue;
}

}  // extern "C"
