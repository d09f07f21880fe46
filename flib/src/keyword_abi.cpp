// Library edge of the keyword-file reader.
#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include "flib/keyword.h"
#include "flib/text.h"
#include "kvabi/message.h"
#include "text_edge.h"

namespace {

// The keys lie in dict back to back, elementLength characters each and without terminators, so
// each is copied by its full length, padding included. A zero or negative ndict gives an empty
// list.
std::vector<std::string> acceptedKeys(std::int32_t ndict, const char* dict, std::int32_t elementLength) {
  std::vector<std::string> keys;
  for (std::int32_t i = 0; i < ndict; ++i) {
    keys.emplace_back(dict + static_cast<std::ptrdiff_t>(i) * elementLength, static_cast<std::size_t>(elementLength));
  }
  return keys;
}

// Points just past the last accepted key: with ndict 3 and elementLength 8 that is offset 24. The
// caller's dict therefore needs room for ndict + 1 fields. A negative count is taken as 0 and
// gives the first field.
char* rejectedSlot(std::int32_t ndict, char* dict, std::int32_t elementLength) {
  return dict + static_cast<std::ptrdiff_t>(std::max(ndict, 0)) * elementLength;
}

using flib::edge::view;

}  // namespace

extern "C" {

void PARAGET(const char* filename, std::int32_t filenameLength, const char* skip, std::int32_t skipLength,
             const std::int32_t* ndict, char* dict, std::int32_t elementLength, kvabi::ParDictRecord* par,
             char* errmsg) {
  flib::edge::withOptionalMessage(errmsg, [&] {
    const std::vector<std::string> accepted = acceptedKeys(*ndict, dict, elementLength);
    const flib::KeywordReadResult result =
        flib::readKeywordFile(*par, std::string(flib::trimmed(view(filename, filenameLength))),
                              skipLength > 0 ? skip[0] : ' ', accepted);
    // The slot is written before the throw below, so a caller that gets a failure message can also
    // read which key was refused.
    if (*ndict > 0 && !result.rejectedKey.empty()) {
      flib::assignField({rejectedSlot(*ndict, dict, elementLength), static_cast<std::size_t>(elementLength)},
                        result.rejectedKey);
    }
    if (!result.message.empty()) throw kvabi::Failure(result.message);
  });
}

void PARPREP0(const std::int32_t* outunit, const char* filename, std::int32_t filenameLength, const char* skip,
              std::int32_t skipLength, const std::int32_t* ndict, char* dict, std::int32_t elementLength,
              char* errmsg) {
  std::span<char> rejected(rejectedSlot(*ndict, dict, elementLength), static_cast<std::size_t>(elementLength));
  // Clears the slot before any reading, so an old key does not survive when the copy fails. Unlike
  // in PARAGET this also happens for ndict 0, so dict must hold at least one field.
  flib::assignField(rejected, "");
  flib::edge::withOptionalMessage(errmsg, [&] {
    const std::vector<std::string> accepted = acceptedKeys(*ndict, dict, elementLength);
    const std::string key = flib::copyKeywordLines(
        *outunit, std::string(flib::trimmed(view(filename, filenameLength))), skipLength > 0 ? skip[0] : ' ', accepted);
    flib::assignField(rejected, key);
  });
}

}  // extern "C"
