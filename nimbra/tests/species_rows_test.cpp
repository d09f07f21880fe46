// The species reader over lines saved from a spreadsheet: lines 3 and 4 and every
// species line with decimal commas, thousands separators or ";" are refused naming
// the line and the item; lines 1, 2 and 5 are skipped whatever they hold, and the
// example's file reads as ever.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "flib_testing/scratch_base.h"
#include "flib_testing/text_forms.h"
#include "kvabi/message.h"
#include "nimbra/species_file.h"

namespace {

namespace fs = std::filesystem;

// The tests only read this file; altered copies go to the fixture's own folder, so the example
// stays the fixed base for each case.
const std::string kExample = std::string(KV_EXAMPLES_DIR) + "/NIMBRA5d_20-5-2016_2s.csv.csv";

// Splits at LF alone in binary mode, so a CR before an LF stays at the end of its string and is
// written back unchanged by exampleWith. A file that can't be opened gives an empty vector, not an
// error.
std::vector<std::string> linesOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Each test works on a single file, species.csv, in a folder of its own: exampleWith and written
// replace that file and return its path, and failureOf turns the reader's exception into text to
// compare.
class SpeciesRows : public ::testing::Test {
 protected:
  // The process id keeps test processes running at the same time out of each other's folder. Tests
  // within one process share the name, which works because TearDown removes the folder before the
  // next SetUp.
  fs::path dir = flib_testing::scratchBase() / ("nimbra_species_rows_" + std::to_string(::getpid()));
  void SetUp() override { fs::create_directories(dir); }
  void TearDown() override { fs::remove_all(dir); }
  // The example's file with line `number` (1-based) replaced.
  std::string exampleWith(std::size_t number, const std::string& line) {
    std::vector<std::string> lines = linesOf(kExample);
    // at() throws for a number past the last line, and also for 0, which wraps around to the
    // largest index. The new text replaces the whole line, including a CR at its end.
    lines.at(number - 1) = line;
    std::string text;
    // Each line gets an LF, the last one too, even if the example ends without one.
    for (const std::string& l : lines) text += l + '\n';
    return written(text);
  }
  std::string written(const std::string& text) {
    const std::string path = (dir / "species.csv").string();
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // the path is returned. Opening it truncates the file, so nothing of a longer earlier case
    // remains.
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  // Returns an empty string when the file is read without a failure. Exceptions of other types
  // pass through and fail the test.
  static std::string failureOf(const std::string& path) {
    try {
      nimbra::readSpeciesFile(path);
    } catch (const kvabi::Failure& f) {
      return f.what();
    }
    return {};
  }
};

TEST_F(SpeciesRows, WithDecimalCommasOrSemicolonsAreRefusedNamingTheLineAndItem) {
  struct Case {
    std::size_t line;
    std::string text;
    std::string refusal;
  } cases[] = {
      {3, "3,0000000\t8,0000000\t9,0000000\t50,0000000\t0,0071000\t0,2857000\t300,0000000\t2500,0000000\t-2,0000000\t15,0000000",
       "\"3,0000000\" is a number with a decimal comma"},
      {3, "   3,0000000,   8,0000000,   9,0000000,  50,0000000,   0,0071000,   0,2857000, 300,0000000,2500,0000000,  -2,0000000,  15,0000000,",
       "\"3,0000000\" is a number with a decimal comma"},
      {3, "3.0000000;8.0000000;9.0000000;50.0000000;0.0071000;0.2857000;300.0000000;2500.0000000;-2.0000000;15.0000000;",
       "\";\" separates no values here"},
      {3, "3.0000000 8.0000000 9.0000000 50.0000000 0.0071000 0.2857000 300.0000000 2.500,0000000 -2.0000000 15.0000000",
       "\"2.500,0000000\" is a number with a thousands separator"},
      // An empty cell among the ten limits, or the count and the ten scaling values, would shift the rest.
      {3, "3.0000000\t8.0000000\t\t50.0000000\t0.0071000\t0.2857000\t300.0000000\t2500.0000000\t-2.0000000\t15.0000000",
       "cell 3 is empty, and a value follows it"},
      {3, "3.0000000\t8.0000000\t\t50.0000000\t0.0071000\t0.2857000\t300.0000000\t2500.0000000\t-2.0000000\t15.0000000\t / survey",
       "cell 3 is empty, and a value follows it"},
      {4, "42\t\t2.995732274\t-2.525728644\t6.685860947\t7.500000000\t0.900000000\t0.350000000\t0.700000000\t0.350000000\t2.500000000",
       "cell 2 is empty, and a value follows it"},
      {7, "2 Trees 1 Pinus_sylvestris 0 0,0000 -2.0040 / checked 0,5", "\"0,0000\" is a number with a decimal comma"},
      {4, "42\t4,800000000\t2,995732274\t-2,525728644\t6,685860947\t7,500000000\t0,900000000\t0,350000000\t0,700000000\t0,350000000\t2,500000000",
       "\"4,800000000\" is a number with a decimal comma"},
      {6, "1\tTrees\t1\tPicea_abies\t0\t0,0000\t-0,3761\t-1,0667\t0,8335\t0,3825\t0,2727\t-0,1200\t-0,8000\t-0,8000\t-0,6000\t-0,1500\t-0,1500",
       "\"0,0000\" is a number with a decimal comma"},
      {7, "2;Trees;1;Pinus_sylvestris;0;0.0000;-2.0040;-1.4222;1.8536;-0.8057;-0.1143;-0.0600;-0.8000;-0.8000;-0.6000;-0.1500;-0.1500",
       "\";\" separates no values here"},
  };
  for (const Case& c : cases) {
    // Starts from the example again, so each file holds just one altered line.
    const std::string path = exampleWith(c.line, c.text);
    const std::string message = failureOf(path);
    EXPECT_TRUE(message.starts_with("xINITNIMBRA: line " + std::to_string(c.line) + ": \"")) << message;
    EXPECT_NE(message.find(c.refusal), std::string::npos) << message;
    EXPECT_TRUE(message.ends_with(" in " + path)) << message;
  }
}

TEST_F(SpeciesRows, TheExampleAndTheSkippedLinesReadAsEver) {
  const nimbra::SpeciesFile example = nimbra::readSpeciesFile(kExample);
  // Stops the test here if the count is off, since the cases below compare with this reading.
  ASSERT_EQ(example.species.size(), 42u);
  EXPECT_FLOAT_EQ(example.limits.range[0].lower, 3.0f);
  EXPECT_FLOAT_EQ(example.scaling.mean[0], 4.8f);
  struct Case {
    std::size_t line;
    const char* text;
  } cases[] = {
      {1, "! Extracted from 1,5 surveys; 1.080,0 plots"},
      {2, "Version 1,5"},
      {5, "SpecNr;vegtype;veggrp;Species;Con 0,5"},
      {3, "3.0000000, 8.0000000, 9.0000000, 50.0000000, 0.0071000, 0.2857000, 300.0000000, 2500.0000000, -2.0000000, 15.0000000"},
      {3, "3.0000000\t8.0000000\t9.0000000\t50.0000000\t0.0071000\t0.2857000\t300.0000000\t2500.0000000\t-2.0000000\t15.0000000"},
      // Empty cells at a line's end shift nothing; text after "/" is not read, and not judged.
      {3, "3.0000000\t8.0000000\t9.0000000\t50.0000000\t0.0071000\t0.2857000\t300.0000000\t2500.0000000\t-2.0000000\t15.0000000\t\t"},
      {4, "42\t4.800000000\t2.995732274\t-2.525728644\t6.685860947\t7.500000000\t0.900000000\t0.350000000\t0.700000000\t0.350000000\t2.500000000\t\t"},
      {3, "3.0000000, 8.0000000, 9.0000000, 50.0000000, 0.0071000, 0.2857000, 300.0000000, 2500.0000000, -2.0000000, 15.0000000 / limits from survey 2,5"},
      {6, "1,Trees,1,Picea_abies,0,0.0000,-0.3761,-1.0667,0.8335,0.3825,0.2727,-0.1200,-0.8000,-0.8000,-0.6000,-0.1500,-0.1500 / checked 0,5; 1.080,0"},
      {1, "! Extracted\rby hand"},
  };
  for (const Case& c : cases) {
    const std::string path = exampleWith(c.line, c.text);
    // Checked before the direct read below, so a refusal is shown as its message together with the
    // case's text, instead of as an exception leaving the test.
    ASSERT_EQ(failureOf(path), "") << c.text;
    const nimbra::SpeciesFile read = nimbra::readSpeciesFile(path);
    EXPECT_EQ(read.species.size(), example.species.size()) << c.text;
    EXPECT_FLOAT_EQ(read.limits.range[0].lower, 3.0f) << c.text;
    EXPECT_FLOAT_EQ(read.scaling.mean[0], 4.8f) << c.text;
  }
}

// A CR between two read lines would hide the second: refused naming the line,
// before the count of species lines.
TEST_F(SpeciesRows, ALoneCrBetweenTwoReadLinesIsRefusedNamingTheLine) {
  std::ifstream in(kExample, std::ios::binary);
  // The extra parentheses around the first iterator keep this from being parsed as a function
  // declaration.
  const std::string plain((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  for (const int line : {3, 6}) {
    const std::string path = written(flib_testing::rowsJoinedByLoneCr(plain, line));
    const std::string message = failureOf(path);
    // If the file were accepted, the message would be empty and the search would find nothing, so
    // the test fails then too.
    EXPECT_NE(message.find("Line " + std::to_string(line) + " of " + path + " holds a CR"), std::string::npos)
        << message;
  }
}

}  // namespace
