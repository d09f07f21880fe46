// The tab "Critical Loads" with the real libraries on a copy of the example site:
// the function's line and table, sections, lines collected for comparison, the
// deposition points with the year slider and the exceedance, clicks on the plane,
// equivalent criteria, the failures that leave everything as it was, a screenshot.
#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QPushButton>
#include <QScatterSeries>
#include <QSettings>
#include <QSlider>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QValueAxis>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "femodel/korvelp_model.h"
#include "loads/chart_foot.h"
#include "charts/chart_toolkit.h"
#include "results/display_state.h"
#include "testing/window_fixture.h"
#include "loads/critical_load_page.h"
#include "results/critical_load_criteria.h"
#include "studio/help_window.h"
#include "studio/main_window.h"
#include "studio/options_dialog.h"
#include "studio/param_sheet.h"
#include "widgets/radio_group.h"
#include "studio/studio_app.h"

namespace fs = std::filesystem;
using loads::CriticalLoadPage;
using results::General5;
using studio::TForm1;

namespace {

// Expected cell texts are built here, so the table checks compare strings. The page has to format
// a number exactly as General5 does, not merely show a close value.
QString g5(double value) { return QString::fromStdString(General5(value)); }

// What a failure must leave alone.
struct PageSnapshot {
  // Everything is copied by value, so a snapshot stays as it was while the page goes on changing.
  // The table is flattened row by row: the label of row r is at index 2r and its value at 2r + 1.
  // Each cell must already hold an item, since its text is read without a null check.
  explicit PageSnapshot(const CriticalLoadPage& page) : lines(page.CLLineCount) {
    for (int r = 0; r < page.StringGridCL->rowCount(); ++r)
      for (int c = 0; c < 2; ++c) table << page.StringGridCL->item(r, c)->text();
    // Empty series are recorded too. A line drawn into an unused slot therefore counts as a
    // difference, even when the lines already there are untouched.
    for (QLineSeries* line : page.LineSeries) points << line->points();
  }
  // Colours, legend names, axes and the model are not compared. A test that needs those unchanged
  // has to check them itself, as the failure test does with CLmaxS and LoadFunctionTitle.
  bool operator==(const PageSnapshot& other) const {
    return lines == other.lines && table == other.table && points == other.points;
  }
  int lines;
  QStringList table;
  QList<QList<QPointF>> points;
};

}  // namespace

// The slots share one fixture: init gives each a fresh copy of the site, and cleanup removes it. A
// test opens its own window as a local variable, so the window is gone before cleanup deletes the
// files beneath it. What the program would say in a message box arrives in dialogs_, where the
// tests read it.
class CriticalLoadPageTest : public QObject {
  Q_OBJECT
 private slots:
  void init();
  void cleanup();
  void alBcOfOneDrawsTheFunctionAndFillsTheTable();
  void sectionsStepByFiveAndWrapAtTheEndOfTheRange();
  void nitrogenCriterionShowsNOxAndNH3Axes();
  void failuresShowTheirTextAndLeaveTableAndLinesAsTheyWere();
  void linesCollectRecolouredUpToFifteenThenTheNewestIsReplaced();
  void clearEmptiesTheChartAndNothingIsSteppedAfterwards();
  void depositionPointsSliderAndExceedance();
  void clicksMarkPointsOfThePlaneInsideTheAxesOnly();
  void equivalentCriteriaGiveTheSameCriticalLoad();
  void equivalentCriteriaOfAlCaWarnAndOfBcHRefuse();
  void equivalentCriteriaWithAMissingParameterShowMinus999();
  void seaSaltOptionAndFixedAxesShapeTheChart();
  void optionsOkPutsItsAxesOnTheChartShown();
  void enteringTheTabRedrawsTheDepositionOfTheSheet();
  void anExceedanceOutsideTheFunctionKeepsTheNewLine();
  void commandsWaitForARunningCalibration();
  void screenshotOfTwoLinesWithDeposition();
  void aYearTheFunctionRefusesEmptiesTheExceedanceWithItsReasonAndNoMessageBox();
  void theInputFileFootIsPartOfTheSavedChart();
  void openingAnotherSiteForgetsTheFunctionItsPointAndThe3DTab();
  void theTabsHelpExplainsExceedanceAndTheTimeDevelopment();

 private:
  std::unique_ptr<TForm1> openExample();
  // The example on screen at 1280x800, for what needs the chart laid out; null when
  // the window is not exposed.
  std::unique_ptr<TForm1> openShownExample();
  // Chooses a criterion item and types its critical value.
  void choose(TForm1& window, int item, const QString& value);
  // Returns what the model holds after the command. A refused computation leaves the earlier
  // CLmaxS in place, so the number alone does not prove success and dialogs_.messages has to be
  // looked at as well.
  float computeClMaxS(TForm1& window, int item, const QString& value);
  // Finds the edit by the label shown beside it and returns null when no label matches. The
  // pointer belongs to the sheet.
  studio::ParamEdit* sheetEdit(TForm1& window, const QString& name);

  ScriptedDialogs dialogs_;
  fs::path dir_;
  QString startDir_;
};

// The settings are reset before a window exists, so options left by an earlier test cannot shape
// the next one. The starting directory is noted before it is changed, because cleanup has to
// return to it.
void CriticalLoadPageTest::init() {
  ResetSettings();
  // Qt Test runs the slots on one and the same object, so messages recorded by the previous test
  // would still be here without this assignment.
  dialogs_ = ScriptedDialogs();
  dir_ = CopyExampleSite("results_cl");
  startDir_ = QDir::currentPath();
  QDir::setCurrent(QString::fromStdString(dir_.string()));
}

// Qt Test calls this after a failed test too, because a failing QVERIFY just returns from the
// slot. The directory is left before it is deleted, since some systems refuse to remove the
// current directory of a running process.
void CriticalLoadPageTest::cleanup() {
  QDir::setCurrent(startDir_);
  fs::remove_all(dir_);
}

std::unique_ptr<TForm1> CriticalLoadPageTest::openExample() {
  auto window = OpenSiteWindow(dialogs_, (dir_ / "site" / "spruce_podzol.inp"));
  // Whatever was recorded while the site opened is dropped, so a test can demand an empty list, or
  // an exact one, for its own commands.
  dialogs_.clear();
  return window;
}

std::unique_ptr<TForm1> CriticalLoadPageTest::openShownExample() {
  auto window = openExample();
  window->show();
  // A null result carries the failure to the caller, which checks it with QVERIFY. The macro
  // itself cannot be used here: it expands to a plain return, which a function with a result does
  // not allow.
  if (!QTest::qWaitForWindowExposed(window.get()) || !ResizedTo(*window, QSize(1280, 800))) return nullptr;
  return window;
}

// The item counts from 0 and selects both the radio button and the edit with the same index. It is
// not the criterion number the page derives from it: item 0 gives Criterion 1, item 5 gives 8,
// item 6 gives 6 and item 7 gives 10.
void CriticalLoadPageTest::choose(TForm1& window, int item, const QString& value) {
  CriticalLoadPage& page = *PartOf<loads::CriticalLoadPage>(window);
  page.RadioGroupCL->SetItemIndex(item);
  page.CritEdits[static_cast<std::size_t>(item)]->setText(value);
}

float CriticalLoadPageTest::computeClMaxS(TForm1& window, int item, const QString& value) {
  choose(window, item, value);
  PartOf<loads::CriticalLoadPage>(window)->ButtonRecompCLClick();
  return window.Model->CLmaxS;
}

studio::ParamEdit* CriticalLoadPageTest::sheetEdit(TForm1& window, const QString& name) {
  // Labels and Edits run in parallel, so the index of the label is the index of its edit. Hidden
  // labels are skipped even if their text matches. The test is isHidden and not isVisible, because
  // in a window that was never shown every widget counts as not visible, while isHidden tells
  // whether the label itself was hidden.
  for (auto& pair : window.Sheet->Pairs)
    for (std::size_t k = 0; k < pair.Labels.size(); ++k)
      if (!pair.Labels[k]->isHidden() && pair.Labels[k]->text() == name) return pair.Edits[k];
  return nullptr;
}

void CriticalLoadPageTest::alBcOfOneDrawsTheFunctionAndFillsTheTable() {
  auto window = openExample();
  CriticalLoadPage& page = *PartOf<loads::CriticalLoadPage>(*window);
  QVERIFY(window->ChartCL == page.ChartCL);
  QVERIFY(!window->PageControl1->isTabVisible(window->PageControl1->indexOf(window->TabSheet3DCL)));
  QVERIFY(!page.CheckBoxShowDep->isEnabled());

  choose(*window, 0, "1");
  // The click goes through the button, so its connection to the handler is tested along with the
  // computation. Many other tests call ButtonRecompCLClick directly and would not notice a lost
  // connection.
  page.ButtonRecompCL->click();
  // The description shows the first unexpected message when the check fails. It can be evaluated
  // even when the check passes, and the conditional then keeps messages[0] from being read on an
  // empty vector.
  QVERIFY2(dialogs_.messages.empty(), dialogs_.messages.empty() ? "" : dialogs_.messages[0].c_str());
  QCOMPARE(PartOf<loads::CriticalLoadPage>(*window)->Criterion, 1);
  QCOMPARE(PartOf<loads::CriticalLoadPage>(*window)->CritValue, 1.f);
  QCOMPARE(window->PageControl1->currentWidget(), window->TabSheetCL);

  const CKorvelp& model = *window->Model;
  QLineSeries* red = page.LineSeries[0];
  QCOMPARE(red->count(), 30);
  QCOMPARE(red->color(), QColor(Qt::red));
  for (int i = 0; i < 30; ++i) {
    // The model works per square metre and the chart per hectare, hence the factor 1e4: 0.05
    // eq/m2/yr is drawn at 500 eq/ha/yr. The float is widened before the multiplication, so both
    // sides are doubles, as QCOMPARE needs.
    QCOMPARE(red->at(i).x(), static_cast<double>(model.CurveX[static_cast<std::size_t>(i)]) * 1e4);
    QCOMPARE(red->at(i).y(), static_cast<double>(model.CurveY[static_cast<std::size_t>(i)]) * 1e4);
  }
  QVERIFY(model.CLmaxS > 0.f);
  const QStringList labels = {"CLmaxS", "CLminN", "CLmaxNOx", "CLmaxNH3"};
  const float loads[] = {model.CLmaxS, model.CLminN, model.CLmaxNOx, model.CLmaxNH3};
  for (int row = 0; row < 4; ++row) {
    QCOMPARE(page.StringGridCL->item(row, 0)->text(), labels[row]);
    QCOMPARE(page.StringGridCL->item(row, 1)->text(), g5(loads[row] * 1e4));
  }
  // The rows from 4 on stay without a value as long as no deposition is shown; rows 4 and 5 are
  // where the exceedance goes later.
  for (int row = 4; row < 7; ++row) QVERIFY(page.StringGridCL->item(row, 1)->text().isEmpty());
  QCOMPARE(page.EditCLval->text(), g5(model.CurveC[0] * 1e4));
  QCOMPARE(page.CLLineCount, 1);
  QCOMPARE(PartOf<loads::CriticalLoadPage>(*window)->LoadFunctionTitle, std::string("Al/Bc=1,No seasalt corr."));
  QCOMPARE(red->name(), QString("Al/Bc=1,No seasalt corr."));
  QVERIFY(window->PageControl1->isTabVisible(window->PageControl1->indexOf(window->TabSheet3DCL)));
  QVERIFY(page.CheckBoxShowDep->isEnabled());
  // The axes hold the whole function.
  QVERIFY(page.AxisN->max() >= model.CurveX[29] * 1e4);
  QVERIFY(page.AxisS->max() >= model.LoadFnMax * 1e4);

  // A value changed on the sheet is named in the next line's legend.
  studio::ParamEdit* thick = sheetEdit(*window, "thick");
  QVERIFY(thick);
  thick->setText("0.6");
  // QLineEdit::setText resets the modified flag, so it is set by hand to stand for a user's
  // typing. The legend is then expected to name the value that differs, here "thick=0.6".
  thick->setModified(true);
  page.ButtonRecompCL->click();
  // The second computation goes into slot 1, and the first line stays in slot 0 under its own
  // name.
  QCOMPARE(page.LineSeries[1]->name(), QString("Al/Bc=1,No seasalt corr.,thick=0.6"));
}

void CriticalLoadPageTest::sectionsStepByFiveAndWrapAtTheEndOfTheRange() {
  auto window = openExample();
  CriticalLoadPage& page = *PartOf<loads::CriticalLoadPage>(*window);
  choose(*window, 0, "1");
  page.ButtonRecompCLClick();
  const QStringList table = PageSnapshot(page).table;
  const CKorvelp& model = *window->Model;
  // Six steps make one full round. The index grows by 5 from 0 to 25, and the sixth step, which
  // would reach 30, goes back to 0 and reports the end of the range.
  for (int expected : {5, 10, 15, 20, 25, 0}) {
    dialogs_.clear();
    page.ButtonNextNH3->click();
    QCOMPARE(PartOf<loads::CriticalLoadPage>(*window)->NH3Index, expected);
    // Section n is read from grid row n + 1, so index 5 belongs to row 6 and the wrap to index 0
    // belongs to row 1. The grid value is compared as it stands, without the factor 1e4 applied to
    // the curve.
    QCOMPARE(page.EditCLval->text(), g5(model.LoadFnGrid[static_cast<std::size_t>(expected + 1)][0]));
    QCOMPARE(page.LineSeries[0]->count(), 30);
    // Looking at one end of each coordinate is enough to tell that the line was redrawn: CurveX
    // and CurveY in the model now hold the new section, and the line must have followed them in
    // its own slot.
    QCOMPARE(page.LineSeries[0]->at(0).y(), static_cast<double>(model.CurveY[0]) * 1e4);
    QCOMPARE(page.LineSeries[0]->at(29).x(), static_cast<double>(model.CurveX[29]) * 1e4);
    // The whole vector is compared, so a second message or an early one fails as well. The list is
    // cleared at the start of each round for this reason.
    QCOMPARE(dialogs_.messages, expected == 0 ? std::vector<std::string>{"At end of CL range"}
                                              : std::vector<std::string>{});
  }
  QCOMPARE(PageSnapshot(page).table, table);  // the table keeps section 0
  QCOMPARE(page.CLLineCount, 1);
}

void CriticalLoadPageTest::nitrogenCriterionShowsNOxAndNH3Axes() {
  auto window = openExample();
  CriticalLoadPage& page = *PartOf<loads::CriticalLoadPage>(*window);
  choose(*window, 7, "0.2");
  // The captions change as soon as the item is chosen, before anything is computed. The same axis
  // title is checked again after the computation, which must not put the chemical captions back.
  QCOMPARE(page.AxisN->titleText(), QString("NOx deposition (eq/ha/yr)"));
  QCOMPARE(page.ButtonNextNH3->text(), QString("Increase CL(S)"));
  QCOMPARE(page.Label165->text(), QString("CL(S)"));
  QCOMPARE(page.GroupBoxDep->title(), QString("NH3 and NOx deposition"));
  QVERIFY(!page.ButtonEqCritCL->isEnabled());
  page.ButtonRecompCLClick();
  QVERIFY2(dialogs_.messages.empty(), dialogs_.messages.empty() ? "" : dialogs_.messages[0].c_str());
  QCOMPARE(PartOf<loads::CriticalLoadPage>(*window)->Criterion, 10);
  QCOMPARE(page.AxisN->titleText(), QString("NOx deposition (eq/ha/yr)"));
  QCOMPARE(page.AxisS->titleText(), QString("NH3 deposition (eq/ha/yr)"));
  QCOMPARE(page.StringGridCL->item(0, 0)->text(), QString("CLmaxS"));
  // The label CLmaxS stays in the table although it has no value under a nitrogen criterion. The
  // other loads do get theirs, so an empty cell here does not mean the computation failed.
  QVERIFY(page.StringGridCL->item(0, 1)->text().isEmpty());
  QVERIFY(!page.StringGridCL->item(1, 1)->text().isEmpty());
  QCOMPARE(page.LineSeries[0]->count(), 30);
  QCOMPARE(PartOf<loads::CriticalLoadPage>(*window)->LoadFunctionTitle, std::string("Nconc=0.2,No seasalt corr."));

  // The deposition points are (NOx, NH3); the axes hold the largest of them.
  page.CheckBoxShowDep->click();
  // Moving the slider from code emits valueChanged just as dragging does, so this runs the page's
  // own handling of a new year.
  page.TrackBarDepYr->setValue(2100);
  QVERIFY2(dialogs_.messages.empty(), dialogs_.messages.empty() ? "" : dialogs_.messages[0].c_str());
  const CKorvelp& model = *window->Model;
  QCOMPARE(page.SeriesDep->count(), 221);
  double maxNOx = 0.0;
  for (int i = 0; i < 221; ++i) {
    // The deposition arrays are indexed by the calendar year itself. Point 0 is therefore 1880 and
    // point 220 is 2100, which makes 221 points with both ends included.
    const auto y = static_cast<std::size_t>(1880 + i);
    QCOMPARE(page.SeriesDep->at(i).x(), static_cast<double>(model.NOxDep[y]) * 1e4);
    QCOMPARE(page.SeriesDep->at(i).y(), static_cast<double>(model.NH3Dep[y]) * 1e4);
    maxNOx = std::max(maxNOx, page.SeriesDep->at(i).x());
  }
  QVERIFY(page.AxisN->max() >= maxNOx);
  QCOMPARE(page.SeriesCurDep->at(0).x(), static_cast<double>(model.NOxDep[2100]) * 1e4);
  // Section 0 of a nitrogen function lies at S deposition 0, so CLmaxS is 0 and no
  // exceedance is shown.
  QCOMPARE(model.CLmaxS, 0.f);
  QVERIFY(page.StringGridCL->item(5, 1)->text().isEmpty());

  // Back to a chemical criterion: the chart is cleared and the captions return.
  page.RadioGroupCL->SetItemIndex(8);
  // Item 8 is a nitrogen criterion too, so moving there from item 7 keeps the mode. Leaving for
  // item 1 is what changes the meaning of the axes, and lines drawn for NOx and NH3 cannot stay on
  // a chart of N and S.
  QCOMPARE(PartOf<loads::CriticalLoadPage>(*window)->NCriterionMode, true);
  page.RadioGroupCL->SetItemIndex(1);
  QCOMPARE(page.CLLineCount, 0);
  QCOMPARE(page.AxisS->titleText(), QString("S deposition (eq/ha/yr)"));
  QCOMPARE(page.ButtonNextNH3->text(), QString("Increase CL(NH3)"));
  QVERIFY(page.ButtonEqCritCL->isEnabled());
}

void CriticalLoadPageTest::failuresShowTheirTextAndLeaveTableAndLinesAsTheyWere() {
  auto window = openExample();
  CriticalLoadPage& page = *PartOf<loads::CriticalLoadPage>(*window);
  choose(*window, 0, "1");
  page.ButtonRecompCLClick();
  QCOMPARE(page.CLLineCount, 1);
  // Taken after one successful computation, so the failures below have a filled table and a drawn
  // line to spoil. With an empty page the comparisons would hold trivially.
  const PageSnapshot before(page);

  struct Case {
    QString value;
    std::string message;
  } cases[] = {{"", "No critical value specified !"}, {"1,5", "'1,5' is not a valid floating point value"}};
  for (const Case& c : cases) {
    dialogs_.clear();
    page.CritEdits[0]->setText(c.value);
    // The result -1 means the input was refused before the library was asked. A refusal by the
    // library itself returns 0 further down, so 0 must not be read as success; the recorded
    // messages tell the difference.
    QCOMPARE(page.CompLoadFunctionAndPlot(), -1);
    QCOMPARE(dialogs_.messages, std::vector<std::string>{c.message});
    QVERIFY(PageSnapshot(page) == before);
  }

  // A mandatory parameter taken away on the sheet.
  dialogs_.clear();
  // The criterion is made valid again first, so that the missing parameter is the single reason
  // left for a refusal.
  page.CritEdits[0]->setText("1");
  sheetEdit(*window, "thick")->setText("");
  QCOMPARE(page.CompLoadFunctionAndPlot(), -1);
  QCOMPARE(dialogs_.messages, std::vector<std::string>{"Mandatory parameter(s) missing: thick"});
  QVERIFY(PageSnapshot(page) == before);
  // The parameter is put back, otherwise the next case would stop at the missing parameter and
  // never reach the library.
  sheetEdit(*window, "thick")->setText("0.5");

  // The library refuses a criterion value: its text in the critical load error window.
  dialogs_.clear();
  const float clMaxS = window->Model->CLmaxS;
  // "-1" is a well-formed number, so it passes the checks of the input and is refused by the
  // library. That is the other path: error window, result 0, and a model that still has its
  // earlier function.
  page.CritEdits[0]->setText("-1");
  QCOMPARE(page.CompLoadFunctionAndPlot(), 0);
  QCOMPARE(dialogs_.captions, std::vector<std::string>{"Critical load error"});
  QCOMPARE(dialogs_.messages.size(), std::size_t(1));
  QVERIFY(!dialogs_.messages[0].empty());
  QVERIFY(PageSnapshot(page) == before);
  QCOMPARE(window->Model->CLmaxS, clMaxS);  // the model kept its function
  QVERIFY(!QApplication::overrideCursor());   // the hourglass is gone on every way out
  QCOMPARE(PartOf<loads::CriticalLoadPage>(*window)->LoadFunctionTitle, std::string("Al/Bc=1,No seasalt corr."));
}

void CriticalLoadPageTest::linesCollectRecolouredUpToFifteenThenTheNewestIsReplaced() {
  auto window = openExample();
  CriticalLoadPage& page = *PartOf<loads::CriticalLoadPage>(*window);
  choose(*window, 0, "2");
  page.ButtonRecompCLClick();
  const double smallX = page.AxisN->max(), smallY = page.AxisS->max();
  for (int k = 1; k < 15; ++k) {
    // The values run from 1.9 at k = 1 down to 0.6 at k = 14, which with the first line at 2 makes
    // fifteen. QString::number writes six significant digits, so binary rounding in 2.0 - 0.1 * k
    // does not reach the edit or the legend: k = 13 gives "0.7".
    page.CritEdits[0]->setText(QString::number(2.0 - 0.1 * k));
    page.ButtonRecompCLClick();
  }
  QVERIFY(dialogs_.messages.empty());
  QCOMPARE(page.CLLineCount, 15);
  // With automatic axes they only widen.
  QVERIFY(page.AxisN->max() >= smallX);
  QVERIFY(page.AxisS->max() >= smallY);
  // The newest line is red, and the fourteen before it take the fixed colours by position. The
  // line in slot k thus has colour k, no matter what criterion or value it belongs to.
  for (std::size_t k = 0; k < 14; ++k) {
    const results::Rgb& c = results::kEarlierLineColours[k];
    QCOMPARE(page.LineSeries[k]->color(), QColor(c.Red, c.Green, c.Blue));
  }
  QCOMPARE(page.LineSeries[14]->color(), QColor(Qt::red));

  // The sixteenth computation has no free slot. The warning appears, but the function is still
  // computed and takes slot 14, so 0.6 disappears, 0.3 stands in its place and slot 13 keeps 0.7.
  page.CritEdits[0]->setText("0.3");
  page.ButtonRecompCLClick();
  QCOMPARE(dialogs_.messages, std::vector<std::string>{"too many lines; clear graph !"});
  QCOMPARE(page.CLLineCount, 15);
  QVERIFY(page.SeriesClminN->points().isEmpty());
  QCOMPARE(page.LineSeries[14]->name(), QString("Al/Bc=0.3,No seasalt corr."));
  QCOMPARE(page.LineSeries[14]->at(0).y(), static_cast<double>(window->Model->CurveY[0]) * 1e4);
  QCOMPARE(page.LineSeries[13]->name(), QString("Al/Bc=0.7,No seasalt corr."));
}

void CriticalLoadPageTest::clearEmptiesTheChartAndNothingIsSteppedAfterwards() {
  auto window = openExample();
  CriticalLoadPage& page = *PartOf<loads::CriticalLoadPage>(*window);
  // Before any computation the step does nothing.
  page.ButtonNextNH3Click();
  QVERIFY(dialogs_.messages.empty());
  QCOMPARE(PartOf<loads::CriticalLoadPage>(*window)->NH3Index, 0);

  choose(*window, 0, "1");
  page.ButtonRecompCLClick();
  // Two lines are drawn, so that clearing has more than the first slot to empty and a recoloured
  // line to turn back to red.
  page.ButtonRecompCLClick();
  page.ClearLoadChart();
  QCOMPARE(page.CLLineCount, 0);
  for (QLineSeries* line : page.LineSeries) {
    QVERIFY(line->points().isEmpty());
    QCOMPARE(line->color(), QColor(Qt::red));
  }
  for (int r = 0; r < 7; ++r) QVERIFY(page.StringGridCL->item(r, 0)->text().isEmpty());
  // With automatic axes and neither a line nor a deposition to fit, both axes fall back to 500.
  QCOMPARE(page.AxisN->max(), 500.0);
  QCOMPARE(page.AxisS->max(), 500.0);
  // Clearing also reaches the model: -1 stands for no function there. The step button below then
  // has nothing to step through, and even the message about the end of the range must not appear.
  QCOMPARE(window->Model->CLmaxS, -1.f);
  page.ButtonNextNH3Click();
  QVERIFY(dialogs_.messages.empty());
  QVERIFY(page.LineSeries[0]->points().isEmpty());
  QCOMPARE(PartOf<loads::CriticalLoadPage>(*window)->NH3Index, 0);
}

void CriticalLoadPageTest::depositionPointsSliderAndExceedance() {
  auto window = openExample();
  CriticalLoadPage& page = *PartOf<loads::CriticalLoadPage>(*window);
  choose(*window, 0, "1");
  page.ButtonRecompCLClick();
  // click() switches the box as a user does and emits clicked as well as toggled, whereas
  // setChecked would emit toggled alone.
  page.CheckBoxShowDep->click();
  QVERIFY(page.CheckBoxShowDep->isChecked());
  QVERIFY2(dialogs_.messages.empty(), dialogs_.messages.empty() ? "" : dialogs_.messages[0].c_str());
  QVERIFY(page.ShowDeposition);
  QVERIFY(page.TrackBarDepYr->isEnabled());
  QCOMPARE(page.TrackBarDepYr->minimum(), 1880);
  QCOMPARE(page.TrackBarDepYr->maximum(), 2100);

  const CKorvelp& model = *window->Model;
  QCOMPARE(page.SeriesDep->count(), 221);
  QVERIFY(page.SeriesDep->isVisible());
  QCOMPARE(page.SeriesDep->color(), QColor(153, 153, 153));
  for (int i = 0; i < 221; ++i) {
    const auto y = static_cast<std::size_t>(1880 + i);
    // Under a chemical criterion a point is total N across and S up. Under a nitrogen criterion
    // the same series holds NOx and NH3 instead, so the arrays to compare with depend on the
    // chosen item.
    QCOMPARE(page.SeriesDep->at(i).x(), static_cast<double>(model.NDep[y]) * 1e4);
    QCOMPARE(page.SeriesDep->at(i).y(), static_cast<double>(model.SO2Dep[y]) * 1e4);
  }
  // The example's S deposition peaks around 1980; the axes hold it.
  QVERIFY(page.AxisS->max() >= page.SeriesDep->at(100).y());

  page.TrackBarDepYr->setValue(2100);
  QVERIFY2(dialogs_.messages.empty(), dialogs_.messages.empty() ? "" : dialogs_.messages[0].c_str());
  QCOMPARE(page.DepositionYear, 2100);
  QCOMPARE(page.SeriesCurDep->count(), 1);
  QCOMPARE(page.SeriesCurDep->at(0).x(), static_cast<double>(model.NDep[2100]) * 1e4);
  QCOMPARE(page.SeriesCurDep->at(0).y(), static_cast<double>(model.SO2Dep[2100]) * 1e4);
  QCOMPARE(page.StringGridCL->item(4, 0)->text(), QString("ExS"));
  QCOMPARE(page.StringGridCL->item(5, 0)->text(), QString("ExN"));
  // The results in the model are overwritten with a value that would show at once, -50000 in the
  // cell, and the exceedance is computed again directly. The cells are then compared with this
  // second calculation and not with numbers left over from the page's own call. The reference
  // model sees the new values because it refers to the same object.
  window->Model->ExS = window->Model->ExNH3 = window->Model->ExNOx = -5.f;
  window->Model->CompExceedance(0.f, 2100);
  QCOMPARE(page.StringGridCL->item(4, 1)->text(), g5(model.ExS * 1e4));
  // The table has one row for nitrogen, while the model keeps NH3 and NOx apart; the cell is their
  // sum.
  QCOMPARE(page.StringGridCL->item(5, 1)->text(), g5((model.ExNH3 + model.ExNOx) * 1e4));

  // A new computation keeps the display and the slider's year.
  page.ButtonRecompCLClick();
  QCOMPARE(page.SeriesDep->count(), 221);
  QCOMPARE(page.SeriesCurDep->at(0).y(), static_cast<double>(model.SO2Dep[2100]) * 1e4);
  QCOMPARE(page.StringGridCL->item(4, 1)->text(), g5(model.ExS * 1e4));

  // A clear with the deposition shown fits the axes to the simulated years' deposition.
  double maxN = 0.0, maxS = 0.0;
  // Both end years belong to the simulated span, so the loop runs up to and including 2100. The
  // largest N and the largest S may fall in different years, and each axis is fitted to its own
  // maximum.
  for (std::size_t y = 1880; y <= 2100; ++y) {
    maxN = std::max(maxN, static_cast<double>(model.NDep[y]) * 1e4);
    maxS = std::max(maxS, static_cast<double>(model.SO2Dep[y]) * 1e4);
  }
  page.ClearLoadChart();
  QCOMPARE(page.AxisN->max(), maxN);
  QCOMPARE(page.AxisS->max(), maxS);
  QVERIFY(page.StringGridCL->item(4, 1)->text().isEmpty());

  page.CheckBoxShowDep->click();
  QVERIFY(!page.ShowDeposition);
  QVERIFY(!page.SeriesDep->isVisible());
  QVERIFY(!page.SeriesCurDep->isVisible());
  QVERIFY(!page.TrackBarDepYr->isEnabled());
  // Switching the deposition off removes the labels along with the values. This differs from a
  // clear with the deposition on, after which just the value in row 4 is checked.
  for (int row : {4, 5})
    for (int c : {0, 1}) QVERIFY(page.StringGridCL->item(row, c)->text().isEmpty());
}

void CriticalLoadPageTest::clicksMarkPointsOfThePlaneInsideTheAxesOnly() {
  // The click positions are fractions of the plot area, which gets its real size when the chart is
  // laid out on screen. A window that is never shown would give no usable rectangle.
  auto window = openShownExample();
  QVERIFY(window);
  CriticalLoadPage& page = *PartOf<loads::CriticalLoadPage>(*window);
  choose(*window, 0, "1");
  page.ButtonRecompCLClick();
  // Running the event loop for a moment lets the chart finish its layout with the new axis labels.
  // Their width moves the plot area, so reading it earlier could shift the clicked positions.
  QTest::qWait(20);
  const QRectF area = page.ChartCL->plotArea();
  QVERIFY(area.width() > 100);
  const double xMin = page.AxisN->min(), xMax = page.AxisN->max();
  const double yMin = page.AxisS->min(), yMax = page.AxisS->max();

  // A quarter across and half up the plot area.
  page.ChartTLClickBackground({area.left() + 0.25 * area.width(), area.top() + 0.5 * area.height()});
  // Pixels count downwards and axis values upwards. At half height the two agree, but the second
  // click, a quarter down from the top, lies three quarters up the S axis.
  const double x = xMin + 0.25 * (xMax - xMin), y = yMin + 0.5 * (yMax - yMin);
  QCOMPARE(PartOf<loads::CriticalLoadPage>(*window)->TlfNodeX, x);
  QCOMPARE(PartOf<loads::CriticalLoadPage>(*window)->TlfNodeY, y);
  QCOMPARE(dialogs_.messages, std::vector<std::string>{"Sdep: " + General5(y) + ", Ndep: " + General5(x)});
  QVERIFY(page.ButtonShowTimeDevKorvelp->isEnabled());
  QVERIFY(page.SeriesCurDep->isVisible());
  // The clicked points share this series with the point of the slider's year. The later checks
  // therefore count from here rather than from a fixed number.
  const int clicked = page.SeriesCurDep->count();

  // A second click: the first point turns grey.
  page.ChartTLClickBackground({area.left() + 0.75 * area.width(), area.top() + 0.25 * area.height()});
  QCOMPARE(page.SeriesCurDep->count(), clicked + 1);
  // The colour is set for single points, so index clicked - 1 is the earlier click and index
  // clicked the new one. Colouring the whole series would make both look current.
  QCOMPARE(page.SeriesCurDep->pointConfiguration(clicked - 1).value(QXYSeries::PointConfiguration::Color),
           QVariant(QColor(100, 100, 100)));
  QCOMPARE(page.SeriesCurDep->pointConfiguration(clicked).value(QXYSeries::PointConfiguration::Color),
           QVariant(QColor(250, 50, 125)));
  const double keptX = PartOf<loads::CriticalLoadPage>(*window)->TlfNodeX, keptY = PartOf<loads::CriticalLoadPage>(*window)->TlfNodeY;

  // Outside the axes: nothing stored, no point, no message.
  dialogs_.clear();
  // One point is too far left and the other too far down, so each axis is tested on its own while
  // the other coordinate stays inside.
  for (QPointF outside : {QPointF(area.left() - 5, area.center().y()), QPointF(area.center().x(), area.bottom() + 5)})
    page.ChartTLClickBackground(outside);
  QVERIFY(dialogs_.messages.empty());
  QCOMPARE(PartOf<loads::CriticalLoadPage>(*window)->TlfNodeX, keptX);
  QCOMPARE(PartOf<loads::CriticalLoadPage>(*window)->TlfNodeY, keptY);
  QCOMPARE(page.SeriesCurDep->count(), clicked + 1);

  // A real mouse click on the chart reaches the same handler.
  dialogs_.clear();
  // A position in the chart has to pass through the scene to reach the pixels of the view. The
  // event goes to the viewport because a QGraphicsView receives its mouse input there. The pixel
  // is a whole number, so the value read back is allowed to be off by one percent of the axis.
  const QPointF centre = page.ChartCL->mapToScene(area.center());
  QTest::mouseClick(page.ChartView->viewport(), Qt::LeftButton, {}, page.ChartView->mapFromScene(centre));
  QCOMPARE(dialogs_.messages.size(), std::size_t(1));
  QVERIFY(std::abs(PartOf<loads::CriticalLoadPage>(*window)->TlfNodeX - (xMin + xMax) / 2) < 0.01 * (xMax - xMin));
}

void CriticalLoadPageTest::equivalentCriteriaGiveTheSameCriticalLoad() {
  auto window = openExample();
  CriticalLoadPage& page = *PartOf<loads::CriticalLoadPage>(*window);
  // The year is set once, before the reference is computed, so that the reference, the equivalents
  // and the loads computed back from them all rest on the same option.
  window->FormOptions->SetCLYear(2100);
  const float reference = computeClMaxS(*window, 0, "1");
  QVERIFY(reference > 0.f);
  dialogs_.clear();
  page.ButtonEqCritCL->click();
  QVERIFY2(dialogs_.messages.empty(), dialogs_.messages.empty() ? "" : dialogs_.messages[0].c_str());
  QCOMPARE(page.CritEdits[0]->text(), QString("1"));
  // The colour tells typed from derived: the user's own value stays black, and the values the page
  // filled in are pink.
  QCOMPARE(page.CritEdits[0]->palette().color(QPalette::Text), QColor(Qt::black));
  QStringList shown;
  for (int k = 1; k < 7; ++k) {
    QVERIFY(!page.CritEdits[static_cast<std::size_t>(k)]->text().isEmpty());
    QCOMPARE(page.CritEdits[static_cast<std::size_t>(k)]->palette().color(QPalette::Text), QColor(240, 80, 125));
    // The texts are kept before the loop below starts typing into the same edits. The list begins
    // with edit 1, so the text of an item is at shown[item - 1].
    shown << page.CritEdits[static_cast<std::size_t>(k)]->text();
  }
  // Each of the criteria 2 to 5, typed back as its own criterion, gives the same CLmaxS.
  for (int item = 1; item <= 4; ++item) {
    const float clMaxS = computeClMaxS(*window, item, shown[item - 1]);
    QVERIFY2(dialogs_.messages.empty(), dialogs_.messages.empty() ? "" : dialogs_.messages[0].c_str());
    // The value has gone through the text of an edit and back, so the loads agree within a
    // thousandth and not exactly: for a reference of 0.2 a difference of 0.0002 is still accepted.
    // Items 5 and 6 are left out, since one gives a warning and the other refuses the conversion.
    QVERIFY2(std::abs(clMaxS - reference) <= 1e-3f * reference,
             qPrintable(QString("item %1 (%2): %3 vs %4").arg(item).arg(shown[item - 1]).arg(clMaxS).arg(reference)));
  }

  // Clicking a filled edit to type a new value empties the others among the first six.
  page.EditCritClick(2);
  for (int k : {0, 1, 3, 4, 5}) QVERIFY(page.CritEdits[static_cast<std::size_t>(k)]->text().isEmpty());
}

void CriticalLoadPageTest::equivalentCriteriaOfAlCaWarnAndOfBcHRefuse() {
  auto window = openExample();
  CriticalLoadPage& page = *PartOf<loads::CriticalLoadPage>(*window);
  window->FormOptions->SetCLYear(2100);
  choose(*window, 5, "1");
  page.ButtonEqCritCLClick();
  QCOMPARE(dialogs_.messages,
           std::vector<std::string>{"Mg and K inputs (deposition,weathering and uptake) should be separated from Ca inputs !"});
  QCOMPARE(PartOf<loads::CriticalLoadPage>(*window)->Criterion, 8);  // the value of EditCaAl as criterion 8
  QCOMPARE(PartOf<loads::CriticalLoadPage>(*window)->CritValue, 1.f);
  QCOMPARE(page.CritEdits[5]->text(), QString("1"));
  QCOMPARE(page.CritEdits[5]->palette().color(QPalette::Text), QColor(Qt::black));
  // The message for item 5 is a warning and not a refusal, so the equivalents are filled in all
  // the same.
  QVERIFY(!page.CritEdits[0]->text().isEmpty());

  dialogs_.clear();
  choose(*window, 6, "3");
  page.ButtonEqCritCLClick();
  QCOMPARE(dialogs_.messages, std::vector<std::string>{"Bc/H criterion not compatible with other criteria"});
  QCOMPARE(PartOf<loads::CriticalLoadPage>(*window)->Criterion, 8);  // refused before the criterion was read
  // The criterion is read explicitly here. It shows that item 6 itself is valid as a criterion,
  // and that the 8 seen just before was left from the earlier command.
  page.SetCriterion();
  QCOMPARE(PartOf<loads::CriticalLoadPage>(*window)->Criterion, 6);
  QCOMPARE(PartOf<loads::CriticalLoadPage>(*window)->CritValue, 3.f);
  for (int k : {0, 1, 2, 3, 4, 5}) QVERIFY(page.CritEdits[static_cast<std::size_t>(k)]->text().isEmpty());

  dialogs_.clear();
  choose(*window, 0, "");
  page.ButtonEqCritCLClick();
  QCOMPARE(dialogs_.messages, std::vector<std::string>{"No critical value specified !"});
}

void CriticalLoadPageTest::equivalentCriteriaWithAMissingParameterShowMinus999() {
  auto window = openExample();
  CriticalLoadPage& page = *PartOf<loads::CriticalLoadPage>(*window);
  window->FormOptions->SetCLYear(2100);
  choose(*window, 0, "1");
  sheetEdit(*window, "bulkdens")->setText("");
  page.ButtonEqCritCLClick();
  std::string expected;
  // The failures of all seven items are gathered in one message, a line for each, with a line end
  // after the last one too. The user gets one box instead of seven.
  for (int item = 0; item < 7; ++item)
    expected += std::string("CL criterion: ") + results::kCriterionItems[static_cast<std::size_t>(item)].Text +
                ", missing: bulkdens\r\n";
  QCOMPARE(dialogs_.messages, std::vector<std::string>{expected});
  QCOMPARE(page.CritEdits[0]->text(), QString("1"));
  // The value -999 marks an equivalent that could not be computed. The typed value in edit 0 must
  // survive, although its own item is listed as missing the parameter as well.
  for (int k = 1; k < 7; ++k) QCOMPARE(page.CritEdits[static_cast<std::size_t>(k)]->text(), QString("-999"));
}

void CriticalLoadPageTest::seaSaltOptionAndFixedAxesShapeTheChart() {
  auto window = openExample();
  CriticalLoadPage& page = *PartOf<loads::CriticalLoadPage>(*window);
  studio::TFormOptions& options = *window->FormOptions;
  // The option widgets are set directly and the dialog is never confirmed. The recomputation has
  // to pick them up itself, which the later check of AutoAxis confirms.
  options.RadioGroupIss->SetItemIndex(1);
  options.CheckBoxAutoAxis->setChecked(false);
  options.EditXmin->setText("100");
  options.EditYmin->setText("50");
  options.EditXmax->setText("4000");
  options.EditYmax->setText("3000");
  choose(*window, 0, "1");
  page.ButtonRecompCLClick();
  QVERIFY2(dialogs_.messages.empty(), dialogs_.messages.empty() ? "" : dialogs_.messages[0].c_str());
  QCOMPARE(page.AxisS->titleText(), QString("Seasalt corrected S deposition (eq/ha/yr)"));
  QCOMPARE(page.AxisS->titleBrush().color(), QColor(200, 100, 250));
  QCOMPARE(PartOf<loads::CriticalLoadPage>(*window)->LoadFunctionTitle, std::string("Al/Bc=1,Cl correction"));
  QCOMPARE(window->Model->SeaSaltOption, 1);
  QVERIFY(!studio::DisplayOf(*window).AutoAxis);
  QCOMPARE(page.AxisN->min(), 100.0);
  QCOMPARE(page.AxisN->max(), 4000.0);
  QCOMPARE(page.AxisS->min(), 50.0);
  QCOMPARE(page.AxisS->max(), 3000.0);
  // A clear keeps fixed axes.
  page.ClearLoadChart();
  QCOMPARE(page.AxisN->max(), 4000.0);
}

void CriticalLoadPageTest::optionsOkPutsItsAxesOnTheChartShown() {
  auto window = openExample();
  CriticalLoadPage& page = *PartOf<loads::CriticalLoadPage>(*window);
  studio::TFormOptions& options = *window->FormOptions;
  choose(*window, 0, "1");
  page.ButtonRecompCLClick();
  QVERIFY(studio::DisplayOf(*window).AutoAxis);
  const std::array<double, 4> automatic{page.AxisN->min(), page.AxisN->max(), page.AxisS->min(), page.AxisS->max()};
  // Guards the test itself: if the automatic axis happened to end at 4000, the switch to fixed
  // axes below could pass without anything having changed.
  QVERIFY(automatic[1] != 4000.0);
  const auto axes = [&] {
    return std::array<double, 4>{page.AxisN->min(), page.AxisN->max(), page.AxisS->min(), page.AxisS->max()};
  };
  // The dialog as the user leaves it; Tools, Options waits for it.
  const auto options1 = [&](bool automaticAxes, const char* button) {
    // Options1Click does not return until the dialog is closed, so the user's part has to be
    // queued beforehand. The timer fires in the dialog's own event loop, fills in the fields and
    // presses the button that ends the wait.
    QTimer::singleShot(0, qApp, [&options, automaticAxes, button] {
      options.CheckBoxAutoAxis->setChecked(automaticAxes);
      options.EditXmin->setText("100");
      options.EditYmin->setText("50");
      options.EditXmax->setText("4000");
      options.EditYmax->setText("3000");
      options.findChild<QPushButton*>(button)->click();
    });
    window->Options1Click();
  };

  options1(false, "ButtonOk");
  QVERIFY(!studio::DisplayOf(*window).AutoAxis);
  QCOMPARE(axes(), (std::array<double, 4>{100.0, 4000.0, 50.0, 3000.0}));
  QCOMPARE(page.CLLineCount, 1);  // no new computation: the line drawn keeps its axes changed

  options1(true, "ButtonOk");
  QVERIFY(studio::DisplayOf(*window).AutoAxis);
  QCOMPARE(axes(), automatic);

  // The fields are changed exactly as before and then cancelled. The display state and the axes
  // must stay as they were, which shows that OK is what carries the fields over.
  options1(false, "ButtonCancel");
  QVERIFY(studio::DisplayOf(*window).AutoAxis);
  QCOMPARE(axes(), automatic);
  QVERIFY2(dialogs_.messages.empty(), dialogs_.messages.empty() ? "" : dialogs_.messages[0].c_str());
}

void CriticalLoadPageTest::enteringTheTabRedrawsTheDepositionOfTheSheet() {
  auto window = openExample();
  CriticalLoadPage& page = *PartOf<loads::CriticalLoadPage>(*window);
  choose(*window, 0, "1");
  page.ButtonRecompCLClick();
  page.CheckBoxShowDep->click();
  // The tab is left before the sheet is edited. Coming back is then the one event that can bring
  // the new deposition to the chart, as no compute or slider command follows.
  window->PageControl1->setCurrentWidget(window->TabSheetValues);
  sheetEdit(*window, "SO2_dep")->setText("0.1");
  window->PageControl1->setCurrentWidget(window->TabSheetCL);
  QVERIFY2(dialogs_.messages.empty(), dialogs_.messages.empty() ? "" : dialogs_.messages[0].c_str());
  QCOMPARE(page.SeriesDep->count(), 221);
  // A single number on the sheet holds for all years, so the first, a middle and the last point
  // are equal. The expected value starts from 0.1f because the model stores floats: 0.1f is about
  // 0.1000000015, and comparing with the double 0.1 would fail, since QCOMPARE allows a relative
  // difference of about 1e-12.
  for (int i : {0, 100, 220}) QCOMPARE(page.SeriesDep->at(i).y(), static_cast<double>(0.1f) * 1e4);
}

void CriticalLoadPageTest::anExceedanceOutsideTheFunctionKeepsTheNewLine() {
  auto window = openExample();
  CriticalLoadPage& page = *PartOf<loads::CriticalLoadPage>(*window);
  choose(*window, 0, "1");
  page.ButtonRecompCLClick();
  page.CheckBoxShowDep->click();
  page.TrackBarDepYr->setValue(1980);  // the largest S deposition
  QVERIFY(dialogs_.messages.empty());
  // A function whose NH3 axis ends below the deposition of the year.
  window->FormOptions->EditLimitN->setText("0.001");
  // The new limit takes effect with the next computation. The message list is emptied here so that
  // it holds what that computation reports and nothing else.
  dialogs_.clear();
  // The result is 0 even though an error window appears. The function is drawn and counted first
  // and the exceedance follows, so a failure in the second part must not take back the first.
  QCOMPARE(page.CompLoadFunctionAndPlot(), 0);
  QCOMPARE(dialogs_.captions, std::vector<std::string>{"Critical load error"});
  QCOMPARE(dialogs_.messages.size(), std::size_t(1));
  QVERIFY2(dialogs_.messages[0].find("out of range") != std::string::npos, dialogs_.messages[0].c_str());
  // The line of the new function stands and is counted; only the exceedance is empty.
  QCOMPARE(page.CLLineCount, 2);
  QCOMPARE(page.LineSeries[1]->at(0).y(), static_cast<double>(window->Model->CurveY[0]) * 1e4);
  QVERIFY(page.StringGridCL->item(4, 1)->text().isEmpty());
  QVERIFY(page.StringGridCL->item(5, 1)->text().isEmpty());
  QVERIFY(!page.StringGridCL->item(0, 1)->text().isEmpty());
}

void CriticalLoadPageTest::commandsWaitForARunningCalibration() {
  auto window = openExample();
  CriticalLoadPage& page = *PartOf<loads::CriticalLoadPage>(*window);
  choose(*window, 0, "1");
  window->Shared.Calibration.SetRunning(true);
  page.ButtonRecompCL->click();
  page.ButtonEqCritCL->click();
  // Each of the two buttons must give the refusal once, hence two equal texts. The extra
  // parentheses keep the comma of the constructor from splitting the macro's arguments.
  QCOMPARE(dialogs_.messages, (std::vector<std::string>(2, studio::CalibrationGuard::kRefusal)));
  QCOMPARE(page.CLLineCount, 0);
  // The message alone would not prove that the command stopped; an equivalent criterion in edit 1
  // would show that it ran on after the refusal.
  QVERIFY(page.CritEdits[1]->text().isEmpty());
  window->Shared.Calibration.SetRunning(false);
}

void CriticalLoadPageTest::screenshotOfTwoLinesWithDeposition() {
  auto window = openShownExample();
  QVERIFY(window);
  CriticalLoadPage& page = *PartOf<loads::CriticalLoadPage>(*window);
  choose(*window, 0, "1");
  page.ButtonRecompCLClick();
  page.CritEdits[0]->setText("0.5");
  page.ButtonRecompCLClick();
  page.CheckBoxShowDep->click();
  page.TrackBarDepYr->setValue(2000);
  QVERIFY2(dialogs_.messages.empty(), dialogs_.messages.empty() ? "" : dialogs_.messages[0].c_str());
  QTest::qWait(50);
  QVERIFY(window->grab().save(ScreenshotFile("critical_loads_two_lines_deposition.png")));
  QCOMPARE(page.CLLineCount, 2);
  // The first line gave up its red when the second was drawn and took the first of the colours for
  // earlier lines.
  QCOMPARE(page.LineSeries[0]->color(), QColor(153, 255, 255));
  for (int row = 0; row < 6; ++row) QVERIFY(!page.StringGridCL->item(row, 1)->text().isEmpty());
}

void CriticalLoadPageTest::aYearTheFunctionRefusesEmptiesTheExceedanceWithItsReasonAndNoMessageBox() {
  auto window = openShownExample();
  QVERIFY(window);
  CriticalLoadPage& page = *PartOf<loads::CriticalLoadPage>(*window);
  // The function cut short by the options: its NH3 axis ends at 0.05 eq/m2/yr while
  // the function is still positive there, so the years of higher NH3 deposition
  // are out of its range.
  window->FormOptions->EditLimitN->setText("0.05");
  // The limit is in the options before this computation, which reads it. The grid's last axis
  // value, at index 30, must then equal 0.05, as checked below.
  choose(*window, 0, "1");
  page.ButtonRecompCLClick();
  page.CheckBoxShowDep->click();
  QVERIFY2(dialogs_.messages.empty(), dialogs_.messages.empty() ? "" : dialogs_.messages[0].c_str());
  const CKorvelp& model = *window->Model;
  // A precondition of the test: the function would reach beyond the cut. If it ended before 0.05,
  // the years of higher deposition would not be the case meant here.
  QVERIFY(model.CLmaxNH3 > 0.05f);
  QCOMPARE(model.LoadFnAxis1[30], 0.05f);

  int refused = 0, accepted = 0;
  // The years jump back and forth instead of rising, so an accepted year can follow a refused one
  // and the reverse. Leftover numbers or a leftover reason would then show. 1880 comes first and
  // last and has to look the same both times.
  for (int year : {1880, 1950, 1900, 1990, 2100, 1920, 1880}) {
    page.TrackBarDepYr->setValue(year);
    // The expected outcome is worked out from the model's own deposition, not from a fixed list of
    // years. A deposition equal to the limit still counts as inside.
    const bool inRange = model.NH3Dep[static_cast<std::size_t>(year)] <= 0.05f;
    const QString exS = page.StringGridCL->item(4, 1)->text(), exN = page.StringGridCL->item(5, 1)->text();
    const QString reason = page.LabelExceedanceRefused->text();
    if (inRange) {
      ++accepted;
      QCOMPARE(exS, g5(model.ExS * 1e4));
      QCOMPARE(exN, g5((model.ExNH3 + model.ExNOx) * 1e4));
      QVERIFY2(reason.isEmpty(), qPrintable(reason));
    } else {
      ++refused;
      QVERIFY2(exS.isEmpty() && exN.isEmpty(), qPrintable(QString::number(year) + ": " + exS + " " + exN));
      QCOMPARE(reason, QString("%1: Exceed: NH3 deposition out of range for CL funtion").arg(year));
      if (year == 1990) {
        QTest::qWait(20);
        QVERIFY(window->grab().save(ScreenshotFile("critical_loads_refused_year.png")));
      }
    }
    // Entering the tab again redraws the same year: no message box either.
    window->PageControl1->setCurrentWidget(window->TabSheetValues);
    window->PageControl1->setCurrentWidget(window->TabSheetCL);
    QCOMPARE(page.LabelExceedanceRefused->text(), reason);
  }
  // Without this the loop could pass with every year on the same side of the limit, and one of its
  // two branches would never have run.
  QVERIFY(refused >= 3 && accepted >= 3);
  QVERIFY2(dialogs_.messages.empty(), dialogs_.messages.empty() ? "" : dialogs_.messages[0].c_str());

  // A recomputation on a refused year keeps its critical load error window, once.
  page.TrackBarDepYr->setValue(1990);
  // Moving the slider stays silent, so the one window recorded comes from the explicit command.
  // The refusal is therefore reported in two ways: beside the table when the year changes, and in
  // a window when the user asks for a computation.
  page.ButtonRecompCL->click();
  QCOMPARE(dialogs_.captions, std::vector<std::string>{"Critical load error"});
  QCOMPARE(dialogs_.messages.size(), std::size_t(1));
  QVERIFY(page.StringGridCL->item(4, 1)->text().isEmpty());
  QVERIFY(!page.LabelExceedanceRefused->text().isEmpty());
  // Unchecking the deposition clears the reason with the cells.
  page.CheckBoxShowDep->click();
  QVERIFY(page.LabelExceedanceRefused->text().isEmpty());
}

void CriticalLoadPageTest::theInputFileFootIsPartOfTheSavedChart() {
  auto window = openShownExample();
  QVERIFY(window);
  CriticalLoadPage& page = *PartOf<loads::CriticalLoadPage>(*window);
  const std::string foot = "Input file: " + window->Site().DataFile;
  std::string saveMessage;
  auto savedSvg = [&](const char* name) {
    const fs::path file = dir_ / name;
    // SaveChart hands back a message, which is empty when the file was written. It goes into an
    // outer variable because the lambda already returns the text of the file; the caller compares
    // it after each save.
    saveMessage = charts::SaveChart(page.ChartCL, file.string());
    std::ostringstream text;
    text << std::ifstream(file).rdbuf();
    return text.str();
  };

  // The foot is shown first and hidden second, so the second round proves that a foot already on
  // the chart is removed again, on screen and in the file.
  for (bool shown : {true, false}) {
    window->FormOptions->CheckBoxTitleInGraph->setChecked(shown);
    choose(*window, 0, "1");
    page.ButtonRecompCLClick();
    QVERIFY2(dialogs_.messages.empty(), dialogs_.messages.empty() ? "" : dialogs_.messages[0].c_str());
    QTest::qWait(20);
    QCOMPARE(page.ChartCLFoot->isVisible(), shown);
    QCOMPARE(page.ChartCLFoot->WholeText(), QString::fromStdString(foot));
    const std::string svg = savedSvg(shown ? "with_foot.svg" : "without_foot.svg");
    QCOMPARE(saveMessage, std::string());
    // WholeText must be the complete line even while the foot is hidden, but the file is searched
    // for toPlainText, the text the item actually draws. SVG keeps it as text, so a plain search
    // finds it.
    QCOMPARE(svg.find(page.ChartCLFoot->toPlainText().toStdString()) != std::string::npos, shown);
    if (shown) {
      // Inside the chart, below the plot area and the legend, on screen as on paper.
      const QRectF footArea = page.ChartCLFoot->mapRectToParent(page.ChartCLFoot->boundingRect());
      // The foot's rectangle is in its own coordinates and is first mapped to the chart's, in
      // which the plot area and the legend's geometry are given. The legend may overlap it by one
      // unit to allow for rounding.
      QVERIFY(page.ChartCL->rect().contains(footArea));
      QVERIFY(footArea.top() >= page.ChartCL->plotArea().bottom());
      QVERIFY(page.ChartCL->legend()->geometry().bottom() <= footArea.top() + 1);
      QVERIFY(page.ChartView->grab().save(ScreenshotFile("critical_load_chart_with_input_file.png")));
    }
  }
}

void CriticalLoadPageTest::openingAnotherSiteForgetsTheFunctionItsPointAndThe3DTab() {
  auto window = openShownExample();
  QVERIFY(window);
  CriticalLoadPage& page = *PartOf<loads::CriticalLoadPage>(*window);
  choose(*window, 0, "1");
  page.ButtonRecompCLClick();
  page.CheckBoxShowDep->click();
  page.TrackBarDepYr->setValue(2000);
  QTest::qWait(20);
  const QRectF area = page.ChartCL->plotArea();
  // A point is clicked so that there is one to forget. With the line, the deposition, the year and
  // the 3D tab, the page now has every kind of state that opening a site must clear.
  page.ChartTLClickBackground({area.left() + 0.3 * area.width(), area.top() + 0.6 * area.height()});
  QVERIFY(page.ButtonShowTimeDevKorvelp->isEnabled());
  QVERIFY(PartOf<loads::CriticalLoadPage>(*window)->TlfNodeX >= 0.0);
  // The index stays valid for the whole test, because hiding a tab with setTabVisible leaves it in
  // its place and does not shift the others.
  const int tab3D = window->PageControl1->indexOf(window->TabSheet3DCL);
  QVERIFY(window->PageControl1->isTabVisible(tab3D));
  QVERIFY(!page.StringGridCL->item(4, 1)->text().isEmpty());

  // Another site: a copy of the example under another name.
  const fs::path other = dir_ / "site" / "other_spruce.inp";
  // The copy lies beside the original, so files found relative to the site are there for it too.
  // The new name makes it a different site and later appears in the foot.
  fs::copy_file(dir_ / "site" / "spruce_podzol.inp", other);
  dialogs_.clear();
  window->OpenDataFileNamed(other.string());
  QVERIFY2(dialogs_.messages.empty(), dialogs_.messages.empty() ? "" : dialogs_.messages[0].c_str());
  QCOMPARE(window->Site().DataFile, other.string());
  window->PageControl1->setCurrentWidget(window->TabSheetCL);
  QTest::qWait(20);
  QVERIFY(window->grab().save(ScreenshotFile("critical_loads_after_opening_another_site.png")));

  QCOMPARE(page.CLLineCount, 0);
  for (QLineSeries* line : page.LineSeries) QVERIFY(line->points().isEmpty());
  for (QScatterSeries* series : {page.SeriesDep, page.SeriesCurDep}) {
    QVERIFY(series->points().isEmpty());
    QVERIFY(!series->isVisible());
  }
  for (int r = 0; r < 7; ++r)
    for (int c : {0, 1}) QVERIFY(page.StringGridCL->item(r, c)->text().isEmpty());
  QVERIFY(page.LabelExceedanceRefused->text().isEmpty());
  // The value -1 stands for no chosen point. A deposition cannot be negative, so it does not
  // collide with a real click, and the time development button is disabled along with it.
  QCOMPARE(PartOf<loads::CriticalLoadPage>(*window)->TlfNodeX, -1.0);
  QCOMPARE(PartOf<loads::CriticalLoadPage>(*window)->TlfNodeY, -1.0);
  QVERIFY(!page.ButtonShowTimeDevKorvelp->isEnabled());
  QVERIFY(!window->PageControl1->isTabVisible(tab3D));
  QVERIFY(!page.CheckBoxShowDep->isChecked());
  QVERIFY(!page.CheckBoxShowDep->isEnabled());
  QVERIFY(!page.TrackBarDepYr->isEnabled());
  QVERIFY(!page.ShowDeposition);
  QVERIFY(!page.ChartCLFoot->isVisible());

  // The new site's first function brings everything back.
  page.ButtonRecompCLClick();
  // Nothing is chosen again before this computation. The criterion and its value on the page
  // outlive the change of site, while all that was computed from them is gone.
  QVERIFY2(dialogs_.messages.empty(), dialogs_.messages.empty() ? "" : dialogs_.messages[0].c_str());
  QCOMPARE(page.CLLineCount, 1);
  QVERIFY(window->PageControl1->isTabVisible(tab3D));
  QVERIFY(page.CheckBoxShowDep->isEnabled());
  QVERIFY(page.ChartCLFoot->isVisible());
  QCOMPARE(page.ChartCLFoot->WholeText(), QString::fromStdString("Input file: " + other.string()));
}

void CriticalLoadPageTest::theTabsHelpExplainsExceedanceAndTheTimeDevelopment() {
  auto window = openExample();
  window->PageControl1->setCurrentWidget(window->TabSheetCL);
  window->SpeedButtonHelpClick();
  QVERIFY(window->HelpWindow->isVisible());
  // simplified() turns each run of spaces and line breaks into one space, so a phrase is found
  // even where the help text breaks across lines.
  const QString text = window->HelpWindow->Browser->toPlainText().simplified();
  // The phrases are read as UTF-8 because the last one contains a true minus sign, which is not
  // the ASCII hyphen. A rewording of the help page has to be matched here word for word.
  for (const char* phrase : {
           // How the exceedance is measured and why a year may show none.
           "nearest point of the region below the function", "no part of the exceedance is negative",
           "the reason is shown beside the table",
           // Why a run from a point of the function can end away from the criterion.
           "keeps immobilising nitrogen in a growing organic pool", "takes net immobilisation as zero",
           "nitrogen deposition at or below CLminN", "the share (1 − Nupeff) leach"})
    QVERIFY2(text.contains(QString::fromUtf8(phrase)), phrase);
  VERIFY_WINDOW_SIZE(*window->HelpWindow, QSize(720, 760));
  QVERIFY(window->HelpWindow->grab().save(ScreenshotFile("critical_loads_help.png")));
  window->HelpWindow->hide();
  QVERIFY(dialogs_.messages.empty());
}

// The class has Q_OBJECT in a source file and not in a header, so moc's output is included below
// to give it its meta-object. Without that the slots could not be found and run.
int main(int argc, char** argv) { return RunWindowTests<CriticalLoadPageTest>(argc, argv); }

#include "critical_load_page_test.moc"
