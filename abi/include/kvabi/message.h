#pragma once
// The message argument of every library routine that can fail: a caller-owned
// buffer (128 bytes, 132 in a few routines) whose first character tells the kind:
// blank or NUL none, 'x' error, 'w' warning, 'E'/'W' from the root finder.
// `guard` is the one place where a C++ exception becomes such a message:
// nothing escapes an extern "C" routine and nothing ends the process.
#include <exception>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>

#include "kvabi/fixed_text.h"

namespace kvabi {

constexpr std::size_t kMessageSize = 128;

// A failure carrying the complete message text, kind letter included
// (e.g. "xcannot open file: ...").
class Failure : public std::runtime_error {
 public:
  explicit Failure(const std::string& message) : std::runtime_error(message) {}
};

// Throws an error message of kind 'x'.
[[noreturn]] inline void fail(const std::string& text) { throw Failure("x" + text); }

// The padded form: the text, blanks up to size - 1 characters, a terminating
// NUL, so a caller that reads the whole buffer sees no stray characters.
inline void setPaddedMessage(char* buffer, std::string_view text, std::size_t size = kMessageSize) {
  if (size == 0) return;
  toFixed(buffer, size - 1, text);
  buffer[size - 1] = '\0';
}

// The blank message in the padded form.
inline void clearMessage(char* buffer, std::size_t size = kMessageSize) { setPaddedMessage(buffer, "", size); }

inline void setMessage(char* buffer, const std::string& message, std::size_t size = kMessageSize) {
  toFixed(buffer, size, "");
  toCString(buffer, size, message);
}

inline std::string message(const char* buffer, std::size_t size = kMessageSize) {
  return fromCString(buffer, size);
}

// Runs `body`; an exception is turned into an 'x' message in `buffer`.
template <class Body>
void guard(char* buffer, Body&& body, std::size_t size = kMessageSize) noexcept {
  try {
    body();
  } catch (const Failure& f) {
    setMessage(buffer, f.what(), size);
  } catch (const std::bad_alloc&) {
    setMessage(buffer, "xout of memory", size);
  } catch (const std::exception& e) {
    setMessage(buffer, std::string("x") + e.what(), size);
  } catch (...) {
    setMessage(buffer, "xunexpected failure", size);
  }
}

}  // namespace kvabi
