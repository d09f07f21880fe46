#pragma once
// A plain text file as editors on other systems save it, for the tests of every
// reader of the user's files: "Unicode text" (UTF-16, either byte order), lines
// ending in CR alone, and a DOS end-of-file mark (0x1A) at the end or inside.
// Each form says what the user must be told in the end: the reader's message
// followed by flib::textFormNotes of it.
#include <string>
#include <string_view>
#include <vector>

namespace flib_testing {

struct TextForm {
  const char* what;
  std::string bytes;
  // Parts the message and its notes hold together; empty: the file reads as the plain one.
  std::vector<std::string> told;
};

// The text in UTF-16 with its byte-order mark; the letters of the plain text are ASCII.
inline std::string asUtf16(std::string_view text, bool bigEndian) {
  std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
  for (char c : text) {
    bytes += bigEndian ? '\0' : c;
    bytes += bigEndian ? c : '\0';
  }
  return bytes;
}

// Every line end (LF or CR LF) made a CR alone.
inline std::string withCarriageReturnsAlone(std::string_view text) {
  std::string bytes;
  for (std::size_t k = 0; k < text.size(); ++k) {
    if (text[k] == '\r' && k + 1 < text.size() && text[k + 1] == '\n') continue;
    bytes += text[k] == '\n' ? '\r' : text[k];
  }
  return bytes;
}

// `plain` (two lines at least, each ended by LF or CR LF) in each form, as the
// file `fileName` that the reader names in its message.
inline std::vector<TextForm> textForms(const std::string& plain, const std::string& fileName) {
  const std::string kMark = "\x1A";
  const std::size_t secondLine = plain.find('\n') + 1;
  const std::string markInside = plain.substr(0, secondLine) + kMark + plain.substr(secondLine);
  return {
      {"UTF-16, little end first", asUtf16(plain, false),
       {fileName + " is written in UTF-16: save it as UTF-8 or as plain text"}},
      {"UTF-16, big end first", asUtf16(plain, true),
       {fileName + " is written in UTF-16: save it as UTF-8 or as plain text"}},
      {"lines ending in CR alone", withCarriageReturnsAlone(plain), {fileName, "lines", "end in CR alone"}},
      {"a DOS end-of-file mark at the end", plain + kMark, {}},
      {"a DOS end-of-file mark inside", markInside, {fileName, "Line 2", "control character 0x1A"}},
  };
}

// The first of `parts` that `text` lacks; empty when it holds them all.
inline std::string missingPart(const std::string& text, const std::vector<std::string>& parts) {
  for (const std::string& part : parts)
    if (text.find(part) == std::string::npos) return part;
  return {};
}

}  // namespace flib_testing
