// The charts of the results side read whole at the window sizes a user has, with
// the fonts of the platform the test runs on (ctest runs it offscreen and on a real
// X server): every value-axis label of the time-development charts shown in full in
// "###0.###" at its tick and every line's title whole (unit included) in its chart's
// legend, for 1 to 16 charts, merged graphs, a normal run and a run from a point of
// the critical load chart; the value markers of the year slider placed from the
// results just drawn, inside the plot area; the same kind of check for the X-Y graph
// and the critical-load chart; and a site in a deep folder, whose file name stays in
// sight in the critical-load chart's caption, the status bar and the sheet.
#include <QAction>
#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QFontMetricsF>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QSlider>
#include <QTabWidget>
#include <QTest>
#include <QValueAxis>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "results/display_state.h"
#include "results/legend_swatch.h"
#include "results/time_development_legend.h"
#include "testing/chart_texts.h"
#include "testing/window_fixture.h"
#include "femodel/korvelp_model.h"
#include "loads/chart_foot.h"
#include "loads/critical_load_page.h"
#include "results/chart_overlay.h"
#include "results/results_controller.h"
#include "results/time_development_content.h"
#include "results/time_development_page.h"
#include "results/xy_graph_page.h"
#include "studio/main_window.h"
#include "studio/options_dialog.h"
#include "studio/param_sheet.h"
#include "studio/studio_app.h"
#include "widgets/radio_group.h"
#include "widgets/status_bar.h"

using results::ResultsController;
using studio::TForm1;

namespace {

ResultsController& runSide(TForm1& window) { return studio::ResultsOf(window); }

// The labels left of a time-development chart's plot area: at least two, each a
// number in "###0.###" (no trailing zero, no thousands separator, each once), standing
// at the height of its value.
std::vector<std::string> valueAxisFaults(const QChart* chart, const QString& name) {
  std::vector<std::string> faults;
  const std::vector<ChartText> labels = LeftAxisTexts(chart);
  if (labels.size() < 2)
    faults.push_back(QString("%1: %2 value-axis labels shown").arg(name).arg(labels.size()).toStdString());
  const auto* axis = qobject_cast<const QValueAxis*>(chart->axes(Qt::Vertical).front());
  const QRectF plot = chart->plotArea();
  static const QRegularExpression format("^-?(0|[1-9][0-9]*)(\\.[0-9]*[1-9])?$");
  QStringList seen;
  for (const ChartText& label : labels) {
    if (!format.match(label.text).hasMatch()) {
      faults.push_back(QString("%1: \"%2\" is not a number in ###0.###").arg(name, label.text).toStdString());
      continue;
    }
    if (seen.contains(label.text))
      faults.push_back(QString("%1: \"%2\" twice").arg(name, label.text).toStdString());
    seen << label.text;
    const int decimals = label.text.contains('.') ? static_cast<int>(label.text.size() - label.text.indexOf('.') - 1) : 0;
    const double span = axis->max() - axis->min();
    const double atPlace = axis->min() + (plot.bottom() - label.box.center().y()) / plot.height() * span;
    const double tolerance = 2.0 * span / plot.height() + 0.5 * std::pow(10.0, -decimals);
    if (std::fabs(atPlace - label.text.toDouble()) > tolerance)
      faults.push_back(QString("%1: \"%2\" stands at %3").arg(name, label.text).arg(atPlace).toStdString());
  }
  return faults;
}

// The title of every line of `graph` read whole among the texts of `chart` (in
// one text, which may wrap to more lines).
std::vector<std::string> legendFaults(const QChart* chart, const results::GraphContent& graph, const QString& name) {
  std::vector<std::string> faults;
  QStringList shown;
  for (const ChartText& t : ChartTexts(chart)) shown << QString(t.text).replace('\n', ' ').simplified();
  for (const results::LineContent& line : graph.lines) {
    const QString title = QString::fromStdString(line.title).simplified();
    if (!shown.contains(title))
      faults.push_back(QString("%1: the legend does not show \"%2\" whole (it shows: %3)")
                           .arg(name, title, shown.join(" | ")).toStdString());
  }
  return faults;
}

// The width a framed label draws its text in: its contents less the margin on both
// sides and the indent, half an "x" (less the margin) when the label sets none.
double textRoom(const QLabel& label) {
  const int indent = label.indent() >= 0 ? label.indent()
                     : label.frameWidth() > 0 ? label.fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2 - label.margin()
                                              : 0;
  return label.contentsRect().width() - 2 * label.margin() - std::max(indent, 0);
}

// The colour samples of chart g's legend as drawn: in the legend, one run of each
// line's colour, as long as the line's description asks (90 pixels below 5
// characters, 50 below 10, else 15), inside the chart and over no text.
std::vector<std::string> swatchFaults(const ResultsController& side, int g, const QString& name) {
  std::vector<std::string> faults;
  QChartView* view = side.Page->ChartView(g);
  const QImage image = view->grab().toImage();
  const double ratio = image.devicePixelRatio();
  const results::TimeDevelopmentLegend& legend = *side.Page->Legend(g);
  const QRect band = view->mapFromScene(legend.mapToScene(legend.boundingRect())).boundingRect();
  const int top = std::max(0, static_cast<int>(ratio * band.top())), bottom = std::min(image.height(), static_cast<int>(ratio * (band.bottom() + 1)));
  const results::GraphContent& graph = side.Page->Shown()[static_cast<std::size_t>(g)];
  for (std::size_t k = 0; k < graph.lines.size(); ++k) {
    const QColor colour = side.LineColors[k];
    auto matches = [&](int x, int y) {
      const QColor c = image.pixelColor(x, y);
      return std::abs(c.red() - colour.red()) < 30 && std::abs(c.green() - colour.green()) < 30 &&
             std::abs(c.blue() - colour.blue()) < 30;
    };
    int longest = 0;
    for (int y = top; y < bottom; ++y)
      for (int x = 0, run = 0; x < image.width(); ++x) {
        run = matches(x, y) ? run + 1 : 0;
        longest = std::max(longest, run);
      }
    const int expected = results::LegendSwatchWidth(graph.lines[k].title);
    if (std::abs(longest / ratio - expected) > 1.0)
      faults.push_back(QString("%1: the sample of \"%2\" is %3 pixels long, not %4")
                           .arg(name, QString::fromStdString(graph.lines[k].title)).arg(longest / ratio).arg(expected)
                           .toStdString());
  }
  // Where they stand: inside the chart, clear of every text and of one another.
  const std::vector<QRectF> swatches = legend.Swatches();
  const std::vector<ChartText> texts = ChartTexts(view->chart());
  if (swatches.size() != graph.lines.size())
    faults.push_back(QString("%1: %2 colour samples for %3 lines").arg(name).arg(swatches.size()).arg(graph.lines.size()).toStdString());
  for (std::size_t i = 0; i < swatches.size(); ++i) {
    const QString title = QString::fromStdString(graph.lines[std::min(i, graph.lines.size() - 1)].title);
    if (!view->chart()->rect().contains(swatches[i]))
      faults.push_back(QString("%1: the sample of \"%2\" leaves the chart").arg(name, title).toStdString());
    for (const ChartText& text : texts)
      if (swatches[i].intersects(text.box))
        faults.push_back(QString("%1: the sample of \"%2\" lies over \"%3\"").arg(name, title, text.text).toStdString());
    for (std::size_t j = i + 1; j < swatches.size(); ++j)
      if (swatches[i].intersects(swatches[j]))
        faults.push_back(QString("%1: the samples of lines %2 and %3 overlap").arg(name).arg(i + 1).arg(j + 1).toStdString());
  }
  return faults;
}

// Every shown time-development chart: its texts, its legend and its value axis.
std::vector<std::string> timeDevelopmentFaults(ResultsController& side, const QString& when) {
  std::vector<std::string> faults;
  for (std::size_t g = 0; g < side.Page->Shown().size(); ++g) {
    const QChart* chart = side.Page->ChartView(static_cast<int>(g))->chart();
    const results::GraphContent& graph = side.Page->Shown()[g];
    const QString name =
        QString("%1, Chart%2 (%3)").arg(when).arg(g + 1).arg(QString::fromStdString(graph.lines.front().title));
    for (const auto& list : {ChartTextFaults(chart, name), legendFaults(chart, graph, name), valueAxisFaults(chart, name),
                             swatchFaults(side, static_cast<int>(g), name)})
      faults.insert(faults.end(), list.begin(), list.end());
  }
  return faults;
}

// The value markers of the year slider at `year`: one per line with a point that
// year, carrying that point's value, its text right of the stroke in the first half
// of the slider's years and left of it in the second, drawn inside the plot area.
std::vector<std::string> markerFaults(ResultsController& side, int year, const QString& when) {
  std::vector<std::string> faults;
  const bool rightAligned = year >= (side.Page->TrackBarSimYr->minimum() + side.Page->TrackBarSimYr->maximum()) / 2;
  for (std::size_t g = 0; g < side.Page->Shown().size(); ++g) {
    const results::GraphContent& graph = side.Page->Shown()[g];
    const results::ChartOverlay& overlay = *side.Page->Overlay(static_cast<int>(g));
    const QString name = QString("%1, Chart%2").arg(when).arg(g + 1);
    std::vector<double> expected;
    for (const results::LineContent& line : graph.lines)
      if (const auto value = results::ValueAtYear(line.run, year)) expected.push_back(*value);
    if (overlay.Markers().size() != expected.size()) {
      faults.push_back(QString("%1: %2 markers for %3 lines").arg(name).arg(overlay.Markers().size()).arg(expected.size()).toStdString());
      continue;
    }
    for (std::size_t k = 0; k < expected.size(); ++k) {
      const results::ChartOverlay::Marker& marker = overlay.Markers()[k];
      char text[40];
      std::snprintf(text, sizeof text, " %.5g", expected[k]);
      if (marker.x != year || marker.y != expected[k] || marker.text != QString(text) ||
          marker.rightAligned != rightAligned)
        faults.push_back(QString("%1: marker %2 at %3 reads \"%4\"%5, the line holds %6 in %7")
                             .arg(name).arg(k).arg(marker.x).arg(marker.text)
                             .arg(marker.rightAligned ? " right-aligned" : "").arg(expected[k]).arg(year).toStdString());
    }
    const QRectF plot = side.Page->ChartView(static_cast<int>(g))->chart()->plotArea().adjusted(-1, -1, 1, 1);
    const std::vector<results::ChartOverlay::DrawnMarker> drawn = overlay.DrawnMarkers();
    if (drawn.size() != expected.size())
      faults.push_back(QString("%1: %2 of %3 markers drawn").arg(name).arg(drawn.size()).arg(expected.size()).toStdString());
    for (const auto& marker : drawn)
      if (!plot.contains(marker.text) || !plot.contains(marker.stroke.p1()) || !plot.contains(marker.stroke.p2()))
        faults.push_back(QString("%1: marker \"%2\" leaves the plot area").arg(name, marker.label).toStdString());
  }
  return faults;
}

}  // namespace

class ChartTextsTest : public WindowTestFixture {
  Q_OBJECT
 private slots:
  void init();
  void cleanup();
  void timeDevelopmentChartsShowTheirValueLabelsWholeAtEverySize();
  void aPointRunPlacesTheValueMarkersFromItsOwnResults();
  void theXYGraphAndTheCriticalLoadChartReadWhole();
  void aSiteInADeepFolderKeepsItsFileNameInSight();

 private:
  std::unique_ptr<TForm1> openShown();

};

void ChartTextsTest::init() {
  StartTest("results_chart_texts");
}

void ChartTextsTest::cleanup() { copy_.reset(); }

std::unique_ptr<TForm1> ChartTextsTest::openShown() {
  auto window = OpenSiteWindow(dialogs_, copy_->site, kWindowSizes[0]);
  window->show();
  if (!QTest::qWaitForWindowExposed(window.get())) return nullptr;
  return window;
}

void ChartTextsTest::timeDevelopmentChartsShowTheirValueLabelsWholeAtEverySize() {
  auto window = openShown();
  QVERIFY(window);
  ResultsController& side = runSide(*window);
  window->MIRunModel->trigger();  // F9 (without a window manager the window may have no keyboard focus)
  QVERIFY2(dialogs_.messages.empty(), dialogs_.messages.empty() ? "" : dialogs_.messages.front().c_str());
  QCOMPARE(side.NGraphs, 13);

  // Which variables are shown where: the example's 13 graphs, one graph, three
  // variables merged into each of the first graphs, and sixteen graphs.
  const std::vector<int> defaults = [&] {
    std::vector<int> positions;
    for (const auto& record : studio::DisplayOf(*window).OutPars) positions.push_back(record->DisplayPos);
    return positions;
  }();
  // Last, short descriptions (of fewer than 5 and fewer than 10 characters, letters
  // beyond ASCII among them) merged with long ones: their longer colour samples share
  // the legend's rows with the others.
  struct Display {
    const char* name;
    std::function<int(int variable, int defaultPos)> position;
    const char* screenshot = nullptr;
  };
  const Display displays[] = {
      {"13 graphs", [](int, int pos) { return pos; }, "13"},
      {"1 graph", [](int, int pos) { return pos == 4 ? 0 : -1; }},
      {"merged", [](int, int pos) { return pos < 0 ? -1 : pos / 3; }},
      {"16 graphs", [](int v, int) { return v < 16 ? v : -1; }, "16"},
      {"short titles", [](int, int pos) { return pos < 0 ? -1 : pos / 3; }, "short_titles"},
  };
  const char* const shortTitles[] = {"pH", "\xC2\xB5" "eq/l", "Al\xC2\xB3\xE2\x81\xBA \xC2\xB5" "eq/",
                                     "[Al\xC2\xB3\xE2\x81\xBA] \xC2\xB5" "eq", "EBc", "Cl dep."};
  for (const Display& display : displays) {
    for (std::size_t v = 0; v < studio::DisplayOf(*window).OutPars.size(); ++v) {
      COutParam& record = *studio::DisplayOf(*window).OutPars[v];
      record.DisplayPos = display.position(static_cast<int>(v), defaults[v]);
      if (std::string(display.name) == "short titles" && defaults[v] >= 0 && defaults[v] < 6)
        record.Description = shortTitles[defaults[v]];
    }
    side.DrawTimeDevelopment();
    QVERIFY2(dialogs_.messages.empty(), dialogs_.messages.empty() ? "" : dialogs_.messages.front().c_str());
    for (const QSize size : kWindowSizes) {
      VERIFY_WINDOW_SIZE(*window, size);
      const QString when = QString("%1 at %2").arg(display.name, ScreenshotSizeName(size));
      const std::vector<std::string> faults = timeDevelopmentFaults(side, when);
      QVERIFY2(faults.empty(), JoinFaults(faults).c_str());
      if (display.screenshot)
        QVERIFY(window->grab().save(ScreenshotFile(
            qPrintable(QString("time_development_%1_%2.png").arg(display.screenshot, ScreenshotSizeName(size))))));
    }
  }
}

void ChartTextsTest::aPointRunPlacesTheValueMarkersFromItsOwnResults() {
  auto window = openShown();
  QVERIFY(window);
  ResultsController& side = runSide(*window);
  // A normal run with the markers at 1986.
  side.Page->CheckBoxDispIndVal->setChecked(true);
  window->MIRunModel->trigger();
  side.Page->TrackBarSimYr->setValue(1986);
  QVERIFY(markerFaults(side, 1986, "normal run").empty());
  QVERIFY(!side.Page->Overlay(0)->Markers().empty());

  // The function, a point on it and its time development to 4999.
  auto& page = *PartOf<loads::CriticalLoadPage>(*window);
  page.RadioGroupCL->SetItemIndex(0);
  page.CritEdits[0]->setText("1");
  page.ButtonRecompCL->click();
  page.TlfNodeX = 0.0;
  page.TlfNodeY = window->Model->CLmaxS * 1e4;
  page.ButtonShowTimeDevKorvelp->setEnabled(true);
  dialogs_.clear();
  page.ButtonShowTimeDevKorvelp->click();
  QCOMPARE(side.Page->Shown().size(), std::size_t(12));
  QCOMPARE(side.Page->TrackBarSimYr->maximum(), 4999);
  QCOMPARE(side.Page->LabelTrackBarSimMax->text(), QString("4999"));
  const int year = side.Page->TrackBarSimYr->value();
  QCOMPARE(year, 1986);

  for (const QSize size : kWindowSizes) {
    VERIFY_WINDOW_SIZE(*window, size);
    const QString when = QString("point run at %1").arg(ScreenshotSizeName(size));
    std::vector<std::string> faults = markerFaults(side, year, when);
    const std::vector<std::string> labels = timeDevelopmentFaults(side, when);
    faults.insert(faults.end(), labels.begin(), labels.end());
    QVERIFY2(faults.empty(), JoinFaults(faults).c_str());
    QVERIFY(window->grab().save(ScreenshotFile(qPrintable("point_run_markers_" + ScreenshotSizeName(size) + ".png"))));
  }
  // Near the end of the run the texts turn to the left of their strokes.
  side.Page->TrackBarSimYr->setValue(4990);
  const std::vector<std::string> late = markerFaults(side, 4990, "point run, 4990");
  QVERIFY2(late.empty(), JoinFaults(late).c_str());
}

void ChartTextsTest::theXYGraphAndTheCriticalLoadChartReadWhole() {
  auto window = openShown();
  QVERIFY(window);
  ResultsController& side = runSide(*window);
  window->MIRunModel->trigger();
  QVERIFY(side.XYPage->ChartXY->isVisible());
  side.PageControl3->setCurrentWidget(side.TabSheetXY);
  for (const QSize size : kWindowSizes) {
    VERIFY_WINDOW_SIZE(*window, size);
    // Every variable once on the horizontal axis.
    for (int step = 0; step < 13; ++step) {
      const std::vector<std::string> faults =
          ChartTextFaults(side.XYPage->ChartXY, QString("X-Y graph %1, pair %2").arg(ScreenshotSizeName(size)).arg(step));
      QVERIFY2(faults.empty(), JoinFaults(faults).c_str());
      side.ShowNextXVariable();
      QApplication::processEvents();
    }
    QVERIFY(window->grab().save(ScreenshotFile(qPrintable("xy_graph_" + ScreenshotSizeName(size) + ".png"))));
  }

  auto& page = *PartOf<loads::CriticalLoadPage>(*window);
  for (const auto& [item, value] : {std::pair{0, "1"}, std::pair{3, "4.2"}, std::pair{7, "0.2"}}) {
    page.RadioGroupCL->SetItemIndex(item);
    page.CritEdits[static_cast<std::size_t>(item)]->setText(value);
    page.ButtonRecompCL->click();
    for (const QSize size : kWindowSizes) {
      VERIFY_WINDOW_SIZE(*window, size);
      const std::vector<std::string> faults =
          ChartTextFaults(page.ChartCL, QString("critical load chart, item %1, %2").arg(item).arg(ScreenshotSizeName(size)));
      QVERIFY2(faults.empty(), JoinFaults(faults).c_str());
      if (item == 0)
        QVERIFY(window->grab().save(ScreenshotFile(qPrintable("critical_load_chart_" + ScreenshotSizeName(size) + ".png"))));
    }
  }
}

void ChartTextsTest::aSiteInADeepFolderKeepsItsFileNameInSight() {
  namespace fs = std::filesystem;
  // The example, one of its references made absolute, in a folder of 110 characters
  // (deeper below a deep temporary folder), where the working copy beside the site
  // file still fits the libraries' 127 characters.
  const std::size_t depth = std::max<std::size_t>(110, copy_->dir.string().size() + 60);
  fs::path folder = copy_->dir / "Eigene_Dateien" / "Projekte_2026";
  while (folder.string().size() + 8 < depth) folder /= "Buche";
  folder += std::string(depth - folder.string().size(), 'n');
  fs::create_directories(folder);
  QCOMPARE(folder.string().size(), depth);
  fs::copy(copy_->site.parent_path(), folder, fs::copy_options::recursive);
  const fs::path site = folder / "spruce_podzol.inp";
  const std::string reference = (folder / "deposition.txt").string() + ";SO4dep";
  {
    std::stringstream text;
    text << std::ifstream(site).rdbuf();
    std::string content = text.str();
    const std::string line = "deposition.txt;SO4dep";
    content.replace(content.find(line), line.size(), reference);
    std::ofstream(site, std::ios::binary | std::ios::trunc) << content;
  }
  const QString fileName = "/spruce_podzol.inp";
  const QString whole = QString::fromStdString(site.string());

  auto window = OpenSiteWindow(dialogs_, site, kWindowSizes[0]);
  window->show();
  QVERIFY(QTest::qWaitForWindowExposed(window.get()));
  QCOMPARE(window->Site().DataFile, site.string());

  // The sheet: the reference shows its end (file name and column part) while not
  // edited, the whole text in its tool tip, and the whole text is what is read back.
  studio::ParamEdit* so2 = nullptr;
  for (auto& pair : window->Sheet->Pairs)
    for (std::size_t k = 0; k < pair.Labels.size(); ++k)
      if (pair.Labels[k]->text() == "SO2_dep" && !pair.Labels[k]->isHidden()) so2 = pair.Edits[k];
  QVERIFY(so2);
  auto showsItsEnd = [](const studio::ParamEdit& edit) {
    return edit.cursorPosition() == edit.text().size() && edit.rect().contains(edit.inputMethodQuery(Qt::ImCursorRectangle).toRect().center());
  };
  for (const QSize size : kWindowSizes) {
    ResizeAndSettle(*window, size);
    QCOMPARE(so2->text(), QString::fromStdString(reference));
    QCOMPARE(so2->TipText(), QString::fromStdString(reference));
    QVERIFY2(showsItsEnd(*so2), ScreenshotSizeName(size).toStdString().c_str());
  }
  VERIFY_WINDOW_SIZE(*window, kWindowSizes[0]);
  // Edited: the cursor goes where the user puts it; left, the end shows again.
  QApplication::setActiveWindow(window.get());
  so2->setFocus();
  so2->setCursorPosition(0);
  QVERIFY(!showsItsEnd(*so2));
  window->PageControl1->setFocus(Qt::TabFocusReason);
  QApplication::processEvents();
  QVERIFY(showsItsEnd(*so2));
  QVERIFY(window->grab().save(ScreenshotFile("deep_folder_sheet_1024x768.png")));
  window->SheetToParamList();
  QCOMPARE(window->ParamList->GetValue("SO2_dep"), reference);

  // The status bar shows the file's name, its folders shortened in the middle, inside
  // the room its framed panel draws it in; the hint beside it, when it does not fit,
  // shows whole in its tool tip. A screen reader is given both whole.
  const QString caption = " Input file: ";
  const auto* panel = window->StatusBar1->findChild<QLabel*>("StatusBar1_Panel0");
  const auto* hintPanel = window->StatusBar1->findChild<QLabel*>("StatusBar1_Panel1");
  QVERIFY(panel && hintPanel);
  const QString hint = window->StatusBar1->PanelText(1);
  QVERIFY(hint.startsWith(" Click on parameter name for help"));
  for (const QSize size : kWindowSizes) {
    VERIFY_WINDOW_SIZE(*window, size);
    QCOMPARE(window->StatusBar1->PanelText(0), caption + whole);
    const QString shown = window->StatusBar1->ShownPanelText(0);
    const QFontMetricsF metrics(panel->font());
    const bool tooWide = metrics.horizontalAdvance(caption + whole) > textRoom(*panel);
    QVERIFY2(shown.startsWith(caption + "/") && shown.endsWith(fileName), qPrintable(shown));
    QVERIFY2(metrics.horizontalAdvance(shown) <= textRoom(*panel), qPrintable(shown));
    QCOMPARE(shown.contains(QChar(0x2026)), tooWide);
    QCOMPARE(panel->toolTip(), tooWide ? caption + whole : QString());
    QCOMPARE(panel->accessibleDescription(), caption + whole);

    const QFontMetricsF hintMetrics(hintPanel->font());
    const bool hintFits = hintMetrics.horizontalAdvance(hint) <= textRoom(*hintPanel);
    if (size.width() == 1024) QVERIFY(!hintFits);
    QCOMPARE(hintPanel->toolTip(), hintFits ? QString() : hint);
    QCOMPARE(hintPanel->accessibleDescription(), hint);
    QVERIFY(hintMetrics.horizontalAdvance(window->StatusBar1->ShownPanelText(1)) <= textRoom(*hintPanel));
  }

  // F9 runs on the whole reference; the critical-load chart's caption names the
  // site's file, its folders shortened to the chart's width.
  ResizeAndSettle(*window, kWindowSizes[0]);
  window->MIRunModel->trigger();
  QVERIFY2(dialogs_.messages.empty(), dialogs_.messages.empty() ? "" : dialogs_.messages.front().c_str());
  window->FormOptions->CheckBoxTitleInGraph->setChecked(true);
  auto& page = *PartOf<loads::CriticalLoadPage>(*window);
  page.RadioGroupCL->SetItemIndex(0);
  page.CritEdits[0]->setText("1");
  page.ButtonRecompCL->click();
  QVERIFY2(dialogs_.messages.empty(), dialogs_.messages.empty() ? "" : dialogs_.messages.front().c_str());
  QVERIFY(page.ChartCLFoot->isVisible());
  for (const QSize size : kWindowSizes) {
    VERIFY_WINDOW_SIZE(*window, size);
    const QString where = "critical load chart in a deep folder, " + ScreenshotSizeName(size);
    const std::vector<std::string> faults = ChartTextFaults(page.ChartCL, where);
    QVERIFY2(faults.empty(), JoinFaults(faults).c_str());
    QCOMPARE(page.ChartCLFoot->WholeText(), "Input file: " + whole);
    const QString shown = page.ChartCLFoot->toPlainText();
    QVERIFY2(shown.startsWith("Input file: /") && shown.endsWith(fileName), qPrintable(shown));
    QVERIFY(window->grab().save(ScreenshotFile(qPrintable("deep_folder_critical_load_" + ScreenshotSizeName(size) + ".png"))));
  }
}

int main(int argc, char** argv) { return RunWindowTests<ChartTextsTest>(argc, argv); }

#include "chart_texts_test.moc"
