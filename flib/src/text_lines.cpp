/*
 * Splits a text file into lines, accepting LF and CR LF as ends, and judges how the file as a
 * whole is written. The constructors read up to 64 bytes ahead to recognise a wide encoding or a
 * UTF-8 mark; these bytes wait in pending_, which get() empties before it turns to the source
 * again. next() counts line ends and lone CRs while it reads, and the refusal methods build their
 * messages from those counts and the encoding.
 */
#include "flib/text_lines.h"

#include <algorithm>

#include "flib/text_file.h"
#include "flib/text_form.h"

namespace flib {

namespace {

constexpr std::size_t kHeadBytes = 64;
constexpr unsigned char kUtf8Mark[] = {0xEF, 0xBB, 0xBF};

unsigned char byteAt(std::string_view text, std::size_t k) { return static_cast<unsigned char>(text[k]); }

bool startsWith(std::string_view head, std::initializer_list<unsigned char> bytes) {
  if (head.size() < bytes.size()) return false;
  std::size_t k = 0;
  for (unsigned char b : bytes)
    if (byteAt(head, k++) != b) return false;
  return true;
}

// True when most of the whole characters of `width` bytes in `head` have their
// one nonzero byte at `letter` and NUL in every other place: ASCII text written
// in that form. Two characters at least; a few others (letters beyond ASCII) may
// stand among them.
bool looksWritten(std::string_view head, std::size_t width, std::size_t letter) {
  const std::size_t characters = head.size() / width;
  if (characters < 2) return false;
  std::size_t matching = 0;
  for (std::size_t c = 0; c < characters; ++c) {
    bool match = byteAt(head, c * width + letter) != 0;
    for (std::size_t k = 0; k < width && match; ++k)
      if (k != letter && byteAt(head, c * width + k) != 0) match = false;
    if (match) ++matching;
  }
  // Three quarters must match: 64 bytes hold 16 characters of width 4, of which 12 are enough and
  // 11 are not.
  return matching * 4 >= characters * 3;
}

}  // namespace

// The four-byte marks must be tested first, because the UTF-32LE mark FF FE 00 00 begins with the
// UTF-16LE mark FF FE. Without a mark, the places of the NUL bytes decide.
WideEncoding wideEncodingOf(std::string_view head) {
  head = head.substr(0, kHeadBytes);
  if (startsWith(head, {0xFF, 0xFE, 0x00, 0x00})) return WideEncoding::Utf32LittleEndian;
  if (startsWith(head, {0x00, 0x00, 0xFE, 0xFF})) return WideEncoding::Utf32BigEndian;
  if (startsWith(head, {0xFF, 0xFE})) return WideEncoding::Utf16LittleEndian;
  if (startsWith(head, {0xFE, 0xFF})) return WideEncoding::Utf16BigEndian;
  if (looksWritten(head, 4, 0)) return WideEncoding::Utf32LittleEndian;
  if (looksWritten(head, 4, 3)) return WideEncoding::Utf32BigEndian;
  if (looksWritten(head, 2, 0)) return WideEncoding::Utf16LittleEndian;
  if (looksWritten(head, 2, 1)) return WideEncoding::Utf16BigEndian;
  return WideEncoding::None;
}

std::string_view wideEncodingName(WideEncoding encoding) {
  switch (encoding) {
    case WideEncoding::Utf16LittleEndian: return "UTF-16LE";
    case WideEncoding::Utf16BigEndian: return "UTF-16BE";
    case WideEncoding::Utf32LittleEndian: return "UTF-32LE";
    case WideEncoding::Utf32BigEndian: return "UTF-32BE";
    case WideEncoding::None: break;
  }
  return {};
}

// An empty result means there is nothing to refuse. When the part holds both a CR and a 0x1A, the
// CR is the one reported.
std::string lineFormRefusal(std::string_view readPart, long lineNumber, const std::string& fileName) {
  const std::string where = "Line " + std::to_string(lineNumber) + " of " + fileName;
  if (readPart.find('\r') != std::string_view::npos) return where + std::string(textform::kCarriageReturnInside);
  if (readPart.find(kDosEndOfFile) != std::string_view::npos) return where + std::string(textform::kEndOfFileMarkInside);
  return {};
}

TextLines::TextLines(std::istream& in, std::string fileName) : in_(&in), fileName_(std::move(fileName)) {
  readHead();
}

TextLines::TextLines(std::FILE* file, std::string fileName) : file_(file), fileName_(std::move(fileName)) {
  readHead();
}

// Bytes come back as 0 to 255, so that 0xFF stays distinct from EOF. Reading the stream buffer
// directly leaves the stream's own state flags alone.
int TextLines::rawGet() {
  if (in_) {
    std::streambuf* buffer = in_->rdbuf();
    if (!buffer) return EOF;
    const int c = buffer->sbumpc();
    return c == std::char_traits<char>::eof() ? EOF : static_cast<unsigned char>(c);
  }
  return file_ ? std::fgetc(file_) : EOF;
}

int TextLines::get() {
  if (pendingAt_ < pending_.size()) return static_cast<unsigned char>(pending_[pendingAt_++]);
  pending_.clear();
  pendingAt_ = 0;
  return rawGet();
}

// Inserting at pendingAt_ makes this the next byte that get() returns, ahead of whatever else is
// still pending.
void TextLines::unget(int c) {
  if (c == EOF) return;
  pending_.insert(pending_.begin() + static_cast<std::ptrdiff_t>(pendingAt_), static_cast<char>(c));
}

void TextLines::readHead() {
  // This uses rawGet(), since get() would take the bytes just stored out of pending_ again.
  for (int c = 0; pending_.size() < kHeadBytes && (c = rawGet()) != EOF;) pending_.push_back(static_cast<char>(c));
  encoding_ = wideEncodingOf(pending_);
  if (encoding_ != WideEncoding::None) {
    // With ended_ set, the first next() already returns false: a wide file gives no lines, and
    // fileRefusal() says why.
    ended_ = true;
    return;
  }
  if (startsWith(pending_, {kUtf8Mark[0], kUtf8Mark[1], kUtf8Mark[2]})) {
    byteOrderMark_ = true;
    // Starting behind the three mark bytes keeps them out of the first line.
    pendingAt_ = sizeof kUtf8Mark;
  }
}

// After a 0x1A: whether only more of them follow to the end. `run` gets the
// marks read; when another byte follows, it is put back.
bool TextLines::restIsEndOfFileMarks(std::string& run) {
  run.clear();
  for (;;) {
    const int c = get();
    if (c == EOF) return true;
    if (c != static_cast<unsigned char>(kDosEndOfFile)) {
      unget(c);
      return false;
    }
    run.push_back(kDosEndOfFile);
  }
}

// Puts the next line into `line` without its end, and returns false once nothing is left. An empty
// line still counts, as its LF sets `any`, and so does a last line without a line end. Bytes
// beyond kMaxLineBytes are read but dropped, and `cut` reports that.
bool TextLines::next(std::string& line, bool* cut) {
  line.clear();
  bool longer = false;
  const auto keep = [&](char c) {
    if (line.size() < kMaxLineBytes) {
      line.push_back(c);
    } else {
      longer = true;
    }
  };
  if (cut) *cut = false;
  if (ended_) return false;
  bool any = false;
  std::string marks;
  for (;;) {
    int c = get();
    if (c == static_cast<unsigned char>(kDosEndOfFile)) {
      // Marks that run to the end of the file act as its end: "a" followed by two 0x1A gives the
      // single line "a".
      if (restIsEndOfFileMarks(marks)) c = EOF;
    }
    if (c == EOF) {
      ended_ = true;
      break;
    }
    any = true;
    if (c == static_cast<unsigned char>(kDosEndOfFile)) {
      keep(kDosEndOfFile);
      // The marks must be kept here, since restIsEndOfFileMarks() puts back just the byte that
      // ended the run.
      for (char m : marks) keep(m);
      continue;
    }
    if (c == '\n') {
      ++lineEnds_;
      if (firstLineEnd_ == LineEnd::Unknown) firstLineEnd_ = LineEnd::Lf;
      break;
    }
    if (c == '\r') {
      const int following = get();
      if (following == '\n') {
        ++lineEnds_;
        if (firstLineEnd_ == LineEnd::Unknown) firstLineEnd_ = LineEnd::CrLf;
        break;
      }
      // A CR that ends the file (before any run of end-of-file marks) ends its last line.
      if (following == EOF ||
          (following == static_cast<unsigned char>(kDosEndOfFile) && restIsEndOfFileMarks(marks))) {
        // Neither count moves for this final CR, so a file holding "a" and one CR is not taken for
        // one with CR line ends.
        ended_ = true;
        break;
      }
      ++loneReturns_;
      keep('\r');
      if (following == static_cast<unsigned char>(kDosEndOfFile)) {
        keep(kDosEndOfFile);
        for (char m : marks) keep(m);
      } else {
        // The byte has to pass through the loop again, as it may be a CR itself: in "a", CR, CR,
        // LF the second CR belongs to the line end.
        unget(following);
      }
      continue;
    }
    keep(static_cast<char>(c));
  }
  if (!any) return false;
  ++lineNumber_;
  if (cut) *cut = longer;
  return true;
}

std::string TextLines::lineRefusal(std::string_view readPart) const {
  // When lone CRs outnumber the line ends so far, the message is about the whole file, because a
  // line number would mean little there.
  if (readPart.find('\r') != std::string_view::npos && loneReturns_ > lineEnds_)
    return "The lines of " + fileName_ + std::string(textform::kCarriageReturnsAlone);
  return lineFormRefusal(readPart, lineNumber_, fileName_);
}

std::string TextLines::fileRefusal() const {
  if (encoding_ != WideEncoding::None)
    return fileName_ + std::string(textform::kWrittenIn) + std::string(wideEncodingName(encoding_)) +
           std::string(textform::kEncodingWayOut);
  // The counts are final only at the end of the file, so CR line ends are not judged before that.
  if (ended_ && loneReturns_ > lineEnds_) return "The lines of " + fileName_ + std::string(textform::kCarriageReturnsAlone);
  return {};
}

}  // namespace flib
