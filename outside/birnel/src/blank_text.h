#pragma once
// Blanks of the site reader's texts: besides blank, TAB and NUL, the line ends
// CR and LF, so a line read from a file with CRLF ends trims alike.
#include <string_view>

namespace birnel {

inline bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\0' || c == '\r' || c == '\n'; }

inline std::string_view trim(std::string_view text) {
  while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
  return text;
}

}  // namespace birnel
