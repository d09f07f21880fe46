// The soil model object with the real libraries on a copy of the example site:
// a run, its output file read back as a comparison file, the load function,
// exceedance and equivalent criteria of the last simulated year.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <filesystem>
#include <memory>


#include "example_site_model.h"
#include "femodel/korvelp_model.h"
#include "femodel/mod_param.h"
#include "fetools/comparison_file.h"
#include "flib_testing/scratch_base.h"

namespace fs = std::filesystem;

namespace {

// Gives each test its own copy of the example site with a model on it. The site object owns the
// list and the model; the two raw pointers are shortcuts into it and must not outlive it.
class RealSiteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip in SetUp also keeps the test body from running, which would otherwise use the null
    // list and model pointers.
    if (!fs::exists(fs::path(KV_BIN_DIR) / "libkorvelp.so")) GTEST_SKIP() << "libkorvelp.so not built";
    site_ = std::make_unique<ExampleSiteModel>("femodel_real");
    dir_ = site_->dir;
    list_ = site_->list.get();
    model_ = site_->model.get();
  }

  std::unique_ptr<ExampleSiteModel> site_;  // removes its copy at the end
  CModParamList* list_ = nullptr;
  CKorvelp* model_ = nullptr;
  fs::path dir_;
};

TEST_F(RealSiteTest, RunFillsFiniteResultsAndTheOutputFileReadsBack) {
  EXPECT_EQ(model_->NOutVars, 51);
  OutputIndexSet indices;
  model_->GetOutputIndexSet(indices);
  EXPECT_EQ(indices.Nim, -1);  // the soil model has no such variable
  EXPECT_EQ(indices.ps, 0);
  EXPECT_GE(indices.cH, 0);
  ASSERT_TRUE(model_->Run());
  // Guarantees that the loops below cover at least two years; with an empty range they would pass
  // without checking anything.
  ASSERT_LT(model_->FirstSimYear, model_->LastSimYear);
  for (int row = 0; row < model_->NOutVars; ++row)
    for (int y = model_->FirstSimYear; y <= model_->LastSimYear; ++y)
      ASSERT_TRUE(std::isfinite(model_->ResultAt(row, y))) << model_->OutVarNames()[row] << " " << y;
  for (int y : {model_->FirstSimYear, model_->LastSimYear}) {
    EXPECT_TRUE(std::isfinite(model_->NetBcInput[static_cast<std::size_t>(y)])) << y;
    EXPECT_EQ(model_->NetNInput[static_cast<std::size_t>(y)], 0.f);  // the table has no "Nim" row
  }

  const int bsat = model_->IndexOfOutput("bsat");
  const int pH = model_->IndexOfOutput("pH");
  const int cAl = model_->IndexOfOutput("cAl");
  ASSERT_TRUE(bsat >= 0 && pH >= 0 && cAl >= 0);
  kvabi::MonitorSettings settings{};
  settings.files[0].used = 1;
  // The braces above zero the whole record, but these text fields are to hold blanks, not NULs.
  // The file name is different: it is copied in with its closing NUL.
  std::memset(settings.files[0].numberFormat, ' ', sizeof settings.files[0].numberFormat);
  settings.files[0].headerCode = ' ';
  const std::string outFile = (dir_ / "run.out").string();
  std::strcpy(settings.files[0].fileName, outFile.c_str());
  settings.nSelected = 3;
  // The record numbers variables from 1 while IndexOfOutput counts from 0, so index 2 is passed as
  // 3. The read-back below returns to zero-based indices.
  settings.variables[0] = bsat + 1;
  settings.variables[1] = pH + 1;
  settings.variables[2] = cAl + 1;
  settings.displayPos[0] = 1;
  settings.displayPos[1] = 2;
  settings.displayPos[2] = 3;
  settings.resultRows = CMOD::kMaxOutputs;
  settings.markerYear = -99999.f;
  model_->WriteMonitor(settings);

  auto data = std::make_unique<ComparisonData>();
  ASSERT_TRUE(ReadComparisonFile(model_->OutVarNames(), outFile, *data));
  ASSERT_EQ(data->NCols, 3);
  EXPECT_EQ(data->ColVar[0], bsat);
  // Both end years are written: 1990 to 2000 would give 11 rows, the first dated 1990.5 because
  // results stand at mid-year.
  ASSERT_EQ(data->NRows, model_->LastSimYear - model_->FirstSimYear + 1);
  for (int row = 0; row < data->NRows; ++row) {
    const int year = model_->FirstSimYear + row;
    EXPECT_FLOAT_EQ(data->Years[row], static_cast<float>(year) + 0.5f);
    for (int v : {bsat, pH, cAl}) {
      const double expected = model_->ResultAt(v, year);
      // Values are found by the model's variable index, not by the file's column 0 to 2. The
      // tolerance allows for rounding in the text: relative above 1, so 250 may differ by 0.025,
      // and a fixed 1e-4 below that.
      EXPECT_NEAR(data->Values[row][v], expected, 1e-4 * std::max(1.0, std::fabs(expected))) << v << " " << year;
    }
  }
}

TEST_F(RealSiteTest, LoadFunctionExceedanceAndEquivalentCriteriaOfTheLastYear) {
  model_->LimitS = 1.f;  // eq/m2/yr, the options' defaults
  model_->LimitN = 1.f;
  float criticalAlBc = 1.f;
  model_->CompLoadFunction(0, 1, criticalAlBc, 0.f);
  EXPECT_EQ(model_->NLoadFnNodes, 30);
  float largest = 0.f;
  for (const auto& row : model_->LoadFnGrid)
    for (float value : row) {
      // This check has to come before the maximum: std::max(largest, NaN) returns largest, so a
      // NaN would go unnoticed.
      ASSERT_TRUE(std::isfinite(value));
      largest = std::max(largest, value);
    }
  EXPECT_GT(largest, 0.f);
  // A hectare has 10000 m2, so 0.1 eq/m2 appears in the grid as 1000 eq/ha.
  EXPECT_NEAR(model_->LoadFnGrid[1][1], 1e4f * model_->LoadFnValues[0], 1e-2);  // eq/ha/yr
  // The peak may also be the cell in row 0, column 31, one past the 30 nodes, so the larger of the
  // two is expected.
  EXPECT_NEAR(largest, std::max(1e4f * model_->LoadFnMax, model_->LoadFnGrid[0][31]), 1.f);

  // This test never calls Run, so it reads the deposition series itself before asking for a year's
  // exceedance.
  model_->ReadDepositionSeries();
  const int last = model_->LastSimYear;
  model_->CompExceedance(0.f, last);
  EXPECT_TRUE(std::isfinite(model_->ExS) && std::isfinite(model_->ExNH3) && std::isfinite(model_->ExNOx));

  std::array<float, 8> equivalents{};
  model_->CompEquivalentCriteria(1, criticalAlBc, last, equivalents);
  // Criteria are numbered from 1 and the array from 0, so criterion 1 is found at index 0.
  EXPECT_NEAR(equivalents[0], criticalAlBc, 1e-3);  // criterion 1 is its own equivalent
  for (float value : equivalents) EXPECT_TRUE(std::isfinite(value));
}

}  // namespace

namespace {

TEST_F(RealSiteTest, ObservationsAndOutputIndicesThroughMorvix) {
  // The library and the model must agree on the zero-based index of a variable, and an unknown
  // name gives -1 rather than an error.
  EXPECT_EQ(list_->ModelVarIndex("Korvelp", "bsat"), model_->IndexOfOutput("bsat"));
  EXPECT_EQ(list_->ModelVarIndex("Korvelp", "nothing"), -1);

  auto* reader = site_->morvix.symbol<kvabi::FREADOBSDIR_fn>("FREADOBSDIR");
  ASSERT_NE(reader, nullptr);
  const std::string folder = model_->ReferenceDir();
  const std::string reference = list_->ObsLines()[static_cast<std::size_t>(model_->IndexOfOutput("bsat"))].Reference;
  std::vector<int> years(800);
  std::vector<double> values(800);
  int count = 0;
  model_->ReadObservations(folder, reference, years, values, count, reader);
  ASSERT_GT(count, 0);
  EXPECT_GT(years[0], 1800);
  EXPECT_TRUE(values[0] > 0.0 && values[0] < 1.0);  // a base saturation

  // The size of the vectors is the capacity: with room for one observation the read stops at one
  // and reports a count of 1.
  std::vector<int> oneYear(1);
  std::vector<double> oneValue(1);
  model_->ReadObservations(folder, reference, oneYear, oneValue, count, reader);
  EXPECT_EQ(count, 1);
  // A file that cannot be found throws; it is not reported as a count of zero.
  EXPECT_THROW(model_->ReadObservations(folder, "missing.obs;\\1", years, values, count, reader), ModelError);
}

}  // namespace

namespace {

// Replaces the line of `key` in a copy of the example, or the first line that starts with it.
void replaceLine(const fs::path& file, const std::string& start, const std::string& line) {
  std::ifstream in(file, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Closed before the same file is opened again for writing, which empties it.
  in.close();
  // The leading newline ties the match to the start of a line, so the text is not found inside
  // another line. Callers end the key with a blank so that a longer key does not match.
  const auto at = text.find("\n" + start);
  if (at == std::string::npos) throw std::runtime_error("the example has no " + start);
  // Keeps the newlines on both sides: in "\nTempC 5\n" the match is at 0 and the next newline at
  // 8, so 7 characters from position 1 are replaced.
  text.replace(at + 1, text.find('\n', at + 1) - at - 1, line);
  std::ofstream(file, std::ios::binary) << text;
}

// What the site-input reader says of a reference that does not read, and the line
// after it with the way out.
TEST(RealSiteMessages, AReferenceThatDoesNotReadEndsInTheWayOut) {
  if (!fs::exists(fs::path(KV_BIN_DIR) / "libkorvelp.so")) GTEST_SKIP() << "libkorvelp.so not built";
  // The process id keeps test runs going on at the same time out of each other's folder.
  const fs::path dir = flib_testing::scratchBase() / ("femodel_way_out_" + std::to_string(::getpid()));
  const std::string d = dir.string() + "/";
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> adjust;
    std::vector<std::string> said;  // in this order
  } cases[] = {
      {"a \";\" in a file's name",
       [](const fs::path& site) {
         // The file really exists under this name, so the error can only come from the cut at the
         // semicolon, which leaves "Klima".
         std::ofstream(site / "Klima;Depo.txt") << "!Year Tanom\n1880 0\n";
         replaceLine(site / "spruce_podzol.inp", "TempC ", "TempC       Klima;Depo.txt;Tanom+6.5");
       },
       {"xTempC: File  " + d + "Klima  does not exist! (line 29 of " + d + "spruce_podzol.inp)",
        "\nLine 29 of " + d + "spruce_podzol.inp reads \"TempC       Klima;Depo.txt;Tanom+6.5\": the readers took the "
        "\";\" after \"Klima\" for the separator between a file's name and its column, so the file's name ends before it. "
        "Rename the file or the folder so that its name holds no \";\"."}},
      {"a quote mark in a folder's name",
       [](const fs::path& site) {
         fs::create_directories(site / "peter's");
         // The file is in place here too; only the quote mark in the folder's name keeps it from
         // being found.
         fs::copy_file(site / "percol.txt", site / "peter's" / "percol.txt");
         replaceLine(site / "spruce_podzol.inp", "percol ", "percol      peter's/percol.txt ! first value column");
       },
       {" does not exist!",
        "\nLine 30 of " + d + "spruce_podzol.inp reads \"percol      peter's/percol.txt ! first value column\": the "
        "readers took the \"'\" after \"peter\" for the start of a quotation, so the rest of the line was read as part "
        "of the file's name. Rename the file or the folder so that its name holds no \"'\"."}},
      {"a name in other case",
       [](const fs::path& site) {
         replaceLine(site / "spruce_podzol.inp", "TempC ", "TempC       Climate.TXT;Tanom+6.5");
       },
       {"xTempC: File  " + d + "Climate.TXT  does not exist!",
        "\n" + d + "climate.txt exists there: file names that differ only by case are different names on this system."}},
      {"values separated by \";\"",
       [](const fs::path& site) { replaceLine(site / "deposition.txt", "1880 ", "1880;0"); },
       {"line 5: \"1880;0\": \";\" separates no values here",
        "\n\".\" is the decimal separator, and values are separated by blanks, TABs or commas, with no thousands "
        "separator."}},
  };
  for (const Case& c : cases) {
    // Built anew for each case in the same folder; the copy goes with the object at the end of the
    // pass, so no adjustment reaches the next case.
    ExampleSiteModel site(dir, c.adjust);
    std::string message;
    try {
      // If nothing is thrown the message stays empty, and every expected part is then reported as
      // not found.
      site.model->ReadModelInput();
    } catch (const ModelError& error) {
      message = error.what();
    }
    std::size_t from = 0;
    for (const std::string& part : c.said) {
      const std::size_t at = message.find(part, from);
      EXPECT_NE(at, std::string::npos) << c.what << ": " << part << "\nnot in\n" << message;
      // Searching on from the end of the last match enforces the order of the parts. A missing
      // part leaves the position alone, so the later ones are still checked.
      if (at != std::string::npos) from = at + part.size();
    }
    // The user has to be pointed to their own site file, never to the model's working copy.
    EXPECT_EQ(message.find("korvelpdata.tmp"), std::string::npos) << message;
  }
}

}  // namespace
