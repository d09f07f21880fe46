// Library edge of the text-buffer routines: unwrap, call the typed core, write back.
#include "flib/text_abi.h"

#include <algorithm>

#include "flib/text.h"

namespace {
// A negative length is read as 0, giving an empty view.
std::string_view view(const char* text, std::int32_t length) {
  return {text, static_cast<std::size_t>(std::max<std::int32_t>(length, 0))};
}
}  // namespace

extern "C" {

void BYTE2STR(const char* bytes, const std::int32_t* n, char* text) {
  const std::size_t count = static_cast<std::size_t>(std::max<std::int32_t>(*n, 0));
  const std::string result = flib::bytesToText({bytes, count});
  // Exactly *n characters are written, without a NUL, so text needs room for that many.
  std::copy(result.begin(), result.end(), text);
}

void STR2BYTE(const char* text, std::int32_t textLength, const std::int32_t* size, char* buffer) {
  flib::textToBytes(view(text, textLength), *size, buffer);
}

void TIDY(const char* text, std::int32_t textLength, char* result) {
  const std::string tidied = flib::tidy(view(text, textLength));
  // tidy keeps the length, so result needs textLength characters. It works on a copy, so result
  // may be the same memory as text.
  std::copy(tidied.begin(), tidied.end(), result);
}

void STRLIM(const char* text, std::int32_t textLength, std::int32_t* first, std::int32_t* last) {
  // The positions passed on are 1-based and inclusive.
  const flib::TextBounds b = flib::textBounds(view(text, textLength));
  *first = b.first;
  *last = b.last;
}

}  // extern "C"
