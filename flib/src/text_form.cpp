#include "flib/text_form.h"

#include <cstdio>
#include <memory>
#include <string_view>

namespace flib {

namespace {

constexpr std::string_view kUtf16 = " is written in UTF-16";
constexpr std::string_view kUtf16WayOut = ": save it as UTF-8 or as plain text";
constexpr std::string_view kCarriageReturnsAlone = " end in CR alone";
constexpr std::string_view kEndOfFileMark = " holds the control character 0x1A";

// What a scan of the file's bytes found.
struct TextFormFault {
  enum class Kind { None, Utf16, CarriageReturnAlone, EndOfFileMarkInside } kind = Kind::None;
  long line = 0;  // of a mark inside the file
};

// Reads the file through once. A CR must be followed by LF; a 0x1A must be the
// file's last byte. A CR just before that last 0x1A ends the last line.
class TextFormScan {
 public:
  // False once a fault is found.
  bool add(unsigned char c) {
    if (position_ < 2) head_[position_] = c;
    if (++position_ == 2 && ((head_[0] == 0xFF && head_[1] == 0xFE) || (head_[0] == 0xFE && head_[1] == 0xFF)))
      return found(TextFormFault::Kind::Utf16);
    if (markLine_ != 0) return found(TextFormFault::Kind::EndOfFileMarkInside, markLine_);
    if (c == static_cast<unsigned char>(kDosEndOfFile)) {
      markLine_ = line_;  // the end of the file unless a byte follows
      return true;
    }
    if (afterReturn_ && c != '\n') return found(TextFormFault::Kind::CarriageReturnAlone);
    afterReturn_ = c == '\r';
    if (c == '\n') ++line_;
    return true;
  }
  const TextFormFault& fault() const { return fault_; }

 private:
  bool found(TextFormFault::Kind kind, long line = 0) {
    fault_ = {kind, line};
    return false;
  }

  TextFormFault fault_;
  unsigned char head_[2] = {0, 0};
  long position_ = 0;
  long line_ = 1;
  long markLine_ = 0;  // line of a 0x1A that no byte has followed yet
  bool afterReturn_ = false;
};

TextFormFault scanTextForm(const std::string& fileName) {
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(fileName.c_str(), "rb"), &std::fclose);
  TextFormScan scan;
  if (!file) return scan.fault();
  unsigned char buffer[64 * 1024];
  for (std::size_t got = 0; (got = std::fread(buffer, 1, sizeof buffer, file.get())) > 0;) {
    for (std::size_t k = 0; k < got; ++k)
      if (!scan.add(buffer[k])) return scan.fault();
  }
  return scan.fault();
}

}  // namespace

std::string textFormRefusal(const std::string& fileName) {
  const TextFormFault fault = scanTextForm(fileName);
  switch (fault.kind) {
    case TextFormFault::Kind::Utf16:
      return fileName + std::string(kUtf16) + std::string(kUtf16WayOut);
    case TextFormFault::Kind::CarriageReturnAlone:
      return "The lines of " + fileName + std::string(kCarriageReturnsAlone);
    case TextFormFault::Kind::EndOfFileMarkInside:
      return "Line " + std::to_string(fault.line) + " of " + fileName + std::string(kEndOfFileMark) + " (Ctrl-Z)";
    case TextFormFault::Kind::None:
      break;
  }
  return {};
}

std::string textFormNotes(const std::string& message) {
  constexpr auto holds = [](const std::string& text, std::string_view part) {
    return text.find(part) != std::string::npos;
  };
  for (const std::string_view wide : {"UTF-16", "UTF-32"}) {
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
  if (holds(message, kEndOfFileMark))
    return "\nA DOS end-of-file mark (0x1A) is read only at a file's end: remove the one in that line.";
  return {};
}

}  // namespace flib
