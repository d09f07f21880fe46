/*
 * Runs the critical load tab: it reads a criterion and its value, has the model compute the load
 * function, and shows the result as lines in a chart and loads in a table. A recomputation reads
 * the parameter sheet, runs the model, widens the axes and draws the line, then refreshes the
 * deposition points and the exceedance of the slider's year. The handlers share the model's
 * current curve, the line count, the collected axis range and the flag that deposition is shown.
 * Clearing sets two model values to -1, which keeps the exceedance empty until a new function
 * exists.
 */
#include "loads/critical_load_page.h"

#include <QApplication>
#include <QChart>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLegendMarker>
#include <QLineEdit>
#include <QLineSeries>
#include <QPushButton>
#include <QScatterSeries>
#include <QSlider>
#include <QTabWidget>
#include <QTableWidget>
#include <QValueAxis>
#include <cmath>
#include <functional>

#include "charts/chart_commands.h"
#include "femodel/model_error.h"
#include "loads/chart_foot.h"
#include "results/critical_load_criteria.h"
#include "results/deposition_series.h"
#include "results/equivalent_criteria.h"
#include "femodel/korvelp_model.h"
#include "femodel/mod_param.h"
#include "shell/neighbour_services.h"
#include "widgets/number_text.h"
#include "widgets/radio_group.h"
#include "widgets/shared_state.h"
#include "widgets/studio_dialogs.h"

namespace loads {

using results::AxisSpan;
using results::General5;
using results::kEqPerM2ToEqPerHa;

namespace {

// Rows 0 to 3 hold the four loads written by fillTable, so the exceedance rows start at 4. The
// table must have at least six rows.
constexpr int kExSRow = 4;
constexpr int kExNRow = 5;
// Marks values filled in by ButtonEqCritCLClick; the edit of the chosen criterion stays black.
const QColor kComputedEquivalent(240, 80, 125);
const QColor kLatestClick(250, 50, 125);
const QColor kEarlierClick(100, 100, 100);

// The hourglass while a command computes, restored on every way out.
class WaitCursor {
 public:
  // Qt keeps override cursors on a stack, so each set needs exactly one restore. Copying is
  // deleted because a copy would restore a second time.
  WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitCursor() { QApplication::restoreOverrideCursor(); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
};

QString q(const std::string& text) { return QString::fromStdString(text); }

void setTextColour(QLineEdit* edit, const QColor& colour) {
  QPalette palette = edit->palette();
  palette.setColor(QPalette::Text, colour);
  edit->setPalette(palette);
}

}  // namespace

// The chart has to exist before the controls, because buildControls hands ChartCL to the chart
// view. The page is the QObject parent and so deletes this object.
CriticalLoadPage::CriticalLoadPage(results::ResultsHost& host, QWidget* page)
    : QObject(page), host_(host), page_(page) {
  setObjectName("CriticalLoadPage");
  buildChart();
  buildControls(page);
  host_.Window.SetLoadChart(ChartCL);
  // The callback comes for page changes in general, hence the test that this page is the one in
  // front.
  host_.Window.WhenPageChanges(*this, [this] {
    if (host_.Window.PageInFront() == page_) TabSheetCLEnter();
  });
}

void CriticalLoadPage::RegisterCharts(charts::ChartCommands& commands) {
  charts::PageCharts load;
  load.ChartInFront = [this] { return ChartCL; };
  load.Clear = [this] {
    if (ChartCL) ClearLoadChart();
  };
  commands.Register(page_, std::move(load), this);
  // Whatever page is in front, "Clear Graph" forgets the section of the load chart.
  commands.AlsoOnClear([this] { ResetSection(); });
}

bool CriticalLoadPage::allowed() { return host_.Shared.Calibration.Allow(host_.Dialogs); }

// Runs a command only if the calibration state allows it, and turns a std::exception into a
// message so that it does not escape into Qt's event loop. Exceptions of other types still pass
// through.
void CriticalLoadPage::guarded(const std::function<void()>& command) {
  if (!allowed()) return;
  try {
    command();
  } catch (const std::exception& error) {
    host_.Dialogs.ShowMessage(error.what());
  }
}

void CriticalLoadPage::showLoadError(const std::exception& error) {
  // Failures of the model object go to the critical load error window; anything
  // else that carries a text was a failure inside the computation itself.
  const std::string text = error.what();
  // An exception without text is dropped silently. For one that is not a ModelError only the fixed
  // sentence appears, so its own text is lost to the user.
  if (text.empty()) return;
  const bool modelFailure = dynamic_cast<const ModelError*>(&error) != nullptr;
  host_.Dialogs.ShowCaptionedMessage("Critical load error", modelFailure ? text : "Error in DLL (zero divide ?!)");
}

// ---------------------------------------------------------------------------------
// The critical load function

void CriticalLoadPage::ButtonRecompCLClick() {
  // The order matters: the function first, then the deposition with the slider's range, then the
  // point of the slider's year. The return code is not looked at, so the last two steps also run
  // after a refused computation.
  if (!allowed()) return;
  try {
    CompLoadFunctionAndPlot();
    CheckBoxShowDepClick();
    TrackBarDepYrChange();
  } catch (const std::exception& error) {
    host_.Dialogs.ShowMessage(error.what());
  }
}

void CriticalLoadPage::SetCriterion() {
  // With no item selected the index is below zero and item 0 is taken. The item number also picks
  // the edit, so the radio items and CritEdits must keep the same order.
  const int item = std::max(RadioGroupCL->ItemIndex(), 0);
  // A provisional number that stands if the empty edit makes the function throw; CritValue then
  // keeps its former value. Once there is text, CriterionNumberOf replaces it.
  Criterion = item + 1;
  const QString text = CritEdits[static_cast<std::size_t>(item)]->text();
  if (text.isEmpty()) throw std::runtime_error("No critical value specified !");
  Criterion = results::CriterionNumberOf(item, RadioGroupCL->ItemText(item).toStdString());
  CritValue = static_cast<float>(studio::TextToDouble(text));
}

// Copies the modified sheet rows into the parameter list and returns a text describing them, which
// ends up in the line's title. Without rows or without a parameter list the text is empty.
std::string CriticalLoadPage::readSheetChanges() {
  host_.Site.SheetToParamList();
  std::vector<results::SheetEntry> entries;
  const std::vector<results::SheetRow> rows = host_.Site.SheetRows();
  if (rows.empty() || !host_.Site.ParamList()) return {};
  for (const auto& row : rows) {
    if (!row.Modified) continue;
    host_.Site.ParamList()->SetValue(row.Name, row.Value);
    entries.push_back({row.Name, row.Value, true, host_.Site.ParamList()->IsCalibrated(row.Name)});
  }
  return results::ChangeText(entries, host_.Files.Calibrated());
}

// Returns -1 when the run stops before the model is asked: no usable criterion value, no model or
// parameter list, or missing parameters. It returns 0 once the model was asked, even if the model
// failed.
int CriticalLoadPage::CompLoadFunctionAndPlot() {
  const WaitCursor hourglass;
  host_.Window.BringToFront(page_);
  try {
    SetCriterion();
  } catch (const std::exception& error) {
    host_.Dialogs.ShowMessage(error.what());
    return -1;
  }
  if (!host_.Site.Model() || !host_.Site.ParamList()) return -1;
  CKorvelp& model = *host_.Site.Model();
  const std::string changeText = readSheetChanges();

  // Checked only after readSheetChanges, so that values just typed into the sheet count as
  // present.
  const std::vector<std::string> missing = results::MissingForCriterion(*host_.Site.ParamList(), Criterion);
  if (!missing.empty()) {
    host_.Dialogs.ShowMessage("Mandatory parameter(s) missing: " + results::JoinNames(missing));
    return -1;
  }

  const results::OptionValues& options = host_.Options;
  model.SeaSaltOption = options.GetIss();
  host_.Window.CopyPeriodToOptions();
  double xmin = 0, ymin = 0, ymax = 0, xmax = 0;
  // GetAxisLimits delivers ymax before xmax, while the stored array is ordered xmin, ymin, xmax,
  // ymax. ApplyAxisSettings relies on that order, taking elements 0 and 2 for x and 1 and 3 for y.
  host_.Display.AutoAxis = !options.GetAxisLimits(xmin, ymin, ymax, xmax);
  if (!host_.Display.AutoAxis) host_.Display.LoadAxisLimits = {xmin, ymin, xmax, ymax};

  ChartCLFoot->Show("Input file: ", q(host_.Files.DataFile()), options.GetTitleInGraph());
  // The sea salt title wins over the nitrogen title when both would apply.
  if (model.SeaSaltOption > 0) {
    AxisS->setTitleText("Seasalt corrected S deposition (eq/ha/yr)");
    AxisS->setTitleBrush(QColor(200, 100, 250));
  } else {
    AxisS->setTitleText(NCriterionMode ? kNitrogenLeftTitle : kNormalLeftTitle);
    AxisS->setTitleBrush(QApplication::palette().color(QPalette::WindowText));
  }
  // A new function starts at section 0, so the next press of ButtonNextNH3 steps from there and
  // not from the section reached on the previous line.
  NH3Index = 0;

  try {
    ChartCL->legend()->setVisible(true);
    options.GetLimits(model.LimitS, model.LimitN);
    // The title further down needs CritValue unchanged; the local copy guarantees that, whatever
    // the call does with its argument.
    float criticalValue = CritValue;
    // The model object keeps its last good function when this fails.
    model.CompLoadFunction(0, Criterion, criticalValue, 0.f);
  } catch (const std::exception& error) {
    // Leaves before the table, the axes and the line count are touched, so the chart still shows
    // the earlier lines.
    showLoadError(error);
    return 0;
  }

  EditCLval->setText(q(General5(model.CurveC[0] * kEqPerM2ToEqPerHa)));
  // Tells how many entries of CurveX and CurveY belong to the function; shownNodes reads no
  // further.
  LoadNodeCount = model.NLoadFnNodes;
  fillTable();

  // Axes: the automatic range only widens while lines collect; it is kept with
  // fixed axes too, for the moment the options make the axes automatic again.
  {
    // The upper S limit covers the function and, with the box ticked, the highest simulated S
    // deposition. The N deposition is not considered here; CheckBoxShowDepClick merges it in
    // later.
    double maxY = model.LoadFnMax * kEqPerM2ToEqPerHa;
    if (CheckBoxShowDep->isChecked())
      maxY = std::max(maxY, results::SimulatedDepositionMaxima(results::DepositionInputsOf(model)).S);
    double maxX = 0.0;
    for (int i = 0; i < LoadNodeCount; ++i)
      maxX = std::max(maxX, model.CurveX[static_cast<std::size_t>(i)] * kEqPerM2ToEqPerHa);
    const auto [x, y] = results::LineAxisBounds(maxX, maxY, niceInterval());
    AxisRange.Merge(x, y);
  }
  ApplyAxisSettings();

  const std::string title = results::LineTitle(Criterion, CritValue, model.SeaSaltOption, changeText);
  // PlaceLine decides from the current count which series to use. The new count is stored only
  // after the line has been drawn.
  const results::LinePlacement placement = results::PlaceLine(CLLineCount);
  drawLine(placement.Index, title);

  if (ShowDeposition) {
    // The line stands; only the exceedance of this year is not known.
    if (const std::exception_ptr refused = ShowExceedance()) {
      try {
        // An exception_ptr cannot be inspected directly; rethrowing it gives the std::exception
        // that showLoadError needs to tell model failures from others.
        std::rethrow_exception(refused);
      } catch (const std::exception& error) {
        showLoadError(error);
      }
    }
    TrackBarDepYr->setEnabled(true);
    LabelDepYr->setEnabled(true);
  }

  if (placement.TooMany) host_.Dialogs.ShowMessage(kTooManyLines);
  CLLineCount = placement.NewCount;

  CheckBoxShowDep->setEnabled(true);
  LoadFunctionTitle = title;
  host_.Window.ShowPlot3DTab(true);
  if (Redraw3D) Redraw3D();
  return 0;
}

void CriticalLoadPage::fillTable() {
  const CKorvelp& model = *host_.Site.Model();
  const char* labels[] = {"CLmaxS", "CLminN", "CLmaxNOx", "CLmaxNH3"};
  const float values[] = {model.CLmaxS, model.CLminN, model.CLmaxNOx, model.CLmaxNH3};
  for (int row = 0; row < 4; ++row) {
    setCell(row, 0, labels[row]);
    // For a nitrogen criterion the CLmaxS row keeps its label but shows no number.
    const bool empty = row == 0 && results::IsNitrogenCriterion(Criterion);
    setCell(row, 1, empty ? QString() : q(General5(values[row] * kEqPerM2ToEqPerHa)));
  }
  // Only the labels are written here; the numbers in column 1 come from ShowExceedance. Without
  // deposition both columns of these rows are emptied.
  if (ShowDeposition) {
    setCell(kExSRow, 0, "ExS");
    setCell(kExNRow, 0, "ExN");
  } else {
    for (int row : {kExSRow, kExNRow})
      for (int c : {0, 1}) setCell(row, c, {});
  }
}

QList<QPointF> CriticalLoadPage::shownNodes() const {
  const CKorvelp& model = *host_.Site.Model();
  QList<QPointF> nodes;
  // A negative count is raised to 0 first; cast directly to size_t it would become a huge number
  // and the loop would run far past the arrays.
  for (std::size_t i = 0; i < static_cast<std::size_t>(std::max(LoadNodeCount, 0)); ++i)
    nodes.append({model.CurveX[i] * kEqPerM2ToEqPerHa, model.CurveY[i] * kEqPerM2ToEqPerHa});
  return nodes;
}

// Gives the newest line red and each line before it the fixed colour of its position. With index
// 2, series 2 is red and series 0 and 1 take colours 0 and 1. Legend entries are hidden for all
// series first, so that only these three reappear.
void CriticalLoadPage::drawLine(int index, const std::string& title) {
  for (QLineSeries* line : LineSeries) showInLegend(line, false);
  QLineSeries* line = LineSeries[static_cast<std::size_t>(index)];
  line->replace(shownNodes());
  line->setName(q(title));
  line->setColor(Qt::red);
  line->setPointLabelsVisible(false);
  showInLegend(line, true);
  for (int k = 0; k < index; ++k) {
    const results::Rgb& c = results::kEarlierLineColours[static_cast<std::size_t>(k)];
    QLineSeries* earlier = LineSeries[static_cast<std::size_t>(k)];
    earlier->setColor(QColor(c.Red, c.Green, c.Blue));
    earlier->setPointLabelsVisible(false);
    showInLegend(earlier, true);
  }
}

// Affects only the legend entry; the series itself stays as visible as it was.
void CriticalLoadPage::showInLegend(QLineSeries* series, bool shown) {
  for (QLegendMarker* marker : ChartCL->legend()->markers(series)) marker->setVisible(shown);
}

void CriticalLoadPage::setCell(int row, int column, const QString& text) {
  StringGridCL->item(row, column)->setText(text);
}

// Uses the fixed limits if the options gave them, otherwise the collected range. A collected range
// whose minimum lies above its maximum is not applied, and the axes stay as they are.
void CriticalLoadPage::ApplyAxisSettings() {
  if (!host_.Display.AutoAxis) {
    const auto& limits = host_.Display.LoadAxisLimits;
    applyAxes({limits[0], limits[2]}, {limits[1], limits[3]});
  } else if (AxisRange.X().Min <= AxisRange.X().Max && AxisRange.Y().Min <= AxisRange.Y().Max) {
    applyAxes(AxisRange.X(), AxisRange.Y());
  }
}

void CriticalLoadPage::applyAxes(const AxisSpan& x, const AxisSpan& y) {
  // Ticks at round steps from 0 (about five per axis), labelled without decimals
  // where the step needs none.
  auto apply = [](QValueAxis* axis, const AxisSpan& span) {
    axis->setRange(span.Min, span.Max);
    const double width = span.Max - span.Min;
    // Stops after the range is set, since a logarithm of zero or a negative width gives no step.
    // The negated comparison also catches NaN.
    if (!(width > 0.0)) return;
    // For a span of 0 to 1800, a fifth is 360, so the magnitude is 100. That gives 18 intervals,
    // more than 6, so the step becomes 200; 9 intervals are still too many, so it becomes 500.
    // With 3.6 intervals it stays there, and the ticks fall at 0, 500, 1000 and 1500.
    const double magnitude = std::pow(10.0, std::floor(std::log10(width / 5.0)));
    double step = magnitude;
    for (double factor : {2.0, 5.0, 10.0})
      if (width / step > 6.0) step = factor * magnitude;
    axis->setTickType(QValueAxis::TicksDynamic);
    axis->setTickAnchor(0.0);
    axis->setTickInterval(step);
    axis->setLabelFormat("%g");
  };
  apply(AxisN, x);
  apply(AxisS, y);
}

// Adapts the pointer-based routine to the reference-based signature that LineAxisBounds takes.
// Only the routine pointer is captured, so the returned function does not depend on this page
// staying alive.
results::NiceInterval CriticalLoadPage::niceInterval() const {
  auto* routine = host_.Window.Routines().GETNICEINT;
  return [routine](float lower, float upper, float& niceLower, float& niceUpper) {
    routine(&lower, &upper, &niceLower, &niceUpper);
  };
}

// A change of criterion discards the drawn lines and all typed values, then relabels the page.
// Items 7 and 8, counted from zero, switch to nitrogen mode, which also decides how deposition
// points are formed and disables the equivalent criteria.
void CriticalLoadPage::RadioGroupClick(int item) {
  if (!allowed()) return;
  ClearLoadChart();
  for (std::size_t k = 0; k < 8; ++k) {
    CritEdits[k]->clear();
    setTextColour(CritEdits[k], Qt::black);
  }
  NCriterionMode = item == 7 || item == 8;
  GroupBoxDep->setTitle(NCriterionMode ? "NH3 and NOx deposition" : "N and S deposition");
  AxisS->setTitleText(NCriterionMode ? kNitrogenLeftTitle : kNormalLeftTitle);
  AxisN->setTitleText(NCriterionMode ? kNitrogenBottomTitle : kNormalBottomTitle);
  ButtonNextNH3->setText(NCriterionMode ? "Increase CL(S)" : "Increase CL(NH3)");
  Label165->setText(NCriterionMode ? "CL(S)" : "CL(NH3)");
  ButtonEqCritCL->setEnabled(!NCriterionMode);
}

// Empties the first six edits except the clicked one. Index 2 clears 0, 1, 3, 4 and 5; index 7
// clears all six and leaves edit 6 alone.
void CriticalLoadPage::EditCritClick(int editIndex) {
  for (int k = 0; k < 6; ++k)
    if (k != editIndex) CritEdits[static_cast<std::size_t>(k)]->clear();
}

// Steps the newest line to the next section without recomputing: the model copies a section of its
// stored grid into the current curve, and the line's points are replaced. Title, axes and node
// count stay as they were.
void CriticalLoadPage::ButtonNextNH3Click() {
  if (!allowed()) return;
  // Before any computation, or after a clear, there is no line to step.
  if (CLLineCount <= 0 || !host_.Site.Model() || host_.Site.Model()->NLoadFnNodes == 0) return;
  const results::SectionStep step = results::NextSection(NH3Index);
  if (step.Wrapped) host_.Dialogs.ShowMessage(kEndOfRange);
  NH3Index = step.Index;
  CKorvelp& model = *host_.Site.Model();
  model.CopyLoadFunctionGrid(NH3Index);
  EditCLval->setText(q(General5(model.CurveC[0] * kEqPerM2ToEqPerHa)));
  // The count is one more than the index of the newest line: with three lines it is LineSeries[2].
  QLineSeries* line = LineSeries[static_cast<std::size_t>(CLLineCount - 1)];
  line->setPointLabelsVisible(false);
  line->replace(shownNodes());
}

void CriticalLoadPage::ResetSection() {
  NH3Index = 0;
  const CKorvelp* model = host_.Site.Model();
  EditCLval->setText(q(General5(model ? model->CurveC[0] * kEqPerM2ToEqPerHa : 0.0)));
}

void CriticalLoadPage::ClearLoadChart() {
  ResetSection();
  CKorvelp* model = host_.Site.Model();
  {
    // The axes start at 0 to 500, but deposition on show sets its own maxima so that its points
    // stay in view. Maxima of 1200 for N and 0 for S give 0 to 1200 and 0 to 500.
    double e = 500.0, f = 500.0;
    if (ShowDeposition && model) {
      const results::DepositionMaxima maxima = results::SimulatedDepositionMaxima(results::DepositionInputsOf(*model));
      if (maxima.N > 0.0) e = maxima.N;
      if (maxima.S > 0.0) f = maxima.S;
    }
    // Merge only widens the range, so a reset is the way to make it smaller again.
    AxisRange.Reset({0.0, e}, {0.0, f});
  }
  ApplyAxisSettings();
  CLLineCount = 0;
  if (model) {
    // No exceedance until the next load computation.
    model->CLmaxS = -1.f;
    model->LoadFnValue3 = -1.f;
  }
  for (int r = 0; r < kTableRows; ++r)
    for (int c : {0, 1}) setCell(r, c, {});
  LabelExceedanceRefused->clear();
  for (QLineSeries* line : LineSeries) {
    line->clear();
    line->setColor(Qt::red);
    showInLegend(line, false);
  }
  SeriesClminN->clear();
  SeriesClminN->setColor(Qt::red);
}

void CriticalLoadPage::ForgetSite() {
  ShowDeposition = false;  // the axes go back to their start, not to the old deposition
  ClearLoadChart();
  // ClearLoadChart leaves these three series alone, so a change of site has to empty them here.
  for (QScatterSeries* series : {SeriesDep, SeriesCurDep, SeriesCLNPoints}) {
    series->clear();
    series->setVisible(false);
    for (QLegendMarker* marker : ChartCL->legend()->markers(series)) marker->setVisible(false);
  }
  // The handler is connected to clicked, which setChecked does not emit, so this does not start
  // CheckBoxShowDepClick.
  CheckBoxShowDep->setChecked(false);
  CheckBoxShowDep->setEnabled(false);  // until the new site's first function
  TrackBarDepYr->setEnabled(false);
  LabelDepYr->setEnabled(false);
  ChartCLFoot->Show({}, {}, false);
  TlfNodeX = TlfNodeY = -1.0;
  ButtonShowTimeDevKorvelp->setEnabled(false);
  LoadFunctionTitle.clear();
  host_.Window.ShowPlot3DTab(false);
}

// ---------------------------------------------------------------------------------
// Deposition, exceedance and clicks

void CriticalLoadPage::CheckBoxShowDepClick() {
  if (!host_.Site.Model()) return;
  CKorvelp& model = *host_.Site.Model();
  // The sheet is read before the deposition series so that the model works from the current
  // entries. This happens when the box is unticked too.
  host_.Site.SheetToParamList();
  model.ReadDepositionSeries();
  if (!CheckBoxShowDep->isChecked()) {
    TrackBarDepYr->setEnabled(false);
    LabelDepYr->setEnabled(false);
    SeriesDep->setVisible(false);
    SeriesCurDep->setVisible(false);
    for (int row : {kExSRow, kExNRow})
      for (int c : {0, 1}) setCell(row, c, {});
    LabelExceedanceRefused->clear();
    ShowDeposition = false;
    return;
  }
  TrackBarDepYr->setEnabled(true);
  LabelDepYr->setEnabled(true);
  {
    const QSignalBlocker quiet(TrackBarDepYr);  // the slider's own change comes later
    // A value outside the new range is moved to its nearest end: 1990 becomes 2000 for a range of
    // 2000 to 2050. DepositionYear is therefore read afterwards.
    TrackBarDepYr->setRange(model.FirstSimYear, model.LastSimYear);
  }
  DepositionYear = TrackBarDepYr->value();
  ShowDeposition = true;
  // The returned failure is ignored on purpose of drawing on: the reason already stands in the
  // label beside the table.
  ShowExceedance();

  const results::DepositionCloud cloud = results::DepositionByYear(results::DepositionInputsOf(model), NCriterionMode);
  QList<QPointF> points;
  for (const results::DepositionPoint& p : cloud.Points) points.append({p.X, p.Y});
  SeriesDep->replace(points);
  SeriesDep->setColor(QColor(153, 153, 153));
  SeriesDep->setBorderColor(QColor(153, 153, 153));
  for (QLegendMarker* marker : ChartCL->legend()->markers(SeriesDep)) marker->setVisible(true);
  if (cloud.MaxX > 0.0 && cloud.MaxY > 0.0) {
    const auto [x, y] = results::LineAxisBounds(cloud.MaxX, cloud.MaxY, niceInterval());
    AxisRange.Merge(x, y);
    ApplyAxisSettings();
  }
  SeriesDep->setVisible(true);
  SeriesCurDep->setVisible(true);
  // Qt shows a legend entry again when its series becomes visible, so the hiding has to come after
  // setVisible.
  for (QLegendMarker* marker : ChartCL->legend()->markers(SeriesCurDep)) marker->setVisible(false);
  if (model.CLmaxS > 0.f && model.LoadFnValue3 > 0.f) {
    setCell(kExSRow, 0, "ExS");
    setCell(kExNRow, 0, "ExN");
  }
}

void CriticalLoadPage::TrackBarDepYrChange() {
  if (!host_.Site.Model()) return;
  DepositionYear = TrackBarDepYr->value();
  const results::DepositionPoint point =
      results::DepositionOfYear(results::DepositionInputsOf(*host_.Site.Model()), DepositionYear, NCriterionMode);
  // Removes the points added by clicks in the chart as well, since they share this series with the
  // point of the year.
  SeriesCurDep->clear();
  SeriesCurDep->append(point.X, point.Y);
  SeriesCurDep->setColor(Qt::green);
  SeriesCurDep->setBorderColor(Qt::green);
  ShowExceedance();
}

// Hands a failure back instead of throwing it, so callers can finish drawing and choose whether to
// report it. A null result means either success or that there was nothing to measure.
std::exception_ptr CriticalLoadPage::ShowExceedance() {
  CKorvelp* model = host_.Site.Model();
  // Only with the deposition shown has the slider a simulated year to measure.
  if (!model || !ShowDeposition || !(model->CLmaxS > 0.f && model->LoadFnValue3 > 0.f)) {
    emptyExceedance({});
    return nullptr;
  }
  DepositionYear = TrackBarDepYr->value();
  try {
    // The slider's minimum serves as the first year of the span, so the slider's range must match
    // the simulated period.
    model->CompExceedance(static_cast<float>(TrackBarDepYr->minimum()), DepositionYear);
  } catch (const std::exception& error) {
    // Cells of another year would pass for this one's: empty, with the reason.
    emptyExceedance(QString("%1: %2").arg(DepositionYear).arg(q(error.what())));
    return std::current_exception();
  }
  setCell(kExSRow, 1, q(General5(model->ExS * kEqPerM2ToEqPerHa)));
  // The N exceedance is the sum of the NH3 and NOx parts.
  setCell(kExNRow, 1, q(General5((model->ExNH3 + model->ExNOx) * kEqPerM2ToEqPerHa)));
  LabelExceedanceRefused->clear();
  StringGridCL->viewport()->update();
  return nullptr;
}

// Clears the two values but keeps their row labels. An empty reason also clears the text beside
// the table.
void CriticalLoadPage::emptyExceedance(const QString& reason) {
  setCell(kExSRow, 1, {});
  setCell(kExNRow, 1, {});
  LabelExceedanceRefused->setText(reason);
  StringGridCL->viewport()->update();
}

void CriticalLoadPage::TabSheetCLEnter() {
  // Merely showing the tab during a calibration redraws nothing and asks nothing.
  if (host_.Shared.Calibration.Running()) return;
  // The box is disabled until a first function exists, so entering the tab before that does
  // nothing.
  if (CheckBoxShowDep->isEnabled() && CheckBoxShowDep->isChecked()) guarded([this] { CheckBoxShowDepClick(); });
}

// Turns a chart position into axis values, remembers them and adds a point. The x value is N and
// the y value is S, although the message names S first.
void CriticalLoadPage::ChartTLClickBackground(QPointF position) {
  const QRectF area = ChartCL->plotArea();
  const results::PlotGeometry plot{area.left(), area.top(), area.width(), area.height(),
                                   {AxisN->min(), AxisN->max()}, {AxisS->min(), AxisS->max()}};
  const auto values = results::ValuesAtPixel(plot, position.x(), position.y());
  // A click outside the axes keeps the last point.
  if (!values) return;
  TlfNodeX = values->first;
  TlfNodeY = values->second;
  SeriesCurDep->setVisible(true);
  // All points so far turn grey, including the one of the slider's year, so that only the new
  // point stands out.
  for (int i = 0; i < SeriesCurDep->count(); ++i)
    SeriesCurDep->setPointConfiguration(i, QXYSeries::PointConfiguration::Color, kEarlierClick);
  SeriesCurDep->append(values->first, values->second);
  SeriesCurDep->setPointConfiguration(SeriesCurDep->count() - 1, QXYSeries::PointConfiguration::Color, kLatestClick);
  host_.Dialogs.ShowMessage("Sdep: " + General5(values->second) + ", Ndep: " + General5(values->first));
  ButtonShowTimeDevKorvelp->setEnabled(true);
}

// ---------------------------------------------------------------------------------
// Equivalent criteria

void CriticalLoadPage::ButtonEqCritCLClick() {
  guarded([this] {
    if (!host_.Site.Model() || !host_.Site.ParamList()) return;
    host_.Site.SheetToParamList();
    host_.Window.CopyPeriodToOptions();
    const int item = std::max(RadioGroupCL->ItemIndex(), 0);
    const QString itemText = RadioGroupCL->ItemText(item);
    // The comparisons depend on the exact item texts. The first case only warns and goes on; the
    // second ends the command before anything is computed.
    if (itemText == "molar [Al]/[Ca]")
      host_.Dialogs.ShowMessage("Mg and K inputs (deposition,weathering and uptake) should be separated from Ca inputs !");
    if (itemText == "molar [Bc]/[H]") {
      host_.Dialogs.ShowMessage("Bc/H criterion not compatible with other criteria");
      return;
    }
    SetCriterion();
    const int year = host_.Options.GetCLYear();
    results::EquivalentValues values{};
    {
      const WaitCursor hourglass;
      host_.Site.Model()->CompEquivalentCriteria(Criterion, CritValue, year, values);
    }
    std::vector<std::string> items;
    for (int k = 0; k < RadioGroupCL->Count(); ++k) items.push_back(RadioGroupCL->ItemText(k).toStdString());
    const std::string missing = results::MarkMissingCriteria(*host_.Site.ParamList(), items, values);
    if (!missing.empty()) host_.Dialogs.ShowMessage(missing);
    for (std::size_t k = 0; k < results::kEquivalentEdits.size(); ++k) {
      QLineEdit* edit = CritEdits[k];
      // The position k picks the edit, while the criterion number, counted from 1, picks the
      // value: criterion 4 reads values[3]. The edit of the chosen criterion keeps the text the
      // user typed.
      const int criterion = results::kEquivalentEdits[k].Criterion;
      if (criterion == Criterion) {
        setTextColour(edit, Qt::black);
        continue;
      }
      setTextColour(edit, kComputedEquivalent);
      edit->setText(q(General5(values[static_cast<std::size_t>(criterion - 1)])));
    }
  });
}

}  // namespace loads
