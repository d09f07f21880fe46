// Opening or creating another site after F9, a vegetation run and a Bayesian chain on
// one site: nothing of the last site's vegetation run or chain stays to be drawn,
// saved or written into the new site's file; the priors stay. A site opened after
// another of the same layout is calibrated, plotted and saved with its own
// observations, never the first site's. A new site's charts, plot and title carry
// its own title, never the last site's.
#include <QAction>
#include <QAreaSeries>
#include <QChart>
#include <QChartView>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QXYSeries>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QScatterSeries>
#include <QSettings>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>

#include "calib/prior_grid.h"
#include "calibgui/bayes_calibration.h"
#include "femodel/korvelp_params.h"
#include "femodel/mod_param.h"
#include "flib_testing/printed_text.h"
#include "flib/site_value.h"
#include "kvabi/fixed_text.h"
#include "results/results_controller.h"
#include "results/xy_graph_page.h"
#include "studio/param_sheet.h"
#include "testing/window_fixture.h"
#include "studio/main_window.h"
#include "studio/options_dialog.h"
#include "studio/site_commands.h"
#include "studio/studio_app.h"
#include "vegui/vegetation_controller.h"

namespace fs = std::filesystem;
using calibgui::BayesCalibration;
using studio::TForm1;
using veg::VegetationController;

namespace {

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

int pointsIn(const QChart* chart) {
  int points = 0;
  for (QAbstractSeries* abstract : chart->series()) {
    if (auto* xy = qobject_cast<QXYSeries*>(abstract)) points += static_cast<int>(xy->count());
    if (auto* area = qobject_cast<QAreaSeries*>(abstract)) points += static_cast<int>(area->upperSeries()->count());
  }
  return points;
}

QString calibratedCell(const BayesCalibration& tab, int row) {
  const QTableWidgetItem* item = tab.StringGridCalPars->item(row, calib::kColCalibrated);
  return item ? item->text() : QString();
}

// An observation file with every observed value a quarter larger; "-999" (no
// observation that year) and the comment lines stay.
void raiseObservedValues(const fs::path& file) {
  std::istringstream lines(readFile(file));
  std::ostringstream out;
  for (std::string line; std::getline(lines, line);) {
    std::istringstream items(line);
    std::string year, value, rest;
    if (line.empty() || line[0] == '!' || !(items >> year >> value) || value == "-999") {
      out << line << "\n";
      continue;
    }
    std::getline(items, rest);
    char raised[32];
    std::snprintf(raised, sizeof raised, "%.3f", std::stod(value) * 1.25);
    out << year << "      " << raised << rest << "\n";
  }
  std::ofstream(file, std::ios::binary) << out.str();
}

// Site B beside the example's folder ("site", site A): the same layout, other
// observed values, and observation lines as another system or a hand writes them.
fs::path makeSiteB(const fs::path& exampleFolder) {
  const fs::path b = exampleFolder.parent_path() / "B";
  fs::copy(exampleFolder, b, fs::copy_options::recursive);
  for (const char* name : {"ph.obs", "bsat.obs", "cn.obs"}) raiseObservedValues(b / "obs" / name);
  const fs::path site = b / "spruce_podzol.inp";
  std::istringstream lines(readFile(site));
  std::ostringstream text;
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("bsatobs ", 0) == 0) line = "bsatobs     obs/bsat.obs ;\\1 \\2";
    if (line.rfind("pHobs ", 0) == 0) line = "pHobs       obs\\ph.obs;\\1 \\2";
    text << line << "\n";
  }
  std::ofstream(site, std::ios::binary) << text.str();
  return site;
}

// The observation file the model reads for each output variable that has one
// (after its input was read: at the opening and at F9), by variable name.
std::map<std::string, std::string> observationFilesOf(const TForm1& window) {
  std::map<std::string, std::string> files;
  for (const kvabi::ObsDefRecord& def : window.Model->ObsDefs)
    if (def.inUse & 1)
      files[kvabi::fromFixed(def.variable, sizeof def.variable)] = kvabi::fromFixed(def.fileName, sizeof def.fileName);
  return files;
}

studio::ParamEdit* sheetEditOf(TForm1& window, const QString& name) {
  for (auto& pair : window.Sheet->Pairs)
    for (std::size_t k = 0; k < pair.Labels.size(); ++k)
      if (!pair.Labels[k]->isHidden() && pair.Labels[k]->text() == name) return pair.Edits[k];
  return nullptr;
}

std::string allOf(const std::vector<std::string>& messages) {
  std::string all;
  for (const std::string& m : messages) all += m + "\n";
  return all;
}

}  // namespace

class AnotherSiteTest : public WindowTestFixture {
  Q_OBJECT
 private slots:
  void initTestCase() { IsolateSettings(); }
  void init();
  void cleanup() { copy_.reset(); }
  void theLastSitesVegetationRunAndChainGo();
  void aChainOnASiteOpenedAfterAnotherReadsItsOwnObservations();
  void thePlotOfASiteWhoseFolderCannotBeWrittenDrawsItsOwnObservations();
  void aSiteSavedIntoAnotherSitesFolderKeepsItsOwnObservations();
  void aNewSiteCarriesNoOtherSitesTitle_data();
  void aNewSiteCarriesNoOtherSitesTitle();

 private:
  // F9, a vegetation run and a chain of the stand-in calibration library on the open site.
  void runEverything(TForm1& window);
  // A short chain of the calibration library over lgKAlBC on the open site: the chain
  // file it wrote and the share of runs it accepted.
  void runChain(TForm1& window, std::string& chain);

};

void AnotherSiteTest::init() {
  StartTest("another_site");
}

void AnotherSiteTest::runEverything(TForm1& window) {
  window.MIRunModel->trigger();
  QVERIFY(window.Shared.HasResults);
  QVERIFY(window.TabSheetVEG->isEnabled());
  window.PageControl1->setCurrentWidget(window.TabSheetVEG);
  VegetationController& vegTab = studio::VegetationOf(window);
  veg::VegetationPage& veg = vegTab.Page();
  QVERIFY(vegTab.HasVegModel());
  veg.ButtonRunVeg->click();
  QVERIFY(vegTab.VegRun());
  QVERIFY(veg.ButtonSaveVegRes->isEnabled());
  QVERIFY(pointsIn(veg.ChartVEG->chart()) > 0);
  QVERIFY(pointsIn(veg.ChartDiversity->chart()) > 0);

  BayesCalibration& bayes = studio::BayesCalibrationOf(window);
  if (bayes.CalPars.empty()) QVERIFY(AddUniformPrior(bayes, "lgKAlBC"));
  bayes.Run().QuirraLibraryDir = std::string(KV_CALIB_FAKES_DIR) + "/QUICK";
  window.FormOptions->EditNrRunBC->setText("100");
  bayes.ButtonRunQuirra->click();
  QTRY_VERIFY_WITH_TIMEOUT(bayes.ButtonRunQuirra->isEnabled(), 20000);
  QVERIFY(bayes.QuirraResultsReady);
  QCOMPARE(calibratedCell(bayes, 1), QString("0.5"));
  QVERIFY(pointsIn(bayes.Charts().ChartQuirraCDF) > 0);
  QVERIFY(pointsIn(bayes.Charts().ChartQuirraCorr) > 0);
  QVERIFY(bayes.ButtonSaveCali->isEnabled());
}

void AnotherSiteTest::theLastSitesVegetationRunAndChainGo() {
  const fs::path other = copy_->dir / "site" / "other.inp";
  fs::copy_file(copy_->site, other);
  enum class Next { Opened, Created };
  for (const Next next : {Next::Opened, Next::Created}) {
    const char* what = next == Next::Opened ? "another site opened" : "a new site";
    dialogs_ = ScriptedDialogs();
    auto window = OpenSiteWindow(dialogs_, copy_->site, QSize(1400, 900));
    runEverything(*window);
    if (QTest::currentTestFailed()) return;
    VegetationController& vegTab = studio::VegetationOf(*window);
    veg::VegetationPage& veg = vegTab.Page();
    BayesCalibration& bayes = studio::BayesCalibrationOf(*window);

    dialogs_.clear();
    dialogs_.saveAnswers.push_back(studio::SaveAnswer::Discard);
    if (next == Next::Opened) {
      dialogs_.openNames.push_back(other.string());
      window->OpenDataFileClick();
      QCOMPARE(window->Site().DataFile, other.string());
    } else {
      window->NewDataFileClick();
      QCOMPARE(window->Site().OpenedDataFile, std::string(studio::SiteCommands::kNewFileName));
    }

    // What is left of the last site, each named: one run of the test shows all of them.
    std::vector<std::string> left;
    auto expectGone = [&left](bool gone, const char* name) {
      if (!gone) left.push_back(name);
    };
    // The vegetation tab waits for the new site's first run, its charts empty.
    expectGone(!window->TabSheetVEG->isEnabled(), "vegetation tab enabled");
    expectGone(window->PageControl1->currentWidget() != window->TabSheetVEG, "vegetation tab shown");
    expectGone(pointsIn(veg.ChartVEG->chart()) == 0 && veg.LegendVEG->isHidden(), "species cover chart");
    expectGone(pointsIn(veg.ChartDiversity->chart()) == 0 && veg.ChartDiversity->chart()->title().isEmpty(),
               "diversity chart");
    // Nothing of the last run to save or to compare against.
    expectGone(!veg.ButtonSaveVegRes->isEnabled() && !veg.SpeedButtonOpenVegCompFile->isEnabled(),
               "\"Save results\" and the comparison enabled");
    const fs::path results = copy_->dir / "old_run.veg";
    dialogs_.saveNames.push_back(results.string());
    vegTab.Files().ButtonSaveVegResClick();
    expectGone(!fs::exists(results), "results file of the last run written");
    dialogs_.saveNames.clear();
    // The isolines need the new site's run.
    dialogs_.clear();
    vegTab.SpeedButtonIsoLinesClick();
    expectGone(dialogs_.messages == std::vector<std::string>{"No soil model results; run model!"} &&
                   dialogs_.modalDialogs == 0,
               "isolines of the last run");

    // The new site's file gets no vegetation block of the last site's run.
    expectGone(!vegTab.VegRun(), "vegetation run flag");
    const fs::path saved = copy_->dir / (next == Next::Opened ? "other_saved.inp" : "new_saved.inp");
    window->Site().NoteOptionsChanged();
    dialogs_.saveNames.push_back(saved.string());
    window->SaveDataFileClick();
    QVERIFY2(fs::exists(saved), what);
    const std::string text = readFile(saved);
    expectGone(text.find("!VEG parameters:") == std::string::npos && text.find("PARtop") == std::string::npos,
               "vegetation block in the new site's file");

    // The chain's results and charts go as at a new start; the priors stay.
    QCOMPARE(bayes.CalPars.size(), std::size_t(1));
    QCOMPARE(bayes.StringGridCalPars->item(1, calib::kColName)->text(), QString("lgKAlBC"));
    expectGone(!bayes.Run().Results.HasChainResults && !bayes.QuirraResultsReady, "chain results");
    expectGone(calibratedCell(bayes, 1).isEmpty(), "calibrated value in the prior grid");
    expectGone(pointsIn(bayes.Charts().ChartQuirraCDF) == 0, "posterior chart");
    expectGone(pointsIn(bayes.Charts().ChartQuirraCorr) == 0, "scatter chart");
    expectGone(bayes.Charts().StringGridCor->rowCount() <= 1, "correlation grid");
    expectGone(!bayes.ButtonSaveCali->isEnabled() && window->StatusBarQuirra->PanelText(1).isEmpty(),
               "results command and acceptance");
    dialogs_.clear();
    bayes.ButtonSaveMapClick();
    expectGone(dialogs_.messages == std::vector<std::string>{"No calibration results yet !"},
               "calibrated values file of the last chain");
    const std::string sheetBefore = window->ParamList->GetValue("lgKAlBC");
    bayes.SaveQuirraToSheet();
    expectGone(window->ParamList->GetValue("lgKAlBC") == sheetBefore, "last chain's values written to the sheet");
    if (next == Next::Opened) {
      QVERIFY(window->TabSheetVEG->grab().save(ScreenshotFile("vegetation_tab_after_another_site.png")));
      QVERIFY(window->TabSheetQuirra->grab().save(ScreenshotFile("bayesian_calibration_after_another_site.png")));
    }
    std::string named;
    for (const std::string& name : left) named += "\n  " + name;
    QVERIFY2(left.empty(), (std::string(what) + ", still there:" + named).c_str());

    // The new site's own run and vegetation run work as on the first.
    if (next == Next::Opened) {
      runEverything(*window);
      if (QTest::currentTestFailed()) return;
    }
  }
}

void AnotherSiteTest::runChain(TForm1& window, std::string& chain) {
  BayesCalibration& bayes = studio::BayesCalibrationOf(window);
  if (bayes.CalPars.empty()) QVERIFY(AddUniformPrior(bayes, "lgKAlBC"));
  window.FormOptions->EditNrRunBC->setText("60");
  dialogs_.clear();
  bayes.ButtonRunQuirra->click();
  QTRY_VERIFY_WITH_TIMEOUT(bayes.ButtonRunQuirra->isEnabled(), 120000);
  QVERIFY2(bayes.Run().Results.HasChainResults, allOf(dialogs_.messages).c_str());
  chain = "accepted " + std::to_string(bayes.Run().Results.AcceptedRuns[0]) + " %\n" +
          readFile(bayes.Run().Results.ChainFileName);
}

// The chain reads the working copy the run writes in the data directory, A's folder:
// B opened after A is calibrated as when the program is started on B, against B's
// observations, not A's (which give another chain). Each chain runs in a window of
// its own, so that each starts the calibration library afresh and draws the same
// random numbers.
void AnotherSiteTest::aChainOnASiteOpenedAfterAnotherReadsItsOwnObservations() {
  const fs::path b = makeSiteB(copy_->site.parent_path());
  std::string startedOnB, startedOnA, bAfterA;
  for (std::string* chain : {&startedOnB, &startedOnA}) {
    auto window = OpenSiteWindow(dialogs_, chain == &startedOnB ? b : copy_->site);
    runChain(*window, *chain);
    if (QTest::currentTestFailed()) return;
    dialogs_.saveAnswers.push_back(studio::SaveAnswer::Discard);
  }
  QVERIFY2(startedOnA != startedOnB, "the observations of A and B give the same chain: the test shows nothing");

  auto window = OpenSiteWindow(dialogs_, copy_->site);
  window->MIRunModel->trigger();
  QVERIFY(window->Shared.HasResults);
  dialogs_.clear();
  dialogs_.saveAnswers.push_back(studio::SaveAnswer::Discard);
  dialogs_.openNames.push_back(b.string());
  window->OpenDataFileClick();
  QCOMPARE(window->Site().DataFile, b.string());
  QCOMPARE(window->Site().DataDir, copy_->site.parent_path().string() + "/");
  runChain(*window, bAfterA);
  if (QTest::currentTestFailed()) return;
  const auto firstLine = [](const std::string& text) { return text.substr(0, text.find('\n')); };
  QVERIFY2(bAfterA == startedOnB,
           ("B after A: " + firstLine(bAfterA) + "; started on B: " + firstLine(startedOnB)).c_str());
  dialogs_.saveAnswers.push_back(studio::SaveAnswer::Discard);
}

// B's folder cannot be written: the model's own copy of B goes to a working folder of
// the program's, and the PostScript plot written at F9 from that copy draws B's
// observations, as the plot of B in a folder it can write does.
void AnotherSiteTest::thePlotOfASiteWhoseFolderCannotBeWrittenDrawsItsOwnObservations() {
  const fs::path b = makeSiteB(copy_->site.parent_path());
  const std::string bFolder = b.parent_path().string() + "/";
  const ScopedCacheHome cacheHome(QByteArray::fromStdString((copy_->dir / "cache").string()));
  const fs::path plot = copy_->dir / "plot.ps";
  const auto plotOfF9 = [&](TForm1& window) {
    Named<QLineEdit>(window, "EditPSFile")->setText(QString::fromStdString(plot.string()));
    fs::remove(plot);
    dialogs_.clear();
    window.MIRunModel->trigger();
    return readFile(plot);
  };
  std::string plotOfA, plotOfB;
  {
    auto window = OpenSiteWindow(dialogs_, copy_->site);
    plotOfA = plotOfF9(*window);
    dialogs_.saveAnswers.push_back(studio::SaveAnswer::Discard);
    dialogs_.openNames.push_back(b.string());
    window->OpenDataFileClick();
    QCOMPARE(window->Site().DataFile, b.string());
    plotOfB = plotOfF9(*window);
    QVERIFY2(dialogs_.messages.empty(), allOf(dialogs_.messages).c_str());
    QCOMPARE(observationFilesOf(*window)["pH"], bFolder + "obs/ph.obs");
    dialogs_.saveAnswers.push_back(studio::SaveAnswer::Discard);
  }
  QVERIFY2(plotOfB.find(" 2 0 360 arc stroke") != std::string::npos, "no observation drawn in the plot");
  QVERIFY2(plotOfA != plotOfB, "the observations of A and B give the same plot: the test shows nothing");

  auto window = OpenSiteWindow(dialogs_, copy_->site);
  window->Site().Scratch().SetWritableCheck([bFolder](const std::string& folder) {
    return folder.rfind(bFolder, 0) != 0 && QFileInfo(QString::fromStdString(folder)).isWritable();
  });
  dialogs_.saveAnswers.push_back(studio::SaveAnswer::Discard);
  dialogs_.openNames.push_back(b.string());
  window->OpenDataFileClick();
  QCOMPARE(window->Site().DataFile, b.string());
  const std::string readOnlyPlot = plotOfF9(*window);
  QVERIFY2(dialogs_.messages.empty(), allOf(dialogs_.messages).c_str());
  QVERIFY2(window->Model->DataDir.rfind(bFolder, 0) != 0, window->Model->DataDir.c_str());  // the copy went elsewhere
  QVERIFY(readOnlyPlot == plotOfB);
  const std::map<std::string, std::string> read = observationFilesOf(*window);
  for (const auto& [variable, file] : read)
    QVERIFY2(file == "1obsonly" || file.rfind(bFolder, 0) == 0, (variable + ": " + file).c_str());
  dialogs_.saveAnswers.push_back(studio::SaveAnswer::Discard);
}

// Saved into A's folder and opened again, B reads B's observation files, never the
// files of the same names in A's folder; a line whose file B lacks while A has one of
// that name is not read, and the box at the opening says so.
void AnotherSiteTest::aSiteSavedIntoAnotherSitesFolderKeepsItsOwnObservations() {
  const fs::path b = makeSiteB(copy_->site.parent_path());
  const fs::path aFolder = copy_->site.parent_path();
  const std::string bFolder = b.parent_path().string() + "/";
  fs::copy_file(aFolder / "obs" / "cn.obs", aFolder / "obs" / "only_a.obs");
  std::ofstream(b, std::ios::app) << "ECaobs      obs/only_a.obs;\\1\n";
  auto window = OpenSiteWindow(dialogs_, copy_->site);
  dialogs_.openNames.push_back(b.string());
  window->OpenDataFileClick();
  QCOMPARE(window->Site().DataFile, b.string());

  const fs::path saved = aFolder / "B saved here.inp";
  window->Site().NoteOptionsChanged();
  dialogs_.clear();
  dialogs_.saveNames.push_back(saved.string());
  window->SaveDataFileClick();
  QVERIFY2(fs::exists(saved), allOf(dialogs_.messages).c_str());

  dialogs_.clear();
  dialogs_.openNames.push_back(saved.string());
  window->OpenDataFileClick();
  QCOMPARE(window->Site().DataFile, saved.string());
  const std::string told = allOf(dialogs_.messages);
  QVERIFY2(told.find("Cannot find observation file: " + bFolder + "obs/only_a.obs") != std::string::npos, told.c_str());
  const std::map<std::string, std::string> read = observationFilesOf(*window);
  const std::map<std::string, std::string> own = {
      {"pH", bFolder + "obs/ph.obs"}, {"bsat", bFolder + "obs/bsat.obs"}, {"CNrat", bFolder + "obs/cn.obs"},
      {"Cpool", kvabi::kInlineObservationTag}};  // and no ECa: its line is not read
  QVERIFY(read == own);

  dialogs_.clear();
  window->MIRunModel->trigger();
  QVERIFY(window->Shared.HasResults);
  QVERIFY(observationFilesOf(*window) == own);
  dialogs_.saveAnswers.push_back(studio::SaveAnswer::Discard);
}

// Site A open, then New, a title typed, the site saved into a folder of its own and F9:
// the title shown, the charts' and the plot's are the new site's, never A's; before
// a title is typed, they are the new sheet's own ("Korvel+"), also after a second New.
// What follows a "!" in the typed value is its comment: the title is the text before
// it after the first save, in the plot, and when the saved file is opened again.
void AnotherSiteTest::aNewSiteCarriesNoOtherSitesTitle_data() {
  QTest::addColumn<QString>("typed");  // into the sheet's SiteInfo
  QTest::addColumn<QString>("title");  // shown, charted and plotted
  QTest::newRow("plain") << QString("My new beech site") << QString("My new beech site");
  QTest::newRow("a \"!\" inside a word") << QString("Fichte!2") << QString("Fichte");
  QTest::newRow("an apostrophe before a comment") << QString("Spruce it's one ! shown in chart titles")
                                                  << QString("Spruce it's one");
}

void AnotherSiteTest::aNewSiteCarriesNoOtherSitesTitle() {
  QFETCH(QString, typed);
  QFETCH(QString, title);
  auto window = OpenSiteWindow(dialogs_, copy_->site, QSize(1400, 900));
  results::ResultsController& results = studio::ResultsOf(*window);
  QVERIFY(!results.EditTitle->text().isEmpty());  // A's title
  for (int news = 1; news <= 2; ++news) {
    window->NewDataFileClick();
    QCOMPARE(results.EditTitle->text(), QString("Korvel+"));
  }

  // The example's values on the new sheet, its files named with their folder, and a title typed.
  const fs::path exampleFolder = copy_->site.parent_path();
  CModParamList example;
  RegisterKorvelpParams(example);
  std::string balanceFile, exampleTitle;
  example.ReadDataFile(copy_->site.string(), 0, {}, balanceFile, exampleTitle);
  for (const auto& item : example.Items) {
    std::string value = item->Value;
    if (value.empty() || item->Name == "Excmod" || item->Name == "SiteInfo") continue;
    if (fs::is_regular_file(exampleFolder / value.substr(0, value.find(';')))) value = (exampleFolder / value).string();
    window->ParamList->SetFromFile(item->Name, value, "");
  }
  window->RebuildParameterSheet();
  studio::ParamEdit* siteInfo = sheetEditOf(*window, "SiteInfo");
  QVERIFY(siteInfo);
  siteInfo->setText(typed);
  siteInfo->setModified(true);
  const fs::path n = copy_->dir / "N";
  fs::create_directories(n);
  dialogs_.clear();
  dialogs_.saveNames.push_back((n / "beech.inp").string());
  window->SaveDataFileClick();
  QVERIFY2(dialogs_.messages.empty(), allOf(dialogs_.messages).c_str());
  QVERIFY(fs::exists(n / "beech.inp"));
  QCOMPARE(results.EditTitle->text(), title);

  Named<QLineEdit>(*window, "EditPSFile")->setText("beech.ps");
  window->MIRunModel->trigger();
  QVERIFY2(dialogs_.messages.empty(), allOf(dialogs_.messages).c_str());
  QCOMPARE(results.LabelSiteInfo->text(), title);
  QCOMPARE(results.XYPage->ChartXY->title(), title);
  const fs::path plot = n / "beech.ps";
  const std::string plotted = readFile(plot);
  QVERIFY2(plotted.find("%%Title: " + title.toStdString() + "\n") != std::string::npos, plotted.substr(0, 300).c_str());
  const flib_testing::PrintedText page = flib_testing::printedTextOf(plot);
  QVERIFY2(page.error.empty(), page.error.c_str());
  const QString printed = QString::fromStdString(page.text);
  QVERIFY2(printed.contains(title), page.text.c_str());
  QVERIFY2(typed == title || !printed.contains(typed), page.text.c_str());

  // Opened again, the saved site has the same title.
  dialogs_.clear();
  dialogs_.saveAnswers.push_back(studio::SaveAnswer::Discard);  // should anything count as changed
  dialogs_.openNames.push_back((n / "beech.inp").string());
  window->OpenDataFileClick();
  QCOMPARE(window->Site().DataFile, (n / "beech.inp").string());
  QCOMPARE(results.EditTitle->text(), title);
}

QTEST_MAIN(AnotherSiteTest)
#include "another_site_test.moc"
