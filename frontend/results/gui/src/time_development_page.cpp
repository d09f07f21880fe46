/*
 * Draws graphs over the years in charts that are created once and then reused, changing just what
 * differs. ShowGraphs stores the contents, lets LayoutPanes place the views through the supplied
 * routine, and has fillChart update axes, series, cursor and legend. A resize runs LayoutPanes
 * again on the stored contents, and dragging with the right button goes through the event filter
 * to pan. PlaceValueMarkers reads the contents and colours of the last ShowGraphs, so it has to
 * follow that call.
 */
#include "results/time_development_page.h"

#include <QCheckBox>
#include <QChart>
#include <QChartView>
#include <QEvent>
#include <QFontMetricsF>
#include <QGraphicsLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineSeries>
#include <QMouseEvent>
#include <QPainter>
#include <QScatterSeries>
#include <QSlider>
#include <QValueAxis>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <utility>

#include "results/chart_overlay.h"
#include "results/legend_swatch.h"
#include "results/time_development_legend.h"
#include "results/value_axis_labels.h"
#include "results/vector_markers.h"

namespace results {

namespace {

// Left and right of a chart; the value axis' labels take their room inside the left one.
constexpr int kChartSideMargin = 12;

// Indexed by comparison file, both for the dashed lines in the charts and for the colour samples
// in the bottom panel, so the two agree.
constexpr std::array<QColor, 4> kComparisonColours = {QColor(1, 250, 1), QColor(100, 180, 100), QColor(10, 120, 10),
                                                      QColor(10, 80, 10)};

// A tick interval of 1, 2 or 5 times a power of ten giving about `wanted` intervals.
double niceInterval(double span, int wanted) {
  // Put this way round, the test also catches a NaN span, for which span <= 0 would be false.
  if (!(span > 0)) return 1.0;
  // The step is rounded up, so there are about `wanted` intervals or fewer. A span of 100 with 6
  // wanted gives raw 16.7 and power 10; 10 is too small, so the result is 20, which makes five
  // intervals.
  const double raw = span / std::max(wanted, 1);
  const double power = std::pow(10.0, std::floor(std::log10(raw)));
  for (double step : {1.0, 2.0, 5.0, 10.0})
    if (raw <= step * power) return step * power;
  // In exact arithmetic raw stays below ten times power, so this is reached only if log10 or pow
  // rounds the wrong way.
  return 10 * power;
}

// Year ticks no closer than a year label is wide (with a gap), so that the labels
// between them read whole: Qt shortens labels that do not fit between their ticks.
void fitYearTicks(QChart* chart, QValueAxis* years, int viewWidth) {
  // The first and last year stand for the labels between them; the wider of the two sets the room
  // needed.
  const QFontMetricsF metrics(years->labelsFont());
  const double widest = std::max(metrics.horizontalAdvance(QString::asprintf("%.0f", years->min())),
                                 metrics.horizontalAdvance(QString::asprintf("%.0f", years->max())));
  // Before the first layout the plot area is empty: the view less the value labels.
  const double width = chart->plotArea().width() > 0 ? chart->plotArea().width() : viewWidth - 80.0;
  // A plot 200 wide with labels of 30 gives 200 / 40 = 5 intervals; at 600 the 15 that would fit
  // are cut to 6. The lower limit of 1 also covers a view so narrow that the estimated width is
  // negative.
  const int wanted = std::clamp(static_cast<int>(width / (widest + 10.0)), 1, 6);
  // Whole years apart, so that no two ticks read the same year.
  const double interval = std::max(1.0, niceInterval(years->max() - years->min(), wanted));
  // The plotAreaChanged handler calls this function, and setting an interval can lay the chart out
  // again. The comparison keeps that from going round in circles.
  if (years->tickInterval() != interval) years->setTickInterval(interval);
}

}  // namespace

// The page takes over the note as its child. The pane routine is kept as a function to ask at each
// layout, not as a fixed pointer, so it may change or be missing in between.
TimeDevelopmentPage::TimeDevelopmentPage(QLabel* noResultsNote, PaneRoutine paneRoutine, QWidget* parent)
    : QWidget(parent), LabelNoResYet(noResultsNote), paneRoutine_(std::move(paneRoutine)) {
  setObjectName("TabSheetTimeSeries");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  LabelNoResYet->setParent(this);
  layout->addWidget(LabelNoResYet);
  ChartArea = new QWidget(this);
  ChartArea->setObjectName("ChartArea");
  // ChartArea has no layout: the views in it are positioned by hand, so its resize events are
  // watched to place them anew.
  ChartArea->installEventFilter(this);
  layout->addWidget(ChartArea, 1);

  Panel18 = new QWidget(this);
  Panel18->setObjectName("Panel18");
  auto* bottom = new QHBoxLayout(Panel18);
  bottom->setContentsMargins(4, 2, 4, 2);
  CheckBoxDispIndVal = new QCheckBox("Display individual values in graphs", Panel18);
  CheckBoxDispIndVal->setObjectName("CheckBoxDispIndVal");
  LabelTrackBarSimMin = new QLabel("1900", Panel18);
  LabelTrackBarSimMin->setObjectName("LabelTrackBarSimMin");
  TrackBarSimYr = new QSlider(Qt::Horizontal, Panel18);
  TrackBarSimYr->setObjectName("TrackBarSimYr");
  TrackBarSimYr->setAccessibleName("Year of the value markers");
  LabelTrackBarSimMax = new QLabel("2000", Panel18);
  LabelTrackBarSimMax->setObjectName("LabelTrackBarSimMax");
  LabelSimYear = new QLabel("Year", Panel18);
  LabelSimYear->setObjectName("LabelSimYear");
  LabelSimYear->setBuddy(TrackBarSimYr);
  LabelGt16 = new QLabel(Panel18);
  LabelGt16->setObjectName("LabelGt16");
  LabelGt16->setStyleSheet("color: red;");
  bottom->addWidget(CheckBoxDispIndVal);
  bottom->addWidget(LabelTrackBarSimMin);
  bottom->addWidget(TrackBarSimYr, 1);
  bottom->addWidget(LabelTrackBarSimMax);
  bottom->addWidget(LabelSimYear);
  bottom->addWidget(LabelGt16);
  Panel16 = new QWidget(Panel18);
  Panel16->setObjectName("Panel16");
  auto* legend = new QHBoxLayout(Panel16);
  legend->setContentsMargins(0, 0, 0, 0);
  // One colour sample and one name for each of the four comparison colours, hidden until
  // ShowGraphs gets a name for that place.
  for (int i = 0; i < 4; ++i) {
    LabelComp[static_cast<std::size_t>(i)] = new QLabel(Panel16);
    LabelComp[static_cast<std::size_t>(i)]->setObjectName(QString("LabelComp%1").arg(i + 1));
    LabelComp[static_cast<std::size_t>(i)]->setFixedSize(55, 7);
    // Without this a plain label does not paint its palette's window colour, which is how
    // ShowGraphs colours the sample.
    LabelComp[static_cast<std::size_t>(i)]->setAutoFillBackground(true);
    LabelCompText[static_cast<std::size_t>(i)] = new studio::PathLabel(Panel16);
    LabelCompText[static_cast<std::size_t>(i)]->setMinimumWidth(80);
    LabelCompText[static_cast<std::size_t>(i)]->setObjectName(QString("LabelComp%1Text").arg(i + 1));
    legend->addWidget(LabelComp[static_cast<std::size_t>(i)]);
    legend->addWidget(LabelCompText[static_cast<std::size_t>(i)]);
    LabelComp[static_cast<std::size_t>(i)]->hide();
    LabelCompText[static_cast<std::size_t>(i)]->hide();
  }
  bottom->addWidget(Panel16);
  layout->addWidget(Panel18);
  for (QWidget* w : {static_cast<QWidget*>(TrackBarSimYr), static_cast<QWidget*>(LabelTrackBarSimMin),
                     static_cast<QWidget*>(LabelTrackBarSimMax), static_cast<QWidget*>(LabelSimYear)})
    w->hide();
}

TimeDevelopmentPage::~TimeDevelopmentPage() = default;

// The order matters: Qt attaches an axis only to a series that is already in the same chart as the
// axis. The chart becomes the owner of the series.
void TimeDevelopmentPage::attach(Chart& c, QLineSeries* series) {
  c.chart->addSeries(series);
  series->attachAxis(c.axisX);
  series->attachAxis(c.axisY);
}

// Can be called repeatedly: an existing view means the chart is complete. The axes are added first
// because each series is attached to them as it is made. Comparison series are left to fillChart.
void TimeDevelopmentPage::makeChart(int g) {
  Chart& c = charts_[static_cast<std::size_t>(g)];
  if (c.view) return;
  c.chart = new QChart;
  c.chart->setBackgroundBrush(Qt::white);
  c.chart->setBackgroundRoundness(0);
  c.chart->setMargins(QMargins(kChartSideMargin, 2, kChartSideMargin, 2));
  c.chart->layout()->setContentsMargins(0, 0, 0, 0);
  // The page's own legend: Qt's shortens titles that do not fit a single row.
  c.chart->legend()->hide();
  c.axisX = new QValueAxis;
  c.axisX->setLabelFormat("%.0f");
  c.axisX->setTickType(QValueAxis::TicksDynamic);
  // Ticks are counted from year 0, so they fall on multiples of the interval: with 20 they read
  // 1900, 1920 and so on, even if the first year shown is 1907.
  c.axisX->setTickAnchor(0.0);
  c.axisY = new QValueAxis;
  c.chart->addAxis(c.axisX, Qt::AlignBottom);
  c.chart->addAxis(c.axisY, Qt::AlignLeft);
  for (int k = 0; k < kMaxLinesPerChart; ++k) {
    auto* line = new QLineSeries;
    attach(c, line);
    c.lines[static_cast<std::size_t>(k)] = line;
  }
  for (int k = 0; k < kMaxLinesPerChart; ++k) {
    auto* points = new QScatterSeries;
    c.chart->addSeries(points);
    points->attachAxis(c.axisX);
    points->attachAxis(c.axisY);
    c.points[static_cast<std::size_t>(k)] = points;
  }
  c.cursor = new QLineSeries;
  attach(c, c.cursor);
  c.cursor->setPen(QPen(QColor(100, 100, 200), 1));
  c.cursor->setVisible(false);
  for (QScatterSeries* points : c.points) points->setVisible(false);
  for (QLineSeries* line : c.lines) line->setVisible(false);
  // The view takes ownership of the chart and puts it in a scene, which the overlay below needs.
  c.view = new QChartView(c.chart, ChartArea);
  c.view->setObjectName(QString("Chart%1").arg(g + 1));
  c.view->setRenderHint(QPainter::Antialiasing);
  c.view->setFrameShape(QFrame::NoFrame);
  // Mouse events of a graphics view arrive at its viewport, so a filter on the view itself would
  // miss the drag.
  c.view->viewport()->installEventFilter(this);
  c.view->setContextMenuPolicy(Qt::NoContextMenu);  // the right button pans
  c.valueLabels = new ValueAxisLabels(c.chart, c.axisY, kChartSideMargin);
  // Below the legend, room for the upper half of the topmost value label.
  c.legend = new TimeDevelopmentLegend(c.chart, QFontMetricsF(c.axisY->labelsFont()).height() / 2 + 2);
  // Connected after the view is made, because the handler reads its width. It runs when the legend
  // changes the margins, as well as on a resize.
  connect(c.chart, &QChart::plotAreaChanged, this, [this, g] {
    Chart& shown = charts_[static_cast<std::size_t>(g)];
    fitYearTicks(shown.chart, shown.axisX, shown.view->width());
  });
  c.overlay = new ChartOverlay(c.chart, c.lines[0]);
  c.chart->scene()->addItem(c.overlay);
  c.view->hide();
}

QLineSeries* TimeDevelopmentPage::RunSeries(int g, int k) const {
  return charts_[static_cast<std::size_t>(g)].lines[static_cast<std::size_t>(k)];
}
// Null until fillChart has had points to draw for this line and file. The indexes are zero-based
// and unchecked.
QLineSeries* TimeDevelopmentPage::ComparisonSeries(int g, int k, int file) const {
  return charts_[static_cast<std::size_t>(g)].comparison[static_cast<std::size_t>(k)][static_cast<std::size_t>(file)];
}
QScatterSeries* TimeDevelopmentPage::ObservationSeries(int g, int k) const {
  return charts_[static_cast<std::size_t>(g)].points[static_cast<std::size_t>(k)];
}

// The charts are kept for the next ShowGraphs. Clearing shown_ makes LayoutPanes and
// PlaceValueMarkers do nothing in the meantime.
void TimeDevelopmentPage::HideCharts() {
  for (Chart& c : charts_)
    if (c.view) c.view->hide();
  shown_.clear();
}

static QList<QPointF> toQt(const std::vector<Point>& points) {
  QList<QPointF> list;
  list.reserve(static_cast<qsizetype>(points.size()));
  for (const Point& p : points) list.append(QPointF(p.x, p.y));
  return list;
}

void TimeDevelopmentPage::applyFont(Chart& c, double fontScale) const {
  // Legend size by the number of pane columns and the size of the page.
  const int columnFactor = columns_ > 4 ? 7 : (columns_ >= 3 ? 8 : 12);
  QFont legendFont("Arial");
  // The scale is the shorter side of the chart area over 600. With three columns and a side of 450
  // this is 8 * 0.75 = 6, raised to the minimum of 7; one column at 600 gives 12.
  legendFont.setPointSize(std::max(7, static_cast<int>(std::floor(columnFactor * fontScale))));
  c.legend->SetFont(legendFont);
}

// Setters that leave a chart alone when nothing changes: every change of a series
// or an axis lays the chart out again, which is what a redraw costs.
static void setPenIfChanged(QXYSeries* series, const QPen& pen) {
  if (series->pen() != pen) series->setPen(pen);
}
static void replaceIfChanged(QXYSeries* series, const QList<QPointF>& points) {
  if (series->points() != points) series->replace(points);
}

// Returns true for events it uses up. c.panFrom is the whole state of a drag: set by pressing the
// right button, moved along with the mouse, and emptied on release.
bool TimeDevelopmentPage::pan(Chart& c, QEvent* event) {
  const auto type = event->type();
  if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease) return false;
  const auto* mouse = static_cast<QMouseEvent*>(event);
  if (type == QEvent::MouseButtonPress && mouse->button() == Qt::RightButton) {
    c.panFrom = mouse->position().toPoint();
    return true;
  }
  // With no drag under way the event is left to the chart view.
  if (!c.panFrom) return false;
  if (type == QEvent::MouseButtonRelease && mouse->button() == Qt::RightButton) {
    c.panFrom.reset();
    return true;
  }
  if (type == QEvent::MouseMove) {
    const QPoint at = mouse->position().toPoint();
    const QPoint moved = at - *c.panFrom;
    // The start moves along, so each event scrolls by the distance since the last one and not by
    // the whole drag again.
    c.panFrom = at;
    // The data follow the mouse: the view moves the other way.
    c.chart->scroll(-moved.x(), moved.y());
    c.overlay->update();
    return true;
  }
  return false;
}

// Points are drawn in one of two ways: by Qt's own marker shapes or by a VectorMarkers item for
// the shapes 'x' and 'n'. Each branch switches the other way off, so a point does not get two
// symbols.
void TimeDevelopmentPage::styleObservations(Chart& c, int k, char symbol, const QColor& colour) {
  QScatterSeries* series = c.points[static_cast<std::size_t>(k)];
  // A reference to the stored pointer, so that the item made on first use is kept and restyled
  // later.
  VectorMarkers*& drawn = c.symbols[static_cast<std::size_t>(k)];
  series->setColor(colour);
  series->setBorderColor(colour.darker(150));
  auto vector = [&](VectorMarkers::Shape shape) {
    if (!drawn)
      drawn = new VectorMarkers(c.chart, series, shape, colour.darker(150), 10);
    else
      drawn->SetStyle(shape, colour.darker(150));
    // Size 0 removes Qt's own marker while the series keeps its points.
    series->setMarkerSize(0);
    drawn->show();
  };
  auto native = [&](QScatterSeries::MarkerShape shape) {
    if (drawn) drawn->hide();
    series->setMarkerSize(9);
    series->setMarkerShape(shape);
  };
  switch (symbol) {
    case 'o': native(QScatterSeries::MarkerShapeCircle); break;
    case 't': native(QScatterSeries::MarkerShapeTriangle); break;
    case 'v': native(QScatterSeries::MarkerShapeRotatedRectangle); break;
    case 'x': vector(VectorMarkers::Shape::Cross); break;
    case 'n': vector(VectorMarkers::Shape::TriangleDown); break;
    default:  // any other symbol keeps the shape it has
      if (drawn && drawn->isVisible()) drawn->SetStyle(drawn->MarkerShape(), colour.darker(150));
      break;
  }
}

// Brings chart g in line with the content. Values are compared before they are set, so a redraw
// with the same data costs little. The year range is put back to that of the graph, which undoes
// panning along the years.
void TimeDevelopmentPage::fillChart(int g, const GraphContent& graph, const std::array<QColor, 9>& lineColours,
                                    int markerYear, double fontScale) {
  makeChart(g);
  Chart& c = charts_[static_cast<std::size_t>(g)];
  // Qt takes any pair of limits with minimum below maximum: no widening is needed.
  // The value axis' ticks: anchor + k * step, kept while the chart is panned.
  const double fixedStep = graph.intervals > 0 ? (graph.yMax - graph.yMin) / graph.intervals : 0.0;
  // A fixed step needs a positive, finite value. No intervals, equal limits or a NaN all fall back
  // to automatic ticks.
  const bool automatic = graph.automaticTicks || !(fixedStep > 0) || !std::isfinite(fixedStep);
  // Automatic ticks count from 0 to land on round values; fixed ones start at the lower limit.
  // Limits 3 and 13 with 4 intervals give a step of 2.5 and ticks at 3, 5.5, 8, 10.5 and 13.
  const double anchor = automatic ? 0.0 : graph.yMin;
  const double step = automatic ? niceInterval(graph.yMax - graph.yMin, 5) : fixedStep;
  c.valueLabels->SetRangeAndTicks(graph.yMin, graph.yMax, anchor, step);
  if (c.axisX->min() != graph.xMin || c.axisX->max() != graph.xMax) {
    // One tick over the old and the new years while the range changes (Qt makes an
    // item for every tick), then as many as fit.
    c.axisX->setTickInterval(std::max(c.axisX->max() - c.axisX->min(), graph.xMax - graph.xMin));
    c.axisX->setRange(graph.xMin, graph.xMax);
  }
  // Needed even when the plot area stays the same, since a change of years above leaves the tick
  // interval as wide as the whole range.
  fitYearTicks(c.chart, c.axisX, c.view->width());

  applyFont(c, fontScale);

  std::vector<ChartOverlay::Bar> bars;
  QStringList lastValues;
  // Runs over all the line slots, not just those in use, so that what an earlier graph left in the
  // others is cleared.
  for (int k = 0; k < kMaxLinesPerChart; ++k) {
    const auto kk = static_cast<std::size_t>(k);
    QLineSeries* line = c.lines[kk];
    QScatterSeries* points = c.points[kk];
    const bool used = k < static_cast<int>(graph.lines.size());
    if (!used) {
      if (line->isVisible()) {
        line->clear();
        line->setVisible(false);
      }
      if (points->isVisible()) {
        points->clear();
        points->setVisible(false);
      }
      for (QLineSeries* comp : c.comparison[kk])
        if (comp && comp->isVisible()) {
          comp->clear();
          comp->setVisible(false);
        }
      continue;
    }
    const LineContent& content = graph.lines[kk];
    const QString title = QString::fromStdString(content.title);
    if (line->name() != title) line->setName(title);
    setPenIfChanged(line, QPen(lineColours[kk], 2));
    replaceIfChanged(line, toQt(content.run));
    if (!line->isVisible()) line->setVisible(true);
    // A line without points adds nothing to the description of last values read by assistive
    // tools.
    if (!content.run.empty())
      lastValues << QString("%1: %2").arg(title).arg(content.run.back().y, 0, 'g', 5);

    for (int i = 0; i < kMaxDrawnComparisons; ++i) {
      const auto ii = static_cast<std::size_t>(i);
      QLineSeries*& comp = c.comparison[kk][ii];
      // An empty list means that this file has nothing for the line. The series is emptied and
      // hidden but kept for reuse.
      if (content.comparison[ii].empty()) {
        if (comp && comp->isVisible()) {
          comp->clear();
          comp->setVisible(false);
        }
        continue;
      }
      if (!comp) {
        comp = new QLineSeries;
        attach(c, comp);
      }
      setPenIfChanged(comp, QPen(kComparisonColours[ii], 5, Qt::DashLine));
      replaceIfChanged(comp, toQt(content.comparison[ii]));
      if (!comp->isVisible()) comp->setVisible(true);
    }

    if (content.observations && !content.observations->points.empty()) {
      // The symbol last applied is remembered as a property of the series. Restyling happens only
      // when it or the line's colour has changed.
      if (points->property("symbol").toInt() != content.observations->symbol || points->color() != lineColours[kk]) {
        styleObservations(c, k, content.observations->symbol, lineColours[kk]);
        points->setProperty("symbol", static_cast<int>(content.observations->symbol));
      }
      replaceIfChanged(points, toQt(content.observations->points));
      if (!points->isVisible()) points->setVisible(true);
      // The bars of all lines go into one list, handed to the overlay after the loop. A line
      // without observation points adds none.
      for (const ErrorBar& bar : content.observations->bars) bars.push_back({bar.x, bar.low, bar.high});
    } else if (points->isVisible()) {
      points->clear();
      points->setVisible(false);
    }
  }
  // A vertical line over the full value range at the marker year; a year of 0 or less means no
  // line.
  const QList<QPointF> cursor = markerYear > 0 ? QList<QPointF>{QPointF(markerYear, graph.yMin),
                                                                QPointF(markerYear, graph.yMax)}
                                               : QList<QPointF>{};
  replaceIfChanged(c.cursor, cursor);
  if (c.cursor->isVisible() != (markerYear > 0)) c.cursor->setVisible(markerYear > 0);
  c.overlay->SetBars(std::move(bars));

  QStringList titles;
  std::vector<TimeDevelopmentLegend::Entry> entries;
  for (std::size_t k = 0; k < graph.lines.size() && k < lineColours.size(); ++k) {
    titles << QString::fromStdString(graph.lines[k].title);
    entries.push_back({titles.back(), lineColours[k], static_cast<double>(LegendSwatchWidth(graph.lines[k].title))});
  }
  // New entries can change the chart's top margin and so its plot area, after which the handler
  // set in makeChart fits the year ticks again.
  c.legend->SetEntries(std::move(entries));
  c.view->setAccessibleName(titles.join(", "));
  c.view->setAccessibleDescription(lastValues.join("; "));
  c.view->show();
}

// There may be no more graphs than charts_ has places, and the order of steps counts: the contents
// are stored first because LayoutPanes takes the number of panes from them.
void TimeDevelopmentPage::ShowGraphs(std::vector<GraphContent> graphs, const std::array<QColor, 9>& lineColours,
                                     const std::vector<std::string>& comparisonNames, int markerYear) {
  shown_ = std::move(graphs);
  lineColours_ = lineColours;
  for (std::size_t g = shown_.size(); g < charts_.size(); ++g)
    if (charts_[g].view) charts_[g].view->hide();
  // Comes before the charts are filled: it sets columns_, on which the legend font depends, and
  // the view widths used to fit the year ticks.
  LayoutPanes();
  const double fontScale = std::min(ChartArea->width(), ChartArea->height()) / 600.0;
  for (std::size_t g = 0; g < shown_.size(); ++g)
    fillChart(static_cast<int>(g), shown_[g], lineColours, markerYear, fontScale);
  for (std::size_t i = 0; i < 4; ++i) {
    // An empty name leaves its place unused without moving the others up, so the third file keeps
    // the third colour even if the second has no name.
    const bool drawn = i < comparisonNames.size() && !comparisonNames[i].empty();
    if (drawn) {
      QPalette palette = LabelComp[i]->palette();
      palette.setColor(QPalette::Window, kComparisonColours[i]);
      LabelComp[i]->setPalette(palette);
      LabelCompText[i]->SetPath({}, QString::fromStdString(comparisonNames[i]));
    }
    LabelComp[i]->setVisible(drawn);
    LabelCompText[i]->setVisible(drawn);
  }
}

void TimeDevelopmentPage::LayoutPanes() {
  const int n = static_cast<int>(shown_.size());
  // Without graphs or without a routine, the views stay where they are and columns_ keeps its last
  // value.
  kvabi::GETPANES_fn* const getPanes = paneRoutine_();
  if (n == 0 || !getPanes) return;
  // The routine takes its arguments by address, so even constants need a variable.
  const int32_t one = 1, panes = n;
  const float width = static_cast<float>(ChartArea->width()), height = static_cast<float>(ChartArea->height());
  const float zero = 0.f, margin = 0.05f, aspect = 1.618f;
  int32_t columns = 1, rows = 1;
  // Room for 16 positions, which is therefore the most panes that may be asked for.
  std::array<float, 16> left{}, lower{};
  float paneWidth = 0.f, paneHeight = 0.f;
  getPanes(&one, &panes, &width, &height, &zero, &zero, &margin, &zero, &aspect, &zero, &zero, &columns, &rows,
           left.data(), lower.data(), &paneWidth, &paneHeight);
  columns_ = std::max(1, columns);
  for (int g = 0; g < n; ++g) {
    makeChart(g);
    const auto gg = static_cast<std::size_t>(g);
    // The routine's lower edge is used as a distance from the top, while Qt wants the upper edge:
    // lower 400 with a height of 300 puts the view at y = 100.
    charts_[gg].view->setGeometry(static_cast<int>(left[gg]), static_cast<int>(lower[gg] - paneHeight),
                                  static_cast<int>(paneWidth), static_cast<int>(paneHeight));
    applyFont(charts_[gg], std::min(width, height) / 600.0);
  }
}

bool TimeDevelopmentPage::eventFilter(QObject* watched, QEvent* event) {
  // Resizing is handled in passing and the event travels on, so ChartArea still gets it.
  if (watched == ChartArea && event->type() == QEvent::Resize) LayoutPanes();
  for (Chart& c : charts_)
    if (c.view && watched == c.view->viewport() && pan(c, event)) return true;
  return QWidget::eventFilter(watched, event);
}

void TimeDevelopmentPage::PlaceValueMarkers(int year, int first, int last) {
  // Whole-number midpoint of the period: for 1900 to 2000 it is 1950, and from that year on the
  // markers get the flag true.
  const int half = (first + last) / 2;
  for (std::size_t g = 0; g < shown_.size(); ++g) {
    const GraphContent& graph = shown_[g];
    std::vector<ChartOverlay::Marker> markers;
    for (std::size_t k = 0; k < graph.lines.size(); ++k) {
      const std::optional<double> value = ValueAtYear(graph.lines[k].run, year);
      // A line with no value for the year gets no marker, while the other lines of the graph still
      // do.
      if (!value) continue;
      char text[40];
      std::snprintf(text, sizeof text, " %.5g", *value);
      // The third number is 5% of the value range, so it scales with the graph: limits 0 and 200
      // give 10.
      markers.push_back({static_cast<double>(year), *value, 0.05 * (graph.yMax - graph.yMin), QString(text),
                         year >= half, lineColours_[k]});
    }
    // Set even when the list is empty, which removes the markers of the previous year.
    charts_[g].overlay->SetMarkers(std::move(markers));
  }
}

// Goes over charts_ and not shown_, so hidden charts lose their markers too; those not yet made
// have no overlay.
void TimeDevelopmentPage::ClearValueMarkers() {
  for (Chart& c : charts_)
    if (c.overlay) c.overlay->SetMarkers({});
}

}  // namespace results
