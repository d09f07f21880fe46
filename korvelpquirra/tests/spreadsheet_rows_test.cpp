// The calibration's readers over rows saved from a spreadsheet: observation files
// and prior files with decimal commas, thousands separators or ";" are refused
// naming the file, the line and the item; rows as written today read as ever.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "failure_text.h"
#include "flib_testing/number_rows.h"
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
  ASSERT_EQ(read.size(), 1u);
  EXPECT_FLOAT_EQ(read[0].value, r.values[0]);
  EXPECT_FLOAT_EQ(read[0].sd, r.values.size() >= 2 ? r.values[1] : 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Spreadsheets, ObservationRows, ::testing::ValuesIn(flib_testing::SpreadsheetRows()),
                         [](const ::testing::TestParamInfo<NumberRow>& info) { return std::string(info.param.label); });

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
  // A correlation with a decimal comma would read the value 0.
  const std::string file =
      dir.write("prior.txt", "Cpool_0 1 8000 200\nCNrat_0 1 25 2\ncorrelations\n1 2 0,5\n");
  EXPECT_NE(failureOf([&] { readParameterList(file); }).find("line 4: \"1 2 0,5\": \"0,5\" is a number"),
            std::string::npos);
}

}  // namespace
}  // namespace quirra
