/*
 * Turns a message that says a text file is written in an unsupported way into one line of advice
 * on how to save it. It searches the message for the textform phrases; the first test that matches
 * decides, and no match gives an empty text.
 */
#include "flib/text_form.h"

#include <string_view>

namespace flib {

namespace {

// The start of textform::kEndOfFileMarkInside, which a 128-byte message may keep alone.
constexpr std::string_view kEndOfFileMark = " holds the control character 0x1A";

}  // namespace

std::string textFormNotes(const std::string& message) {
  constexpr auto holds = [](const std::string& text, std::string_view part) {
    return text.find(part) != std::string::npos;
  };
  for (const std::string_view wide : {"UTF-16", "UTF-32"}) {
    // kWrittenIn must stand directly before the family name; "UTF-16LE" and "UTF-16BE" both match
    // through "UTF-16".
    if (!holds(message, std::string(textform::kWrittenIn) + std::string(wide))) continue;
    // Said in full unless a 128-byte message lost its end.
    if (holds(message, textform::kEncodingWayOut)) return {};
    return "\nThe file is written in " + std::string(wide) + std::string(textform::kEncodingWayOut) + ".";
  }
  if (holds(message, textform::kCarriageReturnsAlone))
    return "\nThe file's lines end in CR alone, as old Mac files did: save it with LF or CR LF line ends.";
  if (holds(message, textform::kCarriageReturnInside) || holds(message, " holds a CR"))
    return "\nA CR (carriage return) that no LF follows hides what comes after it in the line, or a whole row: "
           "remove it, or end that line with LF or CR LF.";
  // The short mark matches a cut message as well as a whole one.
  if (holds(message, kEndOfFileMark))
    return "\nA DOS end-of-file mark (0x1A) is read only at a file's end: remove the one in that line.";
  return {};
}

}  // namespace flib
