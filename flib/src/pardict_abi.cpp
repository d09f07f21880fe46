// Library edge of the parameter dictionary.
#include "flib/pardict.h"

#include <algorithm>
#include <optional>

#include "flib/text.h"
#include "text_edge.h"

namespace {

using flib::edge::view;

// Each call builds its own ParDict on the caller's record; what lasts between calls is the record
// and the shared error message.
flib::ParDict dictOf(kvabi::ParDictRecord* par) { return flib::ParDict(*par); }
// Read-only queries go through the same view; they never write the record.
flib::ParDict dictOf(const kvabi::ParDictRecord* par) { return flib::ParDict(*const_cast<kvabi::ParDictRecord*>(par)); }

// Turns a null pointer into "no default", which the get methods tell apart from a default of 0.
template <class T>
std::optional<T> optionalOf(const T* value) {
  return value ? std::optional<T>(*value) : std::nullopt;
}

// Negative counts become 0, so that the cast cannot produce a huge span.
std::size_t count(std::int32_t n) { return static_cast<std::size_t>(std::max<std::int32_t>(n, 0)); }

}  // namespace

extern "C" {

// ind is written in either case and is 0 when the key is absent.
bool PARFIND(const kvabi::ParDictRecord* par, const char* keyword, std::int32_t keywordLength, std::int32_t* ind) {
  *ind = dictOf(par).find(view(keyword, keywordLength));
  return *ind > 0;
}

bool PARFINDALL(const kvabi::ParDictRecord* par, const char* keyword, std::int32_t keywordLength, std::int32_t* n,
                std::int32_t* indv) {
  const auto entries = dictOf(par).findAll(view(keyword, keywordLength));
  *n = static_cast<std::int32_t>(entries.size());
  // indv must have room for every match, in the extreme one per dictionary entry, since its size
  // is not passed.
  std::copy(entries.begin(), entries.end(), indv);
  return *n > 0;
}

// Also true for a key that was added from a default; PARDEF tells the two apart.
bool PARGOT(const char* keyword, std::int32_t keywordLength, const kvabi::ParDictRecord* par) {
  return dictOf(par).got(view(keyword, keywordLength));
}

bool PARDEF(const char* keyword, std::int32_t keywordLength, const kvabi::ParDictRecord* par) {
  return dictOf(par).defaulted(view(keyword, keywordLength));
}

// True means the key was not got, and msg then holds "E " and the text without its trailing
// blanks.
bool PARCHECK(const kvabi::ParDictRecord* par, const char* keyword, std::int32_t keywordLength, const char* text,
              std::int32_t textLength, char* msg, std::int32_t msgLength) {
  // Emptied first, so that no old message remains when the key is present. As this happens before
  // keyword and text are read, msg must not overlap them.
  flib::edge::writeField(msg, msgLength, "");
  if (dictOf(par).got(view(keyword, keywordLength))) return false;
  flib::edge::writeField(msg, msgLength, "E " + std::string(flib::withoutTrailingBlanks(view(text, textLength))));
  return true;
}

// ival is input as well as output: it keeps its value when the entry is unreadable, or when it is
// missing and dflt is null.
void GETPARI(kvabi::ParDictRecord* par, const char* keyword, std::int32_t keywordLength, std::int32_t* ival,
             const std::int32_t* dflt) {
  dictOf(par).getInt(view(keyword, keywordLength), *ival, optionalOf(dflt));
}

void GETPARR(kvabi::ParDictRecord* par, const char* keyword, std::int32_t keywordLength, float* rval,
             const float* dflt) {
  dictOf(par).getReal(view(keyword, keywordLength), *rval, optionalOf(dflt));
}

void GETPARIV(const std::int32_t* n, kvabi::ParDictRecord* par, const char* keyword, std::int32_t keywordLength,
              std::int32_t* ivec, const std::int32_t* idfltv) {
  // One count serves both arrays, so idfltv, when given, must hold n values just like ivec.
  const std::size_t size = count(*n);
  dictOf(par).getInts(view(keyword, keywordLength), {ivec, size},
                      idfltv ? std::span<const std::int32_t>(idfltv, size) : std::span<const std::int32_t>());
}

void GETPARRV(const std::int32_t* n, kvabi::ParDictRecord* par, const char* keyword, std::int32_t keywordLength,
              float* rvec, const float* dfltv) {
  const std::size_t size = count(*n);
  dictOf(par).getReals(view(keyword, keywordLength), {rvec, size},
                       dfltv ? std::span<const float>(dfltv, size) : std::span<const float>());
}

void GETPARTS(kvabi::ParDictRecord* par, const char* keyword, std::int32_t keywordLength, const std::int32_t* iy0,
              const std::int32_t* iy1, const std::int32_t* iy2, const std::int32_t* nval, float* vec,
              const float* dflt) {
  const flib::SeriesSpan span{*iy0, *iy1, *iy2, *nval};
  // The size of vec is not passed but worked out from the span, so the length checks further in
  // cannot notice a shorter array. The caller must provide every element from iy0 to the last
  // index.
  dictOf(par).getSeries(view(keyword, keywordLength), span, {vec, count(span.lengthFromFirstIndex())},
                        optionalOf(dflt));
}

void GETPARTSV(const std::int32_t* ldv, const std::int32_t* nv, kvabi::ParDictRecord* par, const char* keyword,
               std::int32_t keywordLength, const std::int32_t* iy0, const std::int32_t* iy1, const std::int32_t* iy2,
               const std::int32_t* nval, float* vec2, const float* dfltv) {
  const flib::SeriesSpan span{*iy0, *iy1, *iy2, *nval};
  // vec2 must hold ldv places for each index from iy0 on, and dfltv one value per series.
  dictOf(par).getSeriesSet(*ldv, *nv, view(keyword, keywordLength), span,
                           {vec2, count(span.lengthFromFirstIndex()) * count(*ldv)},
                           dfltv ? std::span<const float>(dfltv, count(*nv)) : std::span<const float>());
}

// The address is the same on each call, and the characters behind it change with later errors. The
// text is padded with blanks and not NUL-terminated.
char* ERRORMSG() {
  static_assert(sizeof(char) == 1);
  return flib::errorMessageBuffer();
}

}  // extern "C"
