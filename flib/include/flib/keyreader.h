#pragma once
// Companions of the keyword-file reader: echoing a parameter file into an
// output file, and the two-line keyword file (a key line, then its value line)
// that the caller opens on unit 1. A key is the first 8 characters of its key
// line and matches apart from trailing blanks, case-sensitively.
//
// Failures (unit 1 or the output unit not open, a key line without its value
// line) throw kvabi::Failure with an 'x' message.
#include <cstdint>
#include <string>
#include <string_view>

namespace flib {

// The unit on which the caller opens the two-line keyword file.
inline constexpr std::int32_t kTwoLineKeywordUnit = 1;

// Writes to unit |unit| the begin line, every line of the file (cut at 512
// characters, leading and trailing blanks removed) and the end line, each
// after `prefix`; prefix and program are written as given, blanks included.
// Nothing happens for unit 0 or a file that does not exist.
void echoParameterFile(std::string_view program, std::int32_t unit, std::string_view prefix,
                       const std::string& fileName);

// Positions unit 1 at the value line of the key; false when the key does not occur.
bool findTwoLineKey(std::string_view keyName);

// Writes the key and its value line (cut at 256 characters), both without
// trailing blanks, to the output unit; nothing when the key does not occur.
void copyTwoLineKey(std::int32_t outUnit, std::string_view keyName);

// The key's value begins with "y" or "Y"; for an absent key (or a blank value
// line) the first character of the default decides.
bool readYesNo(std::string_view keyName, std::string_view defaultText);

// Writes the value lines of every occurrence of the key (cut at 128 characters)
// into one file, each split at ";" (outside quotes) into `pieces` lines, the
// last piece taking the rest. Returns the number of occurrences; the file is
// created (replacing an old one) only when the key occurs.
std::int32_t writeKeyValuesAsFile(std::string_view keyName, const std::string& fileName, std::int32_t pieces);

}  // namespace flib
