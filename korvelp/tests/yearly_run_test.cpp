// The yearly run: rows by name, columns by simulated year, sea salt, failures
// and the nitrogen warning.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "korvelp/var_table.h"
#include "korvelp/yearly_run.h"
#include "site_fixture.h"

namespace {

using namespace korvelp;
using korvelp::testing::SiteFixture;

// Fills the matrix before each run: a cell still holding -7 was not written, unlike the 0 that
// rows without a variable receive.
constexpr float kUntouched = -7.0f;

struct RunResult {
  std::string message;
  std::vector<float> matrix;
  int32_t nrow = 0;
  std::size_t columns = 0;
  RunState state;
  // Cells lie row by row: with 51 columns, row 3 and column 2 give (3 - 1) x 51 + 2 = 104.
  float row(int r, std::size_t k) const { return matrix[static_cast<std::size_t>(r - 1) * columns + k]; }
  // Fits runs with the default row mapping, since it asks variableIndex and not settings.rowOf.
  // The row found must also lie within nrow.
  float at(std::string_view name, std::size_t k) const { return row(variableIndex(name), k); }
};

// The site comes by reference and its nitrogen uptake is rewritten by the run, so a second run on
// the same fixture starts from changed inputs. The start state is copied and stays as it was.
RunResult run(SiteFixture& site, RunSettings settings = {}, int32_t nrow = 200) {
  RunResult r;
  r.nrow = nrow;
  r.columns = site.years.heldYears();
  r.matrix.assign(static_cast<std::size_t>(nrow) * r.columns, kUntouched);
  if (!settings.rowOf) settings.rowOf = [](std::string_view name) { return variableIndex(name); };
  OutputMatrix out{r.matrix, nrow, r.columns};
  r.state = site.start;
  r.message = runYears(site.years, site.layer, site.npar, site.series(), r.state, settings, out);
  return r;
}

TEST(YearlyRunLayout, FrontEndLayoutFillsTheTableRowsAndZeroesTheRest) {
  SiteFixture site;  // 1900..1950 held and simulated
  const RunResult r = run(site);
  ASSERT_EQ(r.message, "");
  for (std::size_t k = 0; k < r.columns; ++k) {
    EXPECT_EQ(r.row(1, k), site.percolation[k]);  // ps
    for (int row = 58; row <= 200; ++row) ASSERT_EQ(r.row(row, k), 0.0f) << row;
    EXPECT_EQ(r.at("Psoil", k), 0.0f);  // no phosphate sorption: stored as 0
    EXPECT_EQ(r.at("Ssoil", k), 0.0f);
    for (int row = 1; row <= 57; ++row) ASSERT_TRUE(std::isfinite(r.row(row, k))) << row;
  }
}

TEST(YearlyRunLayout, ColumnsCountFromTheFirstSimulatedYear) {
  SiteFixture site;
  // Years 0 to 5000 are held but 1990 to 2000 are simulated: eleven years, stored in columns 0 to
  // 10. Column 11 must stay untouched, and so must column 1990, where a layout by calendar year
  // would put the first one.
  site.setYears(0, 5000, 1990, 2000);
  const RunResult r = run(site, {}, 60);
  ASSERT_EQ(r.message, "");
  ASSERT_EQ(r.columns, 5001u);
  for (int row = 1; row <= 60; ++row) {
    EXPECT_NE(r.row(row, 0), kUntouched) << row;
    EXPECT_NE(r.row(row, 10), kUntouched) << row;
    EXPECT_EQ(r.row(row, 11), kUntouched) << row;
    EXPECT_EQ(r.row(row, 1990), kUntouched) << row;
  }
  // Column 10 is the year 1990 + 10 = 2000, while the input series counts from held year 0.
  EXPECT_FLOAT_EQ(r.at("Temp", 10), site.tempC[2000]);
}

TEST(YearlyRunLayout, LaterNamesOverwriteEarlierOnesInASharedRow) {
  SiteFixture site;
  for (auto& u : site.uptake) u.SO4 = 0.0123f;
  RunSettings settings;
  // Sends all variables to row 1, so what remains there shows which was stored last.
  settings.rowOf = [](std::string_view) { return 1; };
  const RunResult r = run(site, settings, 3);
  ASSERT_EQ(r.message, "");
  // Supt is the last variable stored without sorption.
  EXPECT_EQ(r.row(1, 0), 0.0123f);
  EXPECT_EQ(r.row(2, 0), 0.0f);

  site.layer.so4admax = 2.0f;
  site.layer.so4halfEqPerM3 = 0.1f;
  const RunResult sorbing = run(site, settings, 3);
  ASSERT_EQ(sorbing.message, "");
  EXPECT_NE(sorbing.row(1, 0), 0.0123f);  // now Ssoil comes last

  RunSettings outside;
  // Rows 0 and 4 sit just outside a matrix of three rows. Values mapped there or to -1 are
  // dropped, and the three rows read 0.
  outside.rowOf = [](std::string_view name) { return name == "ps" ? 0 : (name == "Temp" ? 4 : -1); };
  const RunResult none = run(site, outside, 3);
  for (int row = 1; row <= 3; ++row) EXPECT_EQ(none.row(row, 0), 0.0f);
}

TEST(YearlyRunValues, DepositionRowsAndNetAcidity) {
  SiteFixture site;
  // The figures give base cations of 0.015 + 0.01 + 0.005 = 0.03 and nitrogen of 0.04 + 0.06 =
  // 0.1, the constant in the Nin check below.
  for (auto& d : site.deposition) d = {0.05f, 0.04f, 0.06f, 0.015f, 0.01f, 0.005f, 0.02f, 0.025f, 0.0f};
  const RunResult r = run(site);
  ASSERT_EQ(r.message, "");
  EXPECT_NEAR(r.at("Acidep", 0), 0.005f, 1e-6f);
  EXPECT_FLOAT_EQ(r.at("Bcdep", 0), 0.03f);
  EXPECT_FLOAT_EQ(r.at("Sdep", 3), 0.05f);
  EXPECT_FLOAT_EQ(r.at("Cldep", 3), 0.025f);
  for (std::size_t k = 0; k < r.columns; ++k) {
    EXPECT_NEAR(r.at("balance", k), 0.0f, 1e-5f) << k;
    EXPECT_NEAR(r.at("pH", k), 3.0f - std::log10(r.at("cH", k)), 1e-5f);
    EXPECT_FLOAT_EQ(r.at("bsat", k), r.at("ECa", k) + r.at("EMg", k) + r.at("EK", k));
    EXPECT_NEAR(r.at("Nin", k) - r.at("Nmi", k), 0.1f + site.nfix[k], 1e-6f);
  }
}

TEST(YearlyRunSeaSalt, CorrectionAddsToACopyOnly) {
  struct Case {
    const char* what;
    int32_t option;
    float seaSalt;
    std::string message;
    float sdepFirstYear;
  } cases[] = {
      {"option 0: deposition as given", 0, 0.5f, "", 0.06f},
      {"option 1 adds the sea-salt sulphate", 1, 0.01f, "", 0.07f},
      {"negative sea-salt sulphate", 2, -0.001f, kSeaSaltNegative, kUntouched},
  };
  for (const auto& c : cases) {
    SiteFixture site;
    const auto given = site.deposition;
    RunSettings settings;
    settings.seaSaltOption = c.option;
    // Answers -1 for an option other than the configured one, so a wrong option would surface as
    // the negative sea-salt failure. With option 0 the 0.5 must not be added: Sdep stays 0.06
    // instead of becoming 0.56.
    settings.seaSalt = [&c](int32_t option, const IonRecord&) { return option == c.option ? c.seaSalt : -1.f; };
    const RunResult r = run(site, settings);
    EXPECT_EQ(r.message, c.message) << c.what;
    EXPECT_FLOAT_EQ(r.at("Sdep", 0), c.sdepFirstYear) << c.what;
    for (std::size_t i = 0; i < given.size(); ++i) ASSERT_EQ(site.deposition[i].SO4, given[i].SO4) << c.what;
  }
}

TEST(YearlyRunFailures, AFailingYearEndsTheRunWithEarlierYearsKept) {
  SiteFixture site;
  site.tempC[2] = NAN;  // the third simulated year
  const RunResult r = run(site);
  EXPECT_EQ(r.message, "xtemperature is not a finite number (year 1902)");
  EXPECT_NE(r.at("pH", 0), kUntouched);
  EXPECT_NE(r.at("pH", 1), kUntouched);
  EXPECT_EQ(r.at("pH", 2), kUntouched);
  // ps is an input that needs no computing, yet it is missing for 1902 too: a failing year leaves
  // no partial column behind.
  EXPECT_EQ(r.at("ps", 2), kUntouched);
}

TEST(YearlyRunFailures, YearRangesAndArraysAreChecked) {
  SiteFixture site;
  site.years.iy2 = 1960;  // beyond the held years
  EXPECT_EQ(run(site).message, "xKorvelrun: simulated years lie outside the years held by the series");
  // Simulated years 1920 to 1919 form an empty range, which is not an error: the message is empty
  // and the rows are not even zeroed.
  site.years = {1900, 1950, 1920, 1919};  // nothing to simulate
  const RunResult none = run(site);
  EXPECT_EQ(none.message, "");
  EXPECT_EQ(none.row(1, 0), kUntouched);
}

// A site starved of nitrogen in one year: only a shortfall in the last year
// makes the run's warning; every year is stored either way.
TEST(YearlyRunNitrogen, OnlyAShortfallInTheLastYearIsReported) {
  struct Case {
    const char* what;
    std::size_t shortYear;  // index of the year asking for far more N than there is
    const char* message;
  } cases[] = {
      {"shortfall in 1905 only", 5, ""},
      {"shortfall in the last year", 50, kTooLittleNitrogen},
  };
  for (const Case& c : cases) {
    SiteFixture site;
    // The fixture starts in 1900, so index 5 is 1905 and index 50 is 1950, the last simulated
    // year.
    site.uptake[c.shortYear].NO3 = 3.0f;
    const RunResult r = run(site);
    EXPECT_EQ(r.message, c.message) << c.what;
    EXPECT_LT(r.at("Nupt", c.shortYear), 3.0f) << c.what;  // the uptake was cut
    for (std::size_t k = 0; k < r.columns; ++k) ASSERT_NE(r.at("pH", k), kUntouched) << c.what << " " << k;
  }
}

TEST(YearlyRunState, FinalStateIsHandedBack) {
  SiteFixture site;
  const RunResult r = run(site);
  ASSERT_EQ(r.message, "");
  EXPECT_FLOAT_EQ(r.state.organic.cpoolGPerM2, r.at("Cpool", 50));
  EXPECT_FLOAT_EQ(r.state.organic.npoolGPerM2, r.at("Npool", 50));
  EXPECT_FLOAT_EQ(r.state.eCa, r.at("ECa", 50));
  EXPECT_EQ(r.state.organic.cnRatio[kRPM], 100.0f);
  // The model year rewrote the nitrogen uptake of every computed year.
  EXPECT_FLOAT_EQ(site.uptake[7].NO3 + site.uptake[7].NH4, r.at("Nupt", 7));
}

}  // namespace

namespace {

TEST(YearlyRunSteadyState, ConstantInputsSettleIntoOneRepeatedYear) {
  SiteFixture site;
  site.setYears(1, 2000, 1, 2000);
  // The site asks for less N than deposition brings: the humus keeps all it
  // can (r = 1), so every pool has a fixed point, reached within centuries.
  site.rfMiR.assign(site.rfMiR.size(), 1.0f);
  const RunResult r = run(site, {}, 57);
  ASSERT_EQ(r.message, "");
  for (int row = 1; row <= 57; ++row) {
    const float last = r.row(row, 1999);
    // Compares years 1981 to 1999 with year 2000. The tolerance is relative with a floor: 5e-4 for
    // a value of 5, but 1e-6 for a value of 0.
    for (std::size_t k = 1980; k < 1999; ++k)
      ASSERT_NEAR(r.row(row, k), last, 1e-4f * std::max(0.01f, std::fabs(last)))
          << varTable()[static_cast<std::size_t>(row - 1)].name << " year " << k + 1;
  }
}

}  // namespace
