#pragma once
// The one source of lines for every reader of a user's text file (site, data,
// observation, prior and species files). It reads the file once and tells the
// reader what it met on the way, so that each reader judges only the lines it
// reads and never opens the file a second time to ask how it is written:
// - the encoding, from the file's first bytes: a file written in UTF-16 or UTF-32
//   (a NUL beside every character, with or without a byte-order mark) yields no
//   lines, and fileRefusal() names the encoding;
// - a UTF-8 byte-order mark, skipped, and how the first line ends (LF or CR LF);
// - a CR not followed by LF and a DOS end-of-file mark (0x1A) inside a line stay
//   in the line: a reader that skips the line (a comment) never minds them, one
//   that reads it asks lineRefusal() of the part it reads;
// - a run of 0x1A bytes that ends the file is its end, as old editors pad files.
// Lines end at LF or CR LF; a CR as the file's last byte ends the last line. No
// line keeps more than kMaxLineBytes (the rest is read and dropped).
#include <cstdio>
#include <istream>
#include <string>
#include <string_view>

namespace flib {

// How the first bytes of a file say it is written, when it cannot be read as lines.
enum class WideEncoding { None, Utf16LittleEndian, Utf16BigEndian, Utf32LittleEndian, Utf32BigEndian };

// The encoding that `head` (a file's first bytes, up to 64 of them) shows: a
// byte-order mark of UTF-16 or UTF-32, or without one, text whose every character
// has NUL bytes beside it. Single NULs in a text of one-byte characters are no
// such sign (the readers take them for blanks).
WideEncoding wideEncodingOf(std::string_view head);
// "UTF-16LE", "UTF-16BE", "UTF-32LE", "UTF-32BE".
std::string_view wideEncodingName(WideEncoding encoding);

// The refusal of a line that a reader reads, where the part it reads (before any
// comment) holds a CR that no LF follows or a 0x1A:
//   "Line <n> of <file> holds a CR (carriage return) inside it"
//   "Line <n> of <file> holds the control character 0x1A (Ctrl-Z)"
// Empty when it holds neither. A CR between two rows would hide the second.
std::string lineFormRefusal(std::string_view readPart, long lineNumber, const std::string& fileName);

class TextLines {
 public:
  // Reads from the current position of an open file (its start); `fileName` names
  // it in messages. The stream or file must outlive this object.
  TextLines(std::istream& in, std::string fileName);
  TextLines(std::FILE* file, std::string fileName);
  TextLines(const TextLines&) = delete;
  TextLines& operator=(const TextLines&) = delete;

  // The next line without its line end; false at the end of the file, and at once
  // for a file written in UTF-16 or UTF-32. `cut`, when given, tells whether the
  // line was longer than kMaxLineBytes.
  bool next(std::string& line, bool* cut = nullptr);
  // The number of the line read last (1 for the first).
  long lineNumber() const { return lineNumber_; }

  // Of the line read last, where the reader reads `readPart` of it (the text
  // before a comment): lineFormRefusal, or, where the lone CRs read so far outnumber
  // the line ends, "The lines of <file> end in CR alone". Empty when it may be read.
  std::string lineRefusal(std::string_view readPart) const;
  // Why the file as a whole cannot be read as lines: its encoding (known before the
  // first line), or, once next() has returned false, lines ending in CR alone
  // (lone CRs outnumber LFs). Every reader asks it after its last line.
  //   "<file> is written in UTF-16LE: save it as UTF-8 or as plain text"
  //   "The lines of <file> end in CR alone"
  std::string fileRefusal() const;

  // The file began with a UTF-8 byte-order mark.
  bool byteOrderMark() const { return byteOrderMark_; }
  // The first line ended in CR LF (false for LF, or no line end at all).
  bool firstLineEndsInCrLf() const { return firstLineEnd_ == LineEnd::CrLf; }

 private:
  enum class LineEnd { Unknown, Lf, CrLf };
  void readHead();
  int rawGet();
  int get();
  void unget(int c);
  bool restIsEndOfFileMarks(std::string& run);

  std::istream* in_ = nullptr;
  std::FILE* file_ = nullptr;
  std::string fileName_;
  std::string pending_;  // bytes read ahead, given out before the file's next
  std::size_t pendingAt_ = 0;
  WideEncoding encoding_ = WideEncoding::None;
  bool byteOrderMark_ = false;
  LineEnd firstLineEnd_ = LineEnd::Unknown;
  bool ended_ = false;
  long lineNumber_ = 0;
  long lineEnds_ = 0;      // LFs read
  long loneReturns_ = 0;   // CRs read that no LF followed
};

}  // namespace flib
