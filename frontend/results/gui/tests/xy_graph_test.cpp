// The page "X-Y graphs" after a run of the example site, and the chart commands:
// the trajectory against the results, the step buttons and the animation, fixed
// axes, the year point; "Print Graph", "Save Graph" and "Clear Graph" on the X-Y
// and the time-development page; the window "Input time series".
#include <QAction>
#include <QApplication>
#include <QChartView>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QScatterSeries>
#include <QSettings>
#include <QSlider>
#include <QSpinBox>
#include <QSvgRenderer>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QValueAxis>
#include <filesystem>
#include <optional>
#include <functional>
#include <set>

#include "calibgui/bayes_calibration.h"
#include "loads/critical_load_page.h"
#include "flib_testing/save_faults.h"
#include "results/active_chart.h"
#include "charts/chart_commands.h"
#include "charts/chart_toolkit.h"
#include "results/display_state.h"
#include "results/input_series_window.h"
#include "results/results_controller.h"
#include "results/time_development_page.h"
#include "results/vector_markers.h"
#include "results/xy_graph_page.h"
#include "testing/window_fixture.h"
#include "studio/main_window.h"
#include "studio/options_dialog.h"
#include "studio/param_sheet.h"
#include "widgets/radio_group.h"
#include "studio/studio_app.h"
#include "vegui/vegetation_controller.h"

namespace fs = std::filesystem;
using results::ResultsController;
using results::XYGraphPage;
using studio::TForm1;

namespace {

// Prints into PDF files: the printer the print dialog would hand out.
class PrintingDialogs : public ScriptedDialogs {
 public:
  // An empty printFile stands for a cancelled dialog: the count still goes up, but no printer
  // comes back. Otherwise the caller gets a printer that writes a PDF to that path, so no real
  // printer is needed.
  std::shared_ptr<QPrinter> AskPrinter() override {
    ++printDialogs;
    if (printFile.empty()) return nullptr;
    auto printer = std::make_shared<QPrinter>();
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(QString::fromStdString(printFile));
    return printer;
  }
  // Tests set this just before they print. It is empty after init, so a test that names no file
  // sees the cancelled case.
  std::string printFile;
  int printDialogs = 0;
};

// Counts the page objects in the raw bytes of the PDF. "/Type /Page" also matches the start of
// "/Type /Pages", the node of the page tree, so these matches are taken off again: a file with one
// page and one tree node gives 2 - 1 = 1. A file that cannot be opened gives -1, which no page
// count expected here equals. The count relies on the objects standing uncompressed and with this
// spacing in the file.
int pdfPages(const fs::path& file) {
  QFile pdf(QString::fromStdString(file.string()));
  if (!pdf.open(QIODevice::ReadOnly)) return -1;
  const QByteArray data = pdf.readAll();
  return static_cast<int>(data.count("/Type /Page") - data.count("/Type /Pages"));
}

}  // namespace

// Qt Test runs each private slot as a test of its own, with init before and cleanup after it; the
// helpers stay outside the slots section so that they are not run as tests. Each test opens its
// own window, mostly through runExample, and keeps it in a local variable, while the scripted
// dialogs and the copied site are members that outlive that window.
class XYGraphTest : public QObject {
  Q_OBJECT
 private slots:
  void init();
  void cleanup();
  void f9ShowsTheFirstPairWithEveryYear();
  void stepButtonsAndTheAnimationRunThroughThePairs();
  void fixedAxesAndTheYearPoint();
  void saveGraphWritesSvgAndBitmapOrSaysWhy();
  void clearGraphEmptiesTheChartInFront();
  void printingThePagesGoesThroughTheDialogService();
  void activeChartFollowsThePageInFront();
  void inputSeriesWindowShowsOneSeriesAtATime();
  void anUnreadableSeriesShowsTheReadersMessage();
  void oneVariableMakesNoXYGraphAndThePeriodReachesTheOptions();

 private:
  // Gives null when the window never appears or never becomes active, so each caller checks the
  // pointer before using it.
  std::unique_ptr<TForm1> runExample();
  static ResultsController& side(TForm1& window) { return studio::ResultsOf(window); }
  static QString axisTitle(QValueAxis* axis) { return axis->titleText(); }
  static studio::ParamLabel* labelOf(TForm1& window, const QString& name);

  // The window works with this very object, so a file name or an answer set after opening counts
  // for the next dialog. It has to live longer than the window.
  PrintingDialogs dialogs_;
  fs::path dir_;
  fs::path site_;
  // Optional so that init can build a new copy for each test and cleanup can drop it. dir_ and
  // site_ are taken from it and mean nothing after the reset.
  std::optional<ExampleSiteCopy> copy_;
};

// Answers queued, messages collected and files written by one test must not reach the next, so the
// settings, the dialog script and the site copy all start afresh here.
void XYGraphTest::init() {
  ResetSettings();
  dialogs_ = PrintingDialogs();
  copy_.emplace("results_xy");
  dir_ = copy_->dir;
  site_ = copy_->site;
}

// Also runs after a failed check. The test's local window is already destroyed by then, so the
// site copy goes only when no window uses it any more.
void XYGraphTest::cleanup() {
  copy_.reset();
}

// Opens the copied site, brings the window to the front and starts a run with the F9 key. The
// QVERIFY macros leave a function with a plain return, which a function with a result cannot do,
// so failure is passed on as null instead.
std::unique_ptr<TForm1> XYGraphTest::runExample() {
  auto window = OpenSiteWindow(dialogs_, site_, QSize(1600, 1000));
  window->show();
  if (!QTest::qWaitForWindowExposed(window.get())) return nullptr;
  // The key goes to the active window; on an X server without a window manager
  // nothing activates it but the program.
  window->activateWindow();
  if (!QTest::qWaitForWindowActive(window.get())) return nullptr;
  // The callers read the results straight after this key, without waiting, so the run has to be
  // finished when keyClick returns.
  QTest::keyClick(window.get(), Qt::Key_F9);
  return window;
}

// Finds a parameter's label by its exact text. isHidden is true only for labels hidden themselves,
// so a label on a tab that is not in front is still found, which isVisible would not allow.
// Without a match the result is null.
studio::ParamLabel* XYGraphTest::labelOf(TForm1& window, const QString& name) {
  for (auto& pair : window.Sheet->Pairs)
    for (studio::ParamLabel* label : pair.Labels)
      if (!label->isHidden() && label->text() == name) return label;
  return nullptr;
}

void XYGraphTest::f9ShowsTheFirstPairWithEveryYear() {
  auto window = runExample();
  QVERIFY(window);
  // The choice in the message keeps front() from being called on an empty list.
  QVERIFY2(dialogs_.messages.empty(), dialogs_.messages.empty() ? "" : dialogs_.messages.front().c_str());
  ResultsController& c = side(*window);
  XYGraphPage& xy = *c.XYPage;
  // isVisible is false for anything on a page behind another one, so the X-Y page has to come to
  // the front before the two checks below.
  c.PageControl3->setCurrentWidget(c.TabSheetXY);
  QVERIFY(xy.ChartXYView->isVisible());
  QVERIFY(!Named<QLabel>(*window, "LabelNoResYetXY")->isVisible());
  QCOMPARE(xy.Selection().Count(), 13);
  QCOMPARE(studio::DisplayOf(*window).XYVarList[0], xy.Selection().Variables()[0]);
  // The 13 variables fill the entries 0 to 12; the entry after them carries 99999 as the end of
  // the list.
  QCOMPARE(studio::DisplayOf(*window).XYVarList[13], 99999);

  const CKorvelp& model = *window->Model;
  // The indices come from the model by name, and the same index leads to the description in
  // OutPars and to the values in ResultAt. The first pair is expected to be Sdep on X and NOxdep
  // on Y.
  const int sdep = model.IndexOfOutput("Sdep"), noxdep = model.IndexOfOutput("NOxdep");
  QCOMPARE(axisTitle(xy.AxisX), QString::fromStdString(studio::DisplayOf(*window).OutPars[static_cast<std::size_t>(sdep)]->Description));
  QCOMPARE(axisTitle(xy.AxisY), QString::fromStdString(studio::DisplayOf(*window).OutPars[static_cast<std::size_t>(noxdep)]->Description));
  const QList<QPointF> points = xy.Series47->points();
  // One point for each year from 1880 to 2100: 2100 - 1880 + 1 = 221.
  QCOMPARE(points.size(), 221);
  for (int i = 0; i < points.size(); ++i) {
    // Point i belongs to the year 1880 + i. The chart holds doubles, and QCOMPARE wants both sides
    // of one type, so the coordinate is cast back to float, which loses nothing if it came from a
    // float.
    QCOMPARE(static_cast<float>(points[i].x()), model.ResultAt(sdep, 1880 + i));
    QCOMPARE(static_cast<float>(points[i].y()), model.ResultAt(noxdep, 1880 + i));
  }
  QCOMPARE(xy.TrackBarXY->minimum(), 1880);
  QCOMPARE(xy.TrackBarXY->maximum(), 2100);
  QVERIFY(window->SpeedButtonSaveGraph->isEnabled());
  // The title of the output settings heads the chart, in print and in files too.
  QVERIFY(!c.EditTitle->text().isEmpty());
  QCOMPARE(xy.ChartXY->title(), c.EditTitle->text());
  QVERIFY(window->grab().save(ScreenshotFile("results_xy_graph.png")));

  // Years skipped and a begin of the display shorten the trajectory as on the time-development charts.
  c.EditBegEnd->setText("1990 2050");
  c.EditNrSkip->setText("3");
  // One step back and one forward end at the same pair, but each step draws the chart again, and
  // with it the new begin and skip take effect.
  xy.ButtonPreviousXClick();
  xy.ButtonNextXClick();
  // From 1990 to 2100 there are 111 years. A skip of 3 drops the first two, which leaves 109
  // points with 1992 as the first. The second number in the field, 2050, does not shorten the
  // trajectory.
  QCOMPARE(xy.Series47->count(), 2100 - 1990 + 1 - 2);
  QCOMPARE(static_cast<float>(xy.Series47->points().front().x()), model.ResultAt(sdep, 1992));

  c.EditTitle->setText("Another title");
  // The changed title reaches the chart with a new run.
  QTest::keyClick(window.get(), Qt::Key_F9);
  QCOMPARE(xy.ChartXY->title(), QString("Another title"));
}

void XYGraphTest::stepButtonsAndTheAnimationRunThroughThePairs() {
  auto window = runExample();
  QVERIFY(window);
  ResultsController& c = side(*window);
  XYGraphPage& xy = *c.XYPage;
  c.PageControl3->setCurrentWidget(c.TabSheetXY);
  const std::vector<int> variables = xy.Selection().Variables();
  // Two lookups: the position within the selection gives the output index, and that index gives
  // the entry in OutPars. Positions run from 0 to 12 and are not output indices themselves.
  auto description = [&](int position) {
    return QString::fromStdString(studio::DisplayOf(*window).OutPars[static_cast<std::size_t>(variables[static_cast<std::size_t>(position)])]->Description);
  };
  auto shows = [&](int x, int y) { return axisTitle(xy.AxisX) == description(x) && axisTitle(xy.AxisY) == description(y); };
  QVERIFY(shows(0, 1));
  QTest::mouseClick(xy.ButtonNextY, Qt::LeftButton);
  QVERIFY(shows(0, 2));
  // From position 2, two steps back lead to 0, the variable already on X. The step buttons do not
  // leave out a pair of a variable with itself, unlike the animation below.
  QTest::mouseClick(xy.ButtonPreviousY, Qt::LeftButton);
  QTest::mouseClick(xy.ButtonPreviousY, Qt::LeftButton);
  QVERIFY(shows(0, 0));
  // The positions wrap around at both ends: one step back from 0 gives 12, the last of the 13, and
  // one step on from 12 gives 0 again.
  QTest::mouseClick(xy.ButtonPreviousX, Qt::LeftButton);
  QVERIFY(shows(12, 0));
  QTest::mouseClick(xy.ButtonNextX, Qt::LeftButton);
  QVERIFY(shows(0, 0));

  // Stop: back to the first pair, the timer off.
  QTest::mouseClick(xy.SpeedButtonStopXY, Qt::LeftButton);
  QVERIFY(shows(0, 1));
  QVERIFY(!xy.Timer3->isActive());
  QVERIFY(xy.SpeedButtonStopXY->isChecked() && !xy.SpeedButtonPlayXY->isChecked());

  // Speed: 20 s per step at 1, 1 s at 20; 0 leaves the interval.
  xy.UpDown1->setValue(1);
  QCOMPARE(xy.Timer3->interval(), 20000);
  xy.UpDown1->setValue(20);
  QCOMPARE(xy.Timer3->interval(), 1000);
  QCOMPARE(xy.ProgressBarXYSpeed->value(), 20);
  // With speed 0 the interval keeps the 1000 ms of the setting before.
  xy.UpDown1->setValue(0);
  QCOMPARE(xy.Timer3->interval(), 1000);

  QTest::mouseClick(xy.SpeedButtonPlayXY, Qt::LeftButton);
  QVERIFY(xy.Timer3->isActive());
  QTest::mouseClick(xy.SpeedButtonPauseXY, Qt::LeftButton);
  QVERIFY(!xy.Timer3->isActive());
  QVERIFY(xy.SpeedButtonPauseXY->isChecked() && !xy.SpeedButtonPlayXY->isChecked());
  // Pause is a toggle: the second click lets the animation go on.
  QTest::mouseClick(xy.SpeedButtonPauseXY, Qt::LeftButton);
  QVERIFY(xy.Timer3->isActive());
  // From here on the ticks are called by hand. A running timer could add ticks of its own and
  // upset the count.
  xy.Timer3->stop();

  // Every pair with X != Y and Y not the first variable within 12 x 12 ticks.
  std::set<std::pair<int, int>> seen;
  // Y has 12 allowed positions, 1 to 12, and X has 13, which makes 156 pairs; without the 12 where
  // both are equal, 144 remain. That is just the number of ticks, so every tick has to bring a
  // pair not seen before, or the check after the loop fails.
  for (int tick = 0; tick < 12 * 12; ++tick) {
    xy.Timer3Timer();
    seen.insert({studio::DisplayOf(*window).XYIndexX, studio::DisplayOf(*window).XYIndexY});
    QCOMPARE(xy.Series47->count(), 221);
  }
  for (int x = 0; x < 13; ++x)
    for (int y = 1; y < 13; ++y)
      if (x != y) QVERIFY2(seen.count({x, y}), qPrintable(QString("%1 against %2").arg(x).arg(y)));
}

void XYGraphTest::fixedAxesAndTheYearPoint() {
  auto window = runExample();
  QVERIFY(window);
  ResultsController& c = side(*window);
  XYGraphPage& xy = *c.XYPage;
  window->FormOptions->RadioGroupXYAxis->SetItemIndex(1);  // "User defined"
  // Stop goes back to the first pair and draws it anew. The test uses it each time the axes have
  // to pick up changed limits.
  xy.SpeedButtonStopXYClick();
  const std::vector<int> variables = xy.Selection().Variables();
  // x and y refer to the live parameters, not to copies: a change made later through OutPars is
  // seen through them as well.
  const COutParam& x = *studio::DisplayOf(*window).OutPars[static_cast<std::size_t>(variables[0])];
  const COutParam& y = *studio::DisplayOf(*window).OutPars[static_cast<std::size_t>(variables[1])];
  // The fixed axes below need room between the limits; with equal limits the page scales to the
  // trajectory instead, as the end of this test shows.
  QVERIFY(x.Ymin < x.Ymax && y.Ymin < y.Ymax);
  QCOMPARE(xy.AxisX->min(), static_cast<double>(x.Ymin));
  QCOMPARE(xy.AxisX->max(), static_cast<double>(x.Ymax));
  // Ten steps between the limits. The cast to double comes before the subtraction, so that the
  // difference is not rounded to float first.
  QCOMPARE(xy.AxisX->tickInterval(), (static_cast<double>(x.Ymax) - x.Ymin) / 10.0);
  QCOMPARE(xy.AxisY->min(), static_cast<double>(y.Ymin));
  QCOMPARE(xy.AxisY->max(), static_cast<double>(y.Ymax));
  QCOMPARE(xy.AxisY->tickInterval(), (static_cast<double>(y.Ymax) - y.Ymin) / 10.0);

  // No axis repeats a tick value, also with limits close together.
  auto ticksRead = [](QValueAxis* axis) {
    QStringList labels;
    const QByteArray format = axis->labelFormat().toLatin1();
    // Rebuilds the labels from the axis's own anchor, interval and format. The small allowance of
    // 1e-9 keeps the tick at the upper end when the repeated additions land a trace above the
    // maximum.
    for (double tick = axis->tickAnchor(); tick <= axis->max() + 1e-9; tick += axis->tickInterval())
      labels << QString::asprintf(format.constData(), tick);
    return labels;
  };
  struct Limits {
    float min, max;
  };
  // The steps are 0.05, about 0.04, 0.45 and 2000. Between 1000.1 and 1000.5 a label with one
  // decimal would read the same for neighbouring ticks, so the number of decimals has to follow
  // the step and not the size of the limits.
  const Limits limits[] = {{0.f, 0.5f}, {1000.1f, 1000.5f}, {3.5f, 8.f}, {0.f, 20000.f}};
  // A copy by value is needed here, because x changes along with the limits set in the loop.
  const Limits stored{x.Ymin, x.Ymax};
  for (const Limits& l : limits) {
    studio::DisplayOf(*window).OutPars[static_cast<std::size_t>(variables[0])]->Ymin = l.min;
    studio::DisplayOf(*window).OutPars[static_cast<std::size_t>(variables[0])]->Ymax = l.max;
    xy.SpeedButtonStopXYClick();
    const QStringList labels = ticksRead(xy.AxisX);
    // Ten steps give eleven ticks, so the bound of ten still holds if rounding costs the last one.
    QVERIFY2(labels.size() >= 10, qPrintable(labels.join(' ')));
    // The set drops equal labels, so its size matches that of the list only if all of them differ.
    QCOMPARE(QSet<QString>(labels.begin(), labels.end()).size(), labels.size());
  }
  studio::DisplayOf(*window).OutPars[static_cast<std::size_t>(variables[0])]->Ymin = stored.min;
  studio::DisplayOf(*window).OutPars[static_cast<std::size_t>(variables[0])]->Ymax = stored.max;

  // Limits without room between them: the axis is scaled to the trajectory.
  studio::DisplayOf(*window).OutPars[static_cast<std::size_t>(variables[0])]->Ymax = x.Ymin;
  xy.SpeedButtonStopXYClick();
  QVERIFY(xy.AxisX->max() > xy.AxisX->min());
  QCOMPARE(xy.AxisX->tickType(), QValueAxis::TicksFixed);

  xy.TrackBarXY->setValue(1990);
  const CKorvelp& model = *window->Model;
  QCOMPARE(xy.Series48->count(), 1);
  QCOMPARE(static_cast<float>(xy.Series48->at(0).x()), model.ResultAt(variables[0], 1990));
  QCOMPARE(static_cast<float>(xy.Series48->at(0).y()), model.ResultAt(variables[1], 1990));
  QCOMPARE(xy.Series48->pointLabelsFormat(), QString("Year 1990"));
  c.PageControl3->setCurrentWidget(c.TabSheetXY);
  // Lets the page now in front be laid out first; the plot area and the mapped positions used
  // below depend on the chart's final size.
  QApplication::processEvents();
  // The label "Year ..." sits beside the cross where it hides no point of the trajectory.
  for (int year : {1880, 1950, 1975, 2000, 2100, 1990}) {
    // The list holds both ends of the period, where the room beside the cross is smallest if the
    // trajectory ends at the edge. It closes with 1990, so that the picture saved below shows that
    // year.
    xy.TrackBarXY->setValue(year);
    QCOMPARE(xy.YearCross->Label(), QString("Year %1").arg(year));
    // The label's rectangle is compared with plotArea and mapToPosition, so all three have to be
    // in the coordinates of the chart.
    const QRectF label = xy.YearCross->LabelRect();
    QVERIFY(xy.ChartXY->plotArea().contains(label));
    for (const QPointF& p : xy.Series47->points())
      QVERIFY2(!label.contains(xy.ChartXY->mapToPosition(p, xy.Series47)), qPrintable(QString::number(year)));
  }
  QVERIFY(window->grab().save(ScreenshotFile("results_xy_year_point.png")));
}

void XYGraphTest::saveGraphWritesSvgAndBitmapOrSaysWhy() {
  auto window = runExample();
  QVERIFY(window);
  ResultsController& c = side(*window);
  c.PageControl3->setCurrentWidget(c.TabSheetXY);
  c.XYPage->TrackBarXY->setValue(1990);
  QApplication::processEvents();
  const fs::path svg = dir_ / "chart.svg", bmp = dir_ / "chart.bmp";
  dialogs_.clear();
  // One name for each save, used in this order: the SVG, the bitmap, two refused endings and a
  // folder that does not exist. A save added in between would shift the names for all that follow.
  dialogs_.saveNames = {svg.string(), bmp.string(), (dir_ / "chart.SVG").string(), (dir_ / "chart.txt").string(),
                        (dir_ / "no such folder" / "chart.svg").string()};
  window->SpeedButtonSaveGraph->click();
  QVERIFY(dialogs_.messages.empty());
  QCOMPARE(dialogs_.saveStarts.front(), window->Site().BrowseDir);
  QSvgRenderer renderer(QString::fromStdString(svg.string()));
  QVERIFY(renderer.isValid());
  // 221 markers and the year's cross as vector shapes: no bitmap in the file, and a small one.
  {
    QFile file(QString::fromStdString(svg.string()));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    QCOMPARE(text.count("<image"), 0);
    qInfo("X-Y chart as SVG: %lld bytes", static_cast<long long>(text.size()));
    QVERIFY(text.size() < 100 * 1024);
  }

  window->SpeedButtonSaveGraph->click();
  QImage image(QString::fromStdString(bmp.string()));
  QVERIFY(!image.isNull());
  // The chart's size is a pair of floating-point numbers; toSize rounds it to whole pixels.
  QCOMPARE(image.size(), c.XYPage->ChartXY->size().toSize());

  // The ending is compared with its case: "chart.svg" was written above, while "chart.SVG" is
  // refused like an unknown type.
  for (const char* name : {"chart.SVG", "chart.txt"}) {
    dialogs_.messages.clear();
    window->SpeedButtonSaveGraph->click();
    QCOMPARE(dialogs_.messages, std::vector<std::string>{results::kUnknownFileType});
    // For "chart.SVG" this holds only on a file system that tells upper from lower case, as
    // "chart.svg" already exists in the folder.
    QVERIFY2(!fs::exists(dir_ / name), name);
  }
  dialogs_.messages.clear();
  // The menu command takes the last of the five names and has to act just like the button.
  PartOf<charts::ChartCommands>(*window)->SaveGraph1->trigger();
  const std::string unwritable = (dir_ / "no such folder" / "chart.svg").string();
  QCOMPARE(dialogs_.messages,
           std::vector<std::string>{"Cannot write file " + unwritable + " (its folder does not exist) !"});
  QVERIFY(!fs::exists(unwritable));
  // A save cut short (as on a full disk) keeps the chart saved before.
  const std::string before = flib_testing::contentOf(svg);
  dialogs_.messages.clear();
  dialogs_.saveNames = {svg.string()};
  {
    // The limit lives only in this block, so it is gone before the checks read the files again.
    flib_testing::FileSizeLimit limit(100);
    window->SpeedButtonSaveGraph->click();
  }
  QCOMPARE(dialogs_.messages, std::vector<std::string>{"Cannot write file " + svg.string() + " (File too large) !"});
  QCOMPARE(flib_testing::contentOf(svg), before);
  // Nothing but the two charts was written.
  int files = 0;
  // Goes through the folder itself and not its subfolders, so the files of the site are not
  // counted, but a partial file left by the failed save would be.
  for (const auto& entry : fs::directory_iterator(dir_))
    if (entry.is_regular_file()) ++files;
  QCOMPARE(files, 2);
}

void XYGraphTest::clearGraphEmptiesTheChartInFront() {
  auto window = runExample();
  QVERIFY(window);
  ResultsController& c = side(*window);
  // After a run the time-development page is the one in front. The cast is there because QCOMPARE
  // needs the same pointer type on both sides.
  QCOMPARE(c.PageControl3->currentWidget(), static_cast<QWidget*>(c.Page));
  PartOf<charts::ChartCommands>(*window)->ClearGraph1->trigger();
  // The page has up to 16 places, and a place without a chart gives null, so null counts as
  // cleared too.
  for (int g = 0; g < 16; ++g) QVERIFY(!c.Page->ChartView(g) || c.Page->ChartView(g)->isHidden());
  // The new size makes the page set out its charts again. This happens through events, which is
  // why the next line waits; place 12 belongs to the last of the 13 charts.
  VERIFY_WINDOW_SIZE(*window, QSize(1500, 950));
  QTRY_VERIFY(c.Page->ChartView(12) && c.Page->ChartView(12)->isVisible());
  QCOMPARE(static_cast<int>(c.Page->Shown().size()), 13);

  c.PageControl3->setCurrentWidget(c.TabSheetXY);
  QVERIFY(c.XYPage->Series47->count() > 0);
  // On every page the clear goes back to the first section of the load function.
  PartOf<loads::CriticalLoadPage>(*window)->NH3Index = 3;
  // Both fields get values other than their start values, since otherwise the reset to 0 could not
  // be seen.
  PartOf<loads::CriticalLoadPage>(*window)->EditCLval->setText("123");
  window->SpeedButtonClearGraph->click();
  QCOMPARE(PartOf<loads::CriticalLoadPage>(*window)->NH3Index, 0);
  QCOMPARE(PartOf<loads::CriticalLoadPage>(*window)->EditCLval->text(), QString("0"));
  QCOMPARE(c.XYPage->Series47->count(), 0);
  QCOMPARE(c.XYPage->Series48->count(), 0);
  QVERIFY(dialogs_.messages.empty());
}

void XYGraphTest::printingThePagesGoesThroughTheDialogService() {
  auto window = runExample();
  QVERIFY(window);
  ResultsController& c = side(*window);
  // A second run with the first one's output as comparison file.
  Named<QLineEdit>(*window, "EditOutFile")->setText("run1.out");
  window->MIRunModel->trigger();
  Named<QLineEdit>(*window, "EditCompFile")->setText("run1.out");
  // The name is taken out so that the next run is not told to write the very file it reads for
  // comparison.
  Named<QLineEdit>(*window, "EditOutFile")->clear();
  window->MIRunModel->trigger();
  QVERIFY2(dialogs_.messages.empty(), dialogs_.messages.empty() ? "" : dialogs_.messages.front().c_str());
  QVERIFY(!c.Page->LabelComp[0]->isHidden());

  const fs::path pdf = dir_ / "page.pdf";
  dialogs_.printFile = pdf.string();
  window->SpeedButtonPrintGraph->click();
  // This message comes before the dialog and is therefore also there when the dialog is cancelled.
  // Here nothing may follow it.
  QCOMPARE(dialogs_.messages, std::vector<std::string>{results::kTryingToPrint});
  QVERIFY(fs::exists(pdf));
  // All 13 charts share a single page.
  QCOMPARE(pdfPages(pdf), 1);

  // The same printing onto an image-sized page.
  std::vector<QChart*> charts;
  for (int g = 0; g < 13; ++g) charts.push_back(c.Page->ChartView(g)->chart());
  QImage page(1754, 1240, QImage::Format_RGB32);
  // A new QImage has undefined contents, so the page is filled before anything is drawn on it.
  page.fill(Qt::white);
  QVERIFY(charts::PrintChartPanes(page, charts, c.Page->Panel16, window->Libs.GETPANES));
  QVERIFY(page.save(ScreenshotFile("results_print_time_development.png")));

  // The X-Y page prints its chart; a printer that cannot start says so.
  c.PageControl3->setCurrentWidget(c.TabSheetXY);
  const fs::path xyPdf = dir_ / "xy.pdf";
  dialogs_.printFile = xyPdf.string();
  dialogs_.messages.clear();
  PartOf<charts::ChartCommands>(*window)->PrintGraph1->trigger();
  QCOMPARE(dialogs_.messages.size(), std::size_t{1});
  QCOMPARE(pdfPages(xyPdf), 1);
  // The missing folder keeps the printer from starting. The path stays set for the
  // time-development check further down.
  dialogs_.printFile = (dir_ / "no such folder" / "xy.pdf").string();
  dialogs_.messages.clear();
  PartOf<charts::ChartCommands>(*window)->PrintGraph1->trigger();
  QCOMPARE(dialogs_.messages, (std::vector<std::string>{results::kTryingToPrint, results::kPrintFailed}));

  // The time-development page fails the same way.
  c.PageControl3->setCurrentWidget(c.Page);
  dialogs_.messages.clear();
  PartOf<charts::ChartCommands>(*window)->PrintGraph1->trigger();
  QCOMPARE(dialogs_.messages, (std::vector<std::string>{results::kTryingToPrint, results::kPrintFailed}));

  // Cancelled print dialog: nothing more.
  dialogs_.printFile.clear();
  dialogs_.messages.clear();
  PartOf<charts::ChartCommands>(*window)->PrintGraph1->trigger();
  QCOMPARE(dialogs_.messages, std::vector<std::string>{results::kTryingToPrint});
}

void XYGraphTest::activeChartFollowsThePageInFront() {
  auto window = runExample();
  QVERIFY(window);
  ResultsController& c = side(*window);
  // This page shows many charts at once, so none of them is the active one.
  QCOMPARE(window->GetActiveChart(true), static_cast<QChart*>(nullptr));  // time development
  c.PageControl3->setCurrentWidget(c.TabSheetXY);
  QCOMPARE(window->GetActiveChart(true), c.XYPage->ChartXY);
  // The main tab decides first: PageControl3 still has the X-Y page in front, yet the chart is now
  // that of the critical loads.
  window->PageControl1->setCurrentWidget(window->TabSheetCL);
  // Checked first because the comparison below would also hold if both pointers were null.
  QVERIFY(window->GetActiveChart(true) != nullptr);
  QCOMPARE(window->GetActiveChart(true), PartOf<loads::CriticalLoadPage>(*window)->ChartCL);
  // Clear resets the critical-load chart; print takes it as a whole page.
  PartOf<loads::CriticalLoadPage>(*window)->NH3Index = 3;
  PartOf<charts::ChartCommands>(*window)->ClearGraph1->trigger();
  QCOMPARE(PartOf<loads::CriticalLoadPage>(*window)->NH3Index, 0);
  const fs::path pdf = dir_ / "cl.pdf";
  dialogs_.printFile = pdf.string();
  dialogs_.messages.clear();
  PartOf<charts::ChartCommands>(*window)->PrintGraph1->trigger();
  QCOMPARE(dialogs_.messages, std::vector<std::string>{results::kTryingToPrint});
  QCOMPARE(pdfPages(pdf), 1);

  auto& bayes = studio::BayesCalibrationOf(*window);
  window->PageControl1->setCurrentWidget(window->TabSheetQuirra);
  bayes.PageControl2->setCurrentWidget(bayes.Charts().TabSheetGraphs);
  dialogs_.messages.clear();
  // No chart on this page has been clicked yet. The result is null, and a message asks for the
  // click; after a click the chosen chart is given.
  QCOMPARE(window->GetActiveChart(true), static_cast<QChart*>(nullptr));
  QCOMPARE(dialogs_.messages, std::vector<std::string>{results::kClickToPrint});
  bayes.Charts().ChartQuirraCorrClick();
  QCOMPARE(window->GetActiveChart(true), bayes.Charts().ChartQuirraCorr);
  bayes.Charts().ChartQuirraCDFClick();
  QCOMPARE(window->GetActiveChart(true), bayes.Charts().ChartQuirraCDF);
  window->PageControl1->setCurrentWidget(window->TabSheetValues);
  QCOMPARE(window->GetActiveChart(true), static_cast<QChart*>(nullptr));

  // The vegetation tab: the chart of its page shown.
  window->PageControl1->setCurrentWidget(window->TabSheetVEG);
  veg::VegetationPage* veg = &studio::VegetationOf(*window).Page();
  QVERIFY(veg && veg->PageControl4);
  veg->PageControl4->setCurrentWidget(veg->TabSheetSpeciesCover);
  QCOMPARE(window->GetActiveChart(true), veg->ChartVEG->chart());
  veg->PageControl4->setCurrentWidget(veg->TabSheetDiversity);
  QCOMPARE(window->GetActiveChart(true), veg->ChartDiversity->chart());
}

void XYGraphTest::inputSeriesWindowShowsOneSeriesAtATime() {
  auto window = runExample();
  QVERIFY(window);
  window->PageControl1->setCurrentWidget(window->TabSheetValues);
  auto* form = window->findChild<results::TFormTS*>();
  QVERIFY(form);
  studio::ParamLabel* so2 = labelOf(*window, "SO2_dep");
  QVERIFY(so2 && so2->font().bold());
  bool grabbed = false;
  // Runs in place of the modal loop, while the window would be open. It captures locals by
  // reference, which is fine as the click below happens within this function. grabbed turns true
  // only if the dialog shown is this form and its picture could be saved.
  dialogs_.modalAnswers.push_back([&](QDialog& shown) {
    grabbed = &shown == form && form->grab().save(ScreenshotFile("results_input_series.png"));
    return int(QDialog::Accepted);
  });
  QTest::mouseClick(so2, Qt::RightButton);
  QVERIFY(grabbed);
  QVERIFY2(dialogs_.messages.empty(), dialogs_.messages.empty() ? "" : dialogs_.messages.front().c_str());
  const CKorvelp& model = *window->Model;
  const QList<QPointF> points = form->Series1->points();
  QCOMPARE(points.size(), 221);
  for (int i = 0; i < points.size(); ++i) {
    QCOMPARE(points[i].x(), 1880.0 + i);
    // The model's series are indexed by calendar year, not by the distance from the first year.
    QCOMPARE(static_cast<float>(points[i].y()), model.SO2Dep[static_cast<std::size_t>(1880 + i)]);
  }
  // The end of the range is exclusive, so 2101 takes in the year 2100.
  float lower = *std::min_element(model.SO2Dep.begin() + 1880, model.SO2Dep.begin() + 2101);
  float upper = *std::max_element(model.SO2Dep.begin() + 1880, model.SO2Dep.begin() + 2101);
  float niceLower = 0.f, niceUpper = 0.f;
  // Writes the rounded limits into the last two arguments; the Y axis is expected to use just
  // these.
  window->Libs.GETNICEINT(&lower, &upper, &niceLower, &niceUpper);
  QCOMPARE(form->AxisY->min(), static_cast<double>(niceLower));
  QCOMPARE(form->AxisY->max(), static_cast<double>(niceUpper));
  QCOMPARE(form->Chart1->title(), QString("SO2_dep"));
  QCOMPARE(form->AxisX->titleText(), QString("Simulation year"));
  QCOMPARE(form->Series1->pen().color(), QColor(0, 128, 64));

  // A second series replaces the first: one set of axes.
  studio::ParamLabel* temp = labelOf(*window, "TempC");
  QVERIFY(temp);
  QTest::mouseClick(temp, Qt::RightButton);
  // One X and one Y axis and a single series: nothing of the first drawing may stay behind.
  QCOMPARE(form->Chart1->axes().size(), 2);
  QCOMPARE(form->Chart1->series().size(), 1);
  QCOMPARE(form->Chart1->title(), QString("TempC"));
  QCOMPARE(static_cast<float>(form->Series1->points().front().y()), model.TempC[1880]);

  // One year: a year axis of some width.
  const float values[] = {0.f, 2.f};
  // First and last year are both 1, so there is one point. Taken directly as limits they would
  // give an axis of no width.
  form->ShowSeries(1, 1, values, "one", 0.f, 4.f);
  QCOMPARE(form->Series1->count(), 1);
  QVERIFY(form->AxisX->max() > form->AxisX->min());

  // A parameter without a value has nothing to show.
  studio::ParamEdit* edit = nullptr;
  // Labels and Edits of a pair run in parallel, so the index of the label also finds its input
  // field.
  for (auto& pair : window->Sheet->Pairs)
    for (std::size_t k = 0; k < pair.Labels.size(); ++k)
      if (pair.Labels[k] == so2) edit = pair.Edits[k];
  QVERIFY(edit);
  // With the old text selected, the typed keys replace it instead of adding to it.
  edit->selectAll();
  QTest::keyClicks(edit, "Missing !");
  dialogs_.messages.clear();
  const int opened = dialogs_.modalDialogs;
  QTest::mouseClick(so2, Qt::RightButton);
  QCOMPARE(dialogs_.messages, std::vector<std::string>{"SO2_dep: no value to show"});
  QCOMPARE(dialogs_.modalDialogs, opened);
}

void XYGraphTest::anUnreadableSeriesShowsTheReadersMessage() {
  // The file has to go before the window opens, so that the reading fails at opening and again on
  // request.
  fs::remove(dir_ / "site" / "climate.txt");
  auto window = OpenSiteWindow(dialogs_, site_);
  QVERIFY(!dialogs_.messages.empty());  // the reading at opening failed
  // Kept for the end of the test: asking for the series has to give the same text as the failed
  // opening did.
  const std::string readerMessage = dialogs_.messages.back();
  auto* form = window->findChild<results::TFormTS*>();
  QVERIFY(form);
  dialogs_.messages.clear();
  const int opened = dialogs_.modalDialogs;
  window->ShowTimesSeries(labelOf(*window, "TempC"));
  QCOMPARE(dialogs_.modalDialogs, opened);
  QCOMPARE(dialogs_.messages.size(), std::size_t{1});
  QVERIFY2(dialogs_.messages.front().find("climate.txt") != std::string::npos, dialogs_.messages.front().c_str());
  QCOMPARE(dialogs_.messages.front(), readerMessage);
}

// Works without a run at first, since opening alone passes on the period. Then it runs with a
// single output variable, too few for a pair.
void XYGraphTest::oneVariableMakesNoXYGraphAndThePeriodReachesTheOptions() {
  auto window = OpenSiteWindow(dialogs_, site_);
  // Opening hands the simulated period to the options dialog; a year set there stays.
  QCOMPARE(window->FormOptions->GetCLYear(), 2100);
  window->FormOptions->SetCLYear(1990);
  // A second handover of the period must not overwrite the year set by hand.
  window->CopyPeriodToOptions();
  QCOMPARE(window->FormOptions->GetCLYear(), 1990);

  ResultsController& c = side(*window);
  c.ButtonUnselOutVarClick();
  c.OutputVarChecks[static_cast<std::size_t>(window->Model->IndexOfOutput("pH"))]->setChecked(true);
  window->MIRunModel->trigger();
  // The run itself succeeds; only the X-Y chart cannot be made.
  QVERIFY(window->Shared.HasResults);
  QCOMPARE(c.XYPage->Selection().Count(), 1);
  // isHidden asks for the widget's own state, so the answer does not depend on the window being on
  // screen, as isVisible would.
  QVERIFY(c.XYPage->ChartXYView->isHidden());
  QCOMPARE(Named<QLabel>(*window, "LabelNoResYetXY")->text(), QString("Cannot make xy graph for (less than) one output parameter"));
  QVERIFY(!Named<QLabel>(*window, "LabelNoResYetXY")->isHidden());
  // Called directly, a step and a tick must cope with a single variable and leave the trajectory
  // empty.
  c.XYPage->ButtonNextXClick();
  c.XYPage->Timer3Timer();
  QCOMPARE(c.XYPage->Series47->count(), 0);
}

// The moc file is included below because the Q_OBJECT class is declared in this source file and
// not in a header; without it the test slots would have no meta-object code.
int main(int argc, char** argv) { return RunWindowTests<XYGraphTest>(argc, argv); }

#include "xy_graph_test.moc"
