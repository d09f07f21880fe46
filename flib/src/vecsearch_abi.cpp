// Library edge of the vector searches: 1-based positions, 0 for none.
#include "flib/vecsearch_abi.h"

#include <span>

#include "flib/vecsearch.h"

namespace {

// Unpacks arguments that arrive as pointers, wraps each vector in a span without copying it, and
// hands the work to the flib functions. The searches send their zero-based hits through
// reportPosition or reportAll, which write the caller's outputs and return whether anything was
// found. Lengths go through count, so a zero or negative n becomes an empty span rather than a
// huge unsigned size. No state is kept between calls.
std::size_t count(const std::int32_t* n) { return *n > 0 ? static_cast<std::size_t>(*n) : 0; }

// `offset` is the number of elements skipped before the searched span, so the position written
// counts from the start of the caller's whole vector.
bool reportPosition(const std::optional<std::size_t>& found, std::size_t offset, std::int32_t* pos) {
  *pos = found ? static_cast<std::int32_t>(*found + offset + 1) : 0;
  return found.has_value();
}

// `positions` needs room for every hit, up to the length searched; entries after the last hit keep
// their old values.
bool reportAll(const std::vector<std::size_t>& found, std::int32_t* count, std::int32_t* positions) {
  *count = static_cast<std::int32_t>(found.size());
  for (std::size_t k = 0; k < found.size(); ++k) positions[k] = static_cast<std::int32_t>(found[k] + 1);
  return !found.empty();
}

}  // namespace

extern "C" {

bool FINDINT(const std::int32_t* first, const std::int32_t* last, const std::int32_t* vec,
                     const std::int32_t* value, std::int32_t* pos) {
  // Must come before the casts below: a `first` of 0 would give an offset of -1, which wraps to a
  // huge size_t.
  if (*first > *last || *first < 1) {
    *pos = 0;
    return false;
  }
  // With first = 3 and last = 5 the span skips 2 elements and holds 3; a hit at its index 1 is
  // reported as 1 + 2 + 1 = 4. `last` is not checked against the length of `vec`.
  const auto offset = static_cast<std::size_t>(*first - 1);
  const auto length = static_cast<std::size_t>(*last - *first + 1);
  return reportPosition(flib::findFirst(std::span<const std::int32_t>(vec + offset, length), *value), offset, pos);
}

bool FINDINT2(const std::int32_t* n, const std::int32_t* vec1, const std::int32_t* vec2,
                      const std::int32_t* value1, const std::int32_t* value2, std::int32_t* pos) {
  // One length serves both vectors, so each must hold at least n elements.
  const std::size_t m = count(n);
  return reportPosition(flib::findFirstPair(std::span<const std::int32_t>(vec1, m),
                                            std::span<const std::int32_t>(vec2, m), *value1, *value2),
                        0, pos);
}

// The trailing underscore keeps `count_` from hiding the helper count, which the body calls.
bool FINDINTS(const std::int32_t* n, const std::int32_t* vec, const std::int32_t* value,
                      std::int32_t* count_, std::int32_t* positions) {
  return reportAll(flib::findAll(std::span<const std::int32_t>(vec, count(n)), *value), count_, positions);
}

bool FINDREAL(const std::int32_t* n, const float* vec, const float* value, std::int32_t* pos) {
  return reportPosition(flib::findFirst(std::span<const float>(vec, count(n)), *value), 0, pos);
}

bool FINDREA2(const std::int32_t* n, const float* vec1, const float* vec2, const float* value1,
                      const float* value2, std::int32_t* pos) {
  const std::size_t m = count(n);
  return reportPosition(
      flib::findFirstPair(std::span<const float>(vec1, m), std::span<const float>(vec2, m), *value1, *value2), 0,
      pos);
}

bool FINDREAS(const std::int32_t* n, const float* vec, const float* value, std::int32_t* count_,
                      std::int32_t* positions) {
  return reportAll(flib::findAll(std::span<const float>(vec, count(n)), *value), count_, positions);
}

// Unlike the searches above, adds no 1: the result of locateInMonotone is returned as it comes.
std::int32_t VLOCATE(const float* value, const std::int32_t* n, const float* vec) {
  return static_cast<std::int32_t>(flib::locateInMonotone(*value, std::span<const float>(vec, count(n))));
}

// `start`, `end` and the result are in the caller's numbering, in which the first element of `vec`
// has the number `firstIndex`.
std::int32_t NEARIDX(const std::int32_t* firstIndex, const std::int32_t* start, const std::int32_t* end,
                     const float* vec, const float* value) {
  // Past this test end > start >= firstIndex holds, so neither subtraction below can go negative.
  // Otherwise `end` is returned and `vec` is not read.
  if (*start >= *end || *start < *firstIndex) return *end;
  const auto startPos = static_cast<std::size_t>(*start - *firstIndex);
  const auto endPos = static_cast<std::size_t>(*end - *firstIndex);
  // The span has to include `end` itself, hence the + 1. With firstIndex = 5, start = 7 and end =
  // 9, positions 2 to 4 of 5 elements are searched, and a result of 3 returns as 8.
  const auto pos = flib::nearestIndex(std::span<const float>(vec, endPos + 1), startPos, endPos, *value);
  return static_cast<std::int32_t>(pos) + *firstIndex;
}

std::int32_t IVECDROP(const std::int32_t* limit, std::int32_t* n, std::int32_t* vec) {
  const auto removed = flib::dropAbove(*limit, std::span<std::int32_t>(vec, count(n)));
  // `n` is both input and output: 5 elements with 2 removed leave 3. It is not written when
  // nothing was removed, so a negative n stays as it was.
  if (removed > 0) *n -= static_cast<std::int32_t>(removed);
  return static_cast<std::int32_t>(removed);
}

void IND2SUB(const std::int32_t* linear, const std::int32_t* n, const std::int32_t* extents,
             std::int32_t* subscripts) {
  const auto sub = flib::linearToSubscripts(*linear, std::span<const std::int32_t>(extents, count(n)));
  // `subscripts` must have room for as many entries as linearToSubscripts returns.
  for (std::size_t i = 0; i < sub.size(); ++i) subscripts[i] = sub[i];
}

std::int32_t SUB2IND(const std::int32_t* n, const std::int32_t* subscripts, const std::int32_t* extents) {
  const std::size_t m = count(n);
  return flib::subscriptsToLinear(std::span<const std::int32_t>(subscripts, m),
                                  std::span<const std::int32_t>(extents, m));
}

void SHUFFLI(const std::int32_t* n, std::int32_t* vec) { flib::shuffle(std::span<std::int32_t>(vec, count(n))); }

void SHUFFLR(const std::int32_t* n, float* vec) { flib::shuffle(std::span<float>(vec, count(n))); }

// `rgb` must have room for three elements.
void CODE2RGB(const std::int32_t* code, std::int32_t* rgb) {
  const auto levels = flib::codeToRgb(*code);
  rgb[0] = levels[0];
  rgb[1] = levels[1];
  rgb[2] = levels[2];
}

}  // extern "C"
