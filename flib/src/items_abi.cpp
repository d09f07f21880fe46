// Library edge of the item routines.
#include "flib/items_abi.h"

#include <algorithm>
#include <optional>

#include "flib/items.h"
#include "text_edge.h"

namespace {
using flib::edge::view;
// Absent text yields a blank, which as a quote character switches quoting off in splitItems and
// itemPosition.
char firstChar(const char* text, std::int32_t length) { return length > 0 && text ? text[0] : ' '; }
// A null pointer means no set was given and selects the blank-like separators; any other pointer
// gives an explicit set.
std::optional<std::string_view> separatorSet(const char* separators, std::int32_t length) {
  if (separators == nullptr) return std::nullopt;
  return view(separators, length);
}
// The array is fixed-width fields laid end to end. The index is widened before multiplying so the
// offset is not computed in 32 bits.
char* element(char* vec, std::int32_t elementLength, std::size_t i) {
  return vec + static_cast<std::ptrdiff_t>(i) * elementLength;
}
}  // namespace

extern "C" {

std::int32_t NITEMS(const char* text, std::int32_t textLength) { return flib::countItems(view(text, textLength)); }

// Both positions are 1-based and inclusive.
void GAPPOS(const std::int32_t* n, const char* text, std::int32_t textLength, std::int32_t* first, std::int32_t* last) {
  const flib::TextBounds gap = flib::gapPosition(*n, view(text, textLength));
  *first = gap.first;
  *last = gap.last;
}

void DELIMIT(char* result, const char* separator, std::int32_t separatorLength, const char* line,
             std::int32_t lineLength, std::int32_t* count) {
  const std::string delimited = flib::delimit(firstChar(separator, separatorLength), view(line, lineLength), count);
  // Copies as many characters as the line view holds and adds no terminating NUL, so result needs
  // at least that room.
  std::copy(delimited.begin(), delimited.end(), result);
}

// Writes only the items found and reports their number in n; later elements of vec keep their old
// contents. The array must hold nmax elements, as up to that many can be written.
void CVSPLIT(const char* text, std::int32_t textLength, const std::int32_t* nmax, char* vec,
             std::int32_t elementLength, std::int32_t* n, const char* quote, std::int32_t quoteLength,
             const char* separators, std::int32_t separatorsLength) {
  const auto items = flib::splitItems(view(text, textLength), *nmax, firstChar(quote, quoteLength),
                                      separatorSet(separators, separatorsLength));
  for (std::size_t i = 0; i < items.size(); ++i) flib::edge::writeField(element(vec, elementLength, i), elementLength, items[i]);
  *n = static_cast<std::int32_t>(items.size());
}

// Returns the 1-based number of the first matching item, or 0 when none matches.
std::int32_t ITEMPOS(const char* line, std::int32_t lineLength, const char* item, std::int32_t itemLength,
                     const char* quote, std::int32_t quoteLength, const char* separators,
                     std::int32_t separatorsLength) {
  return flib::itemPosition(view(line, lineLength), view(item, itemLength), firstChar(quote, quoteLength),
                            separatorSet(separators, separatorsLength));
}

// Takes no quote argument, because itemNumber treats both the single and the double quote as
// quoting.
std::int32_t ITEMNUM(const char* text, std::int32_t textLength, const char* item, std::int32_t itemLength,
                     const char* separators, std::int32_t separatorsLength) {
  return flib::itemNumber(view(text, textLength), view(item, itemLength), separatorSet(separators, separatorsLength));
}

// In contrast to CVSPLIT, every one of the nmax elements is written, since splitAt also returns
// the unfilled pieces, as empty text.
void SEPSPLIT(const char* line, std::int32_t lineLength, const char* separator, std::int32_t separatorLength,
              const std::int32_t* nmax, char* lines, std::int32_t elementLength) {
  const auto pieces = flib::splitAt(view(line, lineLength), firstChar(separator, separatorLength), *nmax);
  for (std::size_t i = 0; i < pieces.size(); ++i) flib::edge::writeField(element(lines, elementLength, i), elementLength, pieces[i]);
}

// The flag array must have n entries. Its span is sized from the same n that limits the item
// numbers, so each accepted number has a flag; a negative n gives an empty span.
void SELITEMS(const char* text, std::int32_t textLength, const std::int32_t* n, std::int32_t* flags,
              std::int32_t* count, std::int32_t* error) {
  *error = flib::selectItems(view(text, textLength), *n,
                             {flags, static_cast<std::size_t>(std::max<std::int32_t>(*n, 0))}, *count);
}

// Blanks around the character do not matter, but a second non-blank character makes the result
// false.
bool ONLYCH(const char* line, std::int32_t lineLength, const char* ch, std::int32_t chLength) {
  return flib::onlyChar(view(line, lineLength), firstChar(ch, chLength));
}

}  // extern "C"
