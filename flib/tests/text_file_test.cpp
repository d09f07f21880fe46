// Lines of a text file through a C stream: both line ends, a last line
// without one, empty lines.
#include <gtest/gtest.h>

#include <string>
#include <functional>
#include <vector>

#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "flib/colref.h"
#include "flib/matrixfile.h"
#include "flib/text_file.h"
#include "flib/units.h"
#include "kvabi/message.h"
#include "scratch_files.h"

namespace {

// Writes small files into the scratch directory and checks how the library's line readers split
// them, what its message helpers say of long paths and texts, and how it turns away anything that
// is not a regular file. The line tests run the same bytes through a C stream and a C++ stream
// where both readers must agree. The last fixture builds one directory entry of each kind; one
// test checks the wording for it, the next that three different readers refuse it with that
// wording.
class TextFileLines : public flib::testing::ScratchFiles {
 protected:
  std::vector<std::string> lines(const std::string& content) const {
    std::FILE* file = std::fopen(write("lines.txt", content).c_str(), "rb");
    // A function that returns a value cannot use the ASSERT form, which leaves by a plain return.
    EXPECT_NE(file, nullptr);
    std::vector<std::string> read;
    // The reader's false result ends the loop, so an empty line is still collected and an empty
    // file gives no lines at all.
    for (std::string line; flib::readTextLine(file, line);) read.push_back(line);
    std::fclose(file);
    return read;
  }
};

TEST_F(TextFileLines, EveryLineWithoutItsLineEnd) {
  using Lines = std::vector<std::string>;
  struct Case {
    const char* what;
    std::string content;
    Lines expected;
  } cases[] = {
      {"empty file", "", {}},
      {"newline ends", "a b\nc\n", {"a b", "c"}},
      {"carriage return and newline end", "a b\r\nc\r\n", {"a b", "c"}},
      {"last line without a line end", "a\nlast", {"a", "last"}},
      {"empty lines", "\n\r\nx\n", {"", "", "x"}},
      {"carriage return inside a line", "a\rb\n", {"a\rb"}},
  };
  // A carriage return is dropped only as part of a line end: "a b\r\n" gives "a b", but "a\rb\n"
  // keeps its own.
  for (const Case& c : cases) EXPECT_EQ(lines(c.content), c.expected) << c.what;
}

// Spreadsheets and editors begin a UTF-8 file with a byte-order mark: no part of the
// first line for either reader; the same bytes elsewhere, or a part of them, stay.
TEST_F(TextFileLines, AByteOrderMarkAtTheStartIsNoPartOfTheFirstLine) {
  using Lines = std::vector<std::string>;
  const std::string bom = "\xEF\xBB\xBF";
  struct Case {
    const char* what;
    std::string content;
    Lines expected;
  } cases[] = {
      {"before a header", bom + "!Year SO4dep\r\n1880 0.05\r\n", {"!Year SO4dep", "1880 0.05"}},
      {"alone", bom, {}},
      {"before an empty line", bom + "\nx\n", {"", "x"}},
      {"on a later line", "a\n" + bom + "b\n", {"a", bom + "b"}},
      {"its first two bytes only", "\xEF\xBBx\n", {"\xEF\xBBx"}},
      {"its first byte only", "\xEFx\n", {"\xEFx"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(lines(c.content), c.expected) << c.what << " (C stream)";
    // The file is written anew under the same name, and binary mode hands the reader its bytes
    // unchanged.
    std::ifstream in(write("lines.txt", c.content), std::ios::binary);
    Lines read;
    for (std::string line; flib::readTextLine(in, line);) read.push_back(line);
    EXPECT_EQ(read, c.expected) << c.what << " (C++ stream)";
  }
}

// A line without end must not take the reader's memory: the first 64 KiB are kept,
// the rest of that line is read and dropped, and the next line reads whole.
TEST_F(TextFileLines, LongLineKeepsItsFirst64KiBAndTheNextLineWhole) {
  constexpr std::size_t max = flib::kMaxLineBytes;
  struct Case {
    const char* what;
    std::string line;  // the first line as written, line end included
    // Length expected after reading, without the line end. A carriage return just past the limit
    // does not count as cut text when a newline follows; followed by "b" it does.
    std::size_t kept;
    bool cut;
  } cases[] = {
      {"exactly the limit", std::string(max, 'a') + "\n", max, false},
      {"the limit and a carriage return", std::string(max, 'a') + "\r\n", max, false},
      {"one byte more", std::string(max + 1, 'a') + "\n", max, true},
      {"a carriage return and more", std::string(max, 'a') + "\rb\n", max, true},
      {"20 MB", std::string(20u << 20, 'a') + "\n", max, true},
  };
  for (const Case& c : cases) {
    // The second line shows that the reader consumed the whole of the first one and stopped right
    // after its newline.
    const std::string content = c.line + "next\n";
    std::FILE* file = std::fopen(write("long.txt", content).c_str(), "rb");
    ASSERT_NE(file, nullptr);
    std::istringstream stream(content);
    std::string line;
    // Starts as the opposite of the expected answer, so the first reader passes only if it sets
    // the flag.
    bool cut = !c.cut;
    // Both readers get the same bytes from sources of their own, so the second pass starts at the
    // beginning again.
    for (const bool fromStream : {false, true}) {
      ASSERT_TRUE(fromStream ? flib::readTextLine(stream, line, &cut) : flib::readTextLine(file, line, &cut));
      EXPECT_EQ(line.size(), c.kept) << c.what;
      // The size alone would not show a carriage return kept in place of an "a".
      EXPECT_EQ(line.find_first_not_of('a'), std::string::npos) << c.what;
      EXPECT_EQ(cut, c.cut) << c.what;
      ASSERT_TRUE(fromStream ? flib::readTextLine(stream, line) : flib::readTextLine(file, line));
      EXPECT_EQ(line, "next") << c.what;
      // After "next" there is nothing left: the newline that ends the file starts no further line.
      EXPECT_FALSE(fromStream ? flib::readTextLine(stream, line) : flib::readTextLine(file, line)) << c.what;
    }
    std::fclose(file);
  }
}

TEST(OverlongPathMessage, NamesAPathThatAFieldWouldCut) {
  const std::string path = "/data/" + std::string(245, 'p') + "/obs.dat";  // 259 characters
  EXPECT_EQ(flib::overlongPathMessage(path), "the path of " + path + " is longer than 255 characters");
  // The limit itself is allowed: 255 characters give an empty message, which means the path fits.
  EXPECT_EQ(flib::overlongPathMessage(path.substr(0, 255)), "");
  EXPECT_EQ(flib::overlongPathMessage("/data/obs.dat", 10), "the path of /data/obs.dat is longer than 10 characters");
}

TEST(QuotedForMessage, QuotesAtMost200Characters) {
  EXPECT_EQ(flib::quotedForMessage("period"), "period");
  EXPECT_EQ(flib::quotedForMessage(std::string(200, 'x')), std::string(200, 'x'));
  // The dots come on top of the 200 characters, so a shortened text can be 203 long.
  EXPECT_EQ(flib::quotedForMessage(std::string(20000, 'x')), std::string(200, 'x') + "...");
  // A two-byte character across the cut is left out whole, not split.
  EXPECT_EQ(flib::quotedForMessage(std::string(199, 'x') + "\xC3\xA9" + "tail"), std::string(199, 'x') + "...");
}

// What is not a regular file is refused before it is opened: a FIFO would block
// the reader for good, a device such as /dev/zero never ends.
class IrregularFiles : public flib::testing::ScratchFiles {
 protected:
  struct Case {
    const char* what;
    std::string name;
    const char* kind;  // "" for a file that may be read
  };
  // The sentence end that follows "is". A loop of links leads to no file, so it gets no remark
  // about regular files; the others read like "a FIFO, not a regular file".
  static std::string expectedEnd(const Case& c) {
    return std::string(c.kind) + (c.kind == std::string(flib::kLinkLoop) ? "" : ", not a regular file");
  }
  // Creates the entries in the test's own directory. Call it once per test: create_symlink throws
  // when the link already exists.
  std::vector<Case> cases() const {
    const std::string fifo = path("fifo.txt");
    ::mkfifo(fifo.c_str(), 0600);
    std::filesystem::create_directory(path("folder"));
    std::filesystem::create_symlink("/dev/null", path("null.txt"));
    // The targets are relative, so they resolve in the directory of the links. A link may be made
    // before its target exists, which lets the two point at each other.
    std::filesystem::create_symlink("loop_b.txt", path("loop_a.txt"));
    std::filesystem::create_symlink("loop_a.txt", path("loop_b.txt"));
    // A regular file and a missing one both have an empty kind: a path that does not exist is not
    // reported as irregular.
    return {{"FIFO", fifo, "a FIFO"},
            {"links in a loop", path("loop_a.txt"), "a loop of symbolic links"},
            {"directory", path("folder"), "a directory"},
            {"device through a link", path("null.txt"), "a device"},
            {"regular file", write("dep.txt", "1990 1.0\n"), ""},
            {"missing file", path("missing.txt"), ""}};
  }
};

TEST_F(IrregularFiles, AreNamedWithTheirKind) {
  for (const Case& c : cases()) {
    EXPECT_EQ(flib::irregularFileKind(c.name), c.kind) << c.what;
    const std::string message = flib::irregularFileMessage(c.name);
    // An empty kind must go with an empty message, so a caller can test the message alone.
    if (*c.kind)
      EXPECT_EQ(message, "File " + c.name + " is " + expectedEnd(c)) << c.what;
    else
      EXPECT_EQ(message, "") << c.what;
  }
}

TEST_F(IrregularFiles, AreRefusedByTheLibrarysReaders) {
  // Runs one reader and gives the text of its failure, or an empty string if it did not throw;
  // that contains no expected wording, so a reader that accepts the file fails the test.
  const auto refusal = [](const std::function<void()>& read) {
    try {
      read();
    } catch (const kvabi::Failure& failure) {
      return std::string(failure.what());
    }
    return std::string();
  };
  for (const Case& c : cases()) {
    if (!*c.kind) continue;
    // Only this fragment is searched for, which leaves each reader free to put its own words
    // around it.
    const std::string expected = "is " + expectedEnd(c);
    // One place for each year from 1990 to 1992.
    std::vector<float> years(3);
    EXPECT_NE(refusal([&] { flib::readYearSeries(c.name + ";\\1", 1990, 1992, 1, -998.f, years); }).find(expected),
              std::string::npos)
        << c.what << ": column file";
    EXPECT_NE(refusal([&] { flib::readMatrixCharacteristics(c.name, "*"); }).find(expected), std::string::npos)
        << c.what << ": matrix file";
    // Construction alone must fail. Opening a FIFO for reading with no writer blocks, so a reader
    // that checked after opening would hang here rather than report a failure.
    EXPECT_NE(refusal([&] { flib::UnitFile file(c.name, flib::FileStatus::Unknown); }).find(expected),
              std::string::npos)
        << c.what << ": unit";
  }
}

}  // namespace
