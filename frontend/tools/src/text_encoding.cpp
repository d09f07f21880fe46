/*
 * Tells UTF-8 from Windows-1252 and converts text between them. Everything that reads UTF-8 goes
 * through nextCharacter, which checks one sequence and moves the position on even when it fails,
 * so the loops always end. Decoding replaces each bad byte and carries on, strict encoding stops
 * at the first character it cannot write, and encoding for print puts a question mark instead. One
 * table serves both directions for the bytes 0x80 to 0x9F.
 */
#include "fetools/text_encoding.h"

#include <array>
#include <cstdint>

namespace {

// Characters of the bytes 0x80..0x9F in Windows-1252; the five bytes it leaves
// unassigned stand for the control characters of their own number.
constexpr std::array<char32_t, 32> kWindows1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

constexpr char32_t kReplacement = 0xFFFD;

// The character that starts at `at`, which moves past it; false (moving one byte) for
// a byte that starts no valid UTF-8 sequence.
bool nextCharacter(std::string_view text, std::size_t& at, char32_t& character) {
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
  const std::uint8_t lead = byte(at);
  if (lead < 0x80) {
    character = lead;
    ++at;
    return true;
  }
  std::size_t length = 0;
  char32_t value = 0;
  // The smallest character that needs this length; a smaller value is an overlong form and is
  // refused below.
  char32_t least = 0;
  // 0xC0 and 0xC1 are left out because they could only start overlong forms of characters below
  // 0x80.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, value = lead & 0x1Fu, least = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, value = lead & 0x0Fu, least = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, value = lead & 0x07u, least = 0x10000;
  } else {
    ++at;
    return false;
  }
  if (at + length > text.size()) {
    ++at;
    return false;
  }
  for (std::size_t k = 1; k < length; ++k) {
    const std::uint8_t next = byte(at + k);
    if ((next & 0xC0u) != 0x80u) {
      // Only the lead byte is skipped, so the byte that broke the sequence is examined again: E2
      // 41 gives one failure and then "A".
      ++at;
      return false;
    }
    value = (value << 6) | (next & 0x3Fu);
  }
  // Refuses overlong forms (E0 80 80 gives 0), surrogates (ED A0 80 gives 0xD800) and values past
  // the Unicode range (F4 90 80 80 gives 0x110000).
  if (value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
    ++at;
    return false;
  }
  character = value;
  at += length;
  return true;
}

// Puts six bits in each following byte and the rest in the lead byte: 0x20AC becomes E2 82 AC.
void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// The Windows-1252 byte of a character; -1 when it has none.
int windows1252Byte(char32_t c) {
  // These characters have the same number as their byte. Those from 0x80 to 0x9F must go through
  // the table, where 0x20AC at index 0 gives byte 0x80.
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<int>(c);
  for (std::size_t k = 0; k < kWindows1252High.size(); ++k)
    if (kWindows1252High[k] == c) return static_cast<int>(0x80 + k);
  return -1;
}

}  // namespace

bool IsValidUtf8(std::string_view bytes) {
  std::size_t at = 0;
  char32_t character = 0;
  while (at < bytes.size())
    if (!nextCharacter(bytes, at, character)) return false;
  return true;
}

// Pure ASCII and empty input are valid UTF-8 and so are reported as Utf8. A lone 0xE9 is not,
// which makes the whole text Windows-1252.
TextEncoding DetectTextEncoding(std::string_view bytes) {
  return IsValidUtf8(bytes) ? TextEncoding::Utf8 : TextEncoding::Windows1252;
}

const char* TextEncodingName(TextEncoding encoding) {
  return encoding == TextEncoding::Utf8 ? "UTF-8" : "Windows-1252";
}

std::string DecodeText(std::string_view bytes, TextEncoding encoding) {
  std::string out;
  // A lower bound for valid input: in Windows-1252 a byte above 0x7F grows to two or three bytes.
  out.reserve(bytes.size());
  if (encoding == TextEncoding::Utf8) {
    std::size_t at = 0;
    char32_t character = 0;
    while (at < bytes.size()) {
      const std::size_t start = at;
      if (nextCharacter(bytes, at, character))
        out.append(bytes.substr(start, at - start));
      else
        appendUtf8(out, kReplacement);
    }
    return out;
  }
  for (const char byte : bytes) {
    const auto b = static_cast<std::uint8_t>(byte);
    appendUtf8(out, b >= 0x80 && b <= 0x9F ? kWindows1252High[b - 0x80u] : char32_t{b});
  }
  return out;
}

// All or nothing: at the first character that cannot be written, Bytes is emptied and Unwritable
// names that character. Callers can tell failure by a non-empty Unwritable.
EncodedText EncodeText(std::string_view utf8, TextEncoding encoding) {
  EncodedText result;
  std::size_t at = 0;
  char32_t character = 0;
  while (at < utf8.size()) {
    const std::size_t start = at;
    const bool valid = nextCharacter(utf8, at, character);
    // For UTF-8 the 0 only means "writable"; the original bytes are copied below, not this number.
    const int byte = !valid ? -1 : encoding == TextEncoding::Utf8 ? 0 : windows1252Byte(character);
    if (byte < 0) {
      // An invalid byte is reported as U+FFFD, spelled here in UTF-8, so that Unwritable is itself
      // valid UTF-8.
      result.Unwritable = valid ? std::string(utf8.substr(start, at - start)) : std::string("\xEF\xBF\xBD");
      result.Bytes.clear();
      return result;
    }
    if (encoding == TextEncoding::Utf8)
      result.Bytes.append(utf8.substr(start, at - start));
    else
      result.Bytes += static_cast<char>(byte);
  }
  return result;
}

// Never fails: a character without a Windows-1252 byte becomes one "?" whatever its UTF-8 length,
// and so does each invalid byte.
std::string Windows1252ForPrint(std::string_view utf8) {
  std::string bytes;
  std::size_t at = 0;
  char32_t character = 0;
  while (at < utf8.size()) {
    const int byte = nextCharacter(utf8, at, character) ? windows1252Byte(character) : -1;
    bytes += byte < 0 ? '?' : static_cast<char>(byte);
  }
  return bytes;
}
