// Opening or creating another site after F9, a vegetation run and a Bayesian chain on
// one site: nothing of the last site's vegetation run or chain stays to be drawn,
// saved or written into the new site's file; the priors stay.
#include <QAction>
#include <QAreaSeries>
#include <QChart>
#include <QChartView>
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
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "calib/prior_grid.h"
#include "calibgui/bayes_calibration.h"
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

}  // namespace

class AnotherSiteTest : public WindowTestFixture {
  Q_OBJECT
 private slots:
  void initTestCase() { IsolateSettings(); }
  void init();
  void cleanup() { copy_.reset(); }
  void theLastSitesVegetationRunAndChainGo();

 private:
  // F9, a vegetation run and a chain of the stand-in calibration library on the open site.
  void runEverything(TForm1& window);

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

QTEST_MAIN(AnotherSiteTest)
#include "another_site_test.moc"
