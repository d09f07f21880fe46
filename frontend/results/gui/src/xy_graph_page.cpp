/*
 * Draws one output variable against another as a scatter of diamonds and can mark one simulation
 * year with a cross. The Previous and Next buttons, the play timer and Stop all go through step(),
 * which copies the two indices from host_.Display into selection_, moves them, writes them back
 * and hands the resulting pairs to showPair(). The year slider reads the same indices but leaves
 * them as they are. ListSelectedOutputs() has to fill selection_ with the chosen variables first,
 * since the moves work on that list.
 */
#include "results/xy_graph_page.h"

#include <QChart>
#include <QChartView>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScatterSeries>
#include <QSlider>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>
#include <QValueAxis>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "femodel/korvelp_model.h"
#include "charts/axis_labels.h"
#include "results/run_results.h"
#include "results/vector_markers.h"
#include "widgets/studio_dialogs.h"

namespace results {

namespace {

constexpr const char* kTooFewVariables = "Cannot make xy graph for (less than) one output parameter";

}  // namespace

// The note label comes from the caller and is adopted by this page. The displayWindow function is
// stored, not evaluated here: showPair() calls it for each pair it computes, so a later change of
// the window takes effect at the next step.
XYGraphPage::XYGraphPage(ResultsHost& host, QLabel* noResultsNote, std::function<DisplayWindow()> displayWindow,
                         QWidget* parent)
    : QWidget(parent), LabelNoResYetXY(noResultsNote), host_(host), displayWindow_(std::move(displayWindow)) {
  setObjectName("TabSheetXY");
  auto* page = new QVBoxLayout(this);
  LabelNoResYetXY->setParent(this);
  page->addWidget(LabelNoResYetXY);
  Panel15 = new QWidget(this);
  Panel15->setObjectName("Panel15");
  page->addWidget(Panel15, 1);
  auto* grid = new QGridLayout(Panel15);

  // Stores the new button in the member passed by reference and connects it. Panel15 must exist
  // before the first call, because it becomes the parent.
  auto button = [this](QPushButton*& target, const char* name, const char* caption, void (XYGraphPage::*handler)()) {
    target = new QPushButton(caption, Panel15);
    target->setObjectName(name);
    connect(target, &QPushButton::clicked, this, handler);
  };
  button(ButtonPreviousY, "ButtonPreviousY", "<< Previous", &XYGraphPage::ButtonPreviousYClick);
  button(ButtonNextY, "ButtonNextY", "Next >>", &XYGraphPage::ButtonNextYClick);
  button(ButtonPreviousX, "ButtonPreviousX", "<< Previous", &XYGraphPage::ButtonPreviousXClick);
  button(ButtonNextX, "ButtonNextX", "Next >>", &XYGraphPage::ButtonNextXClick);
  ButtonPreviousY->setAccessibleName("Previous Y variable");
  ButtonNextY->setAccessibleName("Next Y variable");
  ButtonPreviousX->setAccessibleName("Previous X variable");
  ButtonNextX->setAccessibleName("Next X variable");
  auto* yButtons = new QVBoxLayout;
  yButtons->addStretch(1);
  yButtons->addWidget(ButtonNextY);
  yButtons->addWidget(ButtonPreviousY);
  yButtons->addStretch(1);
  grid->addLayout(yButtons, 1, 0);

  ChartXY = new QChart;
  ChartXY->setObjectName("ChartXY");
  ChartXY->legend()->hide();
  ChartXYView = new QChartView(ChartXY, Panel15);
  ChartXYView->setObjectName("ChartXYView");
  ChartXYView->setRenderHint(QPainter::Antialiasing);
  ChartXYView->setMinimumSize(400, 300);
  grid->addWidget(ChartXYView, 1, 1);
  grid->setRowStretch(1, 1);
  grid->setColumnStretch(1, 1);
  Series47 = new QScatterSeries;
  Series47->setObjectName("Series47");
  Series47->setName("SeriesXY");
  // Diamonds without a frame, and the year's diagonal cross: vector shapes, also in saved files.
  Series47->setColor(QColor(200, 0, 0));
  Series48 = new QScatterSeries;
  Series48->setObjectName("Series48");
  Series48->setColor(QColor(0, 0, 160));
  ChartXY->addSeries(Series47);
  ChartXY->addSeries(Series48);
  AxisX = new QValueAxis;
  AxisY = new QValueAxis;
  for (QValueAxis* axis : {AxisX, AxisY}) {
    QFont font = axis->titleFont();
    font.setBold(true);
    axis->setTitleFont(font);
    axis->setLabelFormat("%.4g");
  }
  ChartXY->addAxis(AxisX, Qt::AlignBottom);
  ChartXY->addAxis(AxisY, Qt::AlignLeft);
  // Qt attaches an axis only when both the series and the axis already belong to the chart, so
  // addSeries() and addAxis() have to come first.
  for (QScatterSeries* series : {Series47, Series48}) {
    series->attachAxis(AxisX);
    series->attachAxis(AxisY);
  }
  // Created after the axes are attached, because the constructor of VectorMarkers connects to the
  // axes it finds on the series at that moment. The chart becomes its parent item and owns it, so
  // no pointer is kept. With SeriesDraws::Nothing the series itself is hidden and the diamonds are
  // drawn without regard to its visibility.
  new VectorMarkers(ChartXY, Series47, VectorMarkers::Shape::Diamond, QColor(200, 0, 0), 12,
                    VectorMarkers::SeriesDraws::Nothing);
  YearCross = new VectorMarkers(ChartXY, Series48, VectorMarkers::Shape::Cross, QColor(0, 0, 160), 12);
  // Stays hidden until ListSelectedOutputs() finds at least two variables.
  ChartXYView->hide();

  auto* xButtons = new QHBoxLayout;
  xButtons->addStretch(1);
  xButtons->addWidget(ButtonPreviousX);
  xButtons->addWidget(ButtonNextX);
  xButtons->addStretch(1);
  grid->addLayout(xButtons, 2, 1);

  GroupBox11 = new QGroupBox("Auto play XY graphs", Panel15);
  GroupBox11->setObjectName("GroupBox11");
  auto* play = new QGridLayout(GroupBox11);
  auto tool = [this](QToolButton*& target, const char* name, const char* caption, void (XYGraphPage::*handler)()) {
    target = new QToolButton(GroupBox11);
    target->setObjectName(name);
    target->setText(caption);
    target->setCheckable(true);
    target->setAccessibleName(caption);
    connect(target, &QToolButton::clicked, this, handler);
  };
  tool(SpeedButtonPlayXY, "SpeedButtonPlayXY", "Play", &XYGraphPage::SpeedButtonPlayXYClick);
  tool(SpeedButtonPauseXY, "SpeedButtonPauseXY", "Pause", &XYGraphPage::SpeedButtonPauseXYClick);
  tool(SpeedButtonStopXY, "SpeedButtonStopXY", "Stop", &XYGraphPage::SpeedButtonStopXYClick);
  play->addWidget(SpeedButtonPlayXY, 0, 0);
  play->addWidget(SpeedButtonStopXY, 0, 1);
  play->addWidget(SpeedButtonPauseXY, 0, 2);
  auto* speedLabel = new QLabel("Auto play speed", GroupBox11);
  UpDown1 = new QSpinBox(GroupBox11);
  UpDown1->setObjectName("UpDown1");
  UpDown1->setRange(0, 20);
  speedLabel->setBuddy(UpDown1);
  ProgressBarXYSpeed = new QProgressBar(GroupBox11);
  ProgressBarXYSpeed->setObjectName("ProgressBarXYSpeed");
  ProgressBarXYSpeed->setRange(0, 20);
  ProgressBarXYSpeed->setValue(0);
  ProgressBarXYSpeed->setTextVisible(false);
  play->addWidget(speedLabel, 1, 0);
  play->addWidget(UpDown1, 1, 1);
  play->addWidget(ProgressBarXYSpeed, 1, 2);
  connect(UpDown1, &QSpinBox::valueChanged, this, &XYGraphPage::UpDown1Click);
  grid->addWidget(GroupBox11, 1, 2, Qt::AlignTop);

  auto* panel17 = new QWidget(this);
  panel17->setObjectName("Panel17");
  auto* bottom = new QHBoxLayout(panel17);
  GroupBox9 = new QGroupBox("Show simulation year", panel17);
  GroupBox9->setObjectName("GroupBox9");
  auto* yearBox = new QHBoxLayout(GroupBox9);
  TrackBarXY = new QSlider(Qt::Horizontal, GroupBox9);
  TrackBarXY->setObjectName("TrackBarXY");
  TrackBarXY->setRange(1850, 2050);
  TrackBarXY->setValue(1850);
  TrackBarXY->setAccessibleName("Show simulation year");
  yearBox->addWidget(TrackBarXY);
  bottom->addWidget(GroupBox9);
  page->addWidget(panel17);
  // Connected after the range and value are set: raising the minimum to 1850 already changes the
  // slider's value, which would otherwise call TrackBarXYChange() during construction.
  connect(TrackBarXY, &QSlider::valueChanged, this, &XYGraphPage::TrackBarXYChange);

  // Repeats every 2000 ms once started; it is not started here but by Play or Pause.
  Timer3 = new QTimer(this);
  Timer3->setObjectName("Timer3");
  Timer3->setInterval(2000);
  connect(Timer3, &QTimer::timeout, this, &XYGraphPage::Timer3Timer);
}

std::vector<COutParam*> XYGraphPage::records() const { return host_.Display.Pointers(host_.Display.LoadRunMode); }

SimulatedPeriod XYGraphPage::period() const {
  if (!host_.Site.Model()) return {};
  return RunPeriod(*host_.Site.Model());
}

// Both indices must lie below the smaller of the model's variable count and the number of records:
// with 40 variables and 38 records, index 38 is refused. Without a model the limit is 0 and no
// pair passes, so callers may dereference the model after a true result.
bool XYGraphPage::validPair(const XYPair& pair) const {
  const int n = host_.Site.Model() ? std::min(host_.Site.Model()->NOutVars, static_cast<int>(records().size())) : 0;
  return pair.x >= 0 && pair.y >= 0 && pair.x < n && pair.y < n;
}

// Refreshes the selection and mirrors it in XYVarList, where 99999 fills the unused places: with
// NOutParams 5 and the variables 2 and 4 the list reads 2, 4, 99999, 99999, 99999. Variables
// beyond NOutParams entries are left out of the mirror.
void XYGraphPage::ListSelectedOutputs() {
  selection_.ListSelectedOutputs(records());
  auto& list = host_.Display.XYVarList;
  list.assign(static_cast<std::size_t>(host_.Display.NOutParams), 99999);
  for (std::size_t i = 0; i < selection_.Variables().size() && i < list.size(); ++i)
    list[i] = selection_.Variables()[i];
  if (selection_.Count() < 2) {
    ChartXYView->hide();
    LabelNoResYetXY->setText(kTooFewVariables);
    LabelNoResYetXY->show();
    return;
  }
  LabelNoResYetXY->hide();
  ChartXYView->show();
  const SimulatedPeriod years = period();
  // A new range can clamp the slider's value, for example from 1850 to 1900, and that signal would
  // make TrackBarXYChange() mark a year nobody chose. The blocker lasts until the method returns.
  const QSignalBlocker quiet(TrackBarXY);
  TrackBarXY->setRange(years.first, years.last);
}

// The indices live in host_.Display, so they are loaded before the move and stored after it. They
// are stored before anything is drawn: if showPair() refuses a pair or reports an error, the next
// step still goes on from the new position.
void XYGraphPage::step(const std::function<std::vector<XYPair>(XYSelection&)>& move) {
  selection_.IndexX = host_.Display.XYIndexX;
  selection_.IndexY = host_.Display.XYIndexY;
  const std::vector<XYPair> shown = move(selection_);
  host_.Display.XYIndexX = selection_.IndexX;
  host_.Display.XYIndexY = selection_.IndexY;
  // Each pair replaces the one before it in the chart, so after several pairs the last valid one
  // stays visible.
  for (const XYPair& pair : shown) showPair(pair);
}

namespace {
// Gives the single moves the same result type as Tick(); no pair becomes an empty list, and step()
// then leaves the chart as it is.
std::vector<XYPair> asList(std::optional<XYPair> pair) {
  return pair ? std::vector<XYPair>{*pair} : std::vector<XYPair>{};
}
}  // namespace

void XYGraphPage::ButtonNextXClick() {
  step([](XYSelection& s) { return asList(s.NextX()); });
}
void XYGraphPage::ButtonPreviousXClick() {
  step([](XYSelection& s) { return asList(s.PreviousX()); });
}
void XYGraphPage::ButtonNextYClick() {
  step([](XYSelection& s) { return asList(s.NextY()); });
}
void XYGraphPage::ButtonPreviousYClick() {
  step([](XYSelection& s) { return asList(s.PreviousY()); });
}
void XYGraphPage::Timer3Timer() {
  step([](XYSelection& s) { return s.Tick(); });
}

// Computes the points first and touches the chart only afterwards, so a refused pair or an
// exception leaves the previous graph standing.
void XYGraphPage::showPair(const XYPair& pair) {
  if (!validPair(pair)) return;
  const std::vector<COutParam*> shown = records();
  const COutParam& x = *shown[static_cast<std::size_t>(pair.x)];
  const COutParam& y = *shown[static_cast<std::size_t>(pair.y)];
  const CKorvelp& model = *host_.Site.Model();
  const ResultLookup results = RunResults(model);
  std::vector<Point> points;
  try {
    points = XYTrajectory(pair, results, period(), displayWindow_());
  } catch (const std::exception& error) {
    host_.Dialogs.ShowMessage(error.what());
    return;
  }
  // The year cross belongs to the pair shown before. Emptying its series also removes the label,
  // because VectorMarkers draws none for a series without points.
  Series48->clear();
  QList<QPointF> list;
  std::vector<double> xs, ys;
  for (const Point& p : points) {
    list.append({p.x, p.y});
    xs.push_back(p.x);
    ys.push_back(p.y);
  }
  Series47->replace(list);
  const bool automatic = host_.Options.GetXYAxisAuto() != 0;
  applyAxis(AxisX, XYAxisFor(x, automatic), xs);
  applyAxis(AxisY, XYAxisFor(y, automatic), ys);
  AxisX->setTitleText(QString::fromStdString(x.Description));
  AxisY->setTitleText(QString::fromStdString(y.Description));
}

// An automatic scale takes its limits from the values and lets Qt round them; otherwise the limits
// and interval of the scale are used and the values are ignored.
void XYGraphPage::applyAxis(QValueAxis* axis, const XYAxisScale& scale, const std::vector<double>& values) {
  if (scale.automatic) {
    const auto [low, high] = XYAutomaticRange(values);
    axis->setTickType(QValueAxis::TicksFixed);
    axis->setRange(low, high);
    axis->applyNiceNumbers();
    // Rounding may change both limits and tick count, so the step is worked out from the result: 0
    // to 10 with 6 ticks gives 10 / 5 = 2. The lower bound of 1 prevents a division by zero.
    keepTicksApart(axis, (axis->max() - axis->min()) / std::max(1, axis->tickCount() - 1));
    return;
  }
  axis->setRange(scale.min, scale.max);
  axis->setTickType(QValueAxis::TicksDynamic);
  // Ticks are counted from the lower limit: a minimum of 3 with an interval of 0.5 gives 3, 3.5, 4
  // and so on.
  axis->setTickAnchor(scale.min);
  axis->setTickInterval(scale.interval);
  keepTicksApart(axis, scale.interval);
}

void XYGraphPage::keepTicksApart(QValueAxis* axis, double step) {
  // "%.4g" reads 1000.1 and 1000.2 alike: as many decimals as the step needs.
  const double largest = std::max(std::fabs(axis->min()), std::fabs(axis->max()));
  // One decimal turns the pattern into "%.1f". Axes whose largest absolute limit is below 0.001,
  // including 0, or at least 10 million keep "%.4g", which can switch to an exponent.
  const QString format = largest >= 1e-3 && largest < 1e7 ? QString("%.%1f").arg(charts::DecimalsForStep(step, 0))
                                                          : QString("%.4g");
  if (axis->labelFormat() != format) axis->setLabelFormat(format);
}

void XYGraphPage::TrackBarXYChange() {
  // A negative index means that no pair is selected, so there is nothing to mark.
  if (host_.Display.XYIndexX < 0 || host_.Display.XYIndexY < 0) return;
  selection_.IndexX = host_.Display.XYIndexX;
  selection_.IndexY = host_.Display.XYIndexY;
  const std::optional<XYPair> pair = selection_.Current();
  if (!pair || !validPair(*pair)) return;
  const CKorvelp& model = *host_.Site.Model();
  const ResultLookup results = RunResults(model);
  const std::optional<YearPoint> point = XYYearPoint(*pair, results, period(), TrackBarXY->value());
  // A year without a point leaves the earlier cross where it was.
  if (!point) return;
  // Keeps a single point in the series; the label is placed at the series' first point.
  Series48->clear();
  Series48->append(point->point.x, point->point.y);
  Series48->setPointLabelsFormat(QString::fromStdString(point->label));
  YearCross->SetLabel(QString::fromStdString(point->label), Series47);  // where it hides no point
}

// The tool buttons are checkable and toggle on their own when clicked. Setting all three leaves
// exactly the active one down, also when it is clicked a second time.
void XYGraphPage::markState(QToolButton* active) {
  for (QToolButton* b : {SpeedButtonPlayXY, SpeedButtonPauseXY, SpeedButtonStopXY}) b->setChecked(b == active);
}

void XYGraphPage::SpeedButtonPlayXYClick() {
  markState(SpeedButtonPlayXY);
  Timer3->start();
}

// Works as a toggle on the timer: one press halts it, the next lets it run again.
void XYGraphPage::SpeedButtonPauseXYClick() {
  markState(SpeedButtonPauseXY);
  if (Timer3->isActive())
    Timer3->stop();
  else
    Timer3->start();
}

// Puts the X index one before the start and then moves as the Next button does, so the restart is
// drawn and stored through step().
void XYGraphPage::SpeedButtonStopXYClick() {
  markState(SpeedButtonStopXY);
  host_.Display.XYIndexX = -1;
  host_.Display.XYIndexY = 1;
  ButtonNextXClick();
  Timer3->stop();
}

void XYGraphPage::UpDown1Click() {
  ProgressBarXYSpeed->setValue(UpDown1->value());
  // A speed without an interval leaves the timer's present interval unchanged.
  if (const std::optional<int> interval = XYTimerInterval(UpDown1->value())) Timer3->setInterval(*interval);
}

// Removes the points but keeps axes and indices, so the next step continues from the same
// position.
void XYGraphPage::ClearChart() {
  Series47->clear();
  Series48->clear();
}

}  // namespace results
