// Files as other systems write them: UTF-16 and UTF-32, lines ending in CR alone, a
// DOS end-of-file mark (0x1A) at the end or inside, a lone CR inside a line. The one
// source of lines, the lines of a file that ends in the mark, and what the series
// reader and the unit files tell of each in their 128-byte messages, with the
// notes that follow.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <fstream>
#include <string>
#include <vector>

#include "flib/colref.h"
#include "flib/text.h"
#include "flib/text_file.h"
#include "flib/keyword.h"
#include "flib/text_form.h"
#include "flib/text_lines.h"
#include "flib/units.h"
#include "flib_testing/text_forms.h"
#include "kvabi/message.h"
#include "scratch_files.h"

namespace {

using namespace std::string_literals;
using flib_testing::missingPart;
using flib_testing::textForms;

class TextForms : public flib::testing::ScratchFiles {
 protected:
  std::vector<std::string> linesThroughC(const std::string& file) const {
    std::FILE* in = std::fopen(file.c_str(), "rb");
    EXPECT_NE(in, nullptr);
    std::vector<std::string> read;
    for (std::string line; flib::readTextLine(in, line);) read.push_back(line);
    std::fclose(in);
    return read;
  }
  static std::vector<std::string> linesThroughStream(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<std::string> read;
    for (std::string line; flib::readTextLine(in, line);) read.push_back(line);
    return read;
  }
};

// What the one source of lines gives of each form of file, from a C stream and a
// C++ stream alike: the lines, and why the file as a whole cannot be read.
TEST_F(TextForms, TextLinesGiveTheLinesAndJudgeTheWholeFileOnce) {
  using Lines = std::vector<std::string>;
  const std::string utf16 = " is written in UTF-16LE: save it as UTF-8 or as plain text";
  struct Case {
    const char* what;
    std::string bytes;
    Lines lines;
    std::string refusal;  // of the file as a whole, "<f>" for its name
    bool mark = false;    // a UTF-8 byte-order mark
    bool crLf = false;    // the first line ends in CR LF
  } cases[] = {
      {"LF", "a\nb\n", {"a", "b"}, ""},
      {"CR LF", "a\r\nb\r\n", {"a", "b"}, "", false, true},
      {"LF first, then CR LF", "a\nb\r\n", {"a", "b"}, ""},
      {"a last line without its end", "a\r\nb", {"a", "b"}, "", false, true},
      {"a CR as the last byte", "a\nb\r", {"a", "b"}, ""},
      {"empty", "", {}, ""},
      {"a UTF-8 byte-order mark", "\xEF\xBB\xBF" "a\r\n", {"a"}, "", true, true},
      {"the end-of-file mark as the last byte", "a\r\nb\r\n\x1A", {"a", "b"}, "", false, true},
      {"a run of marks at the end", "a\nb\n\x1A\x1A\x1A", {"a", "b"}, ""},
      {"the mark ending the last line", "a\nb\x1A", {"a", "b"}, ""},
      {"the mark after a CR", "a\r\nb\r\x1A", {"a", "b"}, "", false, true},
      {"the mark alone", "\x1A", {}, ""},
      {"the mark inside a line, kept for its reader", "a\nb\x1A" "c\n", {"a", "b\x1A" "c"}, ""},
      {"two marks inside a line", "a\x1A\x1A" "b\n", {"a\x1A\x1A" "b"}, ""},
      {"a lone CR inside a line, kept for its reader", "a\r\n! x\ry\r\nb\r\n", {"a", "! x\ry", "b"}, "", false, true},
      {"CR twice before LF", "a\r\r\nb\r\n", {"a\r", "b"}, "", false, true},
      {"lines ending in CR alone", "a\rb\rc\r", {"a\rb\rc"}, "The lines of <f> end in CR alone"},
      {"more lone CRs than line ends", "a\rb\rc\r\nd", {"a\rb\rc", "d"}, "The lines of <f> end in CR alone", false,
       true},
      {"single NULs are no encoding", "a\0b\n1 2\n"s, {"a\0b"s, "1 2"}, ""},
      {"FF FE after the first line", "a\n\xFF\xFE", {"a", "\xFF\xFE"}, ""},
      {"UTF-16 with its mark", "\xFF\xFE" "a\0\r\0\n\0b\0\r\0\n\0"s, {}, "<f>" + utf16},
      {"UTF-16 without a mark, CR LF", "a\0\r\0\n\0b\0\r\0\n\0"s, {}, "<f>" + utf16},
      {"UTF-32 with its mark", "\xFF\xFE\0\0a\0\0\0\n\0\0\0"s, {},
       "<f> is written in UTF-32LE: save it as UTF-8 or as plain text"},
  };
  for (const Case& c : cases) {
    const std::string file = write("lines.txt", c.bytes);
    std::string wanted = c.refusal;
    if (const auto at = wanted.find("<f>"); at != std::string::npos) wanted.replace(at, 3, file);
    std::ifstream stream(file, std::ios::binary);
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> cFile(std::fopen(file.c_str(), "rb"), &std::fclose);
    flib::TextLines fromStream(stream, file);
    flib::TextLines fromC(cFile.get(), file);
    for (flib::TextLines* lines : {&fromStream, &fromC}) {
      Lines read;
      for (std::string line; lines->next(line);) read.push_back(line);
      EXPECT_EQ(read, c.lines) << c.what;
      EXPECT_EQ(lines->fileRefusal(), wanted) << c.what;
      EXPECT_EQ(lines->byteOrderMark(), c.mark) << c.what;
      EXPECT_EQ(lines->firstLineEndsInCrLf(), c.crLf) << c.what;
    }
  }
}

// A reader that reads a line asks of the part it reads: a lone CR there hides the
// row after it, a 0x1A ends up in a value. Where lone CRs outnumber the line ends,
// the lines end in CR alone. A comment after the part read is no one's business.
TEST_F(TextForms, ALineIsJudgedByThePartItsReaderReads) {
  struct Case {
    const char* what;
    std::string bytes;
    long line;                // the line judged
    std::size_t readChars;    // of it, the part read
    std::string refusal;      // "<f>" for the file's name
  } cases[] = {
      {"a lone CR between two rows", "!Year A\n1987 0.140\r1995 0.118\n1996 0.1\n", 2, 100,
       "Line 2 of <f> holds a CR (carriage return) inside it"},
      {"a lone CR in the comment after the values", "!Year A\n1987 0.140 ! a\rb\n1996 0.1\n", 2, 11, ""},
      {"a 0x1A in a row", "!Year A\n1987 0.1\x1A" "40\n", 2, 100,
       "Line 2 of <f> holds the control character 0x1A (Ctrl-Z)"},
      {"a 0x1A in the comment after the values", "!Year A\n1987 0.140 ! \x1A\n", 2, 11, ""},
      {"lines ending in CR alone", "!Year A\r1987 0.140\r1995 0.118\r", 1, 100, "The lines of <f> end in CR alone"},
  };
  for (const Case& c : cases) {
    const std::string file = write("rows.txt", c.bytes);
    std::ifstream in(file, std::ios::binary);
    flib::TextLines lines(in, file);
    std::string line;
    while (lines.lineNumber() < c.line) ASSERT_TRUE(lines.next(line)) << c.what;
    std::string wanted = c.refusal;
    if (const auto at = wanted.find("<f>"); at != std::string::npos) wanted.replace(at, 3, file);
    EXPECT_EQ(lines.lineRefusal(std::string_view(line).substr(0, c.readChars)), wanted) << c.what;
  }
}

// The encoding is told from a file's first bytes: a byte-order mark, or a NUL beside
// every character; single NULs in a text of one-byte characters are blanks.
TEST(WideEncodings, AreToldFromTheFirstBytes) {
  using flib::WideEncoding;
  using flib_testing::asUtf16;
  using flib_testing::asUtf32;
  const std::string row = "!Year\tValue\r\n1987\t0.140\r\n";
  struct Case {
    const char* what;
    std::string head;
    WideEncoding encoding;
  } cases[] = {
      {"empty", "", WideEncoding::None},
      {"plain text", row, WideEncoding::None},
      {"single NULs", "1987\0 0.140\0\n"s, WideEncoding::None},
      {"one character of UTF-16", "a\0"s, WideEncoding::None},
      {"UTF-8 with its mark", "\xEF\xBB\xBF" + row, WideEncoding::None},
      {"the UTF-16LE mark alone", "\xFF\xFE", WideEncoding::Utf16LittleEndian},
      {"UTF-16LE", asUtf16(row, false), WideEncoding::Utf16LittleEndian},
      {"UTF-16BE", asUtf16(row, true), WideEncoding::Utf16BigEndian},
      {"UTF-16LE without a mark", asUtf16(row, false, false), WideEncoding::Utf16LittleEndian},
      {"UTF-16BE without a mark", asUtf16(row, true, false), WideEncoding::Utf16BigEndian},
      {"UTF-16LE with a letter beyond ASCII", asUtf16("J\xF6rg 1987 0.140", false, false),
       WideEncoding::Utf16LittleEndian},
      {"UTF-32LE", asUtf32(row, false, true), WideEncoding::Utf32LittleEndian},
      {"UTF-32BE", asUtf32(row, true, true), WideEncoding::Utf32BigEndian},
      {"UTF-32LE without a mark", asUtf32(row, false, false), WideEncoding::Utf32LittleEndian},
      {"UTF-32BE without a mark", asUtf32(row, true, false), WideEncoding::Utf32BigEndian},
  };
  for (const Case& c : cases) EXPECT_EQ(flib::wideEncodingOf(c.head), c.encoding) << c.what;
}

// A DOS editor ends a file with 0x1A: its last line reads as the same line without
// it, and the mark after the last line end is no line of its own.
TEST_F(TextForms, AMarkThatEndsTheFileIsItsEnd) {
  using Lines = std::vector<std::string>;
  struct Case {
    const char* what;
    std::string bytes;
    Lines lines;
  } cases[] = {
      {"after the last line end", "a\r\nb\r\n\x1A", {"a", "b"}},
      {"ending the last line", "a\nb\x1A", {"a", "b"}},
      {"after a CR", "a\nb\r\x1A", {"a", "b"}},
      {"alone", "\x1A", {}},
      {"inside, kept for the check to name", "a\x1A" "b\n", {"a\x1A" "b"}},
      {"twice at the end", "a\n\x1A\x1A", {"a", "\x1A"}},
  };
  for (const Case& c : cases) {
    const std::string file = write("lines.txt", c.bytes);
    EXPECT_EQ(linesThroughC(file), c.lines) << c.what << " (C stream)";
    EXPECT_EQ(linesThroughStream(file), c.lines) << c.what << " (C++ stream)";
  }
}

// What a user finally reads: the library's message and the notes after it.
std::string toldInFull(const std::string& message) { return message + flib::textFormNotes(message); }

// The series reader, by a header's name and by number, through its 128-byte message:
// a UTF-16 file is no longer "Column ... not found", a file of CR alone no longer
// "holds no data!" or "Cannot read data in line 1".
TEST_F(TextForms, TheSeriesReaderSaysHowTheFileIsWritten) {
  const std::string plain = "! Climate\r\n!Year Tanom Precip\r\n1880 -0.60 1080.0\r\n1881 -0.50 1100.0\r\n";
  for (const char* column : {";Tanom", ";\\1", ";#2"}) {
    for (const auto& form : textForms(plain, path("climate.txt"))) {
      const std::string file = write("climate.txt", form.bytes);
      const std::string reference = file + column;
      std::int32_t n0 = 1880, first = 1880, last = 1881, n = 1;
      const float missing = -998.0f;
      std::vector<float> values(2, 7.0f);
      char message[kvabi::kMessageSize];
      VARIN01(reference.data(), static_cast<std::int32_t>(reference.size()), &n0, &first, &last, &n, &missing,
              values.data(), message, sizeof message);
      const std::string told = std::string(flib::trimmedRight(std::string_view(message, sizeof message - 1)));
      if (form.told.empty()) {
        EXPECT_EQ(told, "") << form.what << column;
        EXPECT_EQ(values, (std::vector<float>{-0.60f, -0.50f})) << form.what << column;
        continue;
      }
      EXPECT_EQ(missingPart(toldInFull(told), form.told), "") << form.what << column << ": " << told;
    }
  }
}

// The unit files refuse at opening what no record can be read from (an encoding,
// lines ending in CR alone); a lone CR or 0x1A stays in its record, and the reader
// that reads the record judges it. The keyword reader reads parameter lines whole
// and skips comment lines.
TEST_F(TextForms, UnitFilesRefuseOnlyWhatTheirReadersRead) {
  const std::string plain = "!a\nb 1\nc 2\n";
  std::vector<std::pair<std::string, flib_testing::TextForm>> tried;
  for (const auto& form : textForms(plain, path("records.txt"))) tried.push_back({form.what, form});
  const std::string file = path("records.txt");
  tried.push_back({"a lone CR between two parameter lines",
                   {"", flib_testing::rowsJoinedByLoneCr(plain, 2), {"Line 2 of " + file, "holds a CR"}}});
  tried.push_back({"a lone CR and a 0x1A in a comment line", {"", "!a\rx\x1Ay\nb 1\nc 2\n", {}}});
  for (const auto& [what, form] : tried) {
    write("records.txt", form.bytes);
    auto dict = std::make_unique<kvabi::ParDictRecord>();
    std::memset(dict.get(), 0, sizeof(kvabi::ParDictRecord));
    const flib::KeywordReadResult read = flib::readKeywordFile(*dict, file, '!', {});
    if (form.told.empty()) {
      EXPECT_EQ(read.message, "") << what;
      EXPECT_EQ(dict->NPAR, 2) << what;
    } else {
      EXPECT_EQ(missingPart(toldInFull(read.message), form.told), "") << what << ": " << read.message;
    }
  }
  // Opened as records, the file keeps the mark inside for its reader to judge.
  write("records.txt", "!a\rx\nb\x1A" "1\n");
  flib::UnitFile in(file, flib::FileStatus::Old);
  std::vector<std::string> records;
  while (const auto record = in.read()) records.push_back(*record);
  EXPECT_EQ(records, (std::vector<std::string>{"!a\rx", "b\x1A" "1"}));
}

// A 128-byte message keeps the file's own name and the reason when its folders are
// long; where even the reason lost its end, the notes say it in full. The ways out
// follow on lines of their own; a message about something else gets no notes.
TEST(TextFormNotes, SayInFullWhatAShortMessageLeftOut) {
  const std::string deep = "/data/" + std::string(90, 'f') + "/ph.obs";
  struct Case {
    std::string refusal;
    std::vector<std::string> told;
  } cases[] = {
      {deep + " is written in UTF-16: save it as UTF-8 or as plain text",
       {"/ph.obs is written in UTF-16: save it as UTF-8 or as plain text"}},
      {"The lines of " + deep + " end in CR alone", {"/ph.obs end in CR alone", "\nThe file's lines end in CR alone", "LF or CR LF"}},
      {"Line 4 of " + deep + " holds the control character 0x1A (Ctrl-Z)",
       {"/ph.obs holds the control character 0x1A", "\nA DOS end-of-file mark (0x1A) is read only at a file's end"}},
      {"xReading " + std::string(80, 'x') + " is written in UTF-16: save it as UTF-8 or as plain text",
       {"\nThe file is written in UTF-16: save it as UTF-8 or as plain text"}},
  };
  for (const Case& c : cases) {
    char buffer[kvabi::kMessageSize];
    kvabi::setMessage(buffer, "xFREADOBS: " + c.refusal);
    const std::string message = kvabi::message(buffer);
    EXPECT_EQ(missingPart(toldInFull(message), c.told), "") << message;
  }
  EXPECT_EQ(flib::textFormNotes(deep + " is written in UTF-16: save it as UTF-8 or as plain text"), "");
  for (const char* other : {"", "xFile  a.txt  does not exist!", "xCannot read data in line 2: \"1880,5\""})
    EXPECT_EQ(flib::textFormNotes(other), "") << other;
}

}  // namespace
