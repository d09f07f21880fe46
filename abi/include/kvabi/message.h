#pragma once
// The message argument of every library routine that can fail: a caller-owned
// buffer (128 bytes, 132 in a few routines) whose first character tells the kind:
// blank or NUL none, 'x' error, 'w' warning, 'E'/'W' from the root finder.
// `guard` is the one place where a C++ exception becomes such a message:
// nothing escapes an extern "C" routine and nothing ends the process.
#include <algorithm>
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

// What stands for the folders a message leaves out of a long path.
inline constexpr std::string_view kElision = "\u2026";  // "…" in UTF-8

// A message shortened to at most `room` bytes. Messages name the file that failed
// and end with why, so a long one keeps its head (the kind letter, what failed and
// the path's root) and its tail (the file's own name and the reason) and loses
// folders in the middle of the path: "xcannot create /home/…/ro/s.dat (its folder
// does not allow a new file)". A message without a path is cut at its end.
inline std::string fitMessage(std::string_view text, std::size_t room) {
  if (text.size() <= room) return std::string(text);
  const auto cutAtEnd = [&] {
    std::size_t n = room;
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;  // not inside a UTF-8 sequence
    return std::string(text.substr(0, n));
  };
  const std::size_t firstSlash = text.find('/');
  if (firstSlash == std::string_view::npos || room < kElision.size()) return cutAtEnd();
  const std::size_t keep = room - kElision.size();
  // All words before the path stay when the file's own name and what follows it
  // still fit; else the path keeps at least this much of its end and the words
  // before it give way.
  const std::size_t fromLastSlash = text.size() - text.rfind('/');
  const std::size_t leastTail = std::min<std::size_t>(40, keep / 2);
  const std::size_t shortestHead =
      firstSlash + 1 + fromLastSlash <= keep ? firstSlash + 1 : std::min(firstSlash + 1, keep - leastTail);
  std::size_t tail = text.size() - (keep - shortestHead);
  // The tail begins with a folder when the next one starts before any blank (the reason's words).
  const std::size_t nextSlash = text.find('/', tail);
  if (nextSlash != std::string_view::npos && text.substr(tail, nextSlash - tail).find(' ') == std::string_view::npos)
    tail = nextSlash;
  while (tail < text.size() && (static_cast<unsigned char>(text[tail]) & 0xC0) == 0x80) ++tail;
  // The head takes what room is left, up to the end of a folder's name where it can.
  std::size_t head = keep - (text.size() - tail);
  const std::size_t lastSlash = text.substr(0, head).rfind('/');
  const std::size_t lastBlank = text.substr(0, head).rfind(' ');
  if (lastSlash != std::string_view::npos && lastSlash >= firstSlash)
    head = lastSlash + 1;  // after a folder's name
  else if (lastBlank != std::string_view::npos && lastBlank >= head / 2)
    head = lastBlank + 1;  // the path starts later: after a word
  while (head > 0 && (static_cast<unsigned char>(text[head]) & 0xC0) == 0x80) --head;
  std::string fitted(text.substr(0, head));
  fitted += kElision;
  fitted += text.substr(tail);
  return fitted;
}

// The message in the buffer, NUL-terminated, shortened to fit as fitMessage says.
inline void setMessage(char* buffer, const std::string& message, std::size_t size = kMessageSize) {
  if (size == 0) return;
  toFixed(buffer, size, "");
  toCString(buffer, size, fitMessage(message, size - 1));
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
