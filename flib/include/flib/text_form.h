#pragma once
// How a user's text file is written as a whole, before any line of it is read:
// its encoding and its line ends, as a reader must tell them to the user.
//
// Every reader of site, data, observation, prior and species files asks
// textFormRefusal where it opens the file. A file saved as "Unicode text" (UTF-16)
// would read as lines of NUL characters, one whose lines end in CR alone (old Mac
// files) as a single line; either gives a message about something else, or no
// observations at all. A DOS end-of-file mark (0x1A) as the file's last byte is no
// fault: readTextLine reads it as the end of the file.
#include <string>
#include <string_view>

namespace flib {

// The control character that DOS editors write as a file's last byte.
constexpr char kDosEndOfFile = '\x1A';

// The phrases of the refusals that TextLines (text_lines.h) words; textFormNotes
// knows a refusal by them.
namespace textform {
inline constexpr std::string_view kWrittenIn = " is written in ";  // "<file> is written in UTF-16LE"
inline constexpr std::string_view kEncodingWayOut = ": save it as UTF-8 or as plain text";
inline constexpr std::string_view kCarriageReturnsAlone = " end in CR alone";
inline constexpr std::string_view kCarriageReturnInside = " holds a CR (carriage return) inside it";
inline constexpr std::string_view kEndOfFileMarkInside = " holds the control character 0x1A (Ctrl-Z)";
}  // namespace textform

// Why a reader of lines cannot read the file as it is written, as a message that
// names the file:
//   "<file> is written in UTF-16: save it as UTF-8 or as plain text"
//   "The lines of <file> end in CR alone"
//   "Line <n> of <file> holds the control character 0x1A (Ctrl-Z)"
// Empty for a file that reads as lines, and for one that cannot be opened (each
// reader says that in its own words).
std::string textFormRefusal(const std::string& fileName);

// The lines that follow a reader's message about how a file as a whole is written
// (its encoding, its line ends), each led by a line break; empty for any other
// message. A library's message of 128 bytes may lose the end of what
// textFormRefusal says: the notes then say it in full. The front end's one
// composer of notes asks it.
std::string textFormNotes(const std::string& message);

}  // namespace flib
