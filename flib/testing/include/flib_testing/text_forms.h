#pragma once
// A plain text file as editors on other systems save it, for the tests of every
// reader of the user's files: "Unicode text" (UTF-16 or UTF-32, either byte order,
// with or without a byte-order mark), lines ending in CR alone, a DOS end-of-file
// mark (0x1A) at the end, a run of them, or inside, and a stray CR or 0x1A in the
// first line, which every reader tried with these forms skips (a comment line, or a
// species file's first line). Each form says what the user must be told in the
// end: the reader's message followed by flib::textFormNotes of it.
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

// The text in UTF-16, with its byte-order mark or without; the letters of the plain
// text are ASCII.
inline std::string asUtf16(std::string_view text, bool bigEndian, bool mark = true) {
  std::string bytes = !mark ? "" : bigEndian ? "\xFE\xFF" : "\xFF\xFE";
  for (char c : text) {
    bytes += bigEndian ? '\0' : c;
    bytes += bigEndian ? c : '\0';
  }
  return bytes;
}

// The same in UTF-32.
inline std::string asUtf32(std::string_view text, bool bigEndian, bool mark) {
  std::string bytes;
  if (mark) bytes = bigEndian ? std::string("\0\0\xFE\xFF", 4) : std::string("\xFF\xFE\0\0", 4);
  for (char c : text) {
    const std::string zeros(3, '\0');
    bytes += bigEndian ? zeros + c : c + zeros;
  }
  return bytes;
}

// The text with lines `line` and `line + 1` (from 1) joined by a CR alone, which
// would hide the second row from a reader that splits lines at LF only.
inline std::string rowsJoinedByLoneCr(std::string_view text, int line) {
  std::size_t end = 0;
  for (int k = 0; k < line; ++k) end = text.find('\n', k == 0 ? 0 : end + 1);
  std::size_t cut = end;
  if (cut > 0 && text[cut - 1] == '\r') --cut;
  return std::string(text.substr(0, cut)) + "\r" + std::string(text.substr(end + 1));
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
  // At the end of the first line: a header read for its names keeps them in their places.
  const std::size_t firstEnd = plain[secondLine - 2] == '\r' ? secondLine - 2 : secondLine - 1;
  const auto inFirstLine = [&](const std::string& what) {
    return plain.substr(0, firstEnd) + what + plain.substr(firstEnd);
  };
  const auto writtenIn = [&](const std::string& encoding) {
    return std::vector<std::string>{fileName + " is written in " + encoding + ": save it as UTF-8 or as plain text"};
  };
  return {
      {"UTF-16, little end first", asUtf16(plain, false), writtenIn("UTF-16LE")},
      {"UTF-16, big end first", asUtf16(plain, true), writtenIn("UTF-16BE")},
      {"UTF-16, little end first, no mark", asUtf16(plain, false, false), writtenIn("UTF-16LE")},
      {"UTF-16, big end first, no mark", asUtf16(plain, true, false), writtenIn("UTF-16BE")},
      {"UTF-32, little end first", asUtf32(plain, false, true), writtenIn("UTF-32LE")},
      {"UTF-32, big end first, no mark", asUtf32(plain, true, false), writtenIn("UTF-32BE")},
      {"lines ending in CR alone", withCarriageReturnsAlone(plain), {fileName, "lines", "end in CR alone"}},
      {"a DOS end-of-file mark at the end", plain + kMark, {}},
      {"a run of DOS end-of-file marks at the end", plain + kMark + kMark + kMark, {}},
      {"a DOS end-of-file mark inside", markInside, {fileName, "Line 2", "control character 0x1A"}},
      {"a CR alone inside the first line", inFirstLine(" x\r y"), {}},
      {"a DOS end-of-file mark inside the first line", inFirstLine(" x" + kMark + " y"), {}},
  };
}

// The first of `parts` that `text` lacks; empty when it holds them all.
inline std::string missingPart(const std::string& text, const std::vector<std::string>& parts) {
  for (const std::string& part : parts)
    if (text.find(part) == std::string::npos) return part;
  return {};
}

}  // namespace flib_testing
