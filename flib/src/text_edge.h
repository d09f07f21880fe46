#pragma once
// Helpers of the library-edge files: a caller's text (pointer and declared
// length) as a view, writing a result into a caller's fixed field, and the
// optional 128-byte message buffer of the routines that read files.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "flib/text.h"
#include "kvabi/message.h"

namespace flib::edge {

inline std::string_view view(const char* text, std::int32_t length) {
  if (text == nullptr || length <= 0) return {};
  return {text, static_cast<std::size_t>(length)};
}

inline void writeField(char* field, std::int32_t length, std::string_view text) {
  if (field == nullptr || length <= 0) return;
  assignField({field, static_cast<std::size_t>(length)}, text);
}

// Runs `body`; a failure goes to `errmsg` (128 bytes, NUL-terminated) when the
// caller gave one, success blanks it. Without a buffer a failure is dropped.
template <class Body>
void withOptionalMessage(char* errmsg, Body&& body) {
  if (errmsg == nullptr) {
    char scratch[kvabi::kMessageSize];
    kvabi::guard(scratch, body);
    return;
  }
  kvabi::clearMessage(errmsg);
  kvabi::guard(errmsg, body);
}

}  // namespace flib::edge
