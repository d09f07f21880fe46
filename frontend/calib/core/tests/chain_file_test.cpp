// Reading a chain file back and the progress of a running chain.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "calib/chain_file.h"
#include "temporary_folder.h"

using calib::ChainSamples;
namespace fs = std::filesystem;

namespace {

// Each test gets its own fixture object, so dir_ lives exactly as long as one test. The aliases
// ChainFile and ChainProgress only give the two groups of tests their own suite names.
class TempDir : public ::testing::Test {
 protected:
  std::string write(const std::string& name, const std::string& text) {
    const std::string path = (dir_ / name).string();
    // The unnamed stream is destroyed at the end of this statement, so the text is flushed and the
    // file closed before a reader opens the path.
    std::ofstream(path) << text;
    return path;
  }
  TemporaryFolder dir_{"calib_chain"};
};

// A record has 11 characters for step, accepted and a blank, then 14 for each field,
// right-aligned. A field that uses all 14 touches the one before it, so only the position
// separates them.
std::string record(int step, int accepted, std::initializer_list<const char*> fields) {
  char head[16];
  std::snprintf(head, sizeof head, "%8d%2d ", step, accepted);
  std::string line = head;
  for (const char* f : fields) {
    char field[32];
    std::snprintf(field, sizeof field, "%14s", f);
    line += field;
  }
  return line + "\n";
}

}  // namespace

using ChainFile = TempDir;

TEST_F(ChainFile, ValuesAreReadFromTheirFieldsAndCommentsSkipped) {
  // The second fields of records 2 and 3 are full, as in 1.0000000012345.12345678, so splitting
  // the line at blanks would misread them.
  const std::string path = write("bcChain_00.out", "! Parameters:lgKAlBC lgKHBC \n" +
                                                       record(1, 1, {"0.12345678", "3.00000000"}) +
                                                       record(2, 0, {"-0.50000000", "**************"}) +
                                                       record(3, 1, {"1.00000000", "12345.12345678"}));
  ChainSamples samples;
  ASSERT_TRUE(samples.Read(path, 2));
  EXPECT_EQ(samples.Length(), 3);
  // Value takes the parameter first and the sample second, both counted from 0.
  EXPECT_FLOAT_EQ(samples.Value(0, 0), 0.12345678f);
  EXPECT_FLOAT_EQ(samples.Value(0, 1), -0.5f);
  EXPECT_FLOAT_EQ(samples.Value(1, 0), 3.f);
  EXPECT_FLOAT_EQ(samples.Value(1, 1), 0.f);  // asterisks: the slot is left as it was
  EXPECT_FLOAT_EQ(samples.Value(1, 2), 12345.12345678f);
}

TEST_F(ChainFile, LongLinesManyPriorsAndAMissingFileStayWithinTheBuffers) {
  std::string text;
  for (int i = 0; i < 3; ++i) {
    std::string line = record(i + 1, 1, {});
    // Inserting before the newline keeps the record on one line: 11 + 60 * 14 = 851 characters.
    for (int p = 0; p < 60; ++p) line.insert(line.size() - 1, "    1.00000000");
    text += line;
  }
  ChainSamples samples;
  ASSERT_TRUE(samples.Read(write("long.out", text), 60));  // 60 priors: the first 50 are kept
  EXPECT_EQ(samples.Length(), 3);
  EXPECT_FLOAT_EQ(samples.Value(ChainSamples::kParameters - 1, 2), 1.f);
  EXPECT_FALSE(samples.Read((dir_ / "none.out").string(), 2));
  EXPECT_EQ(samples.Length(), 3);  // the samples read last stay
}

TEST_F(ChainFile, AtMostTheBufferSamplesAreRead) {
  std::string text;
  const std::string line = record(1, 1, {"2.00000000"});
  text.reserve(line.size() * (ChainSamples::kSamples + 5));
  for (int i = 0; i < ChainSamples::kSamples + 5; ++i) text += line;
  ChainSamples samples;
  ASSERT_TRUE(samples.Read(write("big.out", text), 1));
  // Reading a file with five records too many still succeeds; the surplus is dropped.
  EXPECT_EQ(samples.Length(), ChainSamples::kSamples);
}

using ChainProgress = TempDir;

// A progress of 0 differs from nullopt, which is returned for an empty file, a first line that
// starts with no number and a file that does not exist.
TEST_F(ChainProgress, TheFirstNumberOfTheFirstLineIsTheProgress) {
  EXPECT_EQ(calib::ReadChainProgress(write("a.tmp", "  0  steps done\n")), 0);
  EXPECT_EQ(calib::ReadChainProgress(write("b.tmp", "      1200 steps done\n")), 1200);
  EXPECT_EQ(calib::ReadChainProgress(write("c.tmp", "")), std::nullopt);
  EXPECT_EQ(calib::ReadChainProgress(write("d.tmp", "steps\n")), std::nullopt);
  EXPECT_EQ(calib::ReadChainProgress((dir_ / "none.tmp").string()), std::nullopt);
}
