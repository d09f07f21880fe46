#pragma once
// Settings a test gives a fake library through its exported FAKE_SET / FAKE_GET:
// the message a routine returns ("<NUL>" for a message whose first byte is NUL)
// and values a routine records for the test to check.
#include <algorithm>
#include <cstring>
#include <map>
#include <string>

#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

namespace fake {

inline std::map<std::string, std::string>& settings() {
  static std::map<std::string, std::string> values;
  return values;
}

inline std::string get(const std::string& key, const std::string& fallback = "") {
  const auto it = settings().find(key);
  return it == settings().end() ? fallback : it->second;
}

inline void record(const std::string& key, const std::string& value) { settings()[key] = value; }

// Writes the message configured for `routine` (blank when none) into a 128-byte buffer.
inline void writeMessage(const std::string& routine, char* errmsg, std::size_t size = 128) {
  std::memset(errmsg, ' ', size);
  errmsg[size - 1] = '\0';
  const std::string text = get("message." + routine);
  if (text == "<NUL>") {
    errmsg[0] = '\0';
    return;
  }
  if (text.empty()) return;  // success: a blank first character
  std::memcpy(errmsg, text.data(), std::min(text.size(), size - 1));
  errmsg[std::min(text.size(), size - 1)] = '\0';
}

}  // namespace fake

FAKE_EXPORT void FAKE_SET(const char* key, const char* value) { fake::settings()[key] = value; }
FAKE_EXPORT const char* FAKE_GET(const char* key) {
  static std::string value;
  value = fake::get(key);
  return value.c_str();
}
