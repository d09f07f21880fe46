// The charts' observation reader over rows saved from a spreadsheet: decimal commas,
// thousands separators and ";" refused naming the file, the line and the item,
// whatever the head of the file; commas as separators read as ever.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "flib_testing/number_rows.h"
#include "flib_testing/observation_files.h"
#include "flib_testing/scratch_base.h"
#include "flib_testing/text_forms.h"
#include "morvix/observations.h"

namespace {

using flib_testing::NumberRow;

class ObservationRows : public ::testing::TestWithParam<NumberRow> {
 protected:
  std::filesystem::path scratch = flib_testing::scratchBase() / ("morvix_rows_test_" + std::to_string(getpid()));
  void SetUp() override { std::filesystem::create_directories(scratch); }
  void TearDown() override { std::filesystem::remove_all(scratch); }
};

TEST_P(ObservationRows, AreRefusedNamingTheItemOrReadAsMeant) {
  const NumberRow& r = GetParam();
  const std::string file = (scratch / "rows.obs").string();
  std::ofstream(file, std::ios::binary) << r.head << r.row << "\n";
  const std::string columns = r.values.size() >= 2 ? ";\\1 \\2" : ";\\1";
  const auto read = morvix::readReferencedObservations(file + columns, "", 8);
  ASSERT_TRUE(read);
  const morvix::ObservationSet& set = read->set;
  if (!r.refusal.empty()) {
    const int line = 1 + static_cast<int>(std::count(r.head.begin(), r.head.end(), '\n'));
    EXPECT_TRUE(set.message.starts_with("xFile  " + file + ": line " + std::to_string(line) + ": \""))
        << set.message;
    EXPECT_NE(set.message.find(r.refusal), std::string::npos) << set.message;
    EXPECT_TRUE(set.observations.empty());
    return;
  }
  ASSERT_EQ(set.message, "");
  // The row is the file's last; a head may hold a data row before it.
  ASSERT_FALSE(set.observations.empty());
  EXPECT_FLOAT_EQ(set.observations.back().value, r.values[0]);
  EXPECT_FLOAT_EQ(set.observations.back().sd, r.values.size() >= 2 ? r.values[1] : 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Spreadsheets, ObservationRows, ::testing::ValuesIn(flib_testing::SpreadsheetRows()),
                         [](const ::testing::TestParamInfo<NumberRow>& info) { return std::string(info.param.label); });

// Whole files: only the values of the rows read are judged, and a row is refused
// for what it or the file's other rows show, naming the line.
TEST_F(ObservationRows, OnlyTheValuesOfTheRowsReadAreJudged) {
  const std::string file = (scratch / "bsat.obs").string();
  for (const flib_testing::ObservationFile& c : flib_testing::ObservationFiles()) {
    std::ofstream(file, std::ios::binary) << c.text;
    const auto read = morvix::readReferencedObservations(file + ";\\1 \\2", "", 8);
    ASSERT_TRUE(read);
    const morvix::ObservationSet& set = read->set;
    if (c.refusal.empty()) {
      EXPECT_EQ(set.message, "") << c.what;
      ASSERT_EQ(set.observations.size(), 2u) << c.what;
      EXPECT_FLOAT_EQ(set.observations[1].value, 0.118f) << c.what;
      continue;
    }
    std::string refusal = c.refusal;
    if (const auto at = refusal.find("FILE"); at != std::string::npos) refusal.replace(at, 4, file);
    EXPECT_NE(set.message.find(refusal), std::string::npos) << c.what << ": " << set.message;
    EXPECT_TRUE(set.observations.empty()) << c.what;
  }
}

// "Year;pH;Sd" over "1988;4,02;0,15", by header names: the ";" is named, not a missing column.
TEST_F(ObservationRows, AHeaderSeparatedBySemicolonsSaysSoByName) {
  const std::string file = (scratch / "ph.obs").string();
  std::ofstream(file, std::ios::binary) << "!Year;pH;Sd\n1988;4,02;0,15\n";
  std::string message;
  try {
    morvix::readReferencedObservations(file + ";pH Sd", "", 8);
  } catch (const std::exception& e) {
    message = e.what();
  }
  EXPECT_TRUE(message.starts_with("xColumn  pH  not found: \";\" separates no values here")) << message;
  EXPECT_NE(message.find("\"Year;pH;Sd\" of " + file), std::string::npos) << message;
}

}  // namespace
