// Library edge of the case, quote, search and replacement routines.
#include "flib/casequote_abi.h"

#include <algorithm>
#include <string>
#include <vector>

#include "flib/casequote.h"
#include "text_edge.h"

namespace {
using flib::edge::view;
// A null or empty argument stands for a blank, so CHCOUNT, CHPOS and CHNTH then look for ' '. Of a
// longer text only the first character counts.
char firstChar(const char* text, std::int32_t length) { return length > 0 && text ? text[0] : ' '; }
// Writes exactly result.size() characters, with no padding and no closing NUL: the caller's buffer
// must have room for them.
void copyOut(const std::string& result, char* out) { std::copy(result.begin(), result.end(), out); }
}  // namespace

extern "C" {

void LOW2UPP(const char* text, std::int32_t textLength, char* result) {
  copyOut(flib::toUpperAscii(view(text, textLength)), result);
}

void UPP2LOW(const char* text, std::int32_t textLength, char* result) {
  copyOut(flib::toLowerAscii(view(text, textLength)), result);
}

void UNQUOTE(const char* text, std::int32_t textLength, char* result) {
  copyOut(flib::unquote(view(text, textLength)), result);
}

std::int32_t CHCOUNT(const std::int32_t* mode, const char* ch, std::int32_t chLength, const char* text,
                     std::int32_t textLength) {
  return static_cast<std::int32_t>(flib::charPositions(*mode, firstChar(ch, chLength), view(text, textLength)).size());
}

// `positions` must have room for every match, as nothing here limits the copy; CHCOUNT with the
// same mode, character and text gives that number beforehand.
void CHPOS(const std::int32_t* mode, const char* ch, std::int32_t chLength, const char* text, std::int32_t textLength,
           std::int32_t* n, std::int32_t* positions) {
  const auto found = flib::charPositions(*mode, firstChar(ch, chLength), view(text, textLength));
  *n = static_cast<std::int32_t>(found.size());
  std::copy(found.begin(), found.end(), positions);
}

std::int32_t CHNTH(const std::int32_t* mode, const std::int32_t* k, const char* ch, std::int32_t chLength,
                   const char* text, std::int32_t textLength) {
  const auto found = flib::charPositions(*mode, firstChar(ch, chLength), view(text, textLength));
  // k counts from 1, and 0 means there is no such occurrence: with two matches, k = 2 returns the
  // second position, k = 3 returns 0. Testing first also keeps k - 1 from going below zero.
  if (*k < 1 || static_cast<std::size_t>(*k) > found.size()) return 0;
  return found[static_cast<std::size_t>(*k - 1)];
}

void CREPLACE(const char* oldText, std::int32_t oldLength, const char* newText, std::int32_t newLength, char* text,
              std::int32_t textLength) {
  // Works on a copy, since the view only points into the caller's buffer, which copyOut overwrites
  // afterwards.
  std::string changed(view(text, textLength));
  flib::replaceAll(view(oldText, oldLength), view(newText, newLength), changed);
  copyOut(changed, text);
}

void CVARSUB(const char* vec, std::int32_t elementLength, char* text, std::int32_t textLength) {
  std::vector<std::string> values;
  // The nine elements lie back to back without terminators: with elementLength 20 the third starts
  // at character 40. All nine are read, so vec must hold 9 * elementLength characters.
  for (int i = 0; i < 9; ++i) values.emplace_back(view(vec + static_cast<std::ptrdiff_t>(i) * elementLength, elementLength));
  std::string changed(view(text, textLength));
  flib::substitutePlaceholders(values, changed);
  copyOut(changed, text);
}

}  // extern "C"
