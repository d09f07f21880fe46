// "Show TimeDevelopment" on the tab "Critical Loads" with the real libraries on a copy
// of the example site: the deposition file of the clicked point, the twelve graphs
// up to 4999, the site's inputs put back, the steady state the function describes,
// and the failures that leave the site's values as they were.
#include <QApplication>
#include <algorithm>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QPushButton>
#include <QSettings>
#include <QSlider>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QValueAxis>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <fstream>
#include <sstream>

#include "femodel/korvelp_model.h"
#include "loads/critical_load_page.h"
#include "results/chart_overlay.h"
#include "results/display_state.h"
#include "results/point_run.h"
#include "results/results_controller.h"
#include "results/time_development_page.h"
#include "site/site_document.h"
#include "testing/results_in_front.h"
#include "testing/window_fixture.h"
#include "studio/main_window.h"
#include "studio/options_dialog.h"
#include "studio/param_sheet.h"
#include "widgets/radio_group.h"
#include "studio/studio_app.h"

namespace fs = std::filesystem;
using loads::CriticalLoadPage;
using studio::TForm1;

namespace {

// Nothing went wrong: at most the model's warning about a run it completed (at a
// point of low N deposition, "warning: too little N available").
bool onlyRunWarnings(const std::vector<std::string>& messages) {
  return std::all_of(messages.begin(), messages.end(),
                     [](const std::string& m) { return m.rfind("warning:", 0) == 0; });
}

const char* const kTwelve[] = {"Sdep", "NOxdep", "NH3dep", "Nmi", "cBc", "AlBc",
                               "cAl",  "cNO3",   "cNH4",   "bsat", "pH", "cANC"};
const char* const kSiteInputs[] = {"period", "SO2_dep", "NOx_dep", "NH3_dep"};

std::string readFile(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The value a data file gives a parameter: the text after its name, up to the comment.
std::string valueIn(const std::string& file, const std::string& name) {
  std::istringstream lines(readFile(file));
  for (std::string line; std::getline(lines, line);) {
    std::istringstream fields(line.substr(0, line.find('!')));
    std::string first;
    if (!(fields >> first) || first != name) continue;
    std::string value, word;
    while (fields >> word) value += (value.empty() ? "" : " ") + word;
    return value;
  }
  return "(no " + name + ")";
}

std::vector<std::string> siteInputs(const TForm1& window) {
  std::vector<std::string> values;
  for (const char* name : kSiteInputs) values.push_back(window.ParamList->GetValue(name));
  return values;
}

// The button as a user presses it (it is enabled by the first click on the chart).
void press(CriticalLoadPage& page) {
  page.ButtonShowTimeDevKorvelp->setEnabled(true);
  page.ButtonShowTimeDevKorvelp->click();
}

// Types a value over the one the sheet shows for a parameter; false without such a row.
bool typeOnSheet(TForm1& window, const QString& name, const QString& value) {
  for (auto& pair : window.Sheet->Pairs)
    for (std::size_t k = 0; k < pair.Labels.size(); ++k)
      if (pair.Labels[k]->text() == name) {
        pair.Edits[k]->selectAll();
        QTest::keyClicks(pair.Edits[k], value);
        return true;
      }
  return false;
}

results::ResultsController& runSide(TForm1& window) {
  return studio::ResultsOf(window);
}

// In front of the window's results side: runs nothing, and notes what it was asked to run.
class RefusingRuns : public ResultsInFront {
 public:
  bool RunModel(int mode) override {
    modes.push_back(mode);
    return false;
  }
  std::vector<int> modes;
};

}  // namespace

class LoadTimeDevelopmentTest : public WindowTestFixture {
  Q_OBJECT
 private slots:
  void init();
  void cleanup();
  void aClickedPointRunsTwelveGraphsTo4999AndTheSiteComesBack();
  void theRunApproachesTheCriticalValueOfTheFunction();
  void failuresShowTheirTextAndLeaveTheSiteAsItWas();
  void aFailedRunPutsTheSiteBackAndReleasesTheYearCursor();
  void aNitrogenCriterionTakesNOxAndNH3FromThePointAndSFromTheSection();
  void aValueTypedWhileThePointRunIsShownReachesTheNextWorkingCopy();
  void onlyALoadRunsWorkingCopyKeepsThePeriodItSet();
  void thePointRunGoesToTheResultsSideOfThePageNotToTheWindows();

 private:
  std::unique_ptr<TForm1> openAndCompute(bool shown);
  std::string depositionFile(TForm1& window) const { return window.Site().WorkingDirectory() + "TLFasDep.out"; }
  // The working data file a run would write now.
  std::string savedForRun(TForm1& window);

  fs::path dir_;
};

void LoadTimeDevelopmentTest::init() {
  StartTest("results_tlf");
  dir_ = copy_->dir;
}

void LoadTimeDevelopmentTest::cleanup() {
  copy_.reset();
}

std::unique_ptr<TForm1> LoadTimeDevelopmentTest::openAndCompute(bool shown) {
  auto window = OpenSiteWindow(dialogs_, (dir_ / "site" / "spruce_podzol.inp"));
  if (shown) {
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get()) || !ResizedTo(*window, QSize(1280, 800))) return nullptr;
  }
  CriticalLoadPage& page = *PartOf<loads::CriticalLoadPage>(*window);
  page.RadioGroupCL->SetItemIndex(0);
  page.CritEdits[0]->setText("1");
  page.ButtonRecompCL->click();
  QTest::qWait(20);
  dialogs_.clear();
  return window;
}

std::string LoadTimeDevelopmentTest::savedForRun(TForm1& window) {
  window.Site().SaveWorkingCopyForRun();
  return readFile(window.Site().WorkingDirectory() + "korvelpdata.tmp");
}

void LoadTimeDevelopmentTest::aClickedPointRunsTwelveGraphsTo4999AndTheSiteComesBack() {
  auto window = openAndCompute(true);
  QVERIFY(window);
  CriticalLoadPage& page = *PartOf<loads::CriticalLoadPage>(*window);
  const std::vector<std::string> before = siteInputs(*window);
  const std::string savedBefore = savedForRun(*window);

  // A few pixels beside node 10 of the line: the point is taken as clicked.
  const QPointF node = page.LineSeries[0]->at(9);
  const QPointF pixel = page.ChartCL->mapToPosition(node, page.LineSeries[0]) + QPointF(3, -2);
  QTest::mouseClick(page.ChartView->viewport(), Qt::LeftButton, {},
                    page.ChartView->mapFromScene(page.ChartCL->mapToScene(pixel)));
  QCOMPARE(dialogs_.messages.size(), std::size_t(1));  // the point's depositions
  const double x = PartOf<loads::CriticalLoadPage>(*window)->TlfNodeX, y = PartOf<loads::CriticalLoadPage>(*window)->TlfNodeY;
  QVERIFY(std::abs(x - node.x()) > 1e-6);
  QVERIFY(std::abs(x - node.x()) < 0.05 * page.AxisN->max());
  dialogs_.clear();

  page.ButtonShowTimeDevKorvelp->click();
  QVERIFY2(onlyRunWarnings(dialogs_.messages), dialogs_.messages.empty() ? "" : dialogs_.messages[0].c_str());

  // The file: the header and one row mapped from the click (normal mode).
  const double section = page.EditCLval->text().toDouble();
  const int first = window->Model->FirstSimYear;
  char row[128];
  std::snprintf(row, sizeof row, "%d %lf %lf %lf\n", first, y / 1e4, (x - section) / 1e4, section / 1e4);
  QCOMPARE(readFile(depositionFile(*window)), "! Yr SOxdep  NoxDep  NH3Dep\n" + std::string(row));
  QCOMPARE(first, 1880);

  // Twelve graphs in their order, up to 4999, the depositions constant at the file's values.
  QVERIFY(studio::DisplayOf(*window).LoadRunMode);
  QCOMPARE(window->PageControl1->currentWidget(), window->TabSheetKorvelout);
  const auto& graphs = runSide(*window).Page->Shown();
  QCOMPARE(graphs.size(), std::size_t(12));
  const double constant[] = {y / 1e4, (x - section) / 1e4, section / 1e4};
  for (std::size_t g = 0; g < 12; ++g) {
    QCOMPARE(graphs[g].lines.size(), std::size_t(1));
    QCOMPARE(graphs[g].lines[0].variable, window->Model->IndexOfOutput(kTwelve[g]));
    const auto& run = graphs[g].lines[0].run;
    QVERIFY(!run.empty());
    QCOMPARE(run.back().x, 4999.0);
    if (g < 3) {
      for (const auto& p : run) QVERIFY2(std::abs(p.y - constant[g]) < 1e-5, kTwelve[g]);
    }
  }
  QVERIFY(!runSide(*window).YearCursorLocked);
  QTest::qWait(20);
  QVERIFY(window->grab().save(ScreenshotFile("point_run_twelve_graphs.png")));

  // The site's own values are back; a save writes what it wrote before.
  QCOMPARE(siteInputs(*window), before);
  QVERIFY(!window->Site().ParamsChanged());
  QCOMPARE(savedForRun(*window), savedBefore);
  QCOMPARE(window->Model->LastSimYear, 2100);

  // The value slider, its range and a redraw follow the run's years, not the site's period read back.
  auto& side = runSide(*window);
  side.Page->CheckBoxDispIndVal->click();
  QCOMPARE(side.Page->TrackBarSimYr->maximum(), 4999);
  QCOMPARE(side.Page->LabelTrackBarSimMin->text(), QString("1880"));
  QCOMPARE(side.Page->LabelTrackBarSimMax->text(), QString("4999"));
  side.Page->TrackBarSimYr->setValue(4500);
  QCOMPARE(side.Page->LabelSimYear->text(), QString("Year: 4500"));
  QCOMPARE(side.Page->Overlay(0)->Markers().size(), std::size_t(1));
  QCOMPARE(side.Page->Overlay(0)->Markers().front().x, 4500.0);
  side.DrawTimeDevelopment();
  QCOMPARE(side.Page->Shown()[0].lines[0].run.back().x, 4999.0);
  side.Page->CheckBoxDispIndVal->click();

  // The point is forgotten: the next time asks for a new click.
  dialogs_.clear();
  page.ButtonShowTimeDevKorvelp->click();
  QCOMPARE(dialogs_.messages, std::vector<std::string>{"Click on node of target/critical load function first!"});

  // The twelve graphs stay, but saving writes the site's own file with the sheet's edits.
  QVERIFY(typeOnSheet(*window, "CEC", "77"));
  const std::string savedAs = (dir_ / "site" / "saved.inp").string();
  dialogs_.saveNames.push_back(savedAs);
  window->SaveDataFileClick();
  QVERIFY(studio::DisplayOf(*window).LoadRunMode);
  QCOMPARE(window->ParamList->GetValue("CEC"), std::string("77"));
  QVERIFY(readFile(savedAs).find("CEC") != std::string::npos);
  QVERIFY(readFile(savedAs).find("77") != std::string::npos);
}

void LoadTimeDevelopmentTest::theRunApproachesTheCriticalValueOfTheFunction() {
  auto window = openAndCompute(false);
  QVERIFY(window);
  CriticalLoadPage& page = *PartOf<loads::CriticalLoadPage>(*window);
  // The top of the line: no N deposition, the largest S deposition.
  PartOf<loads::CriticalLoadPage>(*window)->TlfNodeX = 0.0;
  PartOf<loads::CriticalLoadPage>(*window)->TlfNodeY = window->Model->CLmaxS * 1e4;
  press(page);
  QVERIFY2(onlyRunWarnings(dialogs_.messages), dialogs_.messages.empty() ? "" : dialogs_.messages[0].c_str());
  const auto& graphs = runSide(*window).Page->Shown();
  QCOMPARE(graphs.size(), std::size_t(12));
  // The criterion "molar [Al]/[Bc]" is the molar ratio of the cAl and cBc lines
  // (eq/m3; Al carries 3 charges, Bc 2); it reaches the critical value 1. The model's
  // own AlBc line settles at a constant too, about 1/1.1 of it (its ratio is not
  // the criterion's).
  const auto& cAl = graphs[6].lines[0].run;
  const auto& cBc = graphs[4].lines[0].run;
  const auto& alBc = graphs[5].lines[0].run;
  QCOMPARE(cAl.size(), cBc.size());
  QCOMPARE(cAl.size(), alBc.size());
  double worst = 0.0, lowest = 1e9, highest = -1e9;
  int counted = 0;
  for (std::size_t k = 0; k < cAl.size(); ++k) {
    if (cAl[k].x <= 4899) continue;
    QCOMPARE(cBc[k].x, cAl[k].x);
    const double molar = (cAl[k].y / 3) / (cBc[k].y / 2);
    worst = std::max(worst, std::abs(molar - 1.0));
    lowest = std::min(lowest, alBc[k].y);
    highest = std::max(highest, alBc[k].y);
    ++counted;
  }
  QCOMPARE(counted, 100);
  qInfo("4900-4999: molar [Al]/[Bc] of cAl and cBc within %.4f %% of 1; the AlBc line %.6f to %.6f", 100 * worst,
        lowest, highest);
  QVERIFY(worst < 0.02);
  QVERIFY(highest - lowest < 1e-4 * highest);
}

void LoadTimeDevelopmentTest::failuresShowTheirTextAndLeaveTheSiteAsItWas() {
  auto window = openAndCompute(false);
  QVERIFY(window);
  CriticalLoadPage& page = *PartOf<loads::CriticalLoadPage>(*window);
  const std::vector<std::string> before = siteInputs(*window);
  const std::string file = depositionFile(*window);
  fs::remove(file);
  struct Case {
    const char* what;
    std::function<void()> arrange;
    std::string message;
    bool fileWritten;
  };
  const int alBc = window->Model->IndexOfOutput("AlBc");
  Case cases[] = {
      {"no point", [&] { PartOf<loads::CriticalLoadPage>(*window)->TlfNodeX = PartOf<loads::CriticalLoadPage>(*window)->TlfNodeY = -1; },
       "Click on node of target/critical load function first!", false},
      {"negative deposition", [&] { PartOf<loads::CriticalLoadPage>(*window)->TlfNodeX = 100, PartOf<loads::CriticalLoadPage>(*window)->TlfNodeY = -5; },
       "Clicked point gives a negative deposition !", false},
      {"file cannot be written",
       [&] {
         PartOf<loads::CriticalLoadPage>(*window)->TlfNodeX = 100, PartOf<loads::CriticalLoadPage>(*window)->TlfNodeY = 100;
         fs::create_directories(fs::path(file) / "occupied");
       },
       "Cannot open file for TLF as deposition input !\n" + file + " (it is a folder)", false},
      {"unknown output",
       [&] {
         fs::remove_all(file);
         PartOf<loads::CriticalLoadPage>(*window)->TlfNodeX = 100, PartOf<loads::CriticalLoadPage>(*window)->TlfNodeY = 100;
         studio::DisplayOf(*window).OutPars[static_cast<std::size_t>(alBc)]->Name = "AlBc_";
       },
       "Unknown output parameter for this model AlBc", true},
  };
  for (const Case& c : cases) {
    qInfo("%s", c.what);
    dialogs_.clear();
    c.arrange();
    press(page);
    QCOMPARE(dialogs_.messages, std::vector<std::string>{c.message});
    QCOMPARE(siteInputs(*window), before);
    QVERIFY(!window->Shared.HasResults);  // no run
    QVERIFY(!runSide(*window).YearCursorLocked);
    QCOMPARE(fs::is_regular_file(file), c.fileWritten);
  }
  QCOMPARE(window->Model->LastSimYear, 2100);
}

void LoadTimeDevelopmentTest::aFailedRunPutsTheSiteBackAndReleasesTheYearCursor() {
  auto window = openAndCompute(false);
  QVERIFY(window);
  const std::vector<std::string> before = siteInputs(*window);
  // A mandatory value emptied on the sheet stops the run.
  studio::ParamEdit* thick = nullptr;
  for (auto& pair : window->Sheet->Pairs)
    for (std::size_t k = 0; k < pair.Labels.size(); ++k)
      if (!pair.Labels[k]->isHidden() && pair.Labels[k]->text() == "thick") thick = pair.Edits[k];
  QVERIFY(thick);
  thick->setText("");
  thick->setModified(true);
  PartOf<loads::CriticalLoadPage>(*window)->TlfNodeX = 100;
  PartOf<loads::CriticalLoadPage>(*window)->TlfNodeY = 100;
  press(*PartOf<loads::CriticalLoadPage>(*window));
  QCOMPARE(dialogs_.messages.size(), std::size_t(1));
  QVERIFY2(dialogs_.messages[0].find("thick") != std::string::npos, dialogs_.messages[0].c_str());
  QCOMPARE(siteInputs(*window), before);
  QVERIFY(!runSide(*window).YearCursorLocked);
  QCOMPARE(PartOf<loads::CriticalLoadPage>(*window)->TlfNodeX, -1.0);
  QCOMPARE(window->Model->LastSimYear, 2100);

  // The site's deposition series gone: the run and the re-reading of the site fail.
  thick->setText("0.5");
  fs::remove(dir_ / "site" / "deposition.txt");
  dialogs_.clear();
  PartOf<loads::CriticalLoadPage>(*window)->TlfNodeX = 100;
  PartOf<loads::CriticalLoadPage>(*window)->TlfNodeY = 100;
  press(*PartOf<loads::CriticalLoadPage>(*window));
  // The run's failure, then the re-reading's (the site's own SO2_dep names the file).
  QCOMPARE(dialogs_.messages.size(), std::size_t(2));
  QVERIFY2(dialogs_.messages[1].find("SO2_dep: File") != std::string::npos, dialogs_.messages[1].c_str());
  QCOMPARE(siteInputs(*window), before);
  QVERIFY(!runSide(*window).YearCursorLocked);
  QCOMPARE(PartOf<loads::CriticalLoadPage>(*window)->TlfNodeX, -1.0);
}

void LoadTimeDevelopmentTest::aNitrogenCriterionTakesNOxAndNH3FromThePointAndSFromTheSection() {
  auto window = openAndCompute(false);
  QVERIFY(window);
  CriticalLoadPage& page = *PartOf<loads::CriticalLoadPage>(*window);
  page.RadioGroupCL->SetItemIndex(7);
  page.CritEdits[7]->setText("0.2");
  page.ButtonRecompCLClick();
  page.ButtonNextNH3Click();  // a section of S above zero
  dialogs_.clear();
  const double section = page.EditCLval->text().toDouble();
  QVERIFY(section > 0);
  PartOf<loads::CriticalLoadPage>(*window)->TlfNodeX = 321.5;
  PartOf<loads::CriticalLoadPage>(*window)->TlfNodeY = 123.25;
  press(page);
  QVERIFY2(onlyRunWarnings(dialogs_.messages), dialogs_.messages.empty() ? "" : dialogs_.messages[0].c_str());
  char row[128];
  std::snprintf(row, sizeof row, "1880 %lf %lf %lf\n", section / 1e4, 321.5 / 1e4, 123.25 / 1e4);
  QCOMPARE(readFile(depositionFile(*window)), "! Yr SOxdep  NoxDep  NH3Dep\n" + std::string(row));
  QCOMPARE(runSide(*window).Page->Shown().size(), std::size_t(12));
}

void LoadTimeDevelopmentTest::aValueTypedWhileThePointRunIsShownReachesTheNextWorkingCopy() {
  auto window = openAndCompute(false);
  QVERIFY(window);
  CriticalLoadPage& page = *PartOf<loads::CriticalLoadPage>(*window);
  page.TlfNodeX = 100;
  page.TlfNodeY = 100;
  press(page);
  QVERIFY2(onlyRunWarnings(dialogs_.messages), dialogs_.messages.empty() ? "" : dialogs_.messages[0].c_str());
  // The point run's own working copy carried its period (the model reads the run from it):
  // the twelve graphs go on to 4999.
  const auto& graphs = runSide(*window).Page->Shown();
  QCOMPARE(graphs.size(), std::size_t(12));
  QCOMPARE(graphs[0].lines[0].run.back().x, 4999.0);

  // Its graphs stay shown; a value typed now goes with the next working copy, here the
  // one the Options command writes (as the Bayesian chain and the vegetation run do).
  QVERIFY(typeOnSheet(*window, "CEC", "77"));
  QTimer::singleShot(0, window->FormOptions, [&window] { window->FormOptions->reject(); });
  window->Options1Click();
  QVERIFY(studio::DisplayOf(*window).LoadRunMode);
  const std::string workingCopy = window->Site().WorkingDirectory() + "korvelpdata.tmp";
  QCOMPARE(valueIn(workingCopy, "CEC"), std::string("77"));
  QCOMPARE(valueIn(workingCopy, "period"), std::string("1880 2100"));  // the site's own again
}

void LoadTimeDevelopmentTest::onlyALoadRunsWorkingCopyKeepsThePeriodItSet() {
  auto window = openAndCompute(false);
  QVERIFY(window);
  const std::string workingCopy = window->Site().WorkingDirectory() + "korvelpdata.tmp";
  struct Case {
    const char* what;
    bool (site::SiteDocument::*save)();
    const char* period;
  };
  const Case cases[] = {{"a load-tab run's working copy", &site::SiteDocument::SaveWorkingCopyForLoadRun, "1880 4999"},
                        {"any other working copy", &site::SiteDocument::SaveWorkingCopyForRun, "1880 2100"}};
  for (const Case& c : cases) {
    qInfo("%s", c.what);
    // The list as a point run sets it; the sheet still shows the site's period.
    results::SiteLoadInputs::SetPointRunInputs(*window->ParamList, 1880, depositionFile(*window));
    QVERIFY((window->Site().*c.save)());
    QCOMPARE(valueIn(workingCopy, "period"), std::string(c.period));
  }
}

void LoadTimeDevelopmentTest::thePointRunGoesToTheResultsSideOfThePageNotToTheWindows() {
  auto window = openAndCompute(false);
  QVERIFY(window);
  results::ResultsController& pageSide = runSide(*window);
  const RefusingRuns& front = ResultsInFront::PutInFront<RefusingRuns>(*window);
  CriticalLoadPage& page = *PartOf<loads::CriticalLoadPage>(*window);
  page.TlfNodeX = 100;
  page.TlfNodeY = 100;
  press(page);
  QVERIFY2(onlyRunWarnings(dialogs_.messages), dialogs_.messages.empty() ? "" : dialogs_.messages[0].c_str());
  QVERIFY(front.modes.empty());
  QCOMPARE(pageSide.Page->Shown().size(), std::size_t(12));
  QVERIFY(window->Shared.HasResults);
}

int main(int argc, char** argv) { return RunWindowTests<LoadTimeDevelopmentTest>(argc, argv); }

#include "load_timedev_test.moc"
