// The deposition of a clicked point of the critical load chart and the file that
// carries it into a run.
#include <gtest/gtest.h>

#include <clocale>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "flib_testing/save_faults.h"
#include "results/deposition_file.h"
#include "temporary_folder.h"

using namespace results;
namespace fs = std::filesystem;

TEST(PointDeposition, ModesMapTheAxesAndTheSectionToSNOxAndNH3) {
  struct Case {
    double x, y, section;
    bool nitrogen;
    double s, nox, nh3;  // eq/m2/yr
  } cases[] = {
      {1500, 800, 300, false, 0.08, 0.12, 0.03},   // N = NOx + section NH3
      {300, 800, 300, false, 0.08, 0.0, 0.03},     // N just at the section
      {1500, 800, 300, true, 0.03, 0.15, 0.08},    // NOx, NH3 on the axes, S the section
      {0, 2500, 0, false, 0.25, 0.0, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << " " << c.y << " " << c.nitrogen);
    const auto d = DepositionOfPoint(c.x, c.y, c.section, c.nitrogen);
    ASSERT_TRUE(d.has_value());
    EXPECT_NEAR(d->S, c.s, 1e-12);
    EXPECT_NEAR(d->NOx, c.nox, 1e-12);
    EXPECT_NEAR(d->NH3, c.nh3, 1e-12);
  }
}

TEST(PointDeposition, APointGivingANegativeDepositionIsRefused) {
  EXPECT_FALSE(DepositionOfPoint(299.9, 800, 300, false));  // N below the section's NH3
  EXPECT_FALSE(DepositionOfPoint(500, -1, 300, false));
  EXPECT_FALSE(DepositionOfPoint(-1, 800, 300, true));
  EXPECT_FALSE(DepositionOfPoint(500, 800, -300, true));
}

TEST(PointDeposition, FileHoldsTheHeaderAndOneRowWithSixDecimalsInAnyLocale) {
  // A decimal comma in the process locale must not reach the file.
  const char* before = std::setlocale(LC_NUMERIC, nullptr);
  const std::string kept = before ? before : "C";
  std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
  const std::string text = DepositionFileText(1880, {0.0815, 0.12, 0.0300004});
  std::setlocale(LC_NUMERIC, kept.c_str());
  EXPECT_EQ(text, "! Yr SOxdep  NoxDep  NH3Dep\n1880 0.081500 0.120000 0.030000\n");
  EXPECT_EQ(DepositionFileText(5, {0, 1.25, 1e-7}), "! Yr SOxdep  NoxDep  NH3Dep\n5 0.000000 1.250000 0.000000\n");
}

class WholeFile : public ::testing::Test {
 protected:
  static std::string read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  TemporaryFolder dir_{"deposition_file"};
};

TEST_F(WholeFile, ReplacesTheFileAndLeavesNoPartialBehind) {
  const fs::path target = dir_ / kLoadDepositionFileName;
  ASSERT_EQ(WriteFileWhole(target.string(), "old\n"), "");
  ASSERT_EQ(WriteFileWhole(target.string(), "new\n"), "");
  EXPECT_EQ(read(target), "new\n");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_.path), fs::directory_iterator()), 1);
}

TEST_F(WholeFile, AFailedWriteKeepsTheFileAsItWasAndNamesIt) {
  const fs::path target = dir_ / kLoadDepositionFileName;
  ASSERT_EQ(WriteFileWhole(target.string(), "old\n"), "");
  // A file of the user's that a fixed scratch name would have taken.
  std::ofstream(dir_ / (std::string(kLoadDepositionFileName) + ".partial")) << "a user's file\n";
  const std::string missing = (dir_ / "missing" / kLoadDepositionFileName).string();
  EXPECT_EQ(WriteFileWhole(missing, "new\n"), missing + " (its folder does not exist)");
  // The target is a directory: the written file cannot replace it.
  fs::create_directories(dir_ / "occupied" / "x");
  EXPECT_EQ(WriteFileWhole((dir_ / "occupied").string(), "new\n"), (dir_ / "occupied").string() + " (it is a folder)");
  {
    flib_testing::FileSizeLimit limit(2);  // as on a full disk
    EXPECT_EQ(WriteFileWhole(target.string(), "new\n"), target.string() + " (File too large)");
  }
  EXPECT_EQ(read(target), "old\n");
  EXPECT_EQ(read(dir_ / (std::string(kLoadDepositionFileName) + ".partial")), "a user's file\n");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_.path), fs::directory_iterator()), 3);
}
