#pragma once
// How a user's text file is written as a whole: its encoding and its line ends, as
// a reader must tell them to the user. TextLines (text_lines.h) finds them in the
// one reading of the file and words its refusals with the phrases below; a DOS
// end-of-file mark (0x1A) as the file's last byte, or a run of them, is no fault.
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

// The lines that follow a reader's message about how a file as a whole is written
// (its encoding, its line ends), each led by a line break; empty for any other
// message. A library's message of 128 bytes may lose the end of what
// TextLines says: the notes then say it in full. The front end's one
// composer of notes asks it.
std::string textFormNotes(const std::string& message);

}  // namespace flib
