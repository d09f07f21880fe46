// The example site walked as a modeller walks it, on the real libraries, from
// folders whose names hold blanks (one, two in a row, a leading one), non-ASCII
// letters and a long path, and with data files whose names hold blanks: open the
// site, run it (F9) and write the output and PostScript files, read its
// observations, compute loads, calibrate the initial state, run a Bayesian chain
// on the working copy, run the vegetation model with isolines, write a species
// selection file, save and reopen. Every folder must give what the same site gives
// in a folder without blanks. In a folder of 150 characters what a library's field
// cannot hold (the chain's 128 characters, the 127 of PostScript, species and
// selection file names) is refused with a message naming the field; the rest equals.
// Folders whose names hold "!", a quote mark, ";" or a TAB give the same: their
// saved site names its files relative to itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "calib/prior_file.h"
#include "calib/quirra_chain.h"
#include "example_site_model.h"
#include "femodel/korvelp_model.h"
#include "femodel/mod_param.h"
#include "femodel/out_param.h"
#include "flib_testing/folder_names.h"
#include "flib_testing/scratch_base.h"
#include "fetools/comparison_file.h"
#include "results/monitor_settings_builder.h"
#include "veg/cveg.h"
#include "veg/isoline_set.h"
#include "veg/species_selection.h"

namespace fs = std::filesystem;

namespace {

// The short folders' chain files stay within the calibration library's 128 characters.
const fs::path& scratchRoot() {
  static const fs::path root = flib_testing::scratchBase() / ("site_folder_names_" + std::to_string(::getpid()));
  return root;
}

std::string readAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

// What one walk leaves: everything computed, and the files it wrote with the
// site's folder replaced by "<site>/" so that walks from other folders compare.
struct Walk {
  std::vector<float> results;
  std::string outputFile, saved, reopened;
  std::vector<double> observations, loads, calibration, vegetation;
  std::vector<float> chain;
  bool psWritten = false;
  bool selectionWritten = false;
  std::vector<std::string> refusals;  // of what a library's field cannot hold
};

// Names the site's data files take in a case; empty: the example's own.
struct DataFileNames {
  std::string climate, deposition;
};

// The climate and deposition files under other names, every reference of the site
// file following them.
void renameDataFiles(const fs::path& dir, const DataFileNames& names) {
  fs::rename(dir / "climate.txt", dir / names.climate);
  fs::rename(dir / "deposition.txt", dir / names.deposition);
  std::string site = readAll(dir / "spruce_podzol.inp");
  site = replaceAll(site, "climate.txt;", names.climate + ";");
  site = replaceAll(site, "deposition.txt;", names.deposition + ";");
  std::ofstream(dir / "spruce_podzol.inp", std::ios::binary) << site;
}

Walk WalkTheSite(const std::string& folder, const DataFileNames& dataFiles) {
  const fs::path dir = scratchRoot() / folder;
  fs::create_directories(dir.parent_path());
  ExampleSiteModel site(dir, [&](const fs::path& copy) {
    // A list of growth functions and a balance file stay on the site's lines.
    std::ofstream(copy / "spruce_podzol.inp", std::ios::app | std::ios::binary)
        << "growthfunc  1.5,percol.txt;1,0.3\nbalfile Bilanz der Fl\xc3\xa4" "che.bal\n";
    if (!dataFiles.climate.empty()) renameDataFiles(copy, dataFiles);
  });
  const std::string siteDir = dir.string() + "/";
  CKorvelp& model = *site.model;
  CModParamList& list = *site.list;
  Walk walk;

  // F9, the output and PostScript files, and the output read back as a comparison file.
  EXPECT_TRUE(model.Run());
  EXPECT_TRUE(model.HasPrecip);
  for (int row = 0; row < model.NOutVars; ++row)
    for (int y = model.FirstSimYear; y <= model.LastSimYear; ++y) walk.results.push_back(model.ResultAt(row, y));
  for (int y = model.FirstSimYear; y <= model.LastSimYear; ++y)
    walk.results.push_back(model.Precip[static_cast<std::size_t>(y)]);

  std::vector<COutParam> records(static_cast<std::size_t>(model.NOutVars));
  results::DisplayRecords shown;
  const std::vector<std::string> names = model.OutVarNames();
  for (std::size_t v = 0; v < records.size(); ++v) {
    records[v].Name = names[v];
    shown.push_back(&records[v]);
  }
  int position = 0;
  for (const char* name : {"bsat", "pH", "CNrat"})
    records[static_cast<std::size_t>(model.IndexOfOutput(name))].DisplayPos = position++;
  results::RunOutputSettings output;
  output.siteDirectory = siteDir;
  output.outFile = "Ergebnis  erster Lauf.out";
  output.standardHeader = true;
  output.psFile = "Grafik 1.ps";  // the plot writer takes 127 characters
  output.compFiles = "Vorlauf 1.out";
  std::ofstream(dir / "Vorlauf 1.out") << "title\n!count,year,bsat\n 1 1900.5 0.3\n";
  const results::MonitorBuild build = results::BuildMonitorSettings(output, shown);
  walk.refusals = build.notes;
  model.WriteMonitor(build.settings);
  walk.outputFile = replaceAll(readAll(dir / output.outFile), siteDir, "<site>/");
  walk.psWritten = fs::exists(dir / output.psFile);
  auto comparison = std::make_unique<ComparisonData>();
  EXPECT_TRUE(ReadComparisonFile(names, siteDir + output.outFile, *comparison));
  EXPECT_EQ(comparison->NRows, model.LastSimYear - model.FirstSimYear + 1);
  EXPECT_TRUE(ReadComparisonFile(names, siteDir + output.compFiles, *comparison));
  EXPECT_EQ(comparison->NRows, 1);

  // The observation files of three variables, through the library's reader.
  auto* reader = site.morvix.symbol<kvabi::FREADOBSDIR_fn>("FREADOBSDIR");
  EXPECT_NE(reader, nullptr);
  for (const char* name : {"bsat", "pH", "CNrat"}) {
    const std::string reference = list.ObsLines()[static_cast<std::size_t>(model.IndexOfOutput(name))].Reference;
    std::vector<int> years(100);
    std::vector<double> values(100);
    int count = 0;
    model.ReadObservations(siteDir, reference, years, values, count, reader);
    EXPECT_GT(count, 0) << name;
    walk.observations.insert(walk.observations.end(), values.begin(), values.begin() + count);
  }

  // Loads of the last simulated year.
  float criticalAlBc = 1.f;
  model.LimitS = model.LimitN = 1.f;
  model.CompLoadFunction(0, 1, criticalAlBc, 0.f);
  for (const auto& row : model.LoadFnGrid) walk.loads.insert(walk.loads.end(), row.begin(), row.end());
  model.ReadDepositionSeries();
  model.CompExceedance(0.f, model.LastSimYear);
  walk.loads.insert(walk.loads.end(), {model.ExS, model.ExNH3, model.ExNOx});

  // The initial state calibrated against a C:N ratio and C pool.
  CalibrationTargets targets;
  targets.cnRatioAndCpool = true;
  targets.cnYear = 1987;
  targets.observedCNrat = 27.f;
  targets.observedCpool = 8800.f;
  model.Calibrate(targets);
  walk.calibration = {model.Calibration.CNrat_0, model.Calibration.Cpool_0, model.Calibration.cH};

  // A Bayesian chain on the working copy the last run wrote, with priors read from a file.
  {
    const std::string priorFile = (dir / "Priors f\xc3\xbcr Buche.txt").string();
    std::ofstream(priorFile) << "lgKAlBC 0 -1.0 1.0\nCEC 1 65.0 5.0 40.0 90.0\n";
    std::ifstream priorsIn(priorFile, std::ios::binary);
    std::vector<std::string> available = {"lgKAlBC", "CEC"};
    const calib::PriorFileContents priors = calib::ReadPriorFile(priorsIn, priorFile, available);
    EXPECT_EQ(priors.Priors.size(), 2u);
    std::ofstream(dir / calib::kCalParListFile) << calib::CalParListText(priors.Priors);
    const calib::ChainRequest request =
        calib::MakeChainRequest(siteDir, siteDir + "korvelpdata.tmp", 0, 40, 5, 10, 0);
    const std::string refused = calib::CheckChainPaths(request);
    if (refused.empty()) {
      calib::QuirraChain chain(KV_BIN_DIR, request);
      chain.Run();
      EXPECT_EQ(chain.Outcome().Message, "");
      EXPECT_TRUE(fs::exists(request.ChainFile)) << request.ChainFile;
      for (int p = 0; p < 2; ++p) walk.chain.push_back(chain.Outcome().Results[static_cast<std::size_t>(p)].valueAtBest);
    } else {
      walk.refusals.push_back(refused);
    }
  }

  // The vegetation model on the species file of the site's folder, and its isolines.
  // A name the library cannot take is refused; the run then reads the same file
  // from the program's data folder, as the vegetation tab does by default.
  {
    veg::CVEG vegetation("NIMBRA", model.LastRunYear - model.FirstRunYear + 1, KV_BIN_DIR);
    try {
      vegetation.InitSpecies(model.FirstRunYear, model.LastRunYear, siteDir + "NIMBRA5d_20-5-2016_2s.csv.csv");
    } catch (const veg::VegError& e) {
      walk.refusals.push_back(e.what());
      vegetation.InitSpecies(model.FirstRunYear, model.LastRunYear, KV_EXAMPLES_DIR "/NIMBRA5d_20-5-2016_2s.csv.csv");
    }
    std::fill(vegetation.Selected.begin(), vegetation.Selected.end(), 1);
    vegetation.RunVegetation(model);
    for (int row = 0; row < vegetation.Years(); row += 20) walk.vegetation.push_back(vegetation.Prob(row, 3));
    vegetation.WriteVegResults(siteDir + "Vegetation  Ergebnis.txt", false);
    vegetation.ReadVegComparison(siteDir + "Vegetation  Ergebnis.txt");
    EXPECT_TRUE(vegetation.HasComparison());
    vegetation.ComputePhIsolines(0, 1, 3, 1, 6.5f, 900.f, 0.1f, 25.f, {0.5});
    for (const veg::IsolineSet& set : vegetation.PhIsolines)
      walk.vegetation.push_back(static_cast<double>(set.PointCount()));
    const std::string selection = siteDir + "Auswahl f\xc3\xbcr Buche.csv";
    const std::string problem = veg::SelectionFileNameProblem(selection);
    if (problem.empty()) {
      vegetation.WriteSpeciesFile(selection, "5.6.3");
      walk.selectionWritten = fs::exists(selection);
    } else {
      walk.refusals.push_back(problem);
    }
  }

  // Save under another name, then over the site file itself, reopening and running
  // after each: every reference resolves as before.
  for (const std::string& saved : {siteDir + "Kopie von spruce podzol.inp", site.siteFile()}) {
    list.WriteDataFile(saved, siteDir, names, "Bilanz der Fl\xc3\xa4" "che.bal", 0, false);
    walk.saved = replaceAll(readAll(saved), siteDir, "<site>/");
    std::string balance, title;
    EXPECT_GT(list.ReadDataFile(saved, model.NOutVars, names, balance, title), 0);
    EXPECT_EQ(balance, "Bilanz der Fl\xc3\xa4" "che.bal");
    walk.reopened.clear();
    for (const char* key : {"SO2_dep", "Precip", "TempC", "percol", "growthfunc"})
      walk.reopened += list.GetValue(key) + "\n";
    for (const char* name : {"bsat", "pH", "CNrat"})
      walk.reopened += list.ObsLines()[static_cast<std::size_t>(model.IndexOfOutput(name))].Reference + "\n";
    EXPECT_TRUE(model.Run()) << saved;
    std::vector<float> again;
    for (int row = 0; row < model.NOutVars; ++row)
      for (int y = model.FirstSimYear; y <= model.LastSimYear; ++y) again.push_back(model.ResultAt(row, y));
    EXPECT_TRUE(std::equal(again.begin(), again.end(), walk.results.begin())) << saved;
    walk.reopened = replaceAll(walk.reopened, siteDir, "<site>/");
  }
  return walk;
}

struct FolderCase {
  const char* label;
  std::string folder;  // under the test's scratch folder
  DataFileNames dataFiles;
  bool beyondLibraryFields = false;  // deeper than the fields of the chain, plot and species file names
  // The folder's name holds what a value's syntax uses ("!", a quote mark, ";", a
  // TAB): a saved site names its files relative to itself, not with absolute paths.
  bool relativeReferences = false;
  friend void PrintTo(const FolderCase& c, std::ostream* out) { *out << "\"" << c.folder << "\""; }
};

// The folder without blanks that every case is compared with.
const Walk& PlainWalk() {
  static const Walk walk = WalkTheSite("plain/site", {});
  return walk;
}

// A folder whose path makes the site's folder `length` characters long.
std::string FolderOfLength(std::size_t length) {
  std::string folder = "Eigene Dateien/OneDrive - Forstliche Versuchsanstalt/";
  const std::size_t used = scratchRoot().string().size() + 1 + folder.size();
  for (std::size_t i = 0; used + i < length; ++i) folder += "Fichte am Hang "[i % 15];
  if (folder.back() == ' ') folder.back() = 'x';
  return folder;
}

class SiteFolderNames : public ::testing::TestWithParam<FolderCase> {
 protected:
  void SetUp() override {
    if (!fs::exists(fs::path(KV_BIN_DIR) / "libkorvelpquirra.so")) GTEST_SKIP() << "libraries not built";
  }
  static void TearDownTestSuite() { fs::remove_all(scratchRoot()); }
};

TEST_P(SiteFolderNames, EveryStepGivesWhatAFolderWithoutBlanksGives) {
  const FolderCase& c = GetParam();
  const Walk& plain = PlainWalk();
  const Walk walk = WalkTheSite(c.folder, c.dataFiles);
  EXPECT_EQ(walk.results, plain.results);
  EXPECT_EQ(walk.outputFile, plain.outputFile);
  EXPECT_EQ(walk.observations, plain.observations);
  EXPECT_EQ(walk.loads, plain.loads);
  EXPECT_EQ(walk.calibration, plain.calibration);
  EXPECT_EQ(walk.vegetation, plain.vegetation);
  ASSERT_FALSE(plain.chain.empty());
  if (c.beyondLibraryFields) {
    const std::string site = (scratchRoot() / c.folder).string() + "/";
    EXPECT_EQ(walk.refusals,
              (std::vector<std::string>{
                  "PostScript file name longer than its field of 127 characters; the run goes on without the plot "
                  "file: " + site + "Grafik 1.ps",
                  "Path too long for the calibration library (at most 128 characters): " + site + "korvelpdata.tmp",
                  "File name longer than the vegetation library's field of 127 characters: " + site +
                      "NIMBRA5d_20-5-2016_2s.csv.csv",
                  "Write failed: the species selection file name is longer than its field of 127 characters: " + site +
                      "Auswahl f\xc3\xbcr Buche.csv"}));
    EXPECT_FALSE(walk.psWritten);
    EXPECT_TRUE(walk.chain.empty());
    EXPECT_FALSE(walk.selectionWritten);
  } else {
    EXPECT_EQ(walk.refusals, std::vector<std::string>{});
    EXPECT_TRUE(walk.psWritten);
    EXPECT_EQ(walk.chain, plain.chain);
    EXPECT_TRUE(walk.selectionWritten);
  }
  if (!c.dataFiles.climate.empty()) {  // its site file names other data files
    EXPECT_NE(walk.saved.find(c.dataFiles.climate + ";0.001*Precip"), std::string::npos) << walk.saved;
    return;
  }
  const std::string inFolder = c.relativeReferences ? "" : "<site>/";
  EXPECT_EQ(walk.saved, replaceAll(plain.saved, "<site>/", inFolder));
  EXPECT_EQ(walk.reopened, replaceAll(plain.reopened, "<site>/", inFolder));
}

// A site folder of 150 characters: its data file references run to about 215, within
// the site-input reader's 255; the chain's and the species files' names do not fit.
const std::string kLongFolder = FolderOfLength(150);

// The folders of hand-made cases, then every name of the shared list (under "names/").
std::vector<FolderCase> FolderCases() {
  std::vector<FolderCase> cases = {
      FolderCase{"OneBlank", "with space", {}},
      FolderCase{"DataFileNamesWithBlanks", "plain/names", {"Klima und Depo.txt", "Deposition  1880 - 2100.txt"}},
      FolderCase{"LongPathWithBlanks",
                 kLongFolder,
                 {"Klima und Deposition der Messstation am Hang 1880 bis 2100.txt",
                  "Deposition der Messstation am Hang  1880 bis 2100.txt"},
                 true}};
  // A name holding what a value's syntax uses: the saved site names its files relative to itself.
  for (const flib_testing::FolderName& folder : flib_testing::SiteFolderNames())
    cases.push_back(FolderCase{folder.label, "names/" + folder.name, {}, false, folder.syntax != 0});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Folders, SiteFolderNames, ::testing::ValuesIn(FolderCases()),
                         [](const ::testing::TestParamInfo<FolderCase>& info) {
                           return std::string(info.param.label);
                         });

// The working copy away from the site, as when its folder is read-only and the copy
// lies in the user's cache: it must name the site's files from there, absolute. It
// does so from a folder whose name its readers read as it stands (also "bang!site":
// a "!" after a letter starts no comment for them), and the run gives what a run
// beside the site gives; from any other the run is refused before the copy is
// written, naming the folder and the character.
TEST(SiteFolderNamesWorkingCopyElsewhere, RunsOrIsRefusedNamingTheCharacterAndTheFolder) {
  if (!fs::exists(fs::path(KV_BIN_DIR) / "libkorvelp.so")) GTEST_SKIP() << "libraries not built";
  struct Case {
    std::string folder;
    std::string refusal;  // what the message names; empty: the run goes on
  };
  std::vector<Case> cases;
  for (const flib_testing::FolderName& folder : flib_testing::SiteFolderNames()) {
    const bool named = folder.syntax == 0 || folder.name == "bang!site";
    cases.push_back({"read-only/" + folder.name,
                     named ? std::string() : "holds " + (folder.syntax == '\t' ? std::string("a TAB")
                                                                               : std::string("the character ") +
                                                                                     folder.syntax)});
  }
  for (const Case& c : cases) {
    const fs::path dir = scratchRoot() / c.folder;
    const fs::path cache = scratchRoot() / "cache" / "korvelpstudio";
    fs::create_directories(dir.parent_path());
    fs::create_directories(cache);
    ExampleSiteModel site(dir, {});
    CKorvelp& model = *site.model;
    std::vector<float> beside;
    auto results = [&model] {
      std::vector<float> out;
      for (int row = 0; row < model.NOutVars; ++row)
        for (int y = model.FirstSimYear; y <= model.LastSimYear; ++y) out.push_back(model.ResultAt(row, y));
      return out;
    };
    ASSERT_TRUE(model.Run()) << c.folder;
    beside = results();
    model.DataDir = cache.string() + "/";
    fs::remove(cache / CMOD::kWorkingDataFile);
    if (c.refusal.empty()) {
      EXPECT_TRUE(model.Run()) << c.folder;
      EXPECT_EQ(results(), beside) << c.folder;
      continue;
    }
    try {
      model.Run();
      ADD_FAILURE() << c.folder << ": no refusal";
    } catch (const ModelError& e) {
      const std::string message = e.what();
      EXPECT_NE(message.find("the folder " + dir.string() + "/ " + c.refusal), std::string::npos) << message;
    }
    EXPECT_FALSE(fs::exists(cache / CMOD::kWorkingDataFile)) << c.folder;
  }
}

// Line number of the first line of `text` that starts with `key` and a blank; 0 when none.
int lineOf(const std::string& text, const std::string& key) {
  std::istringstream lines(text);
  std::string line;
  for (int number = 1; std::getline(lines, line); ++number)
    if (line.rfind(key + " ", 0) == 0) return number;
  return 0;
}

// A file the libraries do not find, deep in a folder with blanks, is named whole in
// the message: longer than a library's message can hold, it is not shortened.
TEST(SiteFolderNamesMessage, AMissingFileNamesTheParameterItsLineAndTheWholeFileName) {
  if (!fs::exists(fs::path(KV_BIN_DIR) / "libkorvelp.so")) GTEST_SKIP() << "libraries not built";
  const fs::path dir = scratchRoot() / kLongFolder;
  const std::string siteDir = dir.string() + "/";
  const std::string missing = "Klima  fehlt am Hang f\xc3\xbcr die Jahre 1880 bis 2100.txt";
  for (const char* key : {"Precip", "percol", "SO2_dep", "TempC"}) {
    fs::create_directories(dir.parent_path());
    ExampleSiteModel site(dir, {});
    const std::string siteFile = site.siteFile();
    ASSERT_TRUE(site.list->SetValue(key, missing + ";2"));
    site.list->WriteDataFile(siteFile, siteDir, site.model->OutVarNames(), "", 0, false);
    std::string balance, title;
    site.list->ReadDataFile(siteFile, site.model->NOutVars, site.model->OutVarNames(), balance, title);
    const int line = lineOf(readAll(siteFile), key);
    ASSERT_GT(line, 0) << key;
    try {
      site.model->Run();
      ADD_FAILURE() << key << ": no error";
    } catch (const ModelError& e) {
      const std::string message = e.what();
      EXPECT_EQ(message.rfind(std::string("x") + key + ": ", 0), 0u) << message;
      EXPECT_NE(message.find("File  " + siteDir + missing + "  does not exist!"), std::string::npos) << message;
      EXPECT_NE(message.find("(line " + std::to_string(line) + " of " + siteFile + ")"), std::string::npos) << message;
    }
  }
}

}  // namespace
