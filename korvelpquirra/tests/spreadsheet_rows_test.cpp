// The calibration's readers over rows saved from a spreadsheet: observation files
// and prior files with decimal commas, thousands separators or ";" are refused
// naming the file, the line and the item; rows as written today read as ever.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "failure_text.h"
#include "flib_testing/number_rows.h"
#include "flib_testing/observation_files.h"
#include "flib_testing/text_forms.h"
#include "korvelpquirra/likelihood.h"
#include "korvelpquirra/priors.h"
#include "kvabi/fixed_text.h"
#include "scratch.h"

namespace quirra {
namespace {

using flib_testing::NumberRow;
using testing::failureOf;
using testing::ScratchDir;

kvabi::ObsDefRecord fileDef(const std::string& file, int sdItem) {
  kvabi::ObsDefRecord d;
  std::memset(&d, 0, sizeof d);
  d.inUse = 1;
  kvabi::toFixed(d.fileName, sizeof d.fileName, file);
  d.valueItem = 2;
  d.sdItem = sdItem;
  d.scale = 1.0f;
  return d;
}

class ObservationRows : public ::testing::TestWithParam<NumberRow> {};

TEST_P(ObservationRows, AreRefusedNamingTheItemOrReadAsMeant) {
  const NumberRow& r = GetParam();
  ScratchDir dir("quirra_rows");
  const std::string file = dir.write("rows.obs", r.head + r.row + "\n");
  const kvabi::ObsDefRecord def = fileDef(file, r.values.size() >= 2 ? 3 : 0);
  std::vector<Observation> read;
  const std::string message =
      failureOf([&] { read = readObservationFile(file, def, kMissingObservation, {1800, 2100}); });
  if (!r.refusal.empty()) {
    const int line = 1 + static_cast<int>(std::count(r.head.begin(), r.head.end(), '\n'));
    EXPECT_TRUE(message.starts_with("xFile  " + file + ": line " + std::to_string(line) + ": \"")) << message;
    EXPECT_NE(message.find(r.refusal), std::string::npos) << message;
    return;
  }
  ASSERT_EQ(message, "");
  // The row is the file's last; a head may hold a data row before it.
  ASSERT_FALSE(read.empty());
  EXPECT_FLOAT_EQ(read.back().value, r.values[0]);
  EXPECT_FLOAT_EQ(read.back().sd, r.values.size() >= 2 ? r.values[1] : 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Spreadsheets, ObservationRows, ::testing::ValuesIn(flib_testing::SpreadsheetRows()),
                         [](const ::testing::TestParamInfo<NumberRow>& info) { return std::string(info.param.label); });

// Whole files: only the values of the rows read are judged, and a row is refused
// for what it or the file's other rows show, naming the line.
TEST(ObservationFile, JudgesTheValuesOfTheRowsItReads) {
  ScratchDir dir("quirra_obs_rows");
  for (const flib_testing::ObservationFile& c : flib_testing::ObservationFiles()) {
    const std::string file = dir.write("bsat.obs", c.text);
    std::vector<Observation> read;
    const std::string message =
        failureOf([&] { read = readObservationFile(file, fileDef(file, 3), kMissingObservation, {1800, 2100}); });
    if (c.refusal.empty()) {
      EXPECT_EQ(message, "") << c.what;
      ASSERT_EQ(read.size(), 2u) << c.what;
      EXPECT_FLOAT_EQ(read[1].value, 0.118f) << c.what;
      continue;
    }
    std::string refusal = c.refusal;
    if (const auto at = refusal.find("FILE"); at != std::string::npos) refusal.replace(at, 4, file);
    EXPECT_NE(message.find(refusal), std::string::npos) << c.what << ": " << message;
  }
}

// Prior lines: a name, a distribution code and two to four values.
TEST(PriorFile, RefusesDecimalCommasAndSemicolonsAndReadsLinesAsWritten) {
  ScratchDir dir("quirra_prior_rows");
  struct Case {
    const char* line;
    std::string refusal;  // empty: read, the mean then 8000.5
  } cases[] = {
      {"Cpool_0 1 8000,5 200", "\"8000,5\" is a number with a decimal comma"},
      {"Cpool_0\t1\t8000,5\t200\t7000\t9000", "\"8000,5\" is a number with a decimal comma"},
      {"Cpool_0 1 8.000,5 200", "\"8.000,5\" is a number with a thousands separator"},
      {"Cpool_0 1 8,000.5 200", "\"8,000.5\" is a number with a thousands separator"},
      {"Cpool_0;1;8000,5;200", "\";\" separates no values here"},
      {"Cpool_0 1 8000.5 200", ""},
      {"Cpool_0, 1, 8000.5, 200", ""},
      {"Cpool_0,1,8000.5,200", ""},
      {"Cpool_0 1 8000.5 2e2 -99 -99", ""},
  };
  for (const Case& c : cases) {
    const std::string file = dir.write("prior.txt", "! name code mean sd\n" + std::string(c.line) + "\n");
    ParameterList list;
    const std::string message = failureOf([&] { list = readParameterList(file); });
    if (c.refusal.empty()) {
      ASSERT_EQ(message, "") << c.line;
      ASSERT_EQ(list.parameters.size(), 1u) << c.line;
      EXPECT_FLOAT_EQ(list.parameters[0].mean, 8000.5f) << c.line;
      continue;
    }
    EXPECT_TRUE(message.starts_with("xparameter list " + file + " line 2: \"")) << message;
    EXPECT_NE(message.find(c.refusal), std::string::npos) << message;
  }
  // Empty cells of a line of four or six fields, and text after a comment.
  struct Read {
    const char* line;
    std::string refusal;  // empty: read as the values below
    float mean, sd, minimum, maximum;
  } lines[] = {
      {"Cpool_0\t1\t8100.5\t500.0\t\t10000", "cell 5 is empty, and a value follows it", 0, 0, 0, 0},
      {"CEC\t0\t\t90", "cell 3 is empty, and a value follows it", 0, 0, 0, 0},
      {"Cpool_0\t1\t8100.5\t500.0\t\t10000\t! survey", "cell 5 is empty, and a value follows it", 0, 0, 0, 0},
      {"Cpool_0\t1\t8100.5\t500.0\t\t", "", 8100.5f, 500.0f, kNoBound, kNoBound},
      {"Cpool_0 1 8100.5 500.0 6000 10000 ! survey, plots 1,2", "", 8100.5f, 500.0f, 6000.0f, 10000.0f},
      {"Cpool_0 1 8100.5 500.0 ! survey; 1,080 plots", "", 8100.5f, 500.0f, kNoBound, kNoBound},
      {"Cpool_0 1 8.1D+03 5.0D+02", "", 8100.0f, 500.0f, kNoBound, kNoBound},
  };
  for (const Read& c : lines) {
    const std::string file = dir.write("prior.txt", "! name code mean sd\n" + std::string(c.line) + "\n");
    ParameterList list;
    const std::string message = failureOf([&] { list = readParameterList(file); });
    if (!c.refusal.empty()) {
      EXPECT_TRUE(message.starts_with("xparameter list " + file + " line 2: \"")) << message;
      EXPECT_NE(message.find(c.refusal), std::string::npos) << message;
      continue;
    }
    ASSERT_EQ(message, "") << c.line;
    ASSERT_EQ(list.parameters.size(), 1u) << c.line;
    const CalParameter& p = list.parameters[0];
    EXPECT_EQ(std::vector<float>({p.mean, p.sd, p.minimum, p.maximum}),
              std::vector<float>({c.mean, c.sd, c.minimum, c.maximum}))
        << c.line;
  }
  // A CR between two prior lines would hide the second.
  const std::string joined = dir.write(
      "prior.txt", flib_testing::rowsJoinedByLoneCr("! name code mean sd\nCpool_0 1 8000 200\nCNrat_0 1 25 2\n", 2));
  EXPECT_NE(failureOf([&] { readParameterList(joined); }).find("Line 2 of " + joined + " holds a CR"),
            std::string::npos);
  // A correlation with a decimal comma would read the value 0.
  const std::string file =
      dir.write("prior.txt", "Cpool_0 1 8000 200\nCNrat_0 1 25 2\ncorrelations\n1 2 0,5\n");
  EXPECT_NE(failureOf([&] { readParameterList(file); }).find("line 4: \"1 2 0,5\": \"0,5\" is a number"),
            std::string::npos);
}

}  // namespace
}  // namespace quirra
