// The vegetation tab on a copy of the example site with the real libraries: the
// first visit, a run after the soil-model run, the charts against the object's
// tables, the reference year, results file and comparison, the options dialog,
// another species file, and screenshots of both chart pages.
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QLineSeries>
#include <QLegendMarker>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <QSlider>
#include <QTabWidget>
#include <QFontMetricsF>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QValueAxis>
#include <algorithm>
#include <filesystem>
#include <fstream>

#include "testing/window_fixture.h"
#include "studio/main_window.h"
#include "veg/species_selection.h"
#include "studio/param_sheet.h"
#include "studio/studio_app.h"
#include "widgets/radio_group.h"
#include "vegui/veg_options_dialog.h"
#include "vegui/vegetation_controller.h"

namespace fs = std::filesystem;
using studio::TForm1;
using veg::VegetationController;
using veg::VegetationPage;
using veg::VegetationState;

namespace {

// Qt's legend makes a marker for a series when it is added to the chart, so a marker alone does
// not prove that the chart means to list it. The dynamic property "inLegend" has to be true as
// well; on a series where it was never set it reads as an invalid variant and so as false.
bool inLegend(QChart* chart, QLineSeries* series) {
  return !chart->legend()->markers(series).isEmpty() && series->property("inLegend").toBool();
}

// The species a legend or list names: they show the file's '_' as blanks.
int speciesIndex(const veg::CVEG& v, const QString& name) {
  // The stored name is converted to its display form before comparing, so the caller passes the
  // legend text unchanged. The first match wins.
  for (int s = 0; s < v.NSpecies; ++s)
    if (QString::fromStdString(veg::DisplayName(v.SpeciesNames[static_cast<std::size_t>(s)])) == name) return s;
  // Callers must test for -1 before they use the result as a column of the probability table.
  return -1;
}

}  // namespace

// QtTest runs every private slot except init() and cleanup() as a test, with those two around each
// one, so no test depends on another. Most tests follow one path: open the example window, run the
// soil model, visit the vegetation tab, then click real buttons. File names and yes/no answers are
// queued in dialogs_ before a click, and the messages and questions it caused are read back from
// there.
class VegetationTabTest : public QObject {
  Q_OBJECT
 private slots:
  void init();
  void cleanup();
  void runDrawsTheObjectsTablesAndTheComparison();
  void emptyChartsRepeatNoTickValue();
  void runNeedsTheRowsOfTheLastSoilModelRun();
  void precipitationGivenInMillimetresIsNamedBeforeTheRun();
  void anotherSpeciesFileReplacesTheObjectOnlyWhenItLoads();
  void optionsDialogCancelRestoresAndOkNeedsNumbers();
  void aThresholdStoredAtCloseSeedsTheLowerLimitAtTheNextStart();
  void groupAndAverageViews();
  void aMissingLibraryLeavesTheTabWithoutItsCommands();
  void anotherSoilPeriodKeepsSpeciesAndSelectionAndDropsTheComparison();
  void speciesFileNameComesFromTheSettingsUnlessEmptyOrZero();
  void eachWindowGivesTheTabBuiltIntoItsOwnPage();
  void aSiteInADeepFolderRunsAndASpeciesFileThereTooLongForTheLibraryIsRefused();

 private:
  // The caller owns the window. As a local variable it is destroyed before cleanup() deletes the
  // site folder it works in, also when a failed QVERIFY or QCOMPARE returns early.
  std::unique_ptr<TForm1> openExample();
  // The Run command's soil-model run, as F9 does it (kept here so the test can switch to F9).
  static void runSoilModel(TForm1& window);
  static VegetationController& controllerOf(TForm1& window) {
    return studio::VegetationOf(window);
  }
  // A tab widget signals a page change only when the current page really changes. Going to the
  // values page first makes this count as a visit even if the vegetation page is already in front.
  static void visitVegetationTab(TForm1& window) {
    window.PageControl1->setCurrentWidget(window.TabSheetValues);
    window.PageControl1->setCurrentWidget(window.TabSheetVEG);
  }

  // Stands in for the file, message and question boxes: openNames, saveNames and yesNo hold the
  // answers still to be given, messages and questions what the program showed.
  ScriptedDialogs dialogs_;
  // Private copy of the example site, so tests may add files to it and change it freely.
  fs::path dir_;
};

// Settings are reset before any window exists, so that a value stored by an earlier test cannot
// seed this one. Assigning a fresh ScriptedDialogs also drops queued answers that the previous
// test never used up.
void VegetationTabTest::init() {
  ResetSettings();
  dialogs_ = ScriptedDialogs();
  dir_ = CopyExampleSite("veg_tab");
}

void VegetationTabTest::cleanup() { fs::remove_all(dir_); }

// The fixed size gives the layouts and screenshots the same starting point in each run; the window
// itself is not shown yet.
std::unique_ptr<TForm1> VegetationTabTest::openExample() {
  auto window = OpenSiteWindow(dialogs_, (dir_ / "site" / "spruce_podzol.inp"));
  ResizedTo(*window, QSize(1400, 900));
  return window;
}

// The working copy is written before the run so that the model sees the current parameters.
// Model->Run() is called directly, not through the window's run command, so the results flag and
// the enabled tab have to be set here by hand.
void VegetationTabTest::runSoilModel(TForm1& window) {
  window.Site().SaveWorkingCopyForRun();
  window.Model->Run();
  window.Shared.HasResults = true;
  window.TabSheetVEG->setEnabled(true);  // as a successful run leaves it
}

void VegetationTabTest::runDrawsTheObjectsTablesAndTheComparison() {
  auto window = openExample();
  runSoilModel(*window);
  // Messages from opening the site and running the model are dropped, so the next check sees only
  // what the visit itself reports.
  dialogs_.clear();
  visitVegetationTab(*window);
  VegetationController& tab = controllerOf(*window);
  VegetationPage& page = tab.Page();
  VegetationState& state = tab.State();
  // QVERIFY2 may evaluate its description even when the check passes, and front() on an empty
  // vector is undefined, hence the empty() test inside the description. The same form is used
  // further down.
  QVERIFY2(dialogs_.messages.empty(), dialogs_.messages.empty() ? "" : dialogs_.messages.front().c_str());
  QVERIFY(tab.HasVegModel());
  QCOMPARE(page.LabelSpecLoaded->text(), QString("42 species loaded !"));
  QCOMPARE(page.CheckListBoxSpecies->count(), 42);
  QCOMPARE(page.CheckListBoxSpecies->item(0)->checkState(), Qt::Checked);  // as if the selection closed without OK
  // After the first visit a run is possible, but there is nothing to save until one has been made.
  QVERIFY(page.ButtonRunVeg->isEnabled());
  QVERIFY(!page.ButtonSaveVegRes->isEnabled());
  QVERIFY(!tab.VegRun());

  QTest::mouseClick(page.ButtonRunVeg, Qt::LeftButton);
  QVERIFY2(dialogs_.messages.empty(), dialogs_.messages.empty() ? "" : dialogs_.messages.front().c_str());
  QVERIFY(tab.VegRun());
  // isHidden() is asked instead of isVisible() because the window has not been shown: isVisible()
  // would be false for every control in it, while isHidden() tells whether the label itself was
  // hidden.
  QVERIFY(page.LabelNoSoilRes->isHidden());
  const veg::CVEG& v = *state.VegModel;
  // Both end years count, so this period has 2100 - 1880 + 1 = 221 rows, numbered 0 to 220.
  QCOMPARE(v.FirstYear, 1880);
  QCOMPARE(v.LastYear, 2100);

  // Species curves: named in the legend, every point the object's probability.
  QChart* cover = page.ChartVEG->chart();
  // The legend: below the curves, 12 point, every name whole.
  QCOMPARE(page.LegendVEG->font().pointSize(), 12);
  QVERIFY(page.LegendVEG->isVisibleTo(window.get()));
  QLayout* coverPage = page.TabSheetSpeciesCover->layout();
  // One place after the chart in the page's layout means directly below it.
  QCOMPARE(coverPage->indexOf(page.LegendVEG), coverPage->indexOf(page.ChartVEG) + 1);
  // The blank within a name is a non-breaking one, so a line wrap in the legend can fall between
  // names but not inside one.
  QVERIFY(page.LegendVEG->text().contains("Picea&nbsp;abies"));
  int curves = 0;
  for (QLineSeries* series : page.SpeciesSeries) {
    // Series outside the legend are not part of the present view, so they are neither counted nor
    // compared.
    if (!inLegend(cover, series)) continue;
    ++curves;
    // Curves need not be in the file's order, so the column is looked up by name. It is checked
    // before use, since -1 would index outside the table.
    const int s = speciesIndex(v, series->name());
    QVERIFY2(s >= 0, qPrintable(series->name()));
    const auto points = series->points();
    QCOMPARE(points.size(), v.Years());
    for (int r = 0; r < v.Years(); ++r) {
      // Row r belongs to the year 1880 + r: row 0 is 1880 and row 220 is 2100.
      QCOMPARE(points[r].x(), double(1880 + r));
      QCOMPARE(points[r].y(), v.Prob(r, s));
    }
  }
  // The species under the mouse becomes the sub-title.
  emit page.SpeciesSeries[2]->hovered(page.SpeciesSeries[2]->at(10), true);
  // The hover signal is emitted by hand, which needs neither a visible window nor a mouse position
  // that hits the curve.
  QCOMPARE(page.ChartVEGSubTitle->text(), page.SpeciesSeries[2]->name());
  QVERIFY(state.VegHintShown);
  emit page.SpeciesSeries[2]->hovered(page.SpeciesSeries[2]->at(10), false);
  QCOMPARE(page.ChartVEGSubTitle->text(), QString(" "));
  // With a limit equal to the number of species in the file, SpeciesToDraw leaves none out, so its
  // size is the number that qualify. The chart stops at 30: if 35 qualify, 30 curves and the note
  // in the title are expected; if 20 qualify, 20 curves and no note.
  bool more = false;
  const int counting = static_cast<int>(v.SpeciesToDraw(42, more).size());
  QCOMPARE(curves, std::min(counting, 30));
  QCOMPARE(cover->title().contains("; shown are the most important 30 species only !"), counting > 30);

  // The habitat suitability index, every point the object's.
  QChart* diversity = page.ChartDiversity->chart();
  QLineSeries* index = page.DiversitySeries[0];
  QCOMPARE(index->name(), QString("Habitat Suitability Index"));
  QVERIFY(inLegend(diversity, index));
  QCOMPARE(index->points().size(), v.Years());
  // The extremes start at the opposite ends of the range 0 to 1, so that the first value of the
  // index replaces both.
  double lowest = 1.0, highest = 0.0;
  for (int r = 0; r < v.Years(); ++r) {
    QCOMPARE(index->points()[r].y(), v.HabitatSuitabilityByYear[static_cast<std::size_t>(r)]);
    lowest = std::min(lowest, index->points()[r].y());
    highest = std::max(highest, index->points()[r].y());
  }
  // Without this a constant line would pass the comparison above just as well.
  QVERIFY(highest - lowest > 0.01);  // the index changes over the period
  QVERIFY(diversity->title().contains("Number of species used: "));
  // The reference year plays no part in the habitat suitability index, so its track bar stays off
  // until the Bray-Curtis index is chosen.
  QVERIFY(!page.TrackBarDivIndex->isEnabled());

  // Screenshots of both pages.
  window->show();
  window->PageControl1->setCurrentWidget(window->TabSheetVEG);
  page.PageControl4->setCurrentWidget(page.TabSheetSpeciesCover);
  QVERIFY(window->grab().save(ScreenshotFile("vegetation_species_cover.png")));
  page.PageControl4->setCurrentWidget(page.TabSheetDiversity);
  QVERIFY(window->grab().save(ScreenshotFile("vegetation_diversity_index.png")));
  // In a small window the title is broken into lines, each within the chart; the text stays.
  VERIFY_WINDOW_SIZE(*window, QSize(900, 640));
  QVERIFY(window->grab().save(ScreenshotFile("vegetation_diversity_index_small.png")));
  {
    // Each line is measured on its own in the title's font and must leave at least 20 pixels of
    // the chart's width free. Checking for more than one line first proves that the title was
    // really broken and did not just happen to fit.
    const QFontMetricsF metrics(diversity->titleFont());
    const QStringList lines = diversity->title().split(QRegularExpression("<br/?>"));
    QVERIFY(lines.size() > 1);
    for (const QString& line : lines)
      QVERIFY2(metrics.horizontalAdvance(line) < diversity->size().width() - 20, qPrintable(line));
    QVERIFY(diversity->title().contains("Number of species used: "));
  }

  // Bray-Curtis: the track bar moves the reference year.
  page.RadioGroupDivIndex->SetItemIndex(0);
  // Item 0 is the Bray-Curtis index. The same series object is filled and renamed, so the pointer
  // taken earlier stays usable.
  QVERIFY(page.TrackBarDivIndex->isEnabled());
  QCOMPARE(index->name(), QString("Bray-Curtis Index"));
  QCOMPARE(page.TrackBarDivIndex->minimum(), 1880);
  QCOMPARE(page.TrackBarDivIndex->maximum(), 2100);
  page.TrackBarDivIndex->setValue(1950);
  // The offset is a row number: 1950 - 1880 = 70. The reference year compared with itself gives
  // exactly 1, which is why row 70 is checked for 1.0, while row 0 must lie below it to show that
  // the index really varies.
  QCOMPARE(v.RefYearOffset, 70);
  QCOMPARE(index->points()[70].y(), 1.0);
  QCOMPARE(index->points()[0].y(), v.BrayCurtisByYear[0]);
  QVERIFY(index->points()[0].y() < 1.0);
  QCOMPARE(page.RefYearMarker->points().size(), 2);
  QCOMPARE(page.RefYearMarker->points()[0].x(), 1950.0);
  page.TrackBarDivIndex->setValue(2100);
  // The year 2100 is row 220. This reference year stays set while the run is saved, and the
  // comparison checks below expect to find it again.
  QCOMPARE(index->points()[220].y(), 1.0);

  // Save the run and read it back as the comparison: dashed lines.
  const std::string results = (dir_ / "site" / "run.veg").string();
  // The name is queued before the click because the save dialog is asked for it while the click is
  // being handled.
  dialogs_.saveNames.push_back(results);
  QTest::mouseClick(page.ButtonSaveVegRes, Qt::LeftButton);
  QVERIFY(fs::exists(results));
  // Saving a run does not by itself make it the comparison; the box becomes available only after a
  // file has been read.
  QVERIFY(!page.CheckBoxShowCompVeg->isEnabled());
  dialogs_.openNames.push_back(results);
  QTest::mouseClick(page.SpeedButtonOpenVegCompFile, Qt::LeftButton);
  QVERIFY2(dialogs_.messages.empty(), dialogs_.messages.empty() ? "" : dialogs_.messages.front().c_str());
  QCOMPARE(page.EditVegCompFile->text(), QString::fromStdString(results));
  QVERIFY(page.CheckBoxShowCompVeg->isEnabled());
  page.CheckBoxShowCompVeg->setChecked(true);
  QVERIFY(inLegend(cover, page.SpeciesCompSeries[0]));
  QCOMPARE(page.SpeciesCompSeries[0]->name(), page.SpeciesSeries[0]->name() + "(comparison)");
  QCOMPARE(page.SpeciesCompSeries[0]->pen().style(), Qt::DashLine);
  QCOMPARE(page.SpeciesCompSeries[0]->points().size(), v.Years());
  // The compared values have been through the results file, so they are checked within 1e-6 and
  // not for equality.
  QVERIFY(std::abs(page.SpeciesCompSeries[0]->points()[5].y() - page.SpeciesSeries[0]->points()[5].y()) < 1e-6);
  QLineSeries* compared = page.DiversitySeries[1];
  QCOMPARE(compared->name(), QString("Bray-Curtis Index (comparison)"));
  QCOMPARE(compared->pen().style(), Qt::DashLine);
  // The comparison has a marker of its own, placed at the reference year stored in the file and
  // labelled with it.
  QCOMPARE(page.CompRefYearMarker->points()[0].x(), 2100.0);
  QVERIFY(page.CompRefYearMarker->pointLabelsVisible());
  QCOMPARE(page.CompRefYearMarker->pointLabelsFormat(), QString("2100"));

  // A comparison file that fails leaves the comparison as it was.
  std::ofstream(dir_ / "site" / "broken.veg") << "Bray_Curtis reference year: 1900\nx\nSimulation period: 1880 2100\n";
  // The temporary stream is closed at the end of its statement, so the file is complete before it
  // is read. Its first line gives a reference year of 1900 and its period fits the run, so a
  // reader that stored values while still parsing would leave traces.
  dialogs_.openNames.push_back((dir_ / "site" / "broken.veg").string());
  QTest::mouseClick(page.SpeedButtonOpenVegCompFile, Qt::LeftButton);
  QCOMPARE(dialogs_.messages.size(), std::size_t{1});
  QCOMPARE(page.EditVegCompFile->text(), QString::fromStdString(results));
  QCOMPARE(state.VegCompFile, results);
  // Still 2100 and not the 1900 of the broken file: a failed read must not change even the parts
  // it had already understood.
  QCOMPARE(v.Comparison().refYear, 2100);

  // A comparison run without species selected now: the diversity comparison is
  // refused and switched off.
  page.CheckListBoxSpecies->item(0)->setCheckState(Qt::Unchecked);
  page.CheckListBoxSpecies->item(1)->setCheckState(Qt::Unchecked);
  // Two of the 42 species were unchecked, which leaves 40.
  QCOMPARE(page.LabelSpecLoaded->text(), QString("42 species loaded;  40 selected"));
  QTest::mouseClick(page.ButtonRunVeg, Qt::LeftButton);
  const std::string fewer = (dir_ / "site" / "fewer.veg").string();
  // This run is saved with 40 species and read back as the comparison. Selecting all species and
  // running again then gives 42 on one side and 40 on the other, the mismatch the next checks
  // need.
  dialogs_.saveNames.push_back(fewer);
  QTest::mouseClick(page.ButtonSaveVegRes, Qt::LeftButton);
  dialogs_.openNames.push_back(fewer);
  QTest::mouseClick(page.SpeedButtonOpenVegCompFile, Qt::LeftButton);
  QTest::mouseClick(page.SpeedButtonSelAll, Qt::LeftButton);
  QCOMPARE(page.LabelSpecLoaded->text(), QString("42 species loaded;  42 selected"));
  dialogs_.clear();
  QTest::mouseClick(page.ButtonRunVeg, Qt::LeftButton);
  page.CheckBoxShowCompVeg->setChecked(true);
  // The refusal is searched for among all messages, so the check does not depend on its position
  // or on other messages.
  QVERIFY(std::find(dialogs_.messages.begin(), dialogs_.messages.end(),
                    "No comparison possible for diversity indices: lists with used species do not match !!") !=
          dialogs_.messages.end());
  // The box has switched itself back off, and the second diversity curve is empty, so no
  // half-valid comparison stays on the chart.
  QVERIFY(!page.CheckBoxShowCompVeg->isChecked());
  QVERIFY(page.DiversitySeries[1]->points().isEmpty());

  // The next site-file write (here the working copy of the run) carries the vegetation block.
  window->Site().SaveWorkingCopyForRun();
  // The outer parentheses around the first iterator keep the next statement from being parsed as a
  // function declaration.
  std::ifstream saved(dir_ / "site" / "korvelpdata.tmp");
  const std::string text((std::istreambuf_iterator<char>(saved)), std::istreambuf_iterator<char>());
  QVERIFY(text.find("!VEG parameters:") != std::string::npos);
  window->close();
}

void VegetationTabTest::emptyChartsRepeatNoTickValue() {
  auto window = openExample();
  VegetationController& tab = controllerOf(*window);
  VegetationPage& page = tab.Page();
  // This runs before any vegetation results exist, when an axis still has its initial range.
  for (QChartView* view : {page.ChartVEG, page.ChartDiversity}) {
    auto* years = qobject_cast<QValueAxis*>(view->chart()->axes(Qt::Horizontal).front());
    QVERIFY(years);
    QStringList labels;
    // A number of ticks encloses one interval fewer. On an axis from 0 to 1 with 5 ticks the step
    // is 0.25, and the format "%.0f" would print 0, 0, 0, 1, 1, the kind of repetition this test
    // rules out.
    const double step = (years->max() - years->min()) / (years->tickCount() - 1);
    for (int i = 0; i < years->tickCount(); ++i)
      labels << QString::asprintf(years->labelFormat().toLatin1().constData(), years->min() + i * step);
    // The set drops duplicates, so both sizes agree only if no label occurs twice.
    QCOMPARE(QSet<QString>(labels.begin(), labels.end()).size(), labels.size());
  }
  // With years the labels are whole years.
  runSoilModel(*window);
  window->PageControl1->setCurrentWidget(window->TabSheetVEG);
  page.ButtonRunVeg->click();
  auto* years = qobject_cast<QValueAxis*>(page.ChartDiversity->chart()->axes(Qt::Horizontal).front());
  QCOMPARE(years->labelFormat(), QString("%.0f"));
}

void VegetationTabTest::runNeedsTheRowsOfTheLastSoilModelRun() {
  auto window = openExample();
  // Only the tab is enabled here, without a run, so the page can be visited and the species load
  // although the model holds no rows.
  window->TabSheetVEG->setEnabled(true);  // an earlier run enabled the tab; its rows are gone now
  visitVegetationTab(*window);
  VegetationController& tab = controllerOf(*window);
  VegetationPage& page = tab.Page();
  QVERIFY(tab.HasVegModel());
  QVERIFY(!page.LabelNoSoilRes->isHidden());  // no run yet
  dialogs_.clear();
  // A refused click must leave three traces: the label stays, one message is shown, and neither
  // the run flag nor the curves change.
  QTest::mouseClick(page.ButtonRunVeg, Qt::LeftButton);
  QVERIFY(!page.LabelNoSoilRes->isHidden());
  QCOMPARE(dialogs_.messages, (std::vector<std::string>{"No soil model results; run model!"}));
  QVERIFY(!tab.VegRun());
  QVERIFY(page.SpeciesSeries[0]->points().isEmpty());

  runSoilModel(*window);
  // Not while a calibration chain uses the model libraries and working files.
  window->Shared.Calibration.SetRunning(true);
  // With the soil-model rows now present, the running calibration is the only reason left to
  // refuse.
  dialogs_.clear();
  QTest::mouseClick(page.ButtonRunVeg, Qt::LeftButton);
  // Comparing with the guard's own constant keeps the wording of the refusal in one place.
  QCOMPARE(dialogs_.messages, (std::vector<std::string>{studio::CalibrationGuard::kRefusal}));
  QVERIFY(!tab.VegRun());
  // The guard has to be released again, or the run below would be refused too.
  window->Shared.Calibration.SetRunning(false);

  QTest::mouseClick(page.ButtonRunVeg, Qt::LeftButton);
  QVERIFY(page.LabelNoSoilRes->isHidden());
  QVERIFY(tab.VegRun());
  const int points = page.SpeciesSeries[0]->points().size();
  QCOMPARE(points, 221);
  // A new soil-model run (F9) makes the vegetation run out of date.
  window->MIRunModelClick();
  // The finished run no longer counts once the soil model has run again; the next click on the run
  // button makes it valid again.
  QVERIFY(!tab.VegRun());
  QTest::mouseClick(page.ButtonRunVeg, Qt::LeftButton);
  QVERIFY(tab.VegRun());

  // The period read for the vegetation run is not the last soil-model run's.
  window->Model->FirstRunYear = 1881;
  // The model's first year was moved from 1880 to 1881 by hand, which makes the two periods differ
  // without another soil-model run.
  dialogs_.clear();
  QTest::mouseClick(page.ButtonRunVeg, Qt::LeftButton);
  QVERIFY(!page.LabelNoSoilRes->isHidden());
  QCOMPARE(dialogs_.messages, (std::vector<std::string>{"No soil model results; run model!"}));
  QCOMPARE(page.SpeciesSeries[0]->points().size(), points);  // the charts keep the last run
  window->close();
}

void VegetationTabTest::precipitationGivenInMillimetresIsNamedBeforeTheRun() {
  // A site of its own: the example's, with precipitation entered in mm/yr.
  const fs::path site = dir_ / "site" / "mm_per_year.inp";
  {
    std::ifstream example(dir_ / "site" / "spruce_podzol.inp");
    // The inner block closes both streams, so the new site file is complete on disk before the
    // window opens it. Matching "Precip " with its blank keeps longer parameter names that begin
    // the same way unchanged.
    std::ofstream out(site);
    std::string line;
    while (std::getline(example, line)) out << (line.rfind("Precip ", 0) == 0 ? "Precip      850" : line) << "\n";
  }
  auto window = OpenSiteWindow(dialogs_, site);
  runSoilModel(*window);
  visitVegetationTab(*window);
  VegetationController& tab = controllerOf(*window);
  VegetationPage& page = tab.Page();
  QVERIFY(tab.HasVegModel());
  dialogs_.clear();
  QTest::mouseClick(page.ButtonRunVeg, Qt::LeftButton);
  QCOMPARE(dialogs_.messages.size(), std::size_t{1});
  // rfind with start position 0 tests for a prefix. Only the beginning of the message is fixed
  // here; what follows is left open.
  QVERIFY2(dialogs_.messages.front().rfind("Precip is 850 m/yr in the simulated years: outside the species file's "
                                           "precipitation limits", 0) == 0,
           dialogs_.messages.front().c_str());
  QVERIFY(!tab.VegRun());
  QVERIFY(page.SpeciesSeries[0]->points().isEmpty());
  window->close();
}

void VegetationTabTest::anotherSpeciesFileReplacesTheObjectOnlyWhenItLoads() {
  auto window = openExample();
  runSoilModel(*window);
  visitVegetationTab(*window);
  VegetationController& tab = controllerOf(*window);
  VegetationPage& page = tab.Page();
  VegetationState& state = tab.State();
  // A copy, not a reference, since state.VegDataFile changes once another file loads.
  const std::string bundled = state.VegDataFile;
  // Kept only to compare addresses. Once a later file has loaded, the object may be gone, so this
  // pointer must not be used to reach it.
  const veg::CVEG* first = state.VegModel.get();

  // A file that cannot be read: the old object, file and list stay.
  std::ofstream(dir_ / "site" / "broken.csv") << "!\n!\n1,2,3\n";
  // The name is queued before dialogs_.clear(), so this works only as long as clear() leaves
  // queued file names alone and drops just the recorded messages and questions.
  dialogs_.openNames.push_back((dir_ / "site" / "broken.csv").string());
  dialogs_.clear();
  QTest::mouseClick(page.SpeedButtonOpenVegDataFile, Qt::LeftButton);
  QCOMPARE(dialogs_.messages.size(), std::size_t{1});
  // The object, the file name in the state and in the edit box, and the list are checked
  // separately, because a partial replacement would leave them disagreeing with each other.
  QCOMPARE(state.VegModel.get(), first);
  QCOMPARE(state.VegDataFile, bundled);
  QCOMPARE(page.EditVegDataFile->text().toStdString(), bundled);
  QCOMPARE(page.CheckListBoxSpecies->count(), 42);
  QVERIFY(page.ButtonRunVeg->isEnabled());

  // A file that gives no species (the bundled header announcing none): said why, and the list stays.
  {
    std::ifstream in(bundled);
    std::ofstream out(dir_ / "site" / "none.csv");
    std::string line;
    for (int k = 1; k <= 5 && std::getline(in, line); ++k) out << (k == 4 ? "   0" + line.substr(4) : line) << '\n';
  }
  dialogs_.openNames.push_back((dir_ / "site" / "none.csv").string());
  dialogs_.clear();
  QTest::mouseClick(page.SpeedButtonOpenVegDataFile, Qt::LeftButton);
  QCOMPARE(dialogs_.messages.size(), std::size_t{1});
  QVERIFY2(dialogs_.messages[0].find("INITNIMBRA: no species read: line 4 announces none in ") != std::string::npos,
           dialogs_.messages[0].c_str());
  QCOMPARE(state.VegModel.get(), first);
  QCOMPARE(state.VegDataFile, bundled);
  QCOMPARE(page.CheckListBoxSpecies->count(), 42);

  // A file that loads: every species is checked whatever the answer, so a run shows them.
  state.VegModel->SelectSpecies("Picea_abies");
  // The file is written by the loaded object itself, so it has the form that the loader expects.
  state.VegModel->WriteSpeciesFile((dir_ / "site" / "two.csv").string(), "5.6.3");
  // Both answers to the question expect the same check state: the cases show that the answer makes
  // no difference to what is checked.
  struct Case {
    bool yes;
    Qt::CheckState state;
  } cases[] = {{false, Qt::Checked}, {true, Qt::Checked}};
  for (const Case& c : cases) {
    dialogs_.clear();
    dialogs_.openNames.push_back((dir_ / "site" / "two.csv").string());
    dialogs_.yesNo.push_back(c.yes);
    QTest::mouseClick(page.SpeedButtonOpenVegDataFile, Qt::LeftButton);
    QCOMPARE(dialogs_.questions, (std::vector<std::string>{"Use all species from this file | Species selection"}));
    QCOMPARE(state.VegDataFile, (dir_ / "site" / "two.csv").string());
    // The count is taken from state.VegModel each time and not from a stored pointer, since
    // loading replaces the object.
    QCOMPARE(page.CheckListBoxSpecies->count(), state.VegModel->NSpecies);
    for (int i = 0; i < page.CheckListBoxSpecies->count(); ++i)
      QCOMPARE(page.CheckListBoxSpecies->item(i)->checkState(), c.state);
    // Results of the previous object must not be saved under the new species file. In the second
    // pass this matters most, as the first pass ended with a finished run and an enabled button.
    QVERIFY(!page.ButtonSaveVegRes->isEnabled());
    dialogs_.clear();
    QTest::mouseClick(page.ButtonRunVeg, Qt::LeftButton);
    QVERIFY(dialogs_.messages.empty());
    QVERIFY(page.ChartDiversity->chart()->title() != "NO SPECIES ABOVE OCCURENCE TRESHOLD!!");
    // A filled second curve shows that more than one species was drawn.
    QVERIFY(!page.SpeciesSeries[1]->points().isEmpty());
    QVERIFY(page.ButtonSaveVegRes->isEnabled());
  }
  window->close();
}

void VegetationTabTest::optionsDialogCancelRestoresAndOkNeedsNumbers() {
  auto window = openExample();
  runSoilModel(*window);
  visitVegetationTab(*window);
  VegetationController& tab = controllerOf(*window);
  VegetationPage& page = tab.Page();
  VegetationState& state = tab.State();
  veg::TFormVegOptions& options = *page.FormVegOptions;
  QCOMPARE(options.windowTitle(), QString("Model Options"));
  QCOMPARE(options.EditLLCov->text(), QString("0.000001"));
  QVERIFY(options.CheckBox1->isChecked());
  // While CheckBox1 is checked, both limits of the y axis are locked; the steps below uncheck it
  // before they enter limits.
  QVERIFY(!options.EditYLow->isEnabled());
  QVERIFY(!options.EditYUp->isEnabled());
  QTest::mouseClick(page.ButtonRunVeg, Qt::LeftButton);
  // Remembered after a run, so that the scale can be compared after each cancelled dialog. Reading
  // it as a property avoids casting the axis.
  const double yMax = page.ChartVEG->chart()->axes(Qt::Vertical).front()->property("max").toDouble();

  // Cancel (and the close box) restore what the dialog showed.
  for (bool closeBox : {false, true}) {
    // ButtonVegOptionsClick() does not return until the dialog closes. The steps are therefore
    // scheduled beforehand and run inside the dialog's own event loop. Capturing by reference is
    // fine because they have finished before the call returns and the variables go out of scope.
    QTimer::singleShot(0, &options, [&] {
      options.CheckBox1->setChecked(false);
      options.EditYUp->setText("0.5");
      options.EditLLCov->setText("0.2");
      options.RadioGroupMax->SetItemIndex(2);
      if (closeBox)
        options.close();
      else
        QTest::mouseClick(options.Button1, Qt::LeftButton);
    });
    tab.ButtonVegOptionsClick();
    // Each of the changed inputs is back, and neither the object's threshold nor the chart's scale
    // has taken a value from the cancelled dialog.
    QVERIFY(options.CheckBox1->isChecked());
    QCOMPARE(options.EditLLCov->text(), QString("0.000001"));
    QCOMPARE(options.GetMaxOption(), 0);
    QCOMPARE(state.VegModel->Threshold, 1e-6);
    QCOMPARE(page.ChartVEG->chart()->axes(Qt::Vertical).front()->property("max").toDouble(), yMax);
  }

  // OK with a limit that is not a number: the conversion message, the dialog stays.
  bool stayedOpen = false;
  // The first OK fails on "abc" and must leave the dialog open. The same callback then enters
  // valid numbers and presses OK again, because otherwise the call below would never return.
  QTimer::singleShot(0, &options, [&] {
    options.EditLLCov->setText("abc");
    QTest::mouseClick(options.ButtonOK, Qt::LeftButton);
    stayedOpen = options.isVisible();
    options.EditLLCov->setText("0");
    options.CheckBox1->setChecked(false);
    options.EditYLow->setText("0.1");
    options.EditYUp->setText("0.6");
    QTest::mouseClick(options.ButtonOK, Qt::LeftButton);
  });
  dialogs_.clear();
  tab.ButtonVegOptionsClick();
  QVERIFY(stayedOpen);
  QCOMPARE(dialogs_.messages, (std::vector<std::string>{"'abc' is not a valid floating point value"}));
  // The threshold comes from the second OK. Zero is accepted as a limit and is not taken for a
  // missing value.
  QCOMPARE(state.VegModel->Threshold, 0.0);
  auto* y = qobject_cast<QValueAxis*>(page.ChartVEG->chart()->axes(Qt::Vertical).front());
  QCOMPARE(y->min(), 0.1);
  QCOMPARE(y->max(), 0.6);

  // A lower limit of 0: every species with a probability above 0 counts as present.
  QTest::mouseClick(page.ButtonRunVeg, Qt::LeftButton);
  const veg::CVEG& v = *state.VegModel;
  // First, middle and last part of the period: rows 0, 100 and 220 are the years 1880, 1980 and
  // 2100.
  for (int r : {0, 100, 220}) {
    int positive = 0;
    for (int s = 0; s < v.NSpecies; ++s) positive += v.Prob(r, s) > 0.0 ? 1 : 0;
    QCOMPARE(v.PresentCount(r), double(positive));
  }
  window->close();
}

void VegetationTabTest::aThresholdStoredAtCloseSeedsTheLowerLimitAtTheNextStart() {
  {
    // The block ends the first window's life before the second one opens, so the value can only
    // reach it through the stored settings.
    auto window = openExample();
    QCOMPARE(controllerOf(*window).Page().FormVegOptions->EditLLCov->text(), QString("0.000001"));  // nothing stored
    runSoilModel(*window);
    visitVegetationTab(*window);
    // Set directly in the object and not in the dialog, so it is the object's value at closing
    // time that has to be stored.
    controllerOf(*window).State().VegModel->Threshold = 0.0025;
    window->close();
  }
  auto window = openExample();
  QCOMPARE(controllerOf(*window).Page().FormVegOptions->EditLLCov->text(), QString("0.0025"));
  window->close();
}

void VegetationTabTest::groupAndAverageViews() {
  auto window = openExample();
  runSoilModel(*window);
  visitVegetationTab(*window);
  VegetationController& tab = controllerOf(*window);
  VegetationPage& page = tab.Page();
  VegetationState& state = tab.State();
  // Leaves only species 0 and 1 selected. Both are trees, which gives the "Trees(2)" and
  // "Dwarf_shrubs(0)" below.
  for (int i = 2; i < page.CheckListBoxSpecies->count(); ++i)
    page.CheckListBoxSpecies->item(i)->setCheckState(Qt::Unchecked);
  QTest::mouseClick(page.ButtonRunVeg, Qt::LeftButton);
  const veg::CVEG& v = *state.VegModel;
  QChart* cover = page.ChartVEG->chart();

  // Groups: name and number of selected species; a group without any has no points.
  page.RadioGroupSpecCov->SetItemIndex(1);
  QCOMPARE(page.SpeciesSeries[0]->name(), QString("Trees(2)"));
  QCOMPARE(page.SpeciesSeries[1]->name(), QString("Dwarf_shrubs(0)"));
  // Series 0 to 4 are used for the groups, so series 5 is the first one that must drop out of the
  // legend. An empty group keeps its legend entry.
  QVERIFY(inLegend(cover, page.SpeciesSeries[4]));
  QVERIFY(!inLegend(cover, page.SpeciesSeries[5]));
  QCOMPARE(page.SpeciesSeries[0]->points().size(), v.Years());
  // With two selected trees the group's curve is their plain mean; row 10 is the year 1890.
  QCOMPARE(page.SpeciesSeries[0]->points()[10].y(), (v.Prob(10, 0) + v.Prob(10, 1)) / 2);
  QVERIFY(page.SpeciesSeries[1]->points().isEmpty());
  QCOMPARE(page.ChartVEG->chart()->axes(Qt::Vertical).front()->property("titleText").toString(),
           QString("Average Ocurrance Probability"));

  // Average of the selected species present in each year.
  page.RadioGroupSpecCov->SetItemIndex(2);
  // This view needs a single curve, so the first series is reused and the second leaves the
  // legend.
  QCOMPARE(page.SpeciesSeries[0]->name(), QString("Average Occurrence Probability"));
  QVERIFY(!inLegend(cover, page.SpeciesSeries[1]));
  QCOMPARE(page.SpeciesSeries[0]->points()[10].y(), v.AverageProbByYear[10]);
  window->close();
}

void VegetationTabTest::aMissingLibraryLeavesTheTabWithoutItsCommands() {
  auto window = openExample();
  runSoilModel(*window);
  // Remembered so that the same window can find its libraries again later in the test.
  const std::string programDir = window->ProgramDir;
  fs::create_directories(dir_ / "empty");
  window->ProgramDir = (dir_ / "empty").string() + "/";
  dialogs_.clear();
  visitVegetationTab(*window);
  VegetationController& tab = controllerOf(*window);
  VegetationPage& page = tab.Page();
  VegetationState& state = tab.State();
  QCOMPARE(dialogs_.messages, (std::vector<std::string>{"Cannot find/load libnimbra2s.so"}));
  QVERIFY(!tab.HasVegModel());
  // Still pending after the failure: this is what lets a later visit try the setup again.
  QVERIFY(state.VegTabPending);
  // The casts give all entries one type, without which the braced list could not be deduced for
  // the loop.
  for (QWidget* command : {static_cast<QWidget*>(page.ButtonRunVeg), static_cast<QWidget*>(page.ButtonVegOptions),
                           static_cast<QWidget*>(page.ButtonSaveVegRes),
                           static_cast<QWidget*>(page.SpeedButtonOpenVegCompFile)})
    QVERIFY(!command->isEnabled());
  QTest::mouseClick(page.ButtonRunVeg, Qt::LeftButton);  // nothing happens

  window->ProgramDir = programDir;  // a later visit sets the tab up
  // The helper leaves the tab and comes back, so the window sees a new visit although the page was
  // already in front.
  visitVegetationTab(*window);
  QVERIFY(tab.HasVegModel());
  QVERIFY(page.ButtonRunVeg->isEnabled());
  window->close();
}

void VegetationTabTest::anotherSoilPeriodKeepsSpeciesAndSelectionAndDropsTheComparison() {
  auto window = openExample();
  runSoilModel(*window);
  visitVegetationTab(*window);
  VegetationController& tab = controllerOf(*window);
  VegetationPage& page = tab.Page();
  VegetationState& state = tab.State();
  // One species is unchecked so that a selection carried over can be told from the default, in
  // which all are checked.
  page.CheckListBoxSpecies->item(0)->setCheckState(Qt::Unchecked);
  QTest::mouseClick(page.ButtonRunVeg, Qt::LeftButton);
  const std::string results = (dir_ / "site" / "run.veg").string();
  dialogs_.saveNames.push_back(results);
  QTest::mouseClick(page.ButtonSaveVegRes, Qt::LeftButton);
  dialogs_.openNames.push_back(results);
  QTest::mouseClick(page.SpeedButtonOpenVegCompFile, Qt::LeftButton);
  page.CheckBoxShowCompVeg->setChecked(true);
  QVERIFY(state.VegModel->HasComparison());

  // The site's period changes on the sheet and the soil model runs again.
  studio::ParamEdit* period = nullptr;
  // Labels and Edits of a pair run in parallel, so the index of the label "period" also gives its
  // input field.
  for (auto& pair : window->Sheet->Pairs)
    for (std::size_t k = 0; k < pair.Labels.size(); ++k)
      if (pair.Labels[k]->text() == "period") period = pair.Edits[k];
  QVERIFY(period);
  period->setText("1900 2100");
  // Setting the text from code does not count as an edit in a Qt line edit, so the modified flag
  // and the change notice are given by hand, as typing would cause them.
  period->setModified(true);
  window->Site().NoteParamsChanged();
  runSoilModel(*window);
  QCOMPARE(window->Model->FirstRunYear, 1900);

  dialogs_.clear();
  QTest::mouseClick(page.ButtonRunVeg, Qt::LeftButton);
  QVERIFY(dialogs_.messages.empty());
  // Taken only after the run, because a changed period may replace the object and leave an earlier
  // reference dangling.
  const veg::CVEG& v = *state.VegModel;
  QCOMPARE(v.FirstYear, 1900);
  QCOMPARE(v.NSpecies, 42);
  // 42 species less the one unchecked before the period changed.
  QCOMPARE(v.SelectedCount(), 41);
  QVERIFY(!v.HasComparison());
  QVERIFY(!page.CheckBoxShowCompVeg->isEnabled());
  QVERIFY(!page.CheckBoxShowCompVeg->isChecked());
  QVERIFY(page.SpeciesCompSeries[0]->points().isEmpty());
  // 1900 to 2100 with both ends gives 201 years. The old comparison has 221 and could not be drawn
  // row by row against them.
  QCOMPARE(page.SpeciesSeries[0]->points().size(), 201);
  QCOMPARE(page.TrackBarDivIndex->minimum(), 1900);

  // The old period's file no longer fits.
  dialogs_.openNames.push_back(results);
  // The file is the one that loaded without trouble earlier in this test; only the period has
  // changed since.
  QTest::mouseClick(page.SpeedButtonOpenVegCompFile, Qt::LeftButton);
  QCOMPARE(dialogs_.messages, (std::vector<std::string>{"Error: simulation periods do not match !"}));
  QVERIFY(!page.CheckBoxShowCompVeg->isEnabled());
  window->close();
}

void VegetationTabTest::speciesFileNameComesFromTheSettingsUnlessEmptyOrZero() {
  struct Case {
    const char* stored;  // nullptr: no value
    const char* used;
  };
  const Case cases[] = {{nullptr, "NIMBRA5d_20-5-2016_2s.csv.csv"},
                        {"", "NIMBRA5d_20-5-2016_2s.csv.csv"},
                        {"0", "NIMBRA5d_20-5-2016_2s.csv.csv"},
                        {"species_2020.csv", "species_2020.csv"}};
  for (const Case& c : cases) {
    // The store is emptied in each pass so that the value of the previous case cannot remain. With
    // nullptr no key is written at all, which is a different case from a stored empty text. sync()
    // writes the value out before the window is created and reads it.
    QSettings store("Ombrafen", "KorvelpStudio");
    store.clear();
    if (c.stored) store.setValue("5.6.3/DefaultNimbraFile", c.stored);
    store.sync();
    studio::StartOptions options;
    options.ProgramDir = KV_BIN_DIR;
    options.Dialogs = &dialogs_;
    auto window = studio::CreateStudioWindow(options);
    // The name is already set when the window has been built; no visit to the tab is needed.
    QCOMPARE(controllerOf(*window).State().DefaultNimbraFile, std::string(c.used));
  }
}

// Two programs side by side: each window gives the tab whose controls are on its own
// "Vegetation" page, found there by their names.
void VegetationTabTest::eachWindowGivesTheTabBuiltIntoItsOwnPage() {
  studio::StartOptions options;
  options.ProgramDir = KV_BIN_DIR;
  options.Dialogs = &dialogs_;
  // Both windows exist at the same time, so a lookup that remembered just one tab for the whole
  // program would fail for one of them.
  const std::unique_ptr<TForm1> windows[] = {studio::CreateStudioWindow(options), studio::CreateStudioWindow(options)};
  for (const auto& window : windows) {
    const VegetationPage& page = controllerOf(*window).Page();
    // These compare addresses, not contents: the controls found by name under the window's page
    // must be the very ones its controller uses.
    QCOMPARE(window->TabSheetVEG->findChild<QChartView*>("ChartVEG"), page.ChartVEG);
    QCOMPARE(window->TabSheetVEG->findChild<QListWidget*>("CheckListBoxSpecies"), page.CheckListBoxSpecies);
    QCOMPARE(window->TabSheetVEG->findChild<QToolButton*>("SpeedButtonIsoLines"), page.SpeedButtonIsoLines);
  }
}

// The vegetation tab reads the species file of the site's folder. From a folder of
// about 160 characters with blanks that name is longer than the library's 127-character
// field: it is refused before the library is called, naming the field, its limit and
// the whole name, and nothing runs on a cut name. A species file whose name fits then
// loads and runs on the deep site.
void VegetationTabTest::aSiteInADeepFolderRunsAndASpeciesFileThereTooLongForTheLibraryIsRefused() {
  // Non-ASCII characters are written as UTF-8 bytes, so the path does not depend on the encoding
  // of the source file.
  std::string folder = (dir_ / "Eigene Dateien" / "Buche L\xc3\xb6ss \xe2\x80\x93 Niederung").string() + "/";
  // The target is at least 160 characters and at least 40 more than the path so far, so the
  // unsigned subtraction below cannot wrap. A path of 100 gets 59 letters and a slash, making 160;
  // one of 130 gets 39 and a slash, making 170.
  const std::size_t length = std::max<std::size_t>(160, folder.size() + 40);
  folder += std::string(length - folder.size() - 1, 'd') + "/";
  fs::create_directories(folder);
  fs::copy(dir_ / "site", folder, fs::copy_options::recursive);
  auto window = OpenSiteWindow(dialogs_, fs::path(folder) / "spruce_podzol.inp");
  ResizedTo(*window, QSize(1400, 900));
  runSoilModel(*window);
  dialogs_.clear();
  visitVegetationTab(*window);
  VegetationController& tab = controllerOf(*window);
  VegetationPage& page = tab.Page();
  VegetationState& state = tab.State();
  // The file name adds 29 characters to a folder of at least 160, so the whole is at least 189 and
  // well over the limit of 127.
  const std::string inSiteFolder = folder + "NIMBRA5d_20-5-2016_2s.csv.csv";
  // The state keeps the full name even though the file was refused, so neither the state nor the
  // message holds a shortened one.
  QCOMPARE(state.VegDataFile, inSiteFolder);
  QCOMPARE(dialogs_.messages, std::vector<std::string>{
                                  "File name longer than the vegetation library's field of 127 characters: " + inSiteFolder});
  QCOMPARE(page.CheckListBoxSpecies->count(), 0);
  QVERIFY(!page.ButtonRunVeg->isEnabled());

  const std::string fits = KV_EXAMPLES_DIR "/NIMBRA5d_20-5-2016_2s.csv.csv";
  // A condition on the place where the tests are built: if the examples folder were itself too
  // deep, the test stops here instead of failing later for a misleading reason.
  QVERIFY(fits.size() <= static_cast<std::size_t>(veg::CVEG::kMaxFileName));
  dialogs_.openNames.push_back(fits);
  dialogs_.clear();
  // The second half shows that only the length of the species file's name was the obstacle: the
  // site stays in the deep folder, and both the load and the run succeed.
  QTest::mouseClick(page.SpeedButtonOpenVegDataFile, Qt::LeftButton);
  QTest::mouseClick(page.ButtonRunVeg, Qt::LeftButton);
  QVERIFY2(dialogs_.messages.empty(), dialogs_.messages.empty() ? "" : dialogs_.messages.front().c_str());
  QCOMPARE(state.VegDataFile, fits);
  QCOMPARE(page.CheckListBoxSpecies->count(), 42);
  QVERIFY(tab.VegRun());
}

// The test class with Q_OBJECT is defined in this source file and not in a header, so the
// generated .moc has to be included below for the program to link.
int main(int argc, char** argv) { return RunWindowTests<VegetationTabTest>(argc, argv); }

#include "vegetation_tab_test.moc"
