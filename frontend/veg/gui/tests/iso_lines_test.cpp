// The isoline window after a vegetation run on a copy of the example site, with the
// real libraries: opening draws nothing, a chosen species draws at the track bar's
// year with one legend entry per level, the planes, the year, levels that are not
// numbers, fixed axes and the note when nothing is drawn; screenshots of both planes.
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLegend>
#include <QLegendMarker>
#include <QLineEdit>
#include <QLineSeries>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <QSlider>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QValueAxis>
#include <deque>
#include <filesystem>
#include <functional>
#include <numeric>

#include "femodel/korvelp_model.h"
#include "testing/window_fixture.h"
#include "studio/main_window.h"
#include "studio/studio_app.h"
#include "widgets/radio_group.h"
#include "veg/iso_conditions.h"
#include "veg/species_selection.h"
#include "vegui/iso_lines_window.h"
#include "vegui/iso_options_dialog.h"
#include "vegui/vegetation_controller.h"

namespace fs = std::filesystem;
using studio::TForm1;
using veg::TFormIsoLines;
using veg::VegetationController;
using veg::VegetationPage;
using veg::VegetationState;

namespace {

// The chart draws its scene on the next pass of the event loop.
QPixmap grabDrawn(QWidget& widget) {
  QTest::qWait(50);
  QCoreApplication::processEvents();
  return widget.grab();
}

// Modal dialogs are answered by the next scripted step; without one they are cancelled.
class IsoDialogs : public ScriptedDialogs {
 public:
  int ExecDialog(QDialog& dialog) override {
    shownDialogs.push_back(dialog.objectName().toStdString());
    if (steps.empty()) return QDialog::Rejected;
    auto step = std::move(steps.front());
    steps.pop_front();
    return step(dialog);
  }
  std::deque<std::function<int(QDialog&)>> steps;
  std::vector<std::string> shownDialogs;
};

int visibleLegendEntries(QChart* chart) {
  QCoreApplication::processEvents();  // the legend lays out its markers on the next pass
  int count = 0;
  for (QLegendMarker* marker : chart->legend()->markers())
    if (marker->isVisible()) ++count;
  return count;
}

int drawnLevels(const TFormIsoLines& form) {
  QStringList names;
  for (QLineSeries* s : form.IsoSeries())
    if (!names.contains(s->name())) names << s->name();
  return static_cast<int>(names.size());
}

}  // namespace

class IsoLinesTest : public QObject {
  Q_OBJECT
 private slots:
  void init();
  void cleanup();
  void aChosenSpeciesDrawsAtTheYearWithOneLegendEntryPerLevel();
  void planesYearAndScaling();
  void levelsFromTheOptionsAndTheNoteWhenNothingIsDrawn();
  void saveGraphWritesTheChartAsTheChartCommandsDo();

 private:
  // Opens the example, runs the soil model and the vegetation model.
  std::unique_ptr<TForm1> openAndRun();
  static VegetationController& controllerOf(TForm1& window) {
    return studio::VegetationOf(window);
  }

  IsoDialogs dialogs_;
  fs::path dir_;
};

void IsoLinesTest::init() {
  ResetSettings();
  dialogs_ = IsoDialogs();
  dir_ = CopyExampleSite("veg_iso");
}

void IsoLinesTest::cleanup() { fs::remove_all(dir_); }

std::unique_ptr<TForm1> IsoLinesTest::openAndRun() {
  auto window = OpenSiteWindow(dialogs_, (dir_ / "site" / "spruce_podzol.inp"));
  window->Site().SaveWorkingCopyForRun();
  window->Model->Run();
  window->Shared.HasResults = true;
  window->TabSheetVEG->setEnabled(true);  // as a successful run leaves it
  window->PageControl1->setCurrentWidget(window->TabSheetValues);
  window->PageControl1->setCurrentWidget(window->TabSheetVEG);
  VegetationController& tab = controllerOf(*window);
  VegetationPage& page = tab.Page();
  QTest::mouseClick(page.ButtonRunVeg, Qt::LeftButton);
  dialogs_.clear();
  return window;
}

void IsoLinesTest::aChosenSpeciesDrawsAtTheYearWithOneLegendEntryPerLevel() {
  auto window = openAndRun();
  VegetationController& tab = controllerOf(*window);
  VegetationPage& page = tab.Page();
  VegetationState& state = tab.State();
  QVERIFY(tab.VegRun());
  QVERIFY(page.SpeedButtonIsoLines->isVisible() || page.SpeedButtonIsoLines->isEnabled());
  TFormIsoLines& form = *page.FormIsoLines;
  const veg::CVEG& v = *state.VegModel;
  int firstEntries = -1;
  for (int opening = 0; opening < 2; ++opening) {
    bool checked = false;
    dialogs_.steps.push_back([&](QDialog& dialog) {
      if (&dialog != &form) return int(QDialog::Rejected);
      dialog.show();
      [&] {
        QCOMPARE(form.windowTitle(), QString("IsoLines"));
        QCOMPARE(form.ComboBox1->currentIndex(), -1);
        QCOMPARE(form.ComboBox1->count(), v.SelectedCount() + 1);
        QCOMPARE(form.ComboBox1->itemText(0), QString("All species"));
        QVERIFY(form.IsoSeries().empty());
        QVERIFY(form.IsoChart()->series().isEmpty());
        QCOMPARE(form.TrackBar1->minimum(), window->Model->FirstRunYear);
        QCOMPARE(form.TrackBar1->maximum(), window->Model->LastRunYear);
        form.ComboBox1->setCurrentIndex(1);
        QVERIFY2(dialogs_.messages.empty(), dialogs_.messages.empty() ? "" : dialogs_.messages.front().c_str());
        const QString species = form.ComboBox1->itemText(1);
        QCOMPARE(form.IsoChart()->title(), species + " in " + QString::number(form.TrackBar1->value()) +
                                               " (Maximum probalities from 3-D)");
        QVERIFY(!form.IsoSeries().empty());
        QCOMPARE(visibleLegendEntries(form.IsoChart()), drawnLevels(form));
        QCOMPARE(form.IsoChart()->series().size(), static_cast<qsizetype>(form.IsoSeries().size()));
        // Every point is one the object stored for that species.
        const veg::IsolineSet& set = v.PhIsolines.at(1);
        QCOMPARE(QString::fromStdString(veg::DisplayName(set.name)), species);  // the set keeps the file's name
        QCOMPARE(static_cast<std::size_t>(
                     std::accumulate(form.IsoSeries().begin(), form.IsoSeries().end(), qsizetype(0),
                                     [](qsizetype n, QLineSeries* s) { return n + s->count(); })),
                 set.PointCount());
        QVERIFY(form.Label6->text().isEmpty());
        if (firstEntries < 0) firstEntries = visibleLegendEntries(form.IsoChart());
        QCOMPARE(visibleLegendEntries(form.IsoChart()), firstEntries);
        checked = true;
      }();
      dialog.hide();
      return int(QDialog::Accepted);
    });
    QTest::mouseClick(page.SpeedButtonIsoLines, Qt::LeftButton);
    QVERIFY(checked);
  }
  QVERIFY(firstEntries > 0);
}

void IsoLinesTest::planesYearAndScaling() {
  auto window = openAndRun();
  VegetationController& tab = controllerOf(*window);
  VegetationPage& page = tab.Page();
  VegetationState& state = tab.State();
  TFormIsoLines& form = *page.FormIsoLines;
  form.Prepare(*window->Model, *state.VegModel);
  form.show();
  VERIFY_WINDOW_SIZE(form, QSize(1100, 700));
  form.ComboBox1->setCurrentIndex(0);
  QVERIFY(!form.IsoSeries().empty());
  QVERIFY(form.IsoChart()->title().startsWith("All selected species in "));
  QVERIFY(grabDrawn(form).save(ScreenshotFile("isolines_ph_plane_all_species.png")));

  // The year: its temperature, precipitation and the fixed N variable.
  const int year = window->Model->FirstRunYear + 100;
  form.TrackBar1->setValue(year);
  const veg::IsoYearConditions c = veg::IsoConditionsOfYear(*window->Model, year);
  QCOMPARE(form.EditTheYear->text(), QString::number(year));
  QCOMPARE(form.EditTemp->text(), QString::number(c.temperature, 'g', 5));
  QCOMPARE(form.EditPrec->text(), QString::number(c.precipitation, 'g', 5));
  QCOMPARE(form.Label4->text(), QString("Precipitation (mm/yr)"));  // the model's m/yr x 1000
  QCOMPARE(form.EditNvar->text(), QString::number(c.nDeposition, 'g', 5));
  QVERIFY(form.IsoChart()->title().endsWith(" in " + QString::number(year) + " (Maximum probalities from 3-D)"));
  form.RadioGroupNpar->SetItemIndex(1);
  QCOMPARE(form.Label5->text(), QString("CN ratio"));
  QCOMPARE(form.EditNvar->text(), QString::number(c.cnRatio, 'g', 5));
  form.RadioGroupNpar->SetItemIndex(0);

  // Species are named as the tab names them: blanks where the file has '_'.
  for (int i = 1; i < form.ComboBox1->count(); ++i)
    QVERIFY2(!form.ComboBox1->itemText(i).contains('_'), qPrintable(form.ComboBox1->itemText(i)));
  QVERIFY(form.ComboBox1->itemText(1).contains(' '));

  // The deposition plane for one species.
  form.ComboBox1->setCurrentIndex(1);
  form.RadioGroupIsoType->SetItemIndex(1);
  QVERIFY(form.IsoChart()->title().startsWith(form.ComboBox1->itemText(1) + " in "));
  QVERIFY(!form.RadioGroupNpar->isEnabled());
  QVERIFY2(dialogs_.messages.empty(), dialogs_.messages.empty() ? "" : dialogs_.messages.front().c_str());
  QVERIFY(!form.IsoSeries().empty());
  auto* x = qobject_cast<QValueAxis*>(form.IsoChart()->axes(Qt::Horizontal).front());
  auto* y = qobject_cast<QValueAxis*>(form.IsoChart()->axes(Qt::Vertical).front());
  QCOMPARE(x->titleText(), QString("N deposition (kg/ha/a)"));
  QCOMPARE(y->titleText(), QString("S deposition (kg/ha/a)"));
  QVERIFY(grabDrawn(form).save(ScreenshotFile("isolines_deposition_plane_one_species.png")));

  // Fixed scaling: the options dialog once, the deposition plane on its own axes.
  dialogs_.shownDialogs.clear();  // the habitat selection of the tab's first visit came before
  dialogs_.steps.push_back([](QDialog&) { return int(QDialog::Accepted); });
  form.RadioGroup1->SetItemIndex(1);
  QCOMPARE(dialogs_.shownDialogs, std::vector<std::string>{"FormIsoOptions"});
  form.DrawIsolines();
  QCOMPARE(x->min(), 0.0);
  QCOMPARE(x->max(), 56.0);
  QCOMPARE(y->max(), 64.0);
  // Fixed means the limits typed in "Isolines options" there too; they stay the plane's own.
  dialogs_.steps.push_back([](QDialog& d) {
    auto& options = static_cast<veg::TFormIsoOptions&>(d);
    const char* typed[4] = {"10", "30", "5", "40"};
    for (std::size_t i = 0; i < 4; ++i) options.AxisEdits[i]->setText(typed[i]);
    options.Button1->click();
    return options.result();
  });
  QTest::mouseClick(form.ButtonOptions, Qt::LeftButton);
  QCOMPARE(x->min(), 10.0);
  QCOMPARE(x->max(), 30.0);
  QCOMPARE(y->min(), 5.0);
  QCOMPARE(y->max(), 40.0);
  form.RadioGroupIsoType->SetItemIndex(0);
  QVERIFY(form.RadioGroupNpar->isEnabled());
  QCOMPARE(x->min(), 8.0);
  QCOMPARE(x->max(), 60.0);
  QCOMPARE(y->min(), 3.0);
  QCOMPARE(y->max(), 9.0);
  // A limit that is not a number: the message, the axes as they were.
  dialogs_.steps.push_back([&form](QDialog&) {
    form.FormIsoOptions->AxisEdits[1]->setText("6O");
    return int(QDialog::Accepted);
  });
  QTest::mouseClick(form.ButtonOptions, Qt::LeftButton);
  QCOMPARE(dialogs_.messages, std::vector<std::string>{"'6O' is not a valid floating point value"});
  QCOMPARE(x->max(), 60.0);
  form.RadioGroupIsoType->SetItemIndex(1);
  QCOMPARE(x->min(), 10.0);
  QCOMPARE(y->max(), 40.0);
  form.RadioGroupIsoType->SetItemIndex(0);
  form.hide();
  // Each opening with fixed scaling shows the options dialog once.
  dialogs_.shownDialogs.clear();
  form.show();
  QCOMPARE(dialogs_.shownDialogs, std::vector<std::string>{"FormIsoOptions"});
  form.hide();
}

void IsoLinesTest::levelsFromTheOptionsAndTheNoteWhenNothingIsDrawn() {
  auto window = openAndRun();
  VegetationController& tab = controllerOf(*window);
  VegetationPage& page = tab.Page();
  VegetationState& state = tab.State();
  TFormIsoLines& form = *page.FormIsoLines;
  form.Prepare(*window->Model, *state.VegModel);
  veg::TFormIsoOptions& options = *form.FormIsoOptions;
  QCOMPARE(options.EditIso[0]->text(), QString("0.01"));
  QCOMPARE(options.EditIso[6]->text(), QString("0.8"));
  QVERIFY(options.EditIso[7]->isHidden());

  // A level that is not a number: the message, the levels in force.
  options.EditIso[3]->setText("0,2");
  dialogs_.steps.push_back([](QDialog&) { return int(QDialog::Accepted); });
  QTest::mouseClick(form.ButtonOptions, Qt::LeftButton);
  QCOMPARE(dialogs_.messages, std::vector<std::string>{"'0,2' is not a valid floating point value"});
  QCOMPARE(form.Levels().at(3), 0.2);
  // "Use defaults" and a new colour for level 1.
  options.SpeedButton1Click();
  QCOMPARE(options.EditIso[3]->text(), QString("0.2"));
  dialogs_.colours.push_back({0, 0, 255});
  QTest::mouseClick(options.LabelIso[0], Qt::LeftButton);
  QCOMPARE(dialogs_.colourStarts.at(0), (std::array<int, 3>{255, 0, 0}));
  QCOMPARE(options.GetColours().at(0), QColor(0, 0, 255));

  // Levels above any summed probability: "Sum of probabilities" draws nothing.
  const char* high[] = {"0.995", "0.996", "0.997", "0.998", "0.999", "0.9995", "0.9999"};
  for (int i = 0; i < 7; ++i) options.EditIso[static_cast<std::size_t>(i)]->setText(high[i]);
  dialogs_.steps.push_back([](QDialog&) { return int(QDialog::Accepted); });
  dialogs_.clear();
  QTest::mouseClick(form.ButtonOptions, Qt::LeftButton);
  QCOMPARE(dialogs_.messages, std::vector<std::string>{"No species selected "});
  QCOMPARE(form.Levels().at(0), 0.995);
  QCOMPARE(form.Colours().at(0), QColor(0, 0, 255));
  dialogs_.clear();
  form.RadioGroupProbOpt->SetItemIndex(0);  // nothing chosen yet: the message again
  QCOMPARE(dialogs_.messages, std::vector<std::string>{"No species selected "});
  form.ComboBox1->setCurrentIndex(1);
  QVERIFY(form.IsoSeries().empty());
  QCOMPARE(form.Label6->text(), QString("Maximum probability < 0.995 !!"));
  // Under "Scaled HSI" the surface reaches 1, so lines come back.
  options.SpeedButton1Click();
  dialogs_.steps.push_back([](QDialog&) { return int(QDialog::Accepted); });
  QTest::mouseClick(form.ButtonOptions, Qt::LeftButton);
  form.RadioGroupProbOpt->SetItemIndex(2);
  QVERIFY(!form.IsoSeries().empty());
  QVERIFY(form.Label6->text().isEmpty());
}

int main(int argc, char** argv) { return RunWindowTests<IsoLinesTest>(argc, argv); }

void IsoLinesTest::saveGraphWritesTheChartAsTheChartCommandsDo() {
  auto window = openAndRun();
  VegetationController& tab = controllerOf(*window);
  VegetationPage& page = tab.Page();
  TFormIsoLines& form = *page.FormIsoLines;
  const std::string svg = (dir_ / "isolines.svg").string();
  dialogs_.saveNames = {svg, (dir_ / "isolines.txt").string()};
  dialogs_.steps.push_back([&](QDialog&) {
    form.ComboBox1->setCurrentIndex(1);
    form.Button3->click();  // an SVG file
    form.Button3->click();  // no known type: a message, no file
    return int(QDialog::Accepted);
  });
  QTest::mouseClick(page.SpeedButtonIsoLines, Qt::LeftButton);
  QVERIFY(fs::file_size(svg) > 0);
  QVERIFY(!fs::exists(dir_ / "isolines.txt"));
  QCOMPARE(dialogs_.messages.size(), std::size_t{1});
}

#include "iso_lines_test.moc"
