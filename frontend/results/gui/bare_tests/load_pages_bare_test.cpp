// The results side on a bare host, without the window, its libraries or a model
// object: the chart commands take the chart in front from the page that registered
// it (the load page, and the calibration's and vegetation's pages as those sides
// would register them), and the load pages of a program without a site
// compute and draw nothing but their frame, and save it where the site's files are.
#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <filesystem>
#include <memory>

#include "bare_results_host.h"
#include "charts/chart_commands.h"
#include "loads/critical_load_page.h"
#include "loads/plot3d_page.h"
#include "results/active_chart.h"
#include "results/projection3d.h"
#include "results/results_controller.h"
#include "results/xy_graph_page.h"

namespace fs = std::filesystem;

// Runs the chart commands, the results side and the load pages against BareResultsHost, which
// holds real Qt widgets but returns no model. Each test builds its own host first and its pages
// after it, because the pages keep using the host; it then sets the controls or public fields and
// calls the command directly. What comes back is read from the page's fields, from the host and
// from the scripted dialogs, which collect messages and hand out file names. Qt Test calls each
// private slot as a test of its own.
class LoadPagesBareTest : public QObject {
  Q_OBJECT
 private slots:
  // Qt Test pairs this slot with the test of the same name by its _data ending and runs that test
  // once for each row.
  void theChartCommandsActOnTheChartOfThePageInFront_data();
  void theChartCommandsActOnTheChartOfThePageInFront();
  void aResultsSideReplacedLeavesNoChartBehind();
  void withoutASiteNothingIsComputed();
  void anotherSiteTakesTheLoadFunctionAway();
  void thePlotWithoutAFunctionIsTheFrameOfTheCriterionShown();
  void saveGraphStartsInTheSiteFolderAndTakesTheFileKindFromTheName();
};

void LoadPagesBareTest::theChartCommandsActOnTheChartOfThePageInFront_data() {
  QTest::addColumn<QString>("page");
  QTest::addColumn<int>("otherPage");
  QTest::addColumn<bool>("cdfSelected");
  QTest::addColumn<bool>("correlationSelected");
  QTest::addColumn<QString>("chart");  // "load", "cdf", "correlation", "vegetation" or "" (none)
  QTest::addColumn<bool>("askedToClick");
  // The enum travels through the table as an int and is cast back in the test.
  const int graphs = static_cast<int>(OtherSidePage::BayesGraphs), other = static_cast<int>(OtherSidePage::Other);
  QTest::newRow("critical loads") << "TabSheetCL" << other << false << false << "load" << false;
  // The only row that expects a message: the graphs are in front, but neither has been clicked.
  QTest::newRow("calibration graphs, none clicked") << "TabSheetQuirra" << graphs << false << false << "" << true;
  QTest::newRow("calibration graphs, cdf clicked") << "TabSheetQuirra" << graphs << true << false << "cdf" << false;
  QTest::newRow("calibration graphs, correlation clicked")
      << "TabSheetQuirra" << graphs << false << true << "correlation" << false;
  // The cdf flag is set, yet another page of the calibration is in front, so the flag must not
  // count and no click is asked for.
  QTest::newRow("calibration inputs") << "TabSheetQuirra" << other << true << false << "" << false;
  QTest::newRow("species cover") << "TabSheetVEG" << static_cast<int>(OtherSidePage::VegetationSpeciesCover) << false
                                 << false << "vegetation" << false;
  QTest::newRow("diversity") << "TabSheetVEG" << static_cast<int>(OtherSidePage::VegetationDiversity) << false << false
                             << "vegetation" << false;
  QTest::newRow("vegetation without its charts") << "TabSheetVEG" << other << false << false << "" << false;
  QTest::newRow("output variables") << "TabSheetVars" << other << false << false << "" << false;
}

void LoadPagesBareTest::theChartCommandsActOnTheChartOfThePageInFront() {
  QFETCH(QString, page);
  QFETCH(int, otherPage);
  QFETCH(bool, cdfSelected);
  QFETCH(bool, correlationSelected);
  QFETCH(QString, chart);
  QFETCH(bool, askedToClick);
  BareResultsHost bare;
  auto* criticalLoads = new loads::CriticalLoadPage(bare.host, bare.criticalLoads);
  results::ResultsController controller(bare.host, bare.resultsPages());
  charts::ChartCommands commands(bare.dialogs, bare.chartWindow());
  criticalLoads->RegisterCharts(commands);
  controller.RegisterCharts(commands);
  bare.RegisterOtherSides(commands);
  // Works by object name, which the host sets to the same text as the tab's title.
  bare.pages->setCurrentWidget(bare.pages->findChild<QWidget*>(page));
  // Setting these after the registration is enough, since the registered functions read the host's
  // fields at the moment they are called.
  bare.otherPage = static_cast<OtherSidePage>(otherPage);
  bare.cdfSelected = cdfSelected;
  bare.corrSelected = correlationSelected;

  QChart* expected = chart == "load"          ? criticalLoads->ChartCL
                     : chart == "cdf"         ? &bare.cdfChart
                     : chart == "correlation" ? &bare.correlationChart
                     : chart == "vegetation"  ? &bare.vegetationChart
                                              : nullptr;
  QCOMPARE(commands.GetActiveChart(true), expected);
  QCOMPARE(bare.dialogs.messages.size(), askedToClick ? std::size_t{1} : std::size_t{0});
  if (askedToClick) QCOMPARE(bare.dialogs.messages[0], std::string(results::kClickToPrint));
  // Without this, the message of the first call would still be there and the check after the
  // second call would fail.
  bare.dialogs.clear();
  QCOMPARE(commands.GetActiveChart(false), expected);  // without the message
  QVERIFY(bare.dialogs.messages.empty());
}

void LoadPagesBareTest::aResultsSideReplacedLeavesNoChartBehind() {
  BareResultsHost bare;
  charts::ChartCommands commands(bare.dialogs, bare.chartWindow());
  // Held by pointer so that it can be destroyed while the commands and the host live on.
  auto controller = std::make_unique<results::ResultsController>(bare.host, bare.resultsPages());
  controller->RegisterCharts(commands);
  bare.pages->setCurrentWidget(bare.output);
  controller->PageControl3->setCurrentWidget(controller->TabSheetXY);
  // Rules out a null chart, with which the next comparison could pass although nothing was
  // registered.
  QVERIFY(controller->XYPage->ChartXY);
  QCOMPARE(commands.GetActiveChart(true), controller->XYPage->ChartXY);

  controller.reset();  // its pages stay on the window until the next side builds its own
  QCOMPARE(commands.GetActiveChart(true), static_cast<QChart*>(nullptr));
  // Neither command may touch the chart that is gone. The exact list below also shows that the
  // query and the clearing said nothing and that printing gave one message.
  commands.ClearGraph1Click();
  commands.PrintGraph1Click();
  QCOMPARE(bare.dialogs.messages, std::vector<std::string>{charts::kTryingToPrint});
}

void LoadPagesBareTest::withoutASiteNothingIsComputed() {
  BareResultsHost bare;
  loads::CriticalLoadPage page(bare.host, bare.criticalLoads);
  QCOMPARE(bare.loadChart, page.ChartCL);  // the window blinks this chart's title
  // CritValue starts at 1, so finding 1.5 later proves that the edit was read.
  page.CritEdits[0]->setText("1.5");
  // -1 means stopped before computing, and without a site this happens silently.
  QCOMPARE(page.CompLoadFunctionAndPlot(), -1);
  QVERIFY(bare.dialogs.messages.empty());
  QCOMPARE(page.CritValue, 1.5f);  // read, but nothing to compute it on
  QCOMPARE(page.CLLineCount, 0);
  QVERIFY(page.LoadFunctionTitle.empty());

  // Not while a calibration chain runs: refused before anything is read.
  bare.shared.Calibration.SetRunning(true);
  // A new value in the edit shows the order of the steps: had the criterion been read before the
  // guard refused, CritValue would be 2 below.
  page.CritEdits[0]->setText("2");
  page.ButtonRecompCLClick();
  QCOMPARE(bare.dialogs.messages, std::vector<std::string>{studio::CalibrationGuard::kRefusal});
  QCOMPARE(page.CritValue, 1.5f);
}

void LoadPagesBareTest::anotherSiteTakesTheLoadFunctionAway() {
  BareResultsHost bare;
  loads::CriticalLoadPage page(bare.host, bare.criticalLoads);
  // Hiding a tab does not remove it, so this index stays valid to the end of the test.
  const int plotTab = bare.pages->indexOf(bare.plot3D);
  bare.pages->setTabVisible(plotTab, true);
  // Stands in for a computed function and a clicked point, so that each check after ForgetSite
  // sees a value that had to change.
  page.TlfNodeX = 120.0;
  page.TlfNodeY = 340.0;
  page.LoadFunctionTitle = "Al/Bc=1,No seasalt corr.";
  page.ButtonShowTimeDevKorvelp->setEnabled(true);

  page.ForgetSite();
  QCOMPARE(page.TlfNodeX, -1.0);
  QCOMPARE(page.TlfNodeY, -1.0);
  QVERIFY(page.LoadFunctionTitle.empty());
  QVERIFY(!page.ButtonShowTimeDevKorvelp->isEnabled());
  QVERIFY(!bare.pages->isTabVisible(plotTab));
}

void LoadPagesBareTest::thePlotWithoutAFunctionIsTheFrameOfTheCriterionShown() {
  BareResultsHost bare;
  loads::CriticalLoadPage criticalLoads(bare.host, bare.criticalLoads);
  loads::Plot3DPage plot(bare.host, bare.plot3D, &criticalLoads);
  // A title alone must not bring up a legend or patches; those need a computed function.
  criticalLoads.LoadFunctionTitle = "a title of a function held elsewhere";
  for (const bool nitrogen : {false, true}) {
    // The same two pages serve both rounds, so Scene has to read the mode anew on each call.
    criticalLoads.NCriterionMode = nitrogen;
    const results::Plot3DScene scene = plot.Scene(400, 300);
    QVERIFY(scene.patches.empty());
    QVERIFY(scene.legend.text.empty());
    const auto labels = results::Plot3DLabels(nitrogen);
    for (std::size_t axis = 0; axis < labels.size(); ++axis) QCOMPARE(scene.axisLabels[axis].text, labels[axis]);
  }
  // If both modes had the same first label, the loop above could not tell whether the mode was
  // followed.
  QVERIFY(results::Plot3DLabels(false)[0] != results::Plot3DLabels(true)[0]);

  // The slider turns the view; the page keeps the angle.
  plot.TrackBar1->setValue(25);
  // The slider's 25 becomes angle A unchanged, while angle B stays at 20.
  QCOMPARE(plot.View3DAngleA, 25.0);
  QCOMPARE(plot.View3DAngleB, 20.0);
}

void LoadPagesBareTest::saveGraphStartsInTheSiteFolderAndTakesTheFileKindFromTheName() {
  // The process number keeps runs at the same time apart, and removing the folder first clears
  // what an earlier run with that number left, which the file count at the end would otherwise
  // include.
  const fs::path dir = fs::temp_directory_path() / ("load_pages_bare_" + std::to_string(QCoreApplication::applicationPid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  BareResultsHost bare;
  bare.browseDir = dir.string() + "/";
  // No load page is handed over, so the plot has to draw and save its frame without one.
  loads::Plot3DPage plot(bare.host, bare.plot3D, nullptr);

  // One name for each click, in this order: an unknown ending, a known one, and an empty name for
  // a cancelled dialog.
  bare.dialogs.saveNames = {(dir / "plot.txt").string(), (dir / "plot.svg").string(), ""};
  plot.Button3Click();
  QCOMPARE(bare.dialogs.saveStarts, std::vector<std::string>{bare.browseDir});
  QCOMPARE(bare.dialogs.messages, std::vector<std::string>{loads::Plot3DPage::kUnknownType});
  QVERIFY(!fs::exists(dir / "plot.txt"));

  // Empties the messages but must leave the waiting names, since the next click takes plot.svg.
  bare.dialogs.clear();
  plot.Button3Click();
  QVERIFY(bare.dialogs.messages.empty());
  QFile svg(QString::fromStdString((dir / "plot.svg").string()));
  QVERIFY(svg.open(QIODevice::ReadOnly));
  // Looks into the file, because a name ending in .svg does not prove that SVG was written.
  QVERIFY(svg.readAll().contains("<svg"));

  plot.Button3Click();  // cancelled: nothing written, nothing said
  QVERIFY(bare.dialogs.messages.empty());
  // Just plot.svg may be in the folder: the refused name and the cancelled dialog leave no file.
  QCOMPARE(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
  fs::remove_all(dir);
}

// Creates the QApplication that the widgets need before any test builds a host.
QTEST_MAIN(LoadPagesBareTest)
#include "load_pages_bare_test.moc"
