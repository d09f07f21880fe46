// Files a reader of lines cannot read as they are written: UTF-16, lines ending in
// CR alone, a DOS end-of-file mark (0x1A) before the end. The check itself, the
// lines of a file that ends in the mark, and what the series reader and the unit
// files tell of each in their 128-byte messages, with the notes that follow.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "flib/colref.h"
#include "flib/text.h"
#include "flib/text_file.h"
#include "flib/text_form.h"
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

TEST_F(TextForms, TheCheckRefusesOnlyWhatNoReaderOfLinesCanRead) {
  struct Case {
    const char* what;
    std::string bytes;
    std::string refusal;  // "" for a file that reads as lines
  } cases[] = {
      {"LF", "a\nb\n", ""},
      {"CR LF", "a\r\nb\r\n", ""},
      {"a last line without its end", "a\r\nb", ""},
      {"a CR as the last byte", "a\nb\r", ""},
      {"empty", "", ""},
      {"a UTF-8 byte-order mark", "\xEF\xBB\xBF" "a\n", ""},
      {"the mark as the last byte", "a\r\nb\r\n\x1A", ""},
      {"the mark ending the last line", "a\nb\x1A", ""},
      {"the mark after a CR", "a\r\nb\r\x1A", ""},
      {"the mark alone", "\x1A", ""},
      {"UTF-16, FF FE", "\xFF\xFE" "a\0\n\0"s, "<f> is written in UTF-16: save it as UTF-8 or as plain text"},
      {"UTF-16, FE FF", "\xFE\xFF\0a\0\n"s, "<f> is written in UTF-16: save it as UTF-8 or as plain text"},
      {"UTF-16, the mark alone", "\xFF\xFE", "<f> is written in UTF-16: save it as UTF-8 or as plain text"},
      {"CR alone", "a\rb\rc\r", "The lines of <f> end in CR alone"},
      {"CR alone in a file of CR LF", "a\r\nb\rc\r\n", "The lines of <f> end in CR alone"},
      {"CR twice before LF", "a\r\r\n", "The lines of <f> end in CR alone"},
      {"the mark inside a line", "a\nb\x1A" "c\n", "Line 2 of <f> holds the control character 0x1A (Ctrl-Z)"},
      {"the mark twice at the end", "a\nb\n\x1A\x1A", "Line 3 of <f> holds the control character 0x1A (Ctrl-Z)"},
      {"the mark before the last line end", "a\r\nb\x1A\r\n", "Line 2 of <f> holds the control character 0x1A (Ctrl-Z)"},
      {"one FF FE later", "a\n\xFF\xFE", ""},
  };
  for (const Case& c : cases) {
    const std::string file = write("form.txt", c.bytes);
    std::string wanted = c.refusal;
    if (const auto at = wanted.find("<f>"); at != std::string::npos) wanted.replace(at, 3, file);
    EXPECT_EQ(flib::textFormRefusal(file), wanted) << c.what;
  }
  EXPECT_EQ(flib::textFormRefusal(path("absent.txt")), "");  // each reader says that in its own words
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
  const std::string plain = "!Year Tanom Precip\r\n1880 -0.60 1080.0\r\n1881 -0.50 1100.0\r\n";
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

// Every reader of the unit files (keyword files, headers, the n-th line) opens them
// the same way and says the same.
TEST_F(TextForms, UnitFilesAreRefusedWhereTheyAreOpened) {
  for (const auto& form : textForms("!a\nb\nc\n", path("records.txt"))) {
    const std::string file = write("records.txt", form.bytes);
    std::string told;
    std::vector<std::string> records;
    try {
      flib::UnitFile in(file, flib::FileStatus::Old);
      while (const auto record = in.read()) records.push_back(*record);
    } catch (const kvabi::Failure& failure) {
      told = failure.what();
    }
    if (form.told.empty()) {
      EXPECT_EQ(told, "") << form.what;
      EXPECT_EQ(records, (std::vector<std::string>{"!a", "b", "c"})) << form.what;
    } else {
      EXPECT_EQ(missingPart(toldInFull(told), form.told), "") << form.what << ": " << told;
    }
  }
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
       {"/ph.obs holds the control character 0x1A", "\nA DOS end-of-file mark (0x1A) is read only as a file's last byte"}},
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
