// The soil model object against stand-in libraries: which messages of each library
// routine fail, the derived series, the load-function grid and the input guards.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "fake_libraries.h"
#include "femodel/korvelp_model.h"
#include "femodel/mod_param.h"
#include "temporary_folder.h"

namespace fs = std::filesystem;

namespace {

// Gives each test a new model on the fake libraries, with blank messages, the period 2000 to 2010
// and a temporary site folder. The tests steer the fakes through FakeLibraries::set, call the
// model, and compare its public fields with the fakes' simple numbers.
class KorvelpFakeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    model_ = std::make_unique<CKorvelp>(libs_.korvelp, libs_.birnel, libs_.morvix, &list_, false);
    // The trailing slash is needed because file names are appended to DataDir directly, here and
    // in the expected paths below.
    model_->DataDir = dir_.path.string() + "/";
    // The settings live in static storage inside each library, not in the fixture, so a message
    // from an earlier test would last as long as the library stays loaded. An empty setting makes
    // the fake return a blank first character, which means success.
    for (const char* routine : {"READINPKORVELP", "READINPAGRO", "KORVELPRUN", "KORVELPSMB", "KORVELPEQCRT",
                                "EXCEEDKORVELP"})
      FakeLibraries::set(libs_.korvelp, std::string("message.") + routine, "");
    for (const char* routine : {"GETVEC", "FREADOBS", "MONPLOT"})
      FakeLibraries::set(libs_.morvix, std::string("message.") + routine, "");
    FakeLibraries::set(libs_.birnel, "message.READINP", "");
    // First and last simulated year as reported by the fake input reader; the years expected in
    // the tests follow from it.
    FakeLibraries::set(libs_.birnel, "period", "2000 2010");
  }
  // Returns the text of the data file the model writes for the library, or an empty string when
  // the file can't be opened, so a missing file shows up as a failed search.
  std::string workingFile() const {
    std::ifstream in(dir_ / "korvelpdata.tmp");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }

  // The libraries and the parameter list are declared before the model because it is constructed
  // from them. Members are destroyed in reverse order, so the model goes first.
  FakeLibraries libs_;
  CModParamList list_;
  std::unique_ptr<CKorvelp> model_;
  TemporaryFolder dir_{"femodel_fake"};
};

// The rule differs per routine. The two READINP readers accept a NUL but fail on a warning;
// KORVELPRUN does the opposite. KORVELPSMB accepts both, and KORVELPEQCRT neither. EXCEEDKORVELP
// accepts warnings in either case. Failures of the last three lose their leading kind letter
// ("Eroot" becomes "root"), while the others keep the whole text.
TEST_F(KorvelpFakeTest, MessageKindsThatFailEachRoutine) {
  enum Operation { kRun, kLoadFunction, kEquivalents, kExceedance };
  struct Case {
    const char* routine;
    Operation operation;
    const char* message;
    bool fails;
    const char* shown;  // text of the failure
  } cases[] = {
      {"READINPKORVELP", kRun, "<NUL>", false, ""},
      {"READINPKORVELP", kRun, "xbad key", true, "xbad key"},
      {"READINPKORVELP", kRun, "wonly a warning", true, "wonly a warning"},
      {"READINPAGRO", kRun, "<NUL>", false, ""},
      {"READINPAGRO", kRun, "Efertiliser", true, "Efertiliser"},
      {"KORVELPRUN", kRun, "<NUL>", true, ""},
      {"KORVELPRUN", kRun, "wwarning", false, ""},
      {"KORVELPRUN", kRun, "too many steps in odeint", true, "too many steps in odeint"},
      {"KORVELPSMB", kLoadFunction, "wwarning", false, ""},
      {"KORVELPSMB", kLoadFunction, "Wchbaln    iteration limit", false, ""},
      {"KORVELPSMB", kLoadFunction, "<NUL>", false, ""},
      {"KORVELPSMB", kLoadFunction, "xcriterion unknown", true, "criterion unknown"},
      {"KORVELPSMB", kLoadFunction, "Echbaln    not bracketed", true, "chbaln    not bracketed"},
      {"KORVELPEQCRT", kEquivalents, "wwarning", true, "warning"},
      {"KORVELPEQCRT", kEquivalents, "xno criterion", true, "no criterion"},
      {"KORVELPEQCRT", kEquivalents, "<NUL>", true, ""},
      {"EXCEEDKORVELP", kExceedance, "xExceed: S deposition out of range for CL funtion", true,
       "Exceed: S deposition out of range for CL funtion"},
      {"EXCEEDKORVELP", kExceedance, "Eroot", true, "root"},
      {"EXCEEDKORVELP", kExceedance, "wnote", false, ""},
      {"EXCEEDKORVELP", kExceedance, "W", false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.routine) + " '" + c.message + "'");
    float critical = 1.f;
    // CompExceedance refuses to work without a load function, so one is computed before the
    // message under test is set.
    if (c.operation == kExceedance) model_->CompLoadFunction(0, 1, critical, 0.f);
    FakeLibraries::set(libs_.korvelp, std::string("message.") + c.routine, c.message);
    std::array<float, 8> equivalents{};
    try {
      switch (c.operation) {
        case kRun: model_->Run(); break;
        case kLoadFunction: model_->CompLoadFunction(0, 1, critical, 0.f); break;
        case kEquivalents: model_->CompEquivalentCriteria(1, 1.f, 2010, equivalents); break;
        case kExceedance: model_->CompExceedance(0.f, 2010); break;
      }
      // Reached only when the call did not throw, so the case must be one that is accepted. The
      // handler below checks the opposite, and each case passes through exactly one of the two.
      EXPECT_FALSE(c.fails);
    } catch (const ModelError& e) {
      EXPECT_TRUE(c.fails);
      EXPECT_STREQ(e.what(), c.shown);
    }
    // Clears the message before the next case; a failing READINPKORVELP, for instance, would
    // otherwise stop each later case that calls Run.
    FakeLibraries::set(libs_.korvelp, std::string("message.") + c.routine, "");
  }
}

// The site-input reader, the series reader and the plot writer fail on any first
// character but a blank (a NUL and a warning included) and keep their whole text.
TEST_F(KorvelpFakeTest, OutsideRoutinesFailOnAnythingButABlank) {
  enum Operation { kReadInput, kReadSeries, kPlot };
  struct Case {
    const kvabi::DynamicLibrary* library;
    const char* routine;
    Operation operation;
    const char* message;
    const char* shown;
  } cases[] = {
      {&libs_.birnel, "READINP", kReadInput, "<NUL>", ""},
      {&libs_.birnel, "READINP", kReadInput, "wperiod short", "wperiod short"},
      {&libs_.birnel, "READINP", kReadInput, "Eno file", "Eno file"},
      {&libs_.morvix, "GETVEC", kReadSeries, "<NUL>", ""},
      {&libs_.morvix, "GETVEC", kReadSeries, "wgap in column", "wgap in column"},
      {&libs_.morvix, "MONPLOT", kPlot, "<NUL>", ""},
      {&libs_.morvix, "MONPLOT", kPlot, "wno plot file", "wno plot file"},
  };
  // Run comes first, while all messages are still blank, so that the simulated period and the
  // results exist for the series reader and the monitor.
  model_->Run();
  // Gives ReadDepositionSeries a file reference to read, which leads it to the GETVEC message
  // under test.
  list_.SetValue("SO2_dep", "dep.txt;2");
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.routine) + " '" + c.message + "'");
    FakeLibraries::set(*c.library, std::string("message.") + c.routine, c.message);
    try {
      switch (c.operation) {
        case kReadInput: model_->ReadModelInput(); break;
        case kReadSeries: model_->ReadDepositionSeries(); break;
        case kPlot: model_->WriteMonitor(kvabi::MonitorSettings{}); break;
      }
      // Reached only when the model took the message as success, which is wrong for each case in
      // this table.
      ADD_FAILURE() << "accepted";
    } catch (const ModelError& e) {
      EXPECT_STREQ(e.what(), c.shown);
    }
    FakeLibraries::set(*c.library, std::string("message.") + c.routine, "");
  }
}

// Checks the first, a middle and the last year, since the derived series must cover the whole
// period. The model's series are indexed by calendar year, while ResultAt takes a zero-based
// variable number and a year.
TEST_F(KorvelpFakeTest, RunDerivesSeriesForEverySimulatedYear) {
  ASSERT_TRUE(model_->Run());
  EXPECT_EQ(model_->FirstSimYear, 2000);
  EXPECT_EQ(model_->LastSimYear, 2010);
  EXPECT_EQ(FakeLibraries::get(libs_.birnel, "readinp.file"), model_->DataDir + "korvelpdata.tmp");
  EXPECT_EQ(FakeLibraries::get(libs_.birnel, "readinp.model"), "Korvel");
  EXPECT_STREQ(model_->SiteInfo.data(), "Fake site");
  for (int y : {2000, 2005, 2010}) {
    const auto i = static_cast<std::size_t>(y);
    // Ca: deposition 0.1 + fertiliser 1 + 0.5 m x 0.2 eq/m3/yr - uptake 0.05;
    // Na: deposition 0.02 (fertiliser Na is not deposition) + 0.5 m x 0.04; Cl 0.03.
    EXPECT_NEAR(model_->NetBcInput[i], 1.15f + 0.02f + 0.02f - 0.03f, 1e-6) << y;
    EXPECT_FLOAT_EQ(model_->NetNInput[i], 0.5f) << y;  // "Nim" 1.0 - uptake 0.3 - 0.2
    EXPECT_FLOAT_EQ(model_->LitterMass[i], 200.f);
    // The fake fertiliser carries 5 of Na, so a value of 0.02 shows that none of it was added to
    // the deposition.
    EXPECT_FLOAT_EQ(model_->DepositionIon[i].Na, 0.02f);
    EXPECT_FLOAT_EQ(model_->Ca_dep[i], 0.1f);  // the copies are taken before the fertiliser
    // Variable 2, counted from zero, is "bsat", which the fake run fills from the CN_ values it
    // was given.
    EXPECT_FLOAT_EQ(model_->ResultAt(2, y), 10.f);  // CN_ values are all 10 during a run
  }
  // The year before the period must stay zero, and a result asked for after the period is NaN
  // rather than a neighbouring value.
  EXPECT_EQ(model_->NetBcInput[1999], 0.f);
  EXPECT_TRUE(std::isnan(model_->ResultAt(1, 2011)));
  // The preparation routine must receive deposition and fertiliser together, 0.1 + 1, so the sum
  // has to be made before that call.
  EXPECT_EQ(FakeLibraries::get(libs_.korvelp, "prep.firstYearCa"), "1.100000");
}

// A run that ends with a warning counts as a success: the results and derived series are filled,
// and the text is kept in RunWarning with its first letter. The second run, with a blank message,
// must clear it.
TEST_F(KorvelpFakeTest, AWarningOfTheRunKeepsItsResultsUntilTheNextRun) {
  FakeLibraries::set(libs_.korvelp, "message.KORVELPRUN", "warning: too little N available");
  ASSERT_TRUE(model_->Run());
  EXPECT_EQ(model_->RunWarning, "warning: too little N available");
  EXPECT_FLOAT_EQ(model_->ResultAt(2, 2010), 10.f);
  EXPECT_FLOAT_EQ(model_->NetNInput[2005], 0.5f);

  FakeLibraries::set(libs_.korvelp, "message.KORVELPRUN", "");
  ASSERT_TRUE(model_->Run());
  EXPECT_EQ(model_->RunWarning, "");
}

// FirstSimYear follows the input read last, whereas FirstRunYear and LastRunYear describe the
// stored results. Reading a new period without a run must therefore change only the former, or the
// old rows would be assigned to the wrong years.
TEST_F(KorvelpFakeTest, TheRunPeriodStaysWithTheResultsWhenTheInputIsReadAgain) {
  EXPECT_FALSE(model_->HasRunResults());
  ASSERT_TRUE(model_->Run());
  EXPECT_TRUE(model_->HasRunResults());
  FakeLibraries::set(libs_.birnel, "period", "1990 2020");
  model_->ReadModelInput();
  EXPECT_EQ(model_->FirstSimYear, 1990);
  EXPECT_EQ(model_->FirstRunYear, 2000);
  EXPECT_EQ(model_->LastRunYear, 2010);

  // A failing run has to drop the earlier results too, because the library writes its rows before
  // it reports the error.
  FakeLibraries::set(libs_.korvelp, "message.KORVELPRUN", "xrun failed");
  EXPECT_THROW(model_->Run(), ModelError);
  EXPECT_FALSE(model_->HasRunResults());  // the rows were being overwritten
}

TEST_F(KorvelpFakeTest, UnknownKeysReachTheWorkingDataFile) {
  const fs::path site = dir_ / "site.inp";
  // The stream is a temporary that closes at the end of this statement, so the text is on disk
  // before ReadDataFile opens the file.
  std::ofstream(site) << "thick 0.5\nCpar_1 0.5\nNa_frt fert.txt;2\n";
  std::string bal, title;
  list_.ReadDataFile(site, model_->NOutVars, model_->OutVarNames(), bal, title);
  // Set before Run because the option takes two paths: the "AddSO4ss" line of the working file and
  // the argument of KORVELPRUN. Both are checked below.
  model_->SeaSaltOption = 2;
  model_->Run();
  const std::string text = workingFile();
  // The whole file is printed when the search fails, to show what was written instead.
  EXPECT_NE(text.find("Cpar_1 0.5\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Na_frt fert.txt;2\n"), std::string::npos);
  EXPECT_NE(text.find("AddSO4ss  2\n"), std::string::npos);
  EXPECT_NE(text.find("balfile bal.tmp\n"), std::string::npos);
  EXPECT_EQ(FakeLibraries::get(libs_.korvelp, "run.seaSalt"), "2");
}

// The last year, 6000, lies beyond the years the model holds arrays for, so the period has to be
// refused before it is used as an index.
TEST_F(KorvelpFakeTest, APeriodOutsideTheHeldYearsIsRefused) {
  FakeLibraries::set(libs_.birnel, "period", "1990 6000");
  EXPECT_THROW(model_->Run(), ModelError);
  // The bad period is still set, so both errors apply at once. Expecting the reader's text shows
  // that its message is examined before the period.
  FakeLibraries::set(libs_.birnel, "message.READINP", "xperiod missing");
  try {
    model_->Run();
    ADD_FAILURE();
  } catch (const ModelError& e) {
    EXPECT_STREQ(e.what(), "xperiod missing");  // the reader's message unchanged
  }
}

TEST_F(KorvelpFakeTest, LoadFunctionGridInEqPerHaPerYear) {
  // Both criteria must give the same grid. Criterion 10 comes last on purpose: the curve checks
  // after the loop rely on the state it leaves.
  for (int criterion : {1, 10}) {
    float critical = 0.5f;
    model_->CompLoadFunction(0, criterion, critical, 0.f);
    EXPECT_EQ(model_->NLoadFnNodes, 30);
    // Row 0 and column 0 hold the axes, and the nodes start at index 1. The 30 steps thus take up
    // indices 1 to 31, although NLoadFnNodes is 30. Grid and axes are multiplied by 1e4 to get
    // from square metres to hectares.
    const auto& G = model_->LoadFnGrid;
    EXPECT_FLOAT_EQ(G[0][0], 0.f);
    // The last node of axis A is 30 x 0.01 = 0.30, and that of axis B 30 x 0.02 = 0.60, so swapped
    // axes would fail here.
    EXPECT_NEAR(G[31][0], 1e4f * 0.30f, 1e-3);  // rows follow axis A
    EXPECT_NEAR(G[0][31], 1e4f * 0.60f, 1e-3);  // columns follow axis B
    // value k of the library at row (k mod 31) + 1, column (k div 31) + 1
    EXPECT_NEAR(G[2][1], 1.f, 1e-4);
    // Value 31 of the library: 31 mod 31 = 0 gives row 1 and 31 div 31 = 1 gives column 2. Its
    // 0.0031 becomes 31 per hectare.
    EXPECT_NEAR(G[1][2], 31.f, 1e-4);
    EXPECT_NEAR(G[31][31], 960.f, 1e-3);
    // Unlike the grid, the maximum stays in the library's own unit: 960 x 0.0001.
    EXPECT_NEAR(model_->LoadFnMax, 0.096f, 1e-6);
  }
  // criterion 10 or more: curve 0 runs down column 1
  EXPECT_NEAR(model_->CurveY[1], 1e-4f * 1.f, 1e-7);
  // For this criterion curve X is axis A alone, and node 29 lies at 29 x 0.01.
  EXPECT_NEAR(model_->CurveX[29], 0.29f, 1e-6);
  // Which curve values serve as the maximum load and the third value depends on the criterion:
  // here they are CurveC[0] and CurveX[0], for criterion 1 below CurveY[0] and CurveX[29].
  EXPECT_NEAR(model_->CLmaxS, model_->CurveC[0], 1e-7);
  EXPECT_NEAR(model_->LoadFnValue3, model_->CurveX[0], 1e-7);

  float critical = 0.5f;
  model_->CompLoadFunction(0, 1, critical, 0.f);
  // For criterion 1 the curve runs along row 1 instead of down column 1, so its second point is
  // library value 31 and not value 1.
  EXPECT_NEAR(model_->CurveY[1], 31e-4f, 1e-7);  // row 1, column 1 + 1
  EXPECT_NEAR(model_->CurveX[29], 0.58f, 1e-6);  // axis B node 29 + axis A node 0
  EXPECT_FLOAT_EQ(model_->CLmaxS, model_->CurveY[0]);
  EXPECT_FLOAT_EQ(model_->LoadFnValue3, model_->CurveX[29]);
  const auto before = model_->CurveY;
  // Copying the grid again must give the same curve, so the call can be repeated without harm to
  // the stored function.
  model_->CopyLoadFunctionGrid(30);
  EXPECT_EQ(model_->CurveY, before);
}

TEST_F(KorvelpFakeTest, AMissingLoadFunctionAndYearsOutsideTheSimulatedPeriodAreRefused) {
  // With a completed run in place, the missing load function is the only reason left for
  // CompExceedance to refuse.
  model_->Run();
  try {
    model_->CompExceedance(0.f, 2010);
    ADD_FAILURE() << "exceedance without a load function";
  } catch (const ModelError& e) {
    EXPECT_STREQ(e.what(), "No critical load function computed yet");
  }
  float critical = 0.5f;
  model_->CompLoadFunction(0, 1, critical, 0.f);
  std::array<float, 8> equivalents{};
  try {
    // 1999 is the year just before the period, and 2011 below the year just after it; together
    // with -1 they test both edges and a negative index.
    model_->CompEquivalentCriteria(1, 1.f, 1999, equivalents);
    ADD_FAILURE();
  } catch (const ModelError& e) {
    EXPECT_STREQ(e.what(), "Year 1999 lies outside the simulated period 2000-2010");
  }
  EXPECT_THROW(model_->CompExceedance(0.f, 2011), ModelError);
  EXPECT_THROW(model_->CompExceedance(0.f, -1), ModelError);
  model_->CompEquivalentCriteria(1, 1.f, 2010, equivalents);
  // The last of the eight slots holds 7 in the fake, so this shows that the copy reaches the end
  // of the array.
  EXPECT_FLOAT_EQ(equivalents[7], 7.f);
  // Set after the load function was computed, and returned by the fake as the exceedance, so ExS
  // shows that the deposition of the requested year was used.
  model_->SO2Dep[2010] = 0.3f;
  model_->CompExceedance(0.f, 2010);
  EXPECT_FLOAT_EQ(model_->ExS, 0.3f);
}

TEST_F(KorvelpFakeTest, ObservationsRespectTheMessageAndTheCapacity) {
  // The reader is looked up here and passed in, since ReadObservations takes the routine to call
  // as an argument.
  auto* reader = libs_.morvix.symbol<kvabi::FREADOBSDIR_fn>("FREADOBSDIR");
  std::array<int, 5> years{};
  std::array<double, 5> values{};
  int count = -1;
  // The library delivers 900 observations while the caller's arrays hold five. The model has to
  // cut the data and report 5, not 900.
  FakeLibraries::set(libs_.morvix, "obs.count", "900");
  model_->ReadObservations(model_->ReferenceDir(), "obs.txt;\\1", years, values, count, reader);
  EXPECT_EQ(count, 5);
  EXPECT_EQ(years[4], 1994);
  EXPECT_DOUBLE_EQ(values[4], 6.0);

  // Marker values that the fake never produces, so any write to the caller's arrays or count
  // during the failing call would be noticed.
  values.fill(-1.0);
  count = -1;
  FakeLibraries::set(libs_.morvix, "message.FREADOBS", "xcannot open obs.txt");
  EXPECT_THROW(model_->ReadObservations(model_->ReferenceDir(), "obs.txt;\\1", years, values, count, reader),
               ModelError);
  EXPECT_DOUBLE_EQ(values[0], -1.0);
  EXPECT_EQ(count, -1);
}

TEST_F(KorvelpFakeTest, SeriesReferencesResolveAgainstTheSiteDirectory) {
  model_->Run();
  // A relative reference gets the site directory in front, with "../" kept as written. An absolute
  // path and a plain number such as "2e-3" must reach the reader unchanged.
  struct Case {
    const char* value;
    std::string reference;
  } cases[] = {
      {"dep.txt;2", model_->DataDir + "dep.txt;2"},
      {"../dep.txt;2", model_->DataDir + "../dep.txt;2"},
      {"/data/dep.txt;2", "/data/dep.txt;2"},
      {"2e-3", "2e-3"},
  };
  for (const auto& c : cases) {
    // Cleared in each round, so the 7 found below comes from this case and not from an earlier
    // one.
    model_->SO2Dep.assign(CMOD::kYears, 0.f);
    list_.SetValue("SO2_dep", c.value);
    // With false the third argument is a key whose value is looked up in the list; the calls with
    // true further down pass the reference itself.
    model_->ReadSeries(model_->FirstSimYear, model_->LastSimYear, "SO2_dep", model_->SO2Dep.data(), false);
    EXPECT_EQ(FakeLibraries::get(libs_.morvix, "getvec.reference"), c.reference) << c.value;
    EXPECT_FLOAT_EQ(model_->SO2Dep[2010], 7.f);
    // The year after the period must stay at zero, as only the requested years may be filled.
    EXPECT_FLOAT_EQ(model_->SO2Dep[2011], 0.f);
  }
  model_->ReadDepositionSeries();
  // The fake returns 7 for each series, so 14 shows that two of them were added to form the
  // nitrogen deposition.
  EXPECT_FLOAT_EQ(model_->NDep[2005], 14.f);
  FakeLibraries::set(libs_.morvix, "message.GETVEC", "xno column 2");
  EXPECT_THROW(model_->ReadDepositionSeries(), ModelError);
  EXPECT_THROW(model_->ReadSeries(4990, 5001, "1", model_->Precip.data(), true), ModelError);

  // A reference longer than the reader takes would be cut into another column or file.
  FakeLibraries::set(libs_.morvix, "message.GETVEC", "");
  // One slash, 250 letters and the 12 characters of the file part make 263, more than the 255 that
  // the next calls show to be accepted.
  const std::string deep = "/" + std::string(250, 'd') + "/dep.txt;\\12";
  EXPECT_THROW(model_->ReadSeries(2000, 2010, deep, model_->SO2Dep.data(), true), ModelError);
  // Keeps the last 255 characters. The calls below replace the first one by "/", which makes the
  // path absolute, so no directory is added and the length stays exactly at the limit.
  const std::string longest = deep.substr(deep.size() - 255);  // begins with "d": relative
  model_->ReadSeries(2000, 2010, "/" + longest.substr(1), model_->SO2Dep.data(), true);
  EXPECT_EQ(FakeLibraries::get(libs_.morvix, "getvec.reference"), "/" + longest.substr(1));
  std::array<int, 5> years{};
  std::array<double, 5> values{};
  int count = -1;
  // The same limit holds for the observation reader, and the refusal has to come before count is
  // touched.
  EXPECT_THROW(model_->ReadObservations(std::string(), deep, years, values, count,
                                        libs_.morvix.symbol<kvabi::FREADOBSDIR_fn>("FREADOBSDIR")),
               ModelError);
  EXPECT_EQ(count, -1);
}

TEST_F(KorvelpFakeTest, PrecipitationIsReadWhenTheSiteHasIt) {
  model_->Run();
  // Without a "Precip" key the run succeeds and just leaves the flag off; a later run picks the
  // key up once it has been set.
  EXPECT_FALSE(model_->HasPrecip);
  list_.SetValue("Precip", "climate.txt;2");
  model_->Run();
  EXPECT_TRUE(model_->HasPrecip);
  EXPECT_FLOAT_EQ(model_->Precip[2005], 7.f);
}

TEST_F(KorvelpFakeTest, MonitorWritesTheSimulatedYearsAndFallsBackToThePeriod) {
  model_->Run();
  // Zeroed by the braces, so the other files count as unused and the plot period is 0 to 0, which
  // the model replaces by the simulated period.
  kvabi::MonitorSettings settings{};
  settings.files[0].used = 1;
  std::strcpy(settings.files[0].fileName, "/tmp/out.txt");
  model_->WriteMonitor(settings);
  EXPECT_EQ(FakeLibraries::get(libs_.morvix, "monwrite.file"), "/tmp/out.txt");
  // 2000 to 2010 are 11 years, the year after the last is 2011, and the first time is the middle
  // of 2000.
  EXPECT_EQ(FakeLibraries::get(libs_.morvix, "monwrite.years"), "11 2011 2000.500000");
  EXPECT_EQ(FakeLibraries::get(libs_.morvix, "monplot.period"), "2000 2010");
  // A plot period given by the caller must be passed on as it is, not replaced by the simulated
  // one.
  settings.plotBegin = 2003.f;
  settings.plotEnd = 2008.f;
  model_->WriteMonitor(settings);
  EXPECT_EQ(FakeLibraries::get(libs_.morvix, "monplot.period"), "2003 2008");
  FakeLibraries::set(libs_.morvix, "message.MONPLOT", "xcannot write plot");
  EXPECT_THROW(model_->WriteMonitor(settings), ModelError);
}

TEST_F(KorvelpFakeTest, FertiliserComponents) {
  model_->Run();
  EXPECT_FLOAT_EQ(model_->GetIonSeries("Ca")[2005], 1.f);
  EXPECT_FLOAT_EQ(model_->GetIonSeries("Na")[2005], 5.f);
  // The order matters: an unknown name leaves the shared buffer alone, so this returns the 5 that
  // the "Na" call just before put there.
  EXPECT_FLOAT_EQ(model_->GetIonSeries("unknown")[2005], 5.f);  // the buffer as it was
  // The fake never writes SO4, so zero shows that a known name does refill the buffer.
  EXPECT_FLOAT_EQ(model_->GetIonSeries("SO4")[2005], 0.f);
}

}  // namespace

// A failed load function (library error or unreadable input) leaves the last good
// function whole: grid, axes, criterion, loads, nodes and the curves.
TEST_F(KorvelpFakeTest, AFailedLoadFunctionKeepsTheLastGoodOne) {
  float critical = 0.5f;
  model_->CompLoadFunction(0, 1, critical, 0.f);
  // These are copies, not references, since the failing calls below work on the same model and the
  // comparison needs the earlier state.
  const auto grid = model_->LoadFnGrid;
  const auto axis1 = model_->LoadFnAxis1;
  const auto values = model_->LoadFnValues;
  const auto curveX = model_->CurveX, curveY = model_->CurveY, curveC = model_->CurveC;
  const float clMaxS = model_->CLmaxS, clMinN = model_->CLminN, maxValue = model_->LoadFnMax;

  struct Case {
    const kvabi::DynamicLibrary* library;
    const char* key;
    const char* message;
  } cases[] = {{&libs_.korvelp, "message.KORVELPSMB", "xcriterion unknown"},
               {&libs_.korvelp, "message.KORVELPSMB", "Echbaln    not bracketed"},
               {&libs_.birnel, "message.READINP", "xperiod missing"}};
  // The doubled scale and the other criterion make each rejected result differ from the stored
  // one, so a partly kept result would fail a comparison below.
  FakeLibraries::set(libs_.korvelp, "smb.scale", "2");  // a different function, were it kept
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    FakeLibraries::set(*c.library, c.key, c.message);
    float otherCritical = 0.2f;
    EXPECT_THROW(model_->CompLoadFunction(0, 10, otherCritical, 0.f), ModelError);
    // Cleared so that each case fails for its own reason alone, and so that the last call of the
    // test can succeed.
    FakeLibraries::set(*c.library, c.key, "");
    // Still 1 although the failed call asked for 10: the criterion may be stored only together
    // with a good result.
    EXPECT_EQ(model_->LoadFnCriterion, 1);
    EXPECT_EQ(model_->LoadFnGrid, grid);
    EXPECT_EQ(model_->LoadFnAxis1, axis1);
    EXPECT_EQ(model_->LoadFnValues, values);
    EXPECT_EQ(model_->CurveX, curveX);
    EXPECT_EQ(model_->CurveY, curveY);
    EXPECT_EQ(model_->CurveC, curveC);
    EXPECT_FLOAT_EQ(model_->CLmaxS, clMaxS);
    EXPECT_FLOAT_EQ(model_->CLminN, clMinN);
    EXPECT_FLOAT_EQ(model_->LoadFnMax, maxValue);
    EXPECT_EQ(model_->NLoadFnNodes, 30);
  }
  // The next good computation replaces it.
  model_->CompLoadFunction(0, 1, critical, 0.f);
  // The fake's loads and grid follow the scale, so after a good call both must be exactly twice
  // the earlier values; the maximum goes from 0.096 to 0.192.
  EXPECT_FLOAT_EQ(model_->CLminN, 2.f * clMinN);
  EXPECT_NEAR(model_->LoadFnMax, 2.f * maxValue, 1e-6);
  // SetUp does not reset this key, so the doubled scale could otherwise reach a later test that
  // uses the same loaded library.
  FakeLibraries::set(libs_.korvelp, "smb.scale", "1");
}
