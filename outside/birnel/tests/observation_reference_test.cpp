// Observation references as the site data file writes them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "birnel/observation_reference.h"
#include "kvabi/fixed_text.h"
#include "kvabi/message.h"

namespace {

const std::string kDir = std::string(KV_EXAMPLES_DIR) + "/";

struct RefCase {
  const char* text;
  std::string file;  // expected completed name, "" for inline
  char kind;
  int valueItem, sdItem;
  float scale;
};

TEST(ObservationReference, FileForms) {
  const RefCase cases[] = {
      {"obs/bsat.obs;\\1 \\2", kDir + "obs/bsat.obs", 'o', 2, 3, 1.0f},
      {"obs/ph.obs/x;\\1 \\2", kDir + "obs/ph.obs", 'x', 2, 3, 1.0f},
      {"obs/cn.obs;#2 #3", kDir + "obs/cn.obs", 'o', 2, 3, 1.0f},
      {"obs/cn.obs;Observed_Value Standard_Deviation", kDir + "obs/cn.obs", 'o', 2, 3, 1.0f},
      {"obs/cn.obs;0.01*\\1 \\2", kDir + "obs/cn.obs", 'o', 2, 3, 0.01f},
      {"obs/cn.obs", kDir + "obs/cn.obs", 'o', 2, 0, 1.0f},
      {"obs/cn.obs;\\1", kDir + "obs/cn.obs", 'o', 2, 0, 1.0f},
      {"obs/cn.obs;\\0 \\0", kDir + "obs/cn.obs", 'o', 2, 0, 1.0f},  // the year column is no value column
      {"/abs/v.obs/t;\\3 \\4", "/abs/v.obs", 't', 4, 5, 1.0f},
      {"  obs/cn.obs ; \\1 \\2 ", kDir + "obs/cn.obs", 'o', 2, 3, 1.0f},
      // Written on another system: "\\" separates the folders of the file part.
      {"obs\\cn.obs;Observed_Value Standard_Deviation", kDir + "obs/cn.obs", 'o', 2, 3, 1.0f},
      {"obs\\ph.obs/x;\\1 \\2", kDir + "obs/ph.obs", 'x', 2, 3, 1.0f},
      {"\\abs\\v.obs/t;\\3 \\4", "/abs/v.obs", 't', 4, 5, 1.0f},
  };
  for (const RefCase& c : cases) {
    const birnel::ObservationReference ref = birnel::parseObservationReference(c.text, kDir);
    EXPECT_FALSE(ref.isInline) << c.text;
    EXPECT_EQ(ref.fileName, c.file) << c.text;
    EXPECT_EQ(ref.kind, c.kind) << c.text;
    EXPECT_EQ(ref.valueItem, c.valueItem) << c.text;
    EXPECT_EQ(ref.sdItem, c.sdItem) << c.text;
    EXPECT_FLOAT_EQ(ref.scale, c.scale) << c.text;
  }
}

// The program's observation reader passes references without a directory.
TEST(ObservationReference, BackslashesWithoutADirectoryAndDrivesRefused) {
  EXPECT_EQ(birnel::parseObservationReference("site\\obs\\cn.obs;#2 #3", "").fileName, "site/obs/cn.obs");
  try {
    birnel::parseObservationReference("C:\\obs\\cn.obs;\\1 \\2", kDir);
    ADD_FAILURE() << "a drive was taken";
  } catch (const kvabi::Failure& f) {
    EXPECT_STREQ(f.what(),
                 "xFile  C:\\obs\\cn.obs  names the drive C:, which this system does not have: give the path without it");
  }
}

TEST(ObservationReference, NamedColumnsOfAFileNotThereYet) {
  const auto ref = birnel::parseObservationReference("obs/missing.obs;Value Sd", kDir);
  EXPECT_EQ(ref.fileName, kDir + "obs/missing.obs");
  EXPECT_EQ(ref.valueItem, 2);
  EXPECT_EQ(ref.sdItem, 0);
}

TEST(ObservationReference, InlineObservations) {
  const auto cn = birnel::parseObservationReference("1995   23.500", kDir);
  EXPECT_TRUE(cn.isInline);
  EXPECT_FLOAT_EQ(cn.inlineYear, 1995.0f);
  EXPECT_FLOAT_EQ(cn.inlineValue, 23.5f);
  EXPECT_FLOAT_EQ(cn.inlineSd, 0.0f);
  const auto withSd = birnel::parseObservationReference("2001     0.45 0.05", kDir);
  EXPECT_FLOAT_EQ(withSd.inlineSd, 0.05f);
}

TEST(ObservationReference, AFileNamedLikeAKindSuffixStaysAFile) {
  const auto dir = std::filesystem::temp_directory_path() / ("birnel_obsref_test_" + std::to_string(getpid())) / "obs";
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "x") << "2000 1 0.1\n";
  const auto ref = birnel::parseObservationReference("obs/x;\\1 \\2", dir.parent_path().string() + "/");
  EXPECT_EQ(ref.fileName, (dir / "x").string());
  EXPECT_EQ(ref.kind, 'o');
  std::filesystem::remove_all(dir.parent_path());
}

TEST(ObservationReference, UnreadableReferencesFailWithTheirText) {
  const char* bad[] = {"2001", "obs/cn.obs;\\a \\2", "obs/cn.obs;\\1 \\2 \\3", "obs/cn.obs;x*\\1",
                       ";\\1", "obs/cn.obs;NoSuchColumn"};
  for (const char* text : bad) {
    try {
      birnel::parseObservationReference(text, kDir);
      ADD_FAILURE() << "no failure for " << text;
    } catch (const kvabi::Failure& f) {
      EXPECT_EQ(f.what()[0], 'x') << text;
    }
  }
}

TEST(ObservationReference, AFileNameBeyondTheRecordIsRefusedNotCut) {
  const std::string longName = std::string(250, 'o') + ".obs";
  const auto ref = birnel::parseObservationReference(longName + ";\\1", kDir);
  kvabi::ObsDefRecord record{};
  EXPECT_THROW(birnel::fillObsDefRecord(ref, longName + ";\\1", "pH", record), kvabi::Failure);
  EXPECT_EQ(record.inUse, 0);
}

TEST(ObservationReference, RecordRoundTrip) {
  kvabi::ObsDefRecord record{};
  const auto ref = birnel::parseObservationReference("obs/ph.obs/x;0.5*\\1 \\2", kDir);
  birnel::fillObsDefRecord(ref, "obs/ph.obs/x;0.5*\\1 \\2", "pH", record);
  EXPECT_EQ(record.inUse, 1);
  EXPECT_EQ(kvabi::fromFixed(record.fileName, 256), kDir + "obs/ph.obs");
  EXPECT_EQ(kvabi::fromFixed(record.variable, 32), "pH");
  const auto back = birnel::referenceOfRecord(record);
  EXPECT_EQ(back.fileName, ref.fileName);
  EXPECT_EQ(back.kind, 'x');
  EXPECT_EQ(back.valueItem, 2);
  EXPECT_EQ(back.sdItem, 3);
  EXPECT_FLOAT_EQ(back.scale, 0.5f);

  kvabi::ObsDefRecord inlineRecord{};
  birnel::fillObsDefRecord(birnel::parseObservationReference("1995 8150 600", kDir), "1995 8150 600", "Cpool",
                           inlineRecord);
  EXPECT_EQ(std::string(inlineRecord.fileName, 8), "1obsonly");
  EXPECT_TRUE(birnel::referenceOfRecord(inlineRecord).isInline);
}

}  // namespace

namespace {

// A reference the program made absolute in a folder whose name holds ";": the
// file part ends at the ";" that closes the name of an existing file, whatever
// the form of the reference; while no such file exists, at the first ";".
TEST(ObservationReference, AnAbsoluteReferenceInAFolderWithASemicolonFindsItsFile) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("birnel_obs_" + std::to_string(::getpid())) / "semi;colon;dir";
  std::filesystem::create_directories(dir / "obs");
  std::ofstream(dir / "obs" / "cn.obs") << "!year Obs Sd\n1990 25 2\n";
  const std::string folder = dir.string() + "/";
  struct Case {
    std::string text, file;
    char kind;
    int valueItem, sdItem;
  } const cases[] = {
      {folder + "obs/cn.obs;\\1 \\2", folder + "obs/cn.obs", 'o', 2, 3},
      {folder + "obs/cn.obs/x;#2 #3", folder + "obs/cn.obs", 'x', 2, 3},
      {folder + "obs/cn.obs;Obs Sd", folder + "obs/cn.obs", 'o', 2, 3},
      {folder + "obs/cn.obs", folder + "obs/cn.obs", 'o', 2, 0},
  };
  for (const Case& c : cases) {
    const birnel::ObservationReference ref = birnel::parseObservationReference(c.text, "");
    EXPECT_EQ(ref.fileName, c.file) << c.text;
    EXPECT_EQ(ref.kind, c.kind) << c.text;
    EXPECT_EQ(ref.valueItem, c.valueItem) << c.text;
    EXPECT_EQ(ref.sdItem, c.sdItem) << c.text;
  }
  // Nothing there: cut at the first ";" as ever, and the reader names that file.
  EXPECT_EQ(birnel::parseObservationReference("/nowhere/a;b/x.obs;\\1", "").fileName, "/nowhere/a");
  std::filesystem::remove_all(dir.parent_path());
}

}  // namespace
