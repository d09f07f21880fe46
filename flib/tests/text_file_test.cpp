// Lines of a text file through a C stream: both line ends, a last line
// without one, empty lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "flib/text_file.h"
#include "scratch_files.h"

namespace {

class TextFileLines : public flib::testing::ScratchFiles {
 protected:
  std::vector<std::string> lines(const std::string& content) const {
    std::FILE* file = std::fopen(write("lines.txt", content).c_str(), "rb");
    EXPECT_NE(file, nullptr);
    std::vector<std::string> read;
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
  for (const Case& c : cases) EXPECT_EQ(lines(c.content), c.expected) << c.what;
}

}  // namespace
