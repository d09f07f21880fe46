// The Run command on a copy of the example site with the real libraries: the
// default graphs, their lines and observations, the output file as comparison of
// a second run, the year slider's markers, the failures of a run, a load-tab run,
// the output-variable boxes and a screenshot of the output tab.
#include <QAction>
#include <QApplication>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QGraphicsItem>
#include <QFile>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QScatterSeries>
#include <QSettings>
#include <QSlider>
#include <QTabWidget>
#include <QTest>
#include <QValueAxis>
#include <filesystem>
#include <optional>
#include <fstream>
#include <algorithm>
#include <sstream>

#include "fetools/comparison_file.h"
#include "loads/critical_load_page.h"
#include "charts/axis_labels.h"
#include "results/chart_overlay.h"
#include "charts/chart_toolkit.h"
#include "results/display_settings_loader.h"
#include "results/display_state.h"
#include "results/results_controller.h"
#include "results/time_development_page.h"
#include "results/value_axis_labels.h"
#include "results/vector_markers.h"
#include "testing/results_in_front.h"
#include "testing/window_fixture.h"
#include "studio/main_window.h"
#include "widgets/radio_group.h"
#include "widgets/settings.h"
#include "studio/studio_app.h"

namespace fs = std::filesystem;
using results::ResultsController;
using studio::TForm1;

namespace {

// Gathers the texts in the order Labels() gives, so that one comparison with an expected list
// checks the number, the order and the wording of an axis's labels together.
QStringList labelTexts(const results::ValueAxisLabels& labels) {
  QStringList texts;
  for (const results::ValueAxisLabels::Label& label : labels.Labels()) texts << label.text;
  return texts;
}

// Replaces the value of a key in a site data file.
void setFileValue(const fs::path& path, const std::string& key, const std::string& value) {
  // The whole file is read into memory before anything is written, because the same path is opened
  // again for output below and that empties it. A key that does not occur leaves the lines as they
  // were.
  std::ifstream in(path);
  std::stringstream out;
  std::string line;
  while (std::getline(in, line)) {
    // The key has to stand at the start of the line with a blank after it, so a longer key that
    // begins with the same letters is left alone. getline removes only the "\n", so in a file with
    // CRLF ends the other lines keep their "\r" and the new line brings its own. "N_gupt" with
    // "40." becomes "N_gupt  40." plus "\r"; an empty value leaves the key with nothing behind it.
    if (line.rfind(key + " ", 0) == 0) line = key + "  " + value + "\r";
    out << line << "\n";
  }
  // Closed before the path is opened for writing. The output stream is a temporary that ends with
  // its statement, so the text is flushed and the file closed before the caller opens a window on
  // it.
  in.close();
  std::ofstream(path) << out.str();
}

}  // namespace

// Each test opens its own window on a fresh copy of the site and looks at three things: the
// messages collected in dialogs_, the state in window->Shared, and the series, labels and overlays
// of the results page. The messages pile up until dialogs_.clear(), so a test clears them before
// an action whose messages it counts.
class RunModelTest : public WindowTestFixture {
  Q_OBJECT
 private slots:
  void init();
  void cleanup();
  void f9DrawsTheDefaultGraphsWithEveryYearAndTheObservations();
  void outputFileReadsBackAndDrawsAsComparisonWithMarkersAtTheSliderYear();
  void failuresShowTheirTextAndReleaseTheSlider_data();
  void failuresShowTheirTextAndReleaseTheSlider();
  void aFailedModelRunShowsTheNoResultsNotesUntilTheNextRun();
  void aRunWithTooLittleNitrogenDrawsItsResultsAndThenWarns();
  void aWriterFailureIsShownAndNothingOfTheRunIsDrawn();
  void aLoadTabRunWritesNothingAndDrawsTheSecondRecords();
  void boxesAndMarkersFollowTheVariablesAndTheirObservations();
  void comparisonFilesAreReadOnceAndReportedOnce();
  void runIsRefusedWhileACalibrationRuns();
  void runWithoutDataFileOrWithMissingParametersStops();
  void selectAllClearAllAndReturnToThePreviousSet();
  void lineColoursComeFromTheColourDialog();
  void extendedModeHasABoxPerVariable();
  void storedSelectionLoadsWithMergesIntegrateFlagsAndOptions();
  void noneOrMoreThanSixteenGraphsSaySo();
  void gaponTakesTheExchangeVariablesOffTheDisplay();
  void observationSymbolsAreVectorShapes();
  void textsAndStatesBeforeAndAfterTheFirstRun();
  void theRightMouseButtonPansATimeDevelopmentChart();

 private:
  std::unique_ptr<TForm1> openExample();
  // Gives the window's own results side. The reference holds only while that side is installed:
  // after SetResultsServices has put another one in its place, ResultsOf throws std::logic_error.
  static ResultsController& side(TForm1& window) { return studio::ResultsOf(window); }
  static int runLineCount(ResultsController& c, int g);

  // Both are set again by init() for every test. site_ is the data file itself, and the relative
  // names typed for output and comparison files are looked for in its folder, site_.parent_path();
  // dir_ takes the SVG files.
  fs::path dir_;
  fs::path site_;
};

// Qt Test calls this before every test function and before every row of a data-driven one, so no
// test sees files that another has changed. StartTest goes first because copy_ is read right after
// it.
void RunModelTest::init() {
  StartTest("results_run");
  dir_ = copy_->dir;
  site_ = copy_->site;
}

// Runs after each test, also after one that failed. The windows are locals of the test functions,
// so they are destroyed before the copy they were working on is released.
void RunModelTest::cleanup() {
  copy_.reset();
}

// The caller owns the window, which comes back without being shown by this function. Tests that
// need real geometry or screenshots call show() themselves; the others ask with isVisibleTo() or
// isHidden(), which give an answer in a hidden window too.
std::unique_ptr<TForm1> RunModelTest::openExample() {
  auto window = OpenSiteWindow(dialogs_, site_, QSize(1600, 1000));
  return window;
}

// Counts the visible ones among the nine line places of graph g. A series has its own visible
// flag, so the count also works while the window is hidden. The pointer is used without a check,
// so g must be a graph that has been drawn.
int RunModelTest::runLineCount(ResultsController& c, int g) {
  int n = 0;
  for (int k = 0; k < 9; ++k)
    if (c.Page->RunSeries(g, k)->isVisible()) ++n;
  return n;
}

void RunModelTest::f9DrawsTheDefaultGraphsWithEveryYearAndTheObservations() {
  auto window = openExample();
  window->show();
  QVERIFY(QTest::qWaitForWindowExposed(window.get()));
  // The key goes to the active window; on an X server without a window manager
  // nothing activates it but the program.
  window->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(window.get()));
  ResultsController& c = side(*window);
  QVERIFY(!window->Shared.HasResults);
  QVERIFY(c.Page->LabelNoResYet->isVisibleTo(c.Page));

  // The run is over when keyClick returns, which is why the checks below follow without any
  // waiting.
  QTest::keyClick(window.get(), Qt::Key_F9);
  // The description may be evaluated even when the check passes, and front() on an empty vector is
  // undefined, hence the choice inside the argument. The same pattern returns after the other good
  // runs.
  QVERIFY2(dialogs_.messages.empty(), dialogs_.messages.empty() ? "" : dialogs_.messages.front().c_str());
  QVERIFY(window->Shared.HasResults);
  QCOMPARE(window->PageControl1->currentWidget(), window->TabSheetKorvelout);
  QVERIFY(!c.Page->LabelNoResYet->isVisible());
  QCOMPARE(c.NGraphs, 13);
  QCOMPARE(static_cast<int>(c.Page->Shown().size()), 13);
  QVERIFY(!c.YearCursorLocked);

  // Non-overlapping panes inside the chart area.
  std::vector<QRect> panes;
  // The loop covers all 16 places so that the unused ones are checked too: places 0 to 12 must
  // hold a visible chart, places 13 to 15 none or a hidden one.
  for (int g = 0; g < 16; ++g) {
    QChartView* view = c.Page->ChartView(g);
    QCOMPARE(view != nullptr && view->isVisible(), g < 13);  // charts are made when first needed
    if (g >= 13) continue;
    QVERIFY(c.Page->ChartArea->rect().contains(view->geometry()));
    // Each pane is compared with those before it, so every pair is looked at once: 13 panes make
    // 78 pairs.
    for (const QRect& other : panes) QVERIFY(!other.intersects(view->geometry()));
    panes.push_back(view->geometry());
    QVERIFY(view->width() > 100 && view->height() > 80);
  }

  // Every line: one point per year 1880..2100 equal to the model's result.
  const CKorvelp& model = *window->Model;
  QCOMPARE(model.FirstSimYear, 1880);
  QCOMPARE(model.LastSimYear, 2100);
  for (int g = 0; g < 13; ++g) {
    QCOMPARE(runLineCount(c, g), 1);
    // The variable is taken from what the page shows, not from the settings, so the points are
    // compared with the results of the variable that was really drawn in this place.
    const int v = c.Page->Shown()[static_cast<std::size_t>(g)].lines[0].variable;
    const QList<QPointF> points = c.Page->RunSeries(g, 0)->points();
    // Both end years count: 2100 - 1880 + 1 = 221.
    QCOMPARE(points.size(), 221);
    for (int i = 0; i < points.size(); ++i) {
      QCOMPARE(points[i].x(), 1880.0 + i);
      // The chart stores y as a double. Narrowing it to float first keeps digits beyond float
      // precision out of the comparison.
      QCOMPARE(static_cast<float>(points[i].y()), model.ResultAt(v, 1880 + i));
    }
    QCOMPARE(c.Page->ChartView(g)->accessibleName(), QString::fromStdString(studio::DisplayOf(*window).OutPars[static_cast<std::size_t>(v)]->Description));
    QVERIFY(!c.Page->ChartView(g)->accessibleDescription().isEmpty());
  }

  // Observations with bars for pH, bsat, CNrat and Cpool (inline).
  for (const char* name : {"pH", "bsat", "CNrat", "Cpool"}) {
    const int v = model.IndexOfOutput(name);
    QVERIFY2(v >= 0, name);
    // DisplayPos is the number of the graph a variable is drawn in, and -1 when it is not
    // displayed. The range is checked before g is used, since a failed QVERIFY2 leaves the
    // function.
    const int g = studio::DisplayOf(*window).OutPars[static_cast<std::size_t>(v)]->DisplayPos;
    QVERIFY2(g >= 0 && g < 13, name);
    QScatterSeries* points = c.Page->ObservationSeries(g, 0);
    QVERIFY2(points->isVisible() && points->count() > 0, name);
    QVERIFY2(!c.Page->Overlay(g)->Bars().empty(), name);
  }
  const int cpool = studio::DisplayOf(*window).OutPars[static_cast<std::size_t>(model.IndexOfOutput("Cpool"))]->DisplayPos;
  QCOMPARE(c.Page->ObservationSeries(cpool, 0)->points().front(), QPointF(1995, 8150));
  // The bar reaches 600 below the observed value, so its low end is 8150 - 600 = 7550.
  QCOMPARE(c.Page->Overlay(cpool)->Bars().front().low, 8150.0 - 600.0);

  // Value axes read "###0.###" on their ticks, and no axis repeats a tick value.
  struct Labels {
    const char* variable;
    QStringList labels;
  };
  // One axis with a step below 1 and one with whole steps: trailing zeros and a bare decimal point
  // must not appear, so the first label is "0" and not "0.0".
  const Labels expected[] = {{"Sdep", {"0", "0.1", "0.2", "0.3", "0.4", "0.5"}},
                             {"pH", {"3", "4", "5", "6", "7", "8"}}};
  for (const Labels& e : expected) {
    const int g = studio::DisplayOf(*window).OutPars[static_cast<std::size_t>(window->Model->IndexOfOutput(e.variable))]->DisplayPos;
    QCOMPARE(labelTexts(*c.Page->ValueLabels(g)), e.labels);
  }
  for (int g = 0; g < c.NGraphs; ++g) {
    const QStringList labels = labelTexts(*c.Page->ValueLabels(g));
    QVERIFY2(labels.size() >= 2, qPrintable(QString::number(g)));
    // A set drops repeated texts, so equal sizes mean that no label occurs twice. With three
    // decimals at most, ticks at 0.0001 and 0.0002 would both read "0" and be caught here.
    QCOMPARE(QSet<QString>(labels.begin(), labels.end()).size(), labels.size());
    for (const results::ValueAxisLabels::Label& label : c.Page->ValueLabels(g)->Labels())
      QCOMPARE(label.text, QString::fromStdString(charts::FormatAxisValue(label.value)));
  }

  // A display of two years: the year axis still reads each year once.
  c.EditBegEnd->setText("2000 2001");
  c.DrawTimeDevelopment();
  {
    auto* shortAxis = qobject_cast<QValueAxis*>(c.Page->ChartView(0)->chart()->axes(Qt::Horizontal).front());
    // An interval of 0.25, for example, would put several ticks within one year.
    QVERIFY(shortAxis->tickInterval() >= 1.0);
  }
  // "0 0" stands for the whole simulated period, as the axis limits checked next confirm. Without
  // this the later checks and the screenshots would see the two-year display.
  c.EditBegEnd->setText("0 0");
  c.DrawTimeDevelopment();

  // The year axis covers 1880..2101.
  auto* axis = qobject_cast<QValueAxis*>(c.Page->ChartView(0)->chart()->axes(Qt::Horizontal).front());
  QCOMPARE(axis->min(), 1880.0);
  QCOMPARE(axis->max(), 2101.0);

  // The page shows one note for no results, not two.
  QCOMPARE(window->TabSheetKorvelout->findChildren<QLabel*>("LabelNoResYet").size(), 1);
  QVERIFY(Named<QLabel>(*window, "LabelNoResYetXY")->parentWidget() == c.TabSheetXY);

  VERIFY_WINDOW_SIZE(*window, QSize(1600, 1000));
  QVERIFY(window->grab().save(ScreenshotFile("results_time_development.png")));
  const int bsat = studio::DisplayOf(*window).OutPars[static_cast<std::size_t>(model.IndexOfOutput("bsat"))]->DisplayPos;
  QVERIFY(c.Page->ChartView(bsat)->grab().save(ScreenshotFile("results_chart_observations.png")));
}

void RunModelTest::outputFileReadsBackAndDrawsAsComparisonWithMarkersAtTheSliderYear() {
  auto window = openExample();
  ResultsController& c = side(*window);
  // A bare name is taken relative to the folder of the site file, which is where the test looks
  // for it afterwards.
  Named<QLineEdit>(*window, "EditOutFile")->setText("run1.out");
  c.ComboBoxHeader->setEnabled(true);
  c.ComboBoxHeader->setCurrentText("Standard header");
  window->MIRunModel->trigger();
  QVERIFY2(dialogs_.messages.empty(), dialogs_.messages.empty() ? "" : dialogs_.messages.front().c_str());
  const fs::path written = site_.parent_path() / "run1.out";
  QVERIFY(fs::exists(written));

  const CKorvelp& model = *window->Model;
  ComparisonData data;
  // The reader gets the model's variable names and fills ColVar, which gives for each column of
  // the file the index of its variable, or a negative number where the column belongs to none of
  // them.
  QVERIFY(ReadComparisonFile(model.OutVarNames(), written.string(), data));
  QCOMPARE(data.NRows, 221);
  const int ph = model.IndexOfOutput("pH");
  int checked = 0;
  for (int col = 0; col < data.NCols; ++col) {
    const int v = data.ColVar[static_cast<std::size_t>(col)];
    if (v < 0) continue;
    for (int r = 0; r < data.NRows; ++r) {
      const int year = static_cast<int>(data.Years[static_cast<std::size_t>(r)]);
      // Values is indexed by row and then by variable, not by column, so v is used here and not
      // col.
      const double value = data.Values[static_cast<std::size_t>(r)][static_cast<std::size_t>(v)];
      // The file holds rounded numbers, so a deviation is allowed: one thousandth of the value
      // above 1, and a fixed 0.001 below. For 8150 that is 8.15, for 0.2 it is 0.001.
      QVERIFY(std::fabs(value - model.ResultAt(v, year)) <= 1e-3 * std::max(1.0, std::fabs(value)));
      ++checked;
    }
  }
  // Without this the test would also pass if no column were recognised. The 13 displayed variables
  // over 221 years give at least 2873 compared values.
  QVERIFY(checked >= 13 * 221);

  // The output of the first run is the comparison of the second.
  Named<QLineEdit>(*window, "EditCompFile")->setText("run1.out");
  // Cleared so that the second run does not write to the file it has to read as its comparison.
  Named<QLineEdit>(*window, "EditOutFile")->clear();
  window->MIRunModel->trigger();
  QVERIFY2(dialogs_.messages.empty(), dialogs_.messages.empty() ? "" : dialogs_.messages.front().c_str());
  const int g = studio::DisplayOf(*window).OutPars[static_cast<std::size_t>(ph)]->DisplayPos;
  // The arguments are the graph, the line in it and the place of the file in the list of
  // comparison files; further down, place 1 is the second name of the list.
  QLineSeries* comparison = c.Page->ComparisonSeries(g, 0, 0);
  QVERIFY(comparison && comparison->isVisible());
  QCOMPARE(comparison->pen().style(), Qt::DashLine);
  const QList<QPointF> run = c.Page->RunSeries(g, 0)->points();
  const QList<QPointF> compared = comparison->points();
  QCOMPARE(compared.size(), run.size());
  for (int i = 0; i < run.size(); ++i) {
    QCOMPARE(compared[i].x(), run[i].x());
    QVERIFY(std::fabs(compared[i].y() - run[i].y()) <= 1e-3 * std::max(1.0, std::fabs(run[i].y())));
  }
  QVERIFY(c.Page->LabelCompText[0]->text().endsWith("run1.out"));
  // Width and colour belong to the first place in the list. The second place has its own colour,
  // which is checked below with a list of two names.
  QCOMPARE(comparison->pen().width(), 5);
  QCOMPARE(comparison->pen().color(), QColor(1, 250, 1));

  // After a file that cannot be read, the next keeps the colour and swatch of its place.
  Named<QLineEdit>(*window, "EditCompFile")->setText("missing.out;run1.out");
  window->MIRunModel->trigger();
  QCOMPARE(dialogs_.messages, std::vector<std::string>{"Non-existent comparison file!"});
  dialogs_.clear();
  // The file that could not be read keeps place 0 for itself, so the readable one is at place 1.
  // Place 0 may have no series at all or a hidden one; both are accepted.
  QVERIFY(!c.Page->ComparisonSeries(g, 0, 0) || !c.Page->ComparisonSeries(g, 0, 0)->isVisible());
  QLineSeries* second = c.Page->ComparisonSeries(g, 0, 1);
  QVERIFY(second && second->isVisible());
  QCOMPARE(second->pen().color(), QColor(100, 180, 100));
  // isHidden() asks for the label's own state. The window has not been shown yet, so isVisible()
  // would be false for both places and prove nothing.
  QVERIFY(c.Page->LabelComp[0]->isHidden() && c.Page->LabelCompText[0]->isHidden());
  QVERIFY(!c.Page->LabelComp[1]->isHidden());
  QCOMPARE(c.Page->LabelComp[1]->palette().color(QPalette::Window), QColor(100, 180, 100));
  QVERIFY(c.Page->LabelCompText[1]->text().endsWith("run1.out"));
  // Back to the single readable file, so that the markers and the screenshot below come from a run
  // without a message.
  Named<QLineEdit>(*window, "EditCompFile")->setText("run1.out");
  window->MIRunModel->trigger();

  // The slider at 1990: every marker shows its line's 1990 value.
  c.Page->CheckBoxDispIndVal->setChecked(true);
  QCOMPARE(c.Page->TrackBarSimYr->minimum(), 1880);
  QCOMPARE(c.Page->TrackBarSimYr->maximum(), 2100);
  c.Page->TrackBarSimYr->setValue(1990);
  QCOMPARE(c.Page->LabelSimYear->text(), QString("Year: 1990"));
  for (int graph = 0; graph < 13; ++graph) {
    const auto& markers = c.Page->Overlay(graph)->Markers();
    QCOMPARE(static_cast<int>(markers.size()), 1);
    const int v = c.Page->Shown()[static_cast<std::size_t>(graph)].lines[0].variable;
    char expected[40];
    // The marker text is a blank and the value with five significant digits: 8150 gives " 8150",
    // 0.123456 gives " 0.12346".
    std::snprintf(expected, sizeof expected, " %.5g", static_cast<double>(model.ResultAt(v, 1990)));
    QCOMPARE(markers[0].text, QString(expected));
    // 1990 is exactly the middle, (1880 + 2100) / 2, so this check fixes the side taken by the
    // boundary year itself.
    QVERIFY(markers[0].rightAligned);  // 1990 lies in the later half of 1880..2100
  }
  window->show();
  VERIFY_WINDOW_SIZE(*window, QSize(1600, 1000));
  QVERIFY(c.Page->grab().save(ScreenshotFile("results_comparison_and_markers.png")));
  c.Page->CheckBoxDispIndVal->setChecked(false);
  QVERIFY(c.Page->Overlay(0)->Markers().empty());
}

// Qt Test calls this once before the rows are run. "field" is the object name of a line edit, or
// "period" for the simulation period, which the test has to enter in another way.
void RunModelTest::failuresShowTheirTextAndReleaseTheSlider_data() {
  QTest::addColumn<QString>("field");
  QTest::addColumn<QString>("value");
  QTest::addColumn<QString>("message");
  QTest::newRow("end year above 5000") << "period" << "1900 5001"
                                       << "End year for simulation must be between 1 and 5000 !";
  QTest::newRow("end year 0") << "period" << "1900 0" << "End year for simulation must be between 1 and 5000 !";
  QTest::newRow("integration period not a number")
      << "EditModule" << "abc" << "'abc' is not a valid integer value";
  QTest::newRow("statistic empty") << "EditAvg" << "" << "'' is not a valid integer value";
  QTest::newRow("line thickness not a number")
      << "EditLineThick" << "x" << "'x' is not a valid floating point value";
  QTest::newRow("X-axis intervals: the run goes on") << "EditNrIntX" << "1 2 3 4"
                                                    << "Invalid specification of intervals X axis !";
  QTest::newRow("integration period 0") << "EditModule" << "0"
                                        << "Integration period (years) must be at least 1 !";
  QTest::newRow("skip not whole") << "EditNrSkip" << "1.5"
                                  << "Number of years skipped: '1.5' is not a valid integer value";
  // Ten names, one more than the nine that are allowed.
  QTest::newRow("ten comparison files") << "EditCompFile" << "a;b;c;d;e;f;g;h;i;j"
                                        << "Too many comparison files (max = 9) !";
  // The expected text contains the folder of the copy, which init() sets only after the rows have
  // been made. %DIR% holds its place until the test fills it in.
  QTest::newRow("output name too long") << "EditOutFile" << QString(300, 'o')
                                        << QString("File name too long: ") + "%DIR%" + QString(300, 'o');
}

void RunModelTest::failuresShowTheirTextAndReleaseTheSlider() {
  QFETCH(QString, field);
  QFETCH(QString, value);
  QFETCH(QString, message);
  auto window = openExample();
  ResultsController& c = side(*window);
  // The good run gives the window results and charts, so the checks at the end can tell "left as
  // they were" from "never there".
  window->MIRunModel->trigger();  // a first good run
  QVERIFY(window->Shared.HasResults);
  dialogs_.clear();
  // The period is a parameter of the model and not a setting of the results side, so it goes into
  // the parameter list; the other fields are line edits found by name.
  if (field == "period")
    window->ParamList->SetValue("period", value.toStdString());
  else
    window->findChild<QLineEdit*>(field)->setText(value);
  if (field == "period") {
    // The sheet is copied into the list before the run: type the period there.
    for (auto* edit : window->findChildren<QLineEdit*>())
      if (edit->text() == "1880 2100") edit->setText(value);
  }
  window->MIRunModel->trigger();
  // parent_path() ends without a separator, so the slash is added before the file name.
  message.replace("%DIR%", QString::fromStdString(site_.parent_path().string() + "/"));
  // Exactly one message: a failure must neither be reported twice nor be followed by another that
  // it causes.
  QCOMPARE(dialogs_.messages.size(), std::size_t{1});
  QCOMPARE(QString::fromStdString(dialogs_.messages.front()), message);
  QVERIFY(!c.YearCursorLocked);
  // Stopped before the model ran: the previous charts stand.
  QVERIFY(window->Shared.HasResults);
  QVERIFY(c.Page->ChartView(0)->isVisibleTo(c.Page));
}

void RunModelTest::aFailedModelRunShowsTheNoResultsNotesUntilTheNextRun() {
  auto window = openExample();
  ResultsController& c = side(*window);
  window->MIRunModel->trigger();
  QVERIFY(window->Shared.HasResults);
  dialogs_.clear();
  // A series file that is gone makes the model's input reading fail.
  fs::rename(site_.parent_path() / "percol.txt", site_.parent_path() / "percol.gone");
  window->MIRunModel->trigger();
  QCOMPARE(dialogs_.messages.size(), std::size_t{1});
  // Unlike a failure found before the model starts, a failure of the model itself also gives up
  // the results of the earlier good run.
  QVERIFY(!window->Shared.HasResults);
  QVERIFY(!c.YearCursorLocked);
  QVERIFY(c.Page->LabelNoResYet->isVisibleTo(c.Page));
  QVERIFY(Named<QLabel>(*window, "LabelNoResYetXY")->isVisibleTo(c.TabSheetXY));
  // Charts of the first run may still exist, so each place is accepted either without a chart or
  // with a hidden one.
  for (int g = 0; g < 16; ++g) QVERIFY(!c.Page->ChartView(g) || !c.Page->ChartView(g)->isVisibleTo(c.Page));
  // A page change draws nothing of the failed run.
  window->PageControl1->setCurrentWidget(window->TabSheetVars);
  window->PageControl1->setCurrentWidget(window->TabSheetKorvelout);
  QVERIFY(!c.Page->ChartView(0)->isVisibleTo(c.Page));

  fs::rename(site_.parent_path() / "percol.gone", site_.parent_path() / "percol.txt");
  dialogs_.clear();
  // The same window must recover without being reopened once the file is back.
  window->MIRunModel->trigger();
  QVERIFY(dialogs_.messages.empty());
  QVERIFY(window->Shared.HasResults);
  QVERIFY(c.Page->ChartView(0)->isVisibleTo(c.Page));
}

void RunModelTest::aWriterFailureIsShownAndNothingOfTheRunIsDrawn() {
  auto window = openExample();
  ResultsController& c = side(*window);
  // The folder does not exist, so the output file cannot be created.
  Named<QLineEdit>(*window, "EditOutFile")->setText("no/such/directory/out.dat");
  window->MIRunModel->trigger();
  QCOMPARE(dialogs_.messages.size(), std::size_t{1});
  QVERIFY2(dialogs_.messages[0].find("no/such/directory/out.dat") != std::string::npos, dialogs_.messages[0].c_str());
  // No run came before this one, so false means that the results of this run were not kept,
  // although it was only the writing that failed.
  QVERIFY(!window->Shared.HasResults);
  QVERIFY(!c.YearCursorLocked);
  QVERIFY(c.Page->LabelNoResYet->isVisibleTo(c.Page));
}

void RunModelTest::aRunWithTooLittleNitrogenDrawsItsResultsAndThenWarns() {
  // The site file is changed before the window opens, because the window reads it at that moment.
  setFileValue(site_, "N_gupt", "40.");
  auto window = openExample();
  ResultsController& c = side(*window);
  window->MIRunModel->trigger();
  // This message is a warning and not a failure: the run counts as successful and its lines have
  // all 221 points.
  QCOMPARE(dialogs_.messages, std::vector<std::string>{"warning: too little N available"});
  QVERIFY(window->Shared.HasResults);
  QCOMPARE(c.Page->RunSeries(0, 0)->count(), 221);
}

void RunModelTest::aLoadTabRunWritesNothingAndDrawsTheSecondRecords() {
  auto window = openExample();
  ResultsController& c = side(*window);
  // Both names are filled in on purpose. A load-tab run has to ignore them: "load.out" must not
  // appear, and reading "none.out" would bring up the message about a comparison file that does
  // not exist.
  Named<QLineEdit>(*window, "EditOutFile")->setText("load.out");
  Named<QLineEdit>(*window, "EditCompFile")->setText("none.out");
  const CKorvelp& model = *window->Model;
  const int ph = model.IndexOfOutput("pH"), bsat = model.IndexOfOutput("bsat");
  // OutParsPrev is the second set of records, used instead of OutPars in a load-tab run. Only two
  // variables get a position here, so two graphs rather than 13 show which set was drawn.
  studio::DisplayOf(*window).OutParsPrev[static_cast<std::size_t>(bsat)]->DisplayPos = 0;
  studio::DisplayOf(*window).OutParsPrev[static_cast<std::size_t>(ph)]->DisplayPos = 1;
  // The records are given what drawing needs: a title and an axis from 0 to 8 in 4 intervals,
  // which makes steps of 2.
  for (int v : {ph, bsat}) {
    studio::DisplayOf(*window).OutParsPrev[static_cast<std::size_t>(v)]->Description = studio::DisplayOf(*window).OutPars[static_cast<std::size_t>(v)]->Description;
    studio::DisplayOf(*window).OutParsPrev[static_cast<std::size_t>(v)]->Ymin = 0;
    studio::DisplayOf(*window).OutParsPrev[static_cast<std::size_t>(v)]->Ymax = 8;
    studio::DisplayOf(*window).OutParsPrev[static_cast<std::size_t>(v)]->NIntervals = 4;
  }
  // The mode and the marker year have to be set before the run, since the drawing at its end uses
  // both.
  studio::DisplayOf(*window).LoadRunMode = true;
  c.MarkerYear = 2000;  // the load tab marks the year of its deposition
  QVERIFY(window->RunModel(1));
  QVERIFY2(dialogs_.messages.empty(), dialogs_.messages.empty() ? "" : dialogs_.messages.front().c_str());
  QVERIFY(!fs::exists(site_.parent_path() / "load.out"));
  QCOMPARE(c.NGraphs, 2);
  QCOMPARE(c.Page->Shown()[0].lines[0].variable, bsat);
  QCOMPARE(c.Page->Shown()[1].lines[0].variable, ph);
  QVERIFY(!c.Page->ObservationSeries(1, 0)->isVisible());  // no observations in a load-tab run
  QVERIFY(!c.Page->LabelComp[0]->isVisibleTo(c.Page));
  QVERIFY(!c.YearCursorLocked);
  QLineSeries* cursor = c.Page->CursorSeries(0);
  QVERIFY(cursor->isVisible());
  // Two points with the same year make a vertical line. It runs from Ymin 0 to Ymax 8 of the
  // record and so crosses the whole height of the chart.
  QCOMPARE(cursor->points(), (QList<QPointF>{QPointF(2000, 0), QPointF(2000, 8)}));
  // Both are taken back before an ordinary run, which then has to hide the cursor left over in
  // chart 0.
  studio::DisplayOf(*window).LoadRunMode = false;
  c.MarkerYear = 0;
  window->MIRunModel->trigger();
  QVERIFY(!c.Page->CursorSeries(0)->isVisible());
}

void RunModelTest::boxesAndMarkersFollowTheVariablesAndTheirObservations() {
  auto window = openExample();
  ResultsController& c = side(*window);
  QCOMPARE(static_cast<int>(c.OutputVarChecks.size()), 51);
  const CKorvelp& model = *window->Model;
  for (int v = 0; v < 51; ++v) {
    QCheckBox* box = c.OutputVarChecks[static_cast<std::size_t>(v)];
    // Box v stands for record v of OutPars and carries that index as a property. It is ticked
    // exactly when the record has a position on the display.
    QCOMPARE(box->property("index").toInt(), v);
    QCOMPARE(box->isChecked(), studio::DisplayOf(*window).OutPars[static_cast<std::size_t>(v)]->DisplayPos >= 0);
  }
  // A cross marks a variable with observations, a dash one without.
  for (const char* name : {"pH", "bsat", "CNrat", "Cpool"})
    QCOMPARE(c.OutVarMarkers[static_cast<std::size_t>(model.IndexOfOutput(name))]->text(), QString("×"));
  QCOMPARE(c.OutVarMarkers[static_cast<std::size_t>(model.IndexOfOutput("cAl"))]->text(), QString("-"));
  QVERIFY(studio::DisplayOf(*window).OutPars[static_cast<std::size_t>(model.IndexOfOutput("Cpool"))]->ObsRef.find("1995") !=
          std::string::npos);
  const std::string bsatRef = studio::DisplayOf(*window).OutPars[static_cast<std::size_t>(model.IndexOfOutput("bsat"))]->ObsRef;
  QCOMPARE(bsatRef, std::string("obs/bsat.obs;\\1 \\2"));  // as written: read with the site's folder apart

  // Ticking appends a graph, unticking closes the gap.
  const int ph = model.IndexOfOutput("pH"), cAl = model.IndexOfOutput("cAl");
  // Kept before the click, because the next graph has to move into this place.
  const int phPosition = studio::DisplayOf(*window).OutPars[static_cast<std::size_t>(ph)]->DisplayPos;
  c.OutputVarChecks[static_cast<std::size_t>(ph)]->click();
  QCOMPARE(studio::DisplayOf(*window).OutPars[static_cast<std::size_t>(ph)]->DisplayPos, -1);
  QCOMPARE(studio::DisplayOf(*window).OutPars[static_cast<std::size_t>(cAl)]->DisplayPos, phPosition);  // cAl came after pH
  c.OutputVarChecks[static_cast<std::size_t>(ph)]->setChecked(true);
  // A variable ticked again goes to the end and not back to its old place: 12 is the last of the
  // 13 positions 0 to 12.
  QCOMPARE(studio::DisplayOf(*window).OutPars[static_cast<std::size_t>(ph)]->DisplayPos, 12);

  // The marker hook and its text.
  int clicked = -1;
  // The hook captures a local by reference, so it may be called only while this function is
  // running.
  c.OnMarkerClick = [&](int v) { clicked = v; };
  c.OutVarMarkers[5]->show();
  QTest::mouseClick(c.OutVarMarkers[5], Qt::LeftButton);
  QCOMPARE(clicked, 5);
  clicked = -1;
  QTest::keyClick(c.OutVarMarkers[7], Qt::Key_Space);  // also from the keyboard
  QCOMPARE(clicked, 7);
  c.SetMarkerText(5, "x");
  QCOMPARE(c.OutVarMarkers[5]->text(), QString("x"));

  // Another results side replaces this one: its labels stay on the page and do nothing.
  QLabel* marker = c.OutVarMarkers[5];
  QLabel* colour = c.LineColorLabels[0];
  QCOMPARE(&window->Results(), static_cast<shell::ResultsServices*>(&c));  // the window's side until then
  // The returned owner of the old side is a temporary and is destroyed at the end of this
  // statement. From here on c refers to a destroyed object; only the two label pointers may be
  // used.
  window->SetResultsServices(std::make_unique<ResultsInFront>());  // the one handed back goes
  QVERIFY_THROWS_EXCEPTION(std::logic_error, studio::ResultsOf(*window));
  QTest::mouseClick(marker, Qt::LeftButton);
  QTest::mouseClick(colour, Qt::LeftButton);
  // A click that still reached the old side would have opened the colour dialog and left an entry
  // here.
  QVERIFY(dialogs_.colourStarts.empty());
  QVERIFY(window->grab().size().isValid());
}

void RunModelTest::comparisonFilesAreReadOnceAndReportedOnce() {
  auto window = openExample();
  ResultsController& c = side(*window);
  Named<QLineEdit>(*window, "EditOutFile")->setText("first.out");
  window->MIRunModel->trigger();
  // Cleared so that the next run does not write over the file it reads four times below.
  Named<QLineEdit>(*window, "EditOutFile")->clear();
  Named<QLineEdit>(*window, "EditCompFile")->setText("missing.out;first.out;first.out;first.out;first.out");
  dialogs_.clear();
  window->MIRunModel->trigger();
  // Five names stay under the limit of nine that stops a run, so this run is carried out. The
  // surplus and the file that does not exist are reported once each, not once for every graph or
  // name.
  QCOMPARE(dialogs_.messages,
           (std::vector<std::string>{"too many comparison file !", "Non-existent comparison file!"}));
  QVERIFY(c.Page->ChartView(0)->isVisible() || c.Page->ChartView(0)->isVisibleTo(c.Page));
  QCOMPARE(runLineCount(c, 0), 1);  // the run's own lines are drawn
  // The number of reads so far. Resizing and changing tabs must leave it as it is, although both
  // can lead to a new drawing.
  const int reads = c.Sources().Reads();
  dialogs_.clear();
  window->show();
  const QSize before = c.Page->ChartView(0)->size();
  VERIFY_WINDOW_SIZE(*window, QSize(1300, 900));
  QVERIFY(c.Page->ChartView(0)->size() != before);  // the panes follow the page
  for (int g = 0; g < 13; ++g) QVERIFY(c.Page->ChartArea->rect().contains(c.Page->ChartView(g)->geometry()));
  window->PageControl1->setCurrentWidget(window->TabSheetVars);
  window->PageControl1->setCurrentWidget(window->TabSheetKorvelout);
  // The file that could not be read is remembered as well; trying it again would repeat its
  // message.
  QVERIFY(dialogs_.messages.empty());
  QCOMPARE(c.Sources().Reads(), reads);  // nothing reread
  // Typing other names is enough for a new read when the tab is opened again; no run is needed in
  // between.
  Named<QLineEdit>(*window, "EditCompFile")->setText("first.out");
  window->PageControl1->setCurrentWidget(window->TabSheetVars);
  window->PageControl1->setCurrentWidget(window->TabSheetKorvelout);
  QVERIFY(c.Sources().Reads() > reads);  // other names: read again
}

void RunModelTest::runIsRefusedWhileACalibrationRuns() {
  auto window = openExample();
  // Only the shared flag is set, no calibration is started. The run has to be refused in the same
  // words from the menu and from a direct call, which also returns false.
  window->Shared.Calibration.SetRunning(true);
  window->MIRunModel->trigger();
  QCOMPARE(dialogs_.messages, std::vector<std::string>{studio::CalibrationGuard::kRefusal});
  QVERIFY(!window->Shared.HasResults);
  dialogs_.clear();
  QVERIFY(!window->RunModel(1));
  QCOMPARE(dialogs_.messages, std::vector<std::string>{studio::CalibrationGuard::kRefusal});
  window->Shared.Calibration.SetRunning(false);
}

void RunModelTest::runWithoutDataFileOrWithMissingParametersStops() {
  // This window is created without a site file. The block below ends its life before the second
  // one is opened, and both report to the same dialogs_.
  studio::StartOptions options;
  options.ProgramDir = KV_BIN_DIR;
  options.Dialogs = &dialogs_;
  {
    const auto windowOwner = studio::CreateStudioWindow(options);
    TForm1& window = *windowOwner;
    QVERIFY(!window.RunModel(0));
    QCOMPARE(dialogs_.messages, std::vector<std::string>{"No data file specified yet !"});
    QVERIFY(!studio::ResultsOf(window).YearCursorLocked);
  }
  dialogs_.clear();
  // The key stays in the file but has no value, so the parameter counts as not given.
  setFileValue(site_, "CEC", "");
  auto window = openExample();
  // Opening the incomplete site may already have produced messages; only those of the run are to
  // be counted.
  dialogs_.clear();
  window->MIRunModel->trigger();
  QCOMPARE(dialogs_.messages.size(), std::size_t{1});
  QVERIFY2(dialogs_.messages[0].rfind("Mandatory parameter(s) missing: ", 0) == 0, dialogs_.messages[0].c_str());
  QVERIFY(dialogs_.messages[0].find("CEC") != std::string::npos);
  QVERIFY(!window->Shared.HasResults);
  QVERIFY(!side(*window).YearCursorLocked);
}

void RunModelTest::selectAllClearAllAndReturnToThePreviousSet() {
  auto window = openExample();
  ResultsController& c = side(*window);
  std::vector<bool> before;
  for (QCheckBox* box : c.OutputVarChecks) before.push_back(box->isChecked());
  c.Button1Click();  // nothing saved yet: nothing happens
  for (std::size_t v = 0; v < before.size(); ++v) QCOMPARE(c.OutputVarChecks[v]->isChecked(), before[v]);

  // After this each variable has its own graph. The sorted positions must be exactly 0 to 50,
  // which rules out gaps and shared places but says nothing about the order of the variables.
  c.ButtonSellAllOutVarClick();
  for (QCheckBox* box : c.OutputVarChecks) QVERIFY(box->isChecked());
  std::vector<int> positions;
  for (const auto& record : studio::DisplayOf(*window).OutPars) positions.push_back(record->DisplayPos);
  std::sort(positions.begin(), positions.end());
  for (int v = 0; v < 51; ++v) QCOMPARE(positions[static_cast<std::size_t>(v)], v);  // 0..50 without gaps

  c.ButtonUnselOutVarClick();
  for (const auto& record : studio::DisplayOf(*window).OutPars) QCOMPARE(record->DisplayPos, -1);
  // "Select all" must not store the set it replaces: that set is empty here, and Button1Click
  // would then bring back no variables instead of all 51.
  c.ButtonSellAllOutVarClick();
  c.Button1Click();  // back to the set before "Clear all": all of them
  for (QCheckBox* box : c.OutputVarChecks) QVERIFY(box->isChecked());
  c.ButtonUnselOutVarClick();
  c.Button1Click();
  for (QCheckBox* box : c.OutputVarChecks) QVERIFY(box->isChecked());
}

void RunModelTest::lineColoursComeFromTheColourDialog() {
  auto window = openExample();
  ResultsController& c = side(*window);
  // The answer is queued before the click, because the dialog takes it while the click is being
  // handled. It is used up by the first click, so the second one finds none and counts as
  // cancelled.
  dialogs_.colours.push_back({255, 128, 26});
  QTest::mouseClick(c.LineColorLabels[1], Qt::LeftButton);
  QCOMPARE(dialogs_.colourStarts.back(), (std::array<int, 3>{0, 0, 255}));  // code 5
  // The colour is held as a code, as a QColor and in the label's swatch. All three must change
  // together, and all must stay when the dialog is cancelled.
  QCOMPARE(c.LineColorCodes[1], 520);
  QCOMPARE(c.LineColors[1], QColor(255, 128, 26));
  QCOMPARE(c.LineColorLabels[1]->palette().color(QPalette::Window), QColor(255, 128, 26));
  QTest::mouseClick(c.LineColorLabels[1], Qt::LeftButton);  // cancelled: the colour stays
  QCOMPARE(c.LineColors[1], QColor(255, 128, 26));
  QCOMPARE(c.LineColorCodes[1], 520);
  // The next run draws its second lines in that colour: merge two variables.
  const int ph = window->Model->IndexOfOutput("pH"), bsat = window->Model->IndexOfOutput("bsat");
  // bsat is unticked first, since closing its gap can still move pH. Only then is pH's position
  // final and can be copied to make the two share a graph.
  c.OutputVarChecks[static_cast<std::size_t>(bsat)]->setChecked(false);
  studio::DisplayOf(*window).OutPars[static_cast<std::size_t>(bsat)]->DisplayPos = studio::DisplayOf(*window).OutPars[static_cast<std::size_t>(ph)]->DisplayPos;
  window->MIRunModel->trigger();
  const int g = studio::DisplayOf(*window).OutPars[static_cast<std::size_t>(ph)]->DisplayPos;
  QCOMPARE(runLineCount(c, g), 2);
  QCOMPARE(c.Page->RunSeries(g, 1)->pen().color(), QColor(255, 128, 26));
}

void RunModelTest::extendedModeHasABoxPerVariable() {
  studio::StartOptions options;
  options.ProgramDir = KV_BIN_DIR;
  options.Dialogs = &dialogs_;
  options.Arguments = {"-e"};
  const auto windowOwner = studio::CreateStudioWindow(options);
  TForm1& window = *windowOwner;
  // Queued before OpenDataFileClick, which asks the dialogs for the name of the file to open.
  dialogs_.openNames.push_back(site_.string());
  window.OpenDataFileClick();
  ResultsController& c = side(window);
  // Six boxes more than the 51 of the ordinary mode. The default display stays the same, so the
  // run still draws 13 graphs.
  QCOMPARE(static_cast<int>(c.OutputVarChecks.size()), 57);
  QVERIFY(c.LabelObs[2]->isVisibleTo(c.GroupBoxVars));
  QVERIFY(!c.LabelObs[3]->isVisibleTo(c.GroupBoxVars));
  window.MIRunModel->trigger();
  QVERIFY(window.Shared.HasResults);
  QCOMPARE(c.NGraphs, 13);
}

void RunModelTest::storedSelectionLoadsWithMergesIntegrateFlagsAndOptions() {
  {
    // Settings as an earlier session stored them: tokens 55 and 57 name no variable here.
    studio::StartOptions options;
    options.ProgramDir = KV_BIN_DIR;
    options.Dialogs = &dialogs_;
    const auto earlierOwner = studio::CreateStudioWindow(options);
    TForm1& earlier = *earlierOwner;
    // These pointers lead into the records of the earlier window and are used only within this
    // block, while that window exists.
    std::vector<COutParam*> records = studio::DisplayOf(earlier).Pointers();
    studio::DisplaySettings settings;
    // The defaults are filled in first, so that the fields not set below hold usable values when
    // they are written.
    studio::DefaultDisplaySettings(records, settings, studio::DisplayOf(earlier).NOutParams, earlier.Model->OutVarTable.data());
    // The numbers count from 1: "3" is record 2 and becomes graph 0, "i21&27" puts records 20 and
    // 26 together in graph 1 with the flag on the first, and "7&57" leaves record 6 alone in graph
    // 2. "55" is dropped and takes no position.
    settings.SelectedVars = " 3, i21&27 55 7&57";
    settings.XOptions = "1900 2050 2:1 3 -2 10 2";
    settings.OutFile = "x.out";
    settings.DataHeader = true;
    QVERIFY(studio::WriteDisplaySettings(earlier.SettingsVersion, records, studio::DisplayOf(earlier).NOutParams, settings));
  }
  auto window = openExample();
  ResultsController& c = side(*window);
  const auto& pars = studio::DisplayOf(*window).OutPars;
  QCOMPARE(pars[2]->DisplayPos, 0);
  QCOMPARE(pars[20]->DisplayPos, 1);
  QCOMPARE(pars[26]->DisplayPos, 1);
  QCOMPARE(pars[20]->MergeGroup, 1);
  QCOMPARE(pars[26]->MergeGroup, 1);
  QVERIFY(pars[20]->Individual);
  QCOMPARE(pars[6]->DisplayPos, 2);
  // Its partner 57 does not exist, so there is no group, and -1 says so.
  QCOMPARE(pars[6]->MergeGroup, -1);
  int shown = 0;
  for (const auto& record : pars) shown += record->DisplayPos >= 0;
  QCOMPARE(shown, 4);

  const QColor group1(results::MergeGroupColor(1).Red, results::MergeGroupColor(1).Green,
                      results::MergeGroupColor(1).Blue);
  QVERIFY(c.OutputVarChecks[20]->styleSheet().contains(group1.name()));
  QVERIFY(c.OutputVarChecks[26]->styleSheet().contains(group1.name()));
  // Underlining shows the Individual flag and is independent of the group's colour, which both
  // boxes have.
  QVERIFY(c.OutputVarChecks[20]->font().underline());
  QVERIFY(!c.OutputVarChecks[26]->font().underline());
  QVERIFY(c.OutputVarChecks[6]->styleSheet().isEmpty());
  c.OutputVarChecks[26]->setChecked(false);  // a group of one left: no colour
  QVERIFY(c.OutputVarChecks[20]->styleSheet().isEmpty());
  QCOMPARE(pars[20]->DisplayPos, 1);  // the graph keeps its other member
  c.OutputVarChecks[26]->setChecked(true);
  // Ticking the box again does not restore the merge: positions 0, 1 and 2 are taken, so the
  // variable gets a graph of its own.
  QCOMPARE(pars[26]->DisplayPos, 3);
  pars[26]->DisplayPos = 1;  // merged again, as the merge dialog does
  pars[26]->MergeGroup = 1;
  // Writing to the records directly does not touch the boxes, so their colours have to be brought
  // up to date by hand.
  c.RecolourOutputVariableChecks();

  // The stored line "1900 2050 2:1 3 -2 10 2" is spread over the fields: the display period, the
  // intervals with a blank instead of the colon, the years skipped, the integration period of 10
  // and the line thickness at the end.
  QCOMPARE(c.EditBegEnd->text(), QString("1900 2050"));
  QCOMPARE(c.EditNrIntX->text(), QString("2 1"));
  QCOMPARE(c.EditNrSkip->text(), QString("3"));
  QCOMPARE(c.EditModule->text(), QString("10"));
  QCOMPARE(c.EditLineThick->text(), QString("2"));
  QVERIFY(c.ComboBoxHeader->isEnabled());
  QCOMPARE(c.ComboBoxHeader->currentText(), QString("Standard header"));
  QCOMPARE(Named<QLineEdit>(*window, "EditOutFile")->text(), QString("x.out"));

  window->show();
  VERIFY_WINDOW_SIZE(*window, QSize(1600, 1000));
  window->PageControl1->setCurrentWidget(window->TabSheetVars);
  // Lets the new page be laid out and painted before the screenshot is taken.
  QApplication::processEvents();
  QVERIFY(window->grab().save(ScreenshotFile("results_output_variables.png")));
  window->PageControl1->setCurrentWidget(window->TabSheetGen);
  QApplication::processEvents();
  QVERIFY(window->TabSheetGen->grab().save(ScreenshotFile("results_output_settings.png")));

  // The run draws three graphs; the integrated variable sums over ten years.
  Named<QLineEdit>(*window, "EditOutFile")->clear();
  window->MIRunModel->trigger();
  QVERIFY2(dialogs_.messages.empty(), dialogs_.messages.empty() ? "" : dialogs_.messages.front().c_str());
  QCOMPARE(c.NGraphs, 3);
  QCOMPARE(runLineCount(c, 1), 2);
  const QList<QPointF> integrated = c.Page->RunSeries(1, 0)->points();
  // With 3 in EditNrSkip the first point is at 1900 + 3 - 1 = 1902.
  QCOMPARE(integrated.front().x(), 1902.0);  // display from 1900, the first two years skipped
  const CKorvelp& model = *window->Model;
  // The years are counted from the display's first year (1900): the sum restarts after 1909.
  double sum = 0;
  // The block of ten years is 1900 to 1909, but the skipped years add nothing, so eight values are
  // summed. Point 7 is 1909, since 1902 + 7 = 1909; point 8 is 1910 and holds that year's value
  // alone.
  for (int year = 1902; year <= 1909; ++year) sum += model.ResultAt(20, year);
  QCOMPARE(static_cast<float>(integrated[7].y()), static_cast<float>(sum));
  QCOMPARE(static_cast<float>(integrated[8].y()), model.ResultAt(20, 1910));
}

void RunModelTest::gaponTakesTheExchangeVariablesOffTheDisplay() {
  setFileValue(site_, "Excmod", "2");
  auto window = openExample();
  ResultsController& c = side(*window);
  // The file counts the choices from 1, the radio group from 0, so 2 becomes index 1.
  QCOMPARE(window->RadioGroupExcmod->ItemIndex(), 1);
  int hidden = 0;
  for (std::size_t v = 0; v < c.OutputVarChecks.size(); ++v) {
    // The description decides which variables go. The others must stay enabled, so the test also
    // notices when too many are taken away.
    if (!results::HiddenUnderGapon(studio::DisplayOf(*window).OutPars[v]->Description)) {
      QVERIFY(c.OutputVarChecks[v]->isEnabled());
      continue;
    }
    ++hidden;
    QVERIFY(!c.OutputVarChecks[v]->isEnabled());
    QVERIFY(!c.OutputVarChecks[v]->isChecked());
    QCOMPARE(studio::DisplayOf(*window).OutPars[v]->DisplayPos, -1);
  }
  // Guards against passing when no description matches and the checks in the loop are never
  // reached.
  QVERIFY(hidden >= 3);
  std::vector<int> positions;
  for (const auto& record : studio::DisplayOf(*window).OutPars)
    if (record->DisplayPos >= 0) positions.push_back(record->DisplayPos);
  std::sort(positions.begin(), positions.end());
  // Taking variables away closes the gaps, so the sorted positions of the remaining ones must
  // again be 0, 1, 2 and so on.
  for (std::size_t k = 0; k < positions.size(); ++k) QCOMPARE(positions[k], static_cast<int>(k));
}

void RunModelTest::noneOrMoreThanSixteenGraphsSaySo() {
  auto window = openExample();
  ResultsController& c = side(*window);
  c.ButtonSellAllOutVarClick();  // 51 graphs; the writers take the first 50
  Named<QLineEdit>(*window, "EditOutFile")->setText("all.out");
  window->MIRunModel->trigger();
  QVERIFY2(dialogs_.messages.empty(), dialogs_.messages.empty() ? "" : dialogs_.messages.front().c_str());
  // NGraphs counts all selected graphs, while the page takes only the first 16 of them.
  QCOMPARE(c.NGraphs, 51);
  QCOMPARE(static_cast<int>(c.Page->Shown().size()), 16);
  QCOMPARE(c.Page->LabelGt16->text(), QString("Too many graphs selected; only first 16 are displayed !"));
  QVERIFY(fs::exists(site_.parent_path() / "all.out"));

  c.ButtonUnselOutVarClick();
  window->MIRunModel->trigger();
  QVERIFY(dialogs_.messages.empty());
  // A run without selected variables is still a success. The label that otherwise says there are
  // no results is used with another text.
  QVERIFY(window->Shared.HasResults);
  QCOMPARE(c.Page->LabelNoResYet->text(), QString("No Output Variables selected !"));
  QVERIFY(c.Page->LabelNoResYet->isVisibleTo(c.Page));
  for (int g = 0; g < 16; ++g) QVERIFY(!c.Page->ChartView(g) || !c.Page->ChartView(g)->isVisibleTo(c.Page));
}

void RunModelTest::observationSymbolsAreVectorShapes() {
  auto window = openExample();
  ResultsController& c = side(*window);
  window->show();
  QVERIFY(QTest::qWaitForWindowExposed(window.get()));
  VERIFY_WINDOW_SIZE(*window, QSize(1200, 800));
  window->PageControl1->setCurrentWidget(window->TabSheetKorvelout);
  // One graph per symbol, each with three observations.
  struct Case {
    // 'x' and 'n' are drawn by a VectorMarkers item, the other three by the shapes of the scatter
    // series itself. The shape field has a meaning only for those three.
    char symbol;
    bool drawnByOverlay;
    QScatterSeries::MarkerShape shape;
  };
  const Case cases[] = {{'x', true, {}},
                        {'n', true, {}},
                        {'o', false, QScatterSeries::MarkerShapeCircle},
                        {'t', false, QScatterSeries::MarkerShapeTriangle},
                        {'v', false, QScatterSeries::MarkerShapeRotatedRectangle}};
  // Created at full size at once: the lines below keep pointers to its elements, and growing the
  // vector could move them. It also has to live until ShowGraphs has used the graphs.
  std::vector<results::ObservationSet> sets(std::size(cases));
  std::vector<results::GraphContent> graphs;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    sets[i].symbol = cases[i].symbol;
    sets[i].points = {{1950, 2}, {1960, 3}, {1970, 4}};
    results::GraphContent graph;
    graph.position = static_cast<int>(i);
    graph.yMin = 0;
    graph.yMax = 5;
    graph.intervals = 5;
    graph.xMin = 1900;
    graph.xMax = 2000;
    results::LineContent line;
    line.variable = 0;
    line.title = std::string("symbol ") + cases[i].symbol;
    line.run = {{1900, 1}, {2000, 4}};
    line.observations = &sets[i];
    graph.lines.push_back(line);
    graphs.push_back(graph);
  }
  // The page is given made-up graphs directly, so this test needs no run of the model.
  c.Page->ShowGraphs(graphs, c.LineColors, {}, 0);
  QApplication::processEvents();
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& k = cases[i];
    QScatterSeries* series = c.Page->ObservationSeries(static_cast<int>(i), 0);
    QChart* chart = c.Page->ChartView(static_cast<int>(i))->chart();
    results::VectorMarkers* drawn = nullptr;
    // toGraphicsObject() gives null for plain items and qobject_cast passes null on, so drawn
    // stays null when the chart has no such item.
    for (QGraphicsItem* item : chart->childItems())
      if (auto* markers = qobject_cast<results::VectorMarkers*>(item->toGraphicsObject())) drawn = markers;
    const QByteArray what(1, k.symbol);
    QVERIFY2(series->isVisible() && series->count() == 3, what);
    QVERIFY2(series->lightMarker().isNull(), what);  // no bitmap per point
    if (k.drawnByOverlay) {
      QVERIFY2(drawn && drawn->isVisible(), what);
      QCOMPARE(drawn->MarkerShape(), k.symbol == 'x' ? results::VectorMarkers::Shape::Cross
                                                     : results::VectorMarkers::Shape::TriangleDown);
      // Size 0 keeps the series from painting its own symbol on top of the one drawn by the
      // overlay.
      QCOMPARE(series->markerSize(), 0.0);
    } else {
      QVERIFY2(!drawn || !drawn->isVisible(), what);
      QCOMPARE(series->markerShape(), k.shape);
      QVERIFY2(series->markerSize() > 0, what);
    }
    // The chart saved as SVG holds no bitmap.
    const fs::path svg = dir_ / (std::string("symbol_") + k.symbol + ".svg");
    // An empty string means that the chart was saved; otherwise the text shows up in the failure
    // report.
    QCOMPARE(charts::SaveChart(chart, svg.string()), std::string());
    QFile file(QString::fromStdString(svg.string()));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // A bitmap would be embedded in the SVG as an image element, so not one may occur.
    QCOMPARE(file.readAll().count("<image"), 0);
  }
  QVERIFY(c.Page->ChartView(0)->grab().save(ScreenshotFile("results_observation_cross.png")));
}

void RunModelTest::textsAndStatesBeforeAndAfterTheFirstRun() {
  auto window = openExample();
  QCOMPARE(window->MIRunModel->text(), QString("Run model"));
  QCOMPARE(window->MIRunModel->shortcut(), QKeySequence(Qt::Key_F9));
  struct Shown {
    QLabel* label;
    const char* text;
  };
  const Shown notes[] = {{Named<QLabel>(*window, "LabelNoResYet"), "No Results Yet ; run the model !"},
                         {Named<QLabel>(*window, "LabelNoResYetXY"), "No Results Yet; Run the Model (F9) !"}};
  for (const Shown& note : notes) {
    QCOMPARE(note.label->text(), QString(note.text));
    // The window is not shown in this test, so the labels are asked for their own hidden state.
    QVERIFY(!note.label->isHidden());
  }
  // The vegetation model needs a soil run: its tab is disabled until the first one succeeds.
  QVERIFY(!window->TabSheetVEG->isEnabled());
  window->MIRunModel->trigger();
  QVERIFY(window->Shared.HasResults);
  QVERIFY(window->TabSheetVEG->isEnabled());
  // The deposition years of the load chart are drawn as crosses.
  results::VectorMarkers* crosses = nullptr;
  // The crosses are found among the chart's child items, by the same kind of search as in the
  // symbol test.
  for (QGraphicsItem* item : PartOf<loads::CriticalLoadPage>(*window)->ChartCL->childItems())
    if (auto* markers = qobject_cast<results::VectorMarkers*>(item->toGraphicsObject())) crosses = markers;
  QVERIFY(crosses);
  QCOMPARE(crosses->MarkerShape(), results::VectorMarkers::Shape::Cross);
}

void RunModelTest::theRightMouseButtonPansATimeDevelopmentChart() {
  auto window = openExample();
  ResultsController& c = side(*window);
  window->show();
  QVERIFY(QTest::qWaitForWindowExposed(window.get()));
  VERIFY_WINDOW_SIZE(*window, QSize(1400, 900));
  window->MIRunModel->trigger();
  QVERIFY(window->Shared.HasResults);
  const int g = studio::DisplayOf(*window).OutPars[static_cast<std::size_t>(window->Model->IndexOfOutput("pH"))]->DisplayPos;
  QChart* chart = c.Page->ChartView(g)->chart();
  auto* years = qobject_cast<QValueAxis*>(chart->axes(Qt::Horizontal).front());
  auto* values = qobject_cast<QValueAxis*>(chart->axes(Qt::Vertical).front());
  // The full range is kept to measure the shift and, at the end, to check the return to it.
  const double x0 = years->min(), x1 = years->max(), y0 = values->min(), y1 = values->max();
  // A graphics view gets its mouse input through its viewport, so the events are sent there and
  // the positions are in its coordinates.
  QWidget* viewport = c.Page->ChartView(g)->viewport();
  const QPoint start = viewport->rect().center();
  // sendEvent delivers at once, so the axes can be checked directly after a call. As in real
  // input, a move names no button of its own and carries the pressed ones in held.
  auto send = [&](QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
    QMouseEvent event(type, at, viewport->mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(viewport, &event);
  };
  // Dragged left and down: the data follow the mouse, later years and higher values come into view.
  send(QEvent::MouseButtonPress, start, Qt::RightButton, Qt::RightButton);
  send(QEvent::MouseMove, start + QPoint(-40, 20), Qt::NoButton, Qt::RightButton);
  send(QEvent::MouseMove, start + QPoint(-80, 40), Qt::NoButton, Qt::RightButton);
  send(QEvent::MouseButtonRelease, start + QPoint(-80, 40), Qt::RightButton, Qt::NoButton);
  // The drag is 80 pixels to the left and 40 down. Screen y grows downwards, so pulling the data
  // down brings higher values into view and both minima rise.
  QVERIFY(years->min() > x0);
  QVERIFY(values->min() > y0);
  // Panning shifts an axis without stretching it, so its length must stay equal up to rounding.
  QVERIFY(std::fabs((years->max() - years->min()) - (x1 - x0)) < 1e-6 * (x1 - x0));
  QVERIFY(std::fabs((values->max() - values->min()) - (y1 - y0)) < 1e-6 * (y1 - y0));
  // The ticks move with the values: whole pH units, still labelled "###0.###" and each once.
  const std::vector<results::ValueAxisLabels::Label>& labels = c.Page->ValueLabels(g)->Labels();
  QVERIFY(!labels.empty());
  for (const results::ValueAxisLabels::Label& label : labels) {
    QVERIFY(label.value >= values->min() && label.value <= values->max());
    // A shifted tick may differ from a whole number by a rounding error, so the value is rounded
    // first. A tick at 4.3 would still fail, because its label "4.3" is not "4".
    QCOMPARE(label.text, QString::fromStdString(charts::FormatAxisValue(std::round(label.value))));
  }
  // A move without the button pans nothing; the next drawing shows the whole axes again.
  const double panned = years->min();
  // After the release no drag may be left active, so this move must not change the axis.
  send(QEvent::MouseMove, start, Qt::NoButton, Qt::NoButton);
  QCOMPARE(years->min(), panned);
  c.DrawTimeDevelopment();
  QCOMPARE(years->min(), x0);
  QCOMPARE(values->min(), y0);
}

// The test class is declared in this .cpp, so its moc output has to be included here, below the
// class.
int main(int argc, char** argv) { return RunWindowTests<RunModelTest>(argc, argv); }

#include "run_model_test.moc"
