// Library edge of the text-vector routines.
#include "flib/textvec_abi.h"

#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "flib/textvec.h"

namespace {

// A negative count or length becomes 0 instead of turning into a huge unsigned size.
std::size_t count(std::int32_t n) { return n > 0 ? static_cast<std::size_t>(n) : 0; }

// The elements lie end to end without separators: with a length of 8, the element at index 2
// starts at byte 16. The strings are copies, so an edit reaches the caller's array only through
// writeVector().
std::vector<std::string> readVector(const char* vec, std::size_t n, std::int32_t elementLength) {
  const std::size_t length = count(elementLength);
  std::vector<std::string> elements;
  elements.reserve(n);
  for (std::size_t k = 0; k < n; ++k) elements.emplace_back(vec + k * length, length);
  return elements;
}

// Writes the elements back and blanks the places of the removed ones, up to `oldCount`.
void writeVector(const std::vector<std::string>& elements, std::size_t oldCount, char* vec,
                 std::int32_t elementLength) {
  const std::size_t length = count(elementLength);
  for (std::size_t k = 0; k < std::max(oldCount, elements.size()); ++k) {
    char* field = vec + k * length;
    if (k < elements.size()) {
      // This copies `length` bytes whatever the string's size, so each element must hold at least
      // that many. Those from readVector() do.
      std::memcpy(field, elements[k].data(), length);
    } else {
      std::memset(field, ' ', length);
    }
  }
}

}  // namespace

extern "C" {

// The index found is 0-based and the caller's position 1-based, which leaves 0 free for "not
// found".
bool FINDSTR(const std::int32_t* n, const char* vec, std::int32_t elementLength, const char* text,
             std::int32_t textLength, std::int32_t* pos) {
  const auto found = flib::findText(readVector(vec, count(*n), elementLength),
                                    std::string_view(text, count(textLength)));
  *pos = found ? static_cast<std::int32_t>(*found + 1) : 0;
  return found.has_value();
}

// Added texts are written behind the old ones, so `vec` needs room for up to *n + *m elements.
// Each vector is read with its own element length.
void CVECADD(std::int32_t* n, char* vec, std::int32_t elementLength, const std::int32_t* m, const char* vec2,
             std::int32_t elementLength2) {
  auto elements = readVector(vec, count(*n), elementLength);
  const auto before = elements.size();
  flib::addMissingTexts(elements, count(elementLength), readVector(vec2, count(*m), elementLength2));
  writeVector(elements, before, vec, elementLength);
  *n = static_cast<std::int32_t>(elements.size());
}

// Returns the 1-based position of the last element that repeats an earlier one, or 0 when there is
// none.
std::int32_t CVECDUP(const std::int32_t* n, const char* vec, std::int32_t elementLength) {
  const auto position = flib::lastRepeatedPosition(readVector(vec, count(*n), elementLength));
  return position ? static_cast<std::int32_t>(*position + 1) : 0;
}

// For A, B, A, C and *n = 4, the array becomes A, B, C and a blank element, and *n becomes 3.
void CVECUNIQ(std::int32_t* n, char* vec, std::int32_t elementLength) {
  auto elements = readVector(vec, count(*n), elementLength);
  const auto before = elements.size();
  flib::removeRepeatedTexts(elements);
  writeVector(elements, before, vec, elementLength);
  *n = static_cast<std::int32_t>(elements.size());
}

// *l is the number of leading characters compared. A value of 0 or less compares none, and then
// any pattern at all removes everything.
void CVECDEL(const std::int32_t* l, std::int32_t* n, char* vec, std::int32_t elementLength, const std::int32_t* m,
             const char* vec2, std::int32_t elementLength2) {
  auto elements = readVector(vec, count(*n), elementLength);
  const auto before = elements.size();
  flib::removeTextsByPrefix(elements, count(*l), readVector(vec2, count(*m), elementLength2));
  writeVector(elements, before, vec, elementLength);
  *n = static_cast<std::int32_t>(elements.size());
}

// An empty vector has nothing in common with another, so the result is then true.
bool CVDISJ(const std::int32_t* na, const char* veca, std::int32_t elementLengthA, const std::int32_t* nb,
            const char* vecb, std::int32_t elementLengthB) {
  return flib::noCommonText(readVector(veca, count(*na), elementLengthA), readVector(vecb, count(*nb), elementLengthB));
}

// Counts the elements before the first blank one. With a null `capacity` the array must contain a
// blank element, since nothing else ends the loop; a capacity of 0 or less gives 0 without reading
// `vec`.
std::int32_t NCVEC(const char* vec, std::int32_t elementLength, const std::int32_t* capacity) {
  const std::size_t length = count(elementLength);
  const std::size_t limit = capacity ? count(*capacity) : std::numeric_limits<std::size_t>::max();
  // Read element by element: without a capacity the vector's size is only known by its blank end.
  std::size_t k = 0;
  while (k < limit) {
    const std::string element(vec + k * length, length);
    if (flib::countBeforeBlank(std::span<const std::string>(&element, 1)) == 0) break;
    ++k;
  }
  return static_cast<std::int32_t>(k);
}

}  // extern "C"
