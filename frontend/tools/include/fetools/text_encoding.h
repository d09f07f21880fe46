#pragma once
// The encodings of the texts a site brings: site data files and the data files they
// name are byte texts, written on this or on another system. Their bytes are kept as
// they are; only what a window shows is decoded, and only what the user typed is
// encoded, each in the encoding of the file the text belongs to. Inside the front
// end shown text is UTF-8.
#include <string>
#include <string_view>

// Decided once per file, when it is read: UTF-8 where the whole file is valid UTF-8
// (plain ASCII included), else Windows-1252 (which Latin-1 files also read as). A new
// file is UTF-8.
enum class TextEncoding { Utf8, Windows1252 };

// Whether the bytes are valid UTF-8: no stray continuation bytes, no overlong forms,
// no surrogates, nothing above U+10FFFF. A line end never splits a character, so a
// file is valid exactly when each of its lines is.
bool IsValidUtf8(std::string_view bytes);

TextEncoding DetectTextEncoding(std::string_view bytes);

// "UTF-8" or "Windows-1252", for messages.
const char* TextEncodingName(TextEncoding encoding);

// The bytes as UTF-8 text. Windows-1252 decodes every byte (its five unassigned bytes
// 0x81, 0x8D, 0x8F, 0x90, 0x9D as the control characters of the same number), so
// that encoding the result gives the same bytes again. A byte that is no part of valid
// UTF-8 in a UTF-8 text shows as U+FFFD.
std::string DecodeText(std::string_view bytes, TextEncoding encoding);

// UTF-8 text in an encoding: the bytes, or the first character the encoding has no
// byte for (as UTF-8, for a message naming it).
struct EncodedText {
  std::string Bytes;
  std::string Unwritable;  // empty when every character was written
  bool Written() const { return Unwritable.empty(); }
};
EncodedText EncodeText(std::string_view utf8, TextEncoding encoding);

// UTF-8 text as Windows-1252 bytes for print, where a text must come out whole: a
// character Windows-1252 has no byte for, or a byte that is no part of valid UTF-8,
// becomes "?".
std::string Windows1252ForPrint(std::string_view utf8);
