#pragma once
// Keyword files: one parameter per line, a key followed by its value text.
// Lines whose first character (column 1 only) is the comment character, and
// blank lines, are skipped; a line is cut at the first blank after its first
// non-blank character that is not inside quotes (NUL and TAB count as blanks).
// Inline comments stay in the value text.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "kvabi/pardict.h"

namespace flib {

struct KeywordLine {
  std::string key;    // from column 1 up to the cutting blank (leading blanks kept)
  std::string value;  // everything after that blank, without trailing blanks
};

// Key and value text of a parameter line, or nothing for a comment or blank line.
std::optional<KeywordLine> parseKeywordLine(std::string_view line, char commentChar);

// Keys that a reader accepts; an empty list accepts every key. A key is in the
// list when it equals an element apart from trailing blanks (case-sensitive).
bool isAcceptedKey(std::string_view key, std::span<const std::string> accepted);

struct KeywordReadResult {
  std::string rejectedKey;  // last key not in the accepted list (empty: none)
  std::string message;      // 'x' message, empty when the whole file was read
};

// Appends the parameter lines of `fileName` to the dictionary (FILES gets the
// name, joined by "+"). A 257th entry is not stored: reading stops with an 'x'
// message naming the file and the key. A missing file gives an 'x' message.
KeywordReadResult readKeywordFile(kvabi::ParDictRecord& dict, const std::string& fileName, char commentChar,
                                  std::span<const std::string> accepted);

// Writes each accepted parameter line of `fileName` to the open unit `outUnit`
// (key and value text as fields of 256 characters, one blank between) and stops
// at the first key not in the list, which it returns (empty: all accepted).
std::string copyKeywordLines(std::int32_t outUnit, const std::string& fileName, char commentChar,
                             std::span<const std::string> accepted);

}  // namespace flib

extern "C" {
// dict: ndict + 1 elements of elementLength characters; element ndict + 1
// receives a rejected key. errmsg (128 bytes, may be null) receives an 'x'
// message for a missing file or a full dictionary, else blank.
void PARAGET(const char* filename, std::int32_t filenameLength, const char* skip, std::int32_t skipLength,
             const std::int32_t* ndict, char* dict, std::int32_t elementLength, kvabi::ParDictRecord* par,
             char* errmsg = nullptr);
// Writes each accepted parameter line to the open unit outunit (key and value
// as fields of 256 characters with one blank between) and stops at the first
// key not in the list, leaving it in element ndict + 1 (blank: all accepted).
void PARPREP0(const std::int32_t* outunit, const char* filename, std::int32_t filenameLength, const char* skip,
              std::int32_t skipLength, const std::int32_t* ndict, char* dict, std::int32_t elementLength,
              char* errmsg = nullptr);
}
