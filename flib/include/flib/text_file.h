#pragma once
// Lines of a user's text file, for readers that do not go through the numbered
// units: "\r\n" and "\n" both end a line, so files written on other systems read
// the same. No reader keeps more than kMaxLineBytes of a line, whatever the file
// holds, and only regular files are read: a FIFO would block the reader for good
// and a device such as /dev/zero never ends.
#include <cstdio>
#include <istream>
#include <string>
#include <string_view>

// kDosEndOfFile, the mark that ends a file.
#include "flib/text_form.h"

namespace flib {

// The most of one line a reader keeps; the rest of a longer line is read and dropped.
constexpr std::size_t kMaxLineBytes = 64 * 1024;
// The most of a file's text that a message quotes.
constexpr std::size_t kMaxQuotedChars = 200;

// The next line without its line end, cut after kMaxLineBytes (the rest of the line
// is skipped); false at the end of the file (a last line without a line end still
// counts). `cut`, when given, tells whether the line was longer. A UTF-8 byte-order
// mark at the start of the file is skipped, as every reader of the user's files must,
// and a DOS end-of-file mark (0x1A) that is the file's last byte ends the file.
bool readTextLine(std::FILE* file, std::string& line, bool* cut = nullptr);
bool readTextLine(std::istream& in, std::string& line, bool* cut = nullptr);

// The longest path that the file-name fields of the libraries' records hold.
constexpr std::size_t kMaxPathChars = 255;
// What irregularFileKind says of links that lead round in a circle.
inline constexpr const char* kLinkLoop = "a loop of symbolic links";

// Why the file cannot be read as a text file: "a directory", "a FIFO", "a device",
// "a socket", "not a regular file", "a loop of symbolic links"; empty for a regular
// file (through links) and for a name that does not exist, which the caller
// reports in its own words.
std::string irregularFileKind(const std::string& fileName);
// "File <name> is a FIFO, not a regular file", "File <name> is a loop of symbolic
// links", or empty when the file may be read.
std::string irregularFileMessage(const std::string& fileName);
// "the path of <path> is longer than 255 characters" for a path that a field of
// `limit` characters would cut (and so name another file); empty when it fits.
std::string overlongPathMessage(std::string_view path, std::size_t limit = kMaxPathChars);

// Text read from a file as a message may quote it: at most `most` bytes followed by
// "..." when it is longer; a letter of several bytes is never split.
std::string quotedForMessage(std::string_view text, std::size_t most = kMaxQuotedChars);

}  // namespace flib
