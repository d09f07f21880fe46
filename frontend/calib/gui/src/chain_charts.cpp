/*
 * Draws what a finished chain has found: a histogram with the prior's curve over it, a scatter
 * graph of two parameters and a table of correlations. CdfParam chooses the parameter of the
 * histogram and of the scatter graph's x axis, ScatParam that of the y axis; the buttons step one
 * of the two and redraw. Build has to run before any drawing, filling or clearing, because these
 * use the widgets it makes. The numbers come from the ChainResults given at construction.
 */
#include "calibgui/chain_charts.h"

#include <QAbstractItemView>
#include <QAreaSeries>
#include <QChart>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineSeries>
#include <QPushButton>
#include <QScatterSeries>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

#include "calib/calibrated_values.h"
#include "calib/histogram.h"
#include "calibgui/chain_run.h"

namespace calibgui {

namespace {

QString q(const std::string& text) { return QString::fromStdString(text); }

// The hourglass while a graph is redrawn.
class WaitCursor {
 public:
  WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
  // Override cursors form a stack, so each one set needs one restore; the destructor gives it on
  // an early return or an exception too.
  ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
};

QPushButton* makeButton(const char* name, const QString& caption, QWidget* parent) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(name);
  return button;
}

// Putting the axis on the chart does not yet scale anything: a series follows it only after
// attachAxis, and that needs the series to be on the same chart already.
QValueAxis* makeAxis(QChart* chart, Qt::Alignment alignment, const QString& title = {}) {
  auto* axis = new QValueAxis(chart);
  axis->setTitleText(title);
  chart->addAxis(axis, alignment);
  return axis;
}

}  // namespace

void ClickableChartView::mousePressEvent(QMouseEvent* event) {
  // The signal goes out first and the base class still gets the press, so selecting a chart does
  // not replace its usual mouse handling.
  emit clicked();
  QChartView::mousePressEvent(event);
}

ChainCharts::ChainCharts(const ChainResults& results, QObject* parent) : QObject(parent), results_(results) {}

void ChainCharts::Build(QTabWidget& pages) {
  buildGraphsPage(pages);
  buildCorrelationPage(pages);
}

void ChainCharts::buildGraphsPage(QTabWidget& pages) {
  TabSheetGraphs = new QWidget;
  TabSheetGraphs->setObjectName("TabSheetGraphs");
  pages.addTab(TabSheetGraphs, "Graphs");
  auto* page = new QHBoxLayout(TabSheetGraphs);

  ChartQuirraCDF = new QChart;
  ChartQuirraCDF->setObjectName("ChartQuirraCDF");
  ChartQuirraCDF->setTitle("PDF");
  ChartQuirraCDF->legend()->hide();
  cdfX_ = makeAxis(ChartQuirraCDF, Qt::AlignBottom);
  cdfY_ = makeAxis(ChartQuirraCDF, Qt::AlignLeft, "Frequency");
  histogramOutline_ = new QLineSeries(ChartQuirraCDF);
  // With an upper line alone the area is filled down to the bottom of the plot. The line stays the
  // area's data, so the drawing code changes the bars through upperSeries().
  Series43 = new QAreaSeries(histogramOutline_);
  Series43->setObjectName("Series43");
  const calib::Rgb bar = calib::kHistogramColour;
  Series43->setBrush(QColor(bar.Red, bar.Green, bar.Blue));
  Series43->setPen(QPen(QColor(bar.Red, bar.Green, bar.Blue)));
  Series45 = new QLineSeries;
  Series45->setObjectName("Series45");
  for (QAbstractSeries* s : {static_cast<QAbstractSeries*>(Series43), static_cast<QAbstractSeries*>(Series45)}) {
    ChartQuirraCDF->addSeries(s);
    s->attachAxis(cdfX_);
    s->attachAxis(cdfY_);
  }
  // The view takes over the chart, and the chart its series and axes, so deleting the page frees
  // them all.
  ChartQuirraCDFView = new ClickableChartView(ChartQuirraCDF, TabSheetGraphs);
  ChartQuirraCDFView->setObjectName("ChartQuirraCDFView");

  ChartQuirraCorr = new QChart;
  ChartQuirraCorr->setObjectName("ChartQuirraCorr");
  ChartQuirraCorr->setTitle("Correlations");
  ChartQuirraCorr->legend()->hide();
  corrX_ = makeAxis(ChartQuirraCorr, Qt::AlignBottom);
  corrY_ = makeAxis(ChartQuirraCorr, Qt::AlignLeft);
  // A scatter series has one colour for its points, so each band of the chain needs a series of
  // its own. Band 0 keeps the plain name; band 1 becomes Series44_1.
  for (int band = 0; band < calib::kScatterBands; ++band) {
    auto* series = new QScatterSeries;
    series->setObjectName(band == 0 ? QString("Series44") : QString("Series44_%1").arg(band));
    series->setMarkerShape(QScatterSeries::MarkerShapeRectangle);
    series->setMarkerSize(4.0);
    const calib::Rgb c = calib::ScatterBandColour(band);
    series->setColor(QColor(c.Red, c.Green, c.Blue));
    series->setBorderColor(QColor(c.Red, c.Green, c.Blue));
    ChartQuirraCorr->addSeries(series);
    series->attachAxis(corrX_);
    series->attachAxis(corrY_);
    Series44[static_cast<std::size_t>(band)] = series;
  }
  ChartQuirraCorrView = new ClickableChartView(ChartQuirraCorr, TabSheetGraphs);
  ChartQuirraCorrView->setObjectName("ChartQuirraCorrView");

  // The button arguments are references to the members, so calling this fills them in; the
  // connections below depend on both calls having run.
  auto column = [&](QChartView* view, QPushButton*& previous, const char* previousName, const QString& previousText,
                    QPushButton*& next, const char* nextName, const QString& nextText) {
    auto* box = new QVBoxLayout;
    box->addWidget(view, 1);
    auto* buttons = new QHBoxLayout;
    previous = makeButton(previousName, previousText, TabSheetGraphs);
    next = makeButton(nextName, nextText, TabSheetGraphs);
    buttons->addWidget(previous);
    buttons->addWidget(next);
    box->addLayout(buttons);
    page->addLayout(box, 1);
  };
  column(ChartQuirraCDFView, ButtonPrevious, "ButtonPrevious", "<< Previous", ButtonNextCDF, "ButtonNextCDF",
         "Next >>");
  column(ChartQuirraCorrView, ButtonPrevScat, "ButtonPrevScat", "<< Previous Scatter Graph", ButtonNextScat,
         "ButtonNextScat", "Next Scatter Graph >> ");
  connect(ButtonPrevious, &QPushButton::clicked, this, &ChainCharts::ButtonPreviousClick);
  connect(ButtonNextCDF, &QPushButton::clicked, this, &ChainCharts::ButtonNextCDFClick);
  connect(ButtonPrevScat, &QPushButton::clicked, this, &ChainCharts::ButtonPrevScatClick);
  connect(ButtonNextScat, &QPushButton::clicked, this, &ChainCharts::ButtonNextScatClick);
  connect(ChartQuirraCDFView, &ClickableChartView::clicked, this, &ChainCharts::ChartQuirraCDFClick);
  connect(ChartQuirraCorrView, &ClickableChartView::clicked, this, &ChainCharts::ChartQuirraCorrClick);
}

void ChainCharts::buildCorrelationPage(QTabWidget& pages) {
  TabSheetCorrelation = new QWidget;
  TabSheetCorrelation->setObjectName("TabSheetCorrelation");
  pages.addTab(TabSheetCorrelation, "Correlation");
  auto* page = new QVBoxLayout(TabSheetCorrelation);
  StringGridCor = new QTableWidget(TabSheetCorrelation);
  StringGridCor->setObjectName("StringGridCor");
  StringGridCor->horizontalHeader()->hide();
  StringGridCor->verticalHeader()->hide();
  StringGridCor->horizontalHeader()->setDefaultSectionSize(50);
  StringGridCor->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  StringGridCor->verticalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  StringGridCor->setEditTriggers(QAbstractItemView::NoEditTriggers);
  StringGridCor->setWordWrap(false);  // a number on one line
  page->addWidget(StringGridCor);
}

// Both series are emptied before the test for results, so without results the graph shows neither
// bars nor curve. An early return leaves the axes and the scatter graph as they were.
void ChainCharts::DrawCdfGraph() {
  Series43->upperSeries()->clear();
  Series45->clear();
  const int n = results_.ShownCount();
  if (!results_.HasChainResults || n == 0) return;
  // The index may date from a chain with more parameters. It is limited for this drawing only:
  // index 7 with 5 shown parameters draws number 4, the last, and CdfParam itself stays 7.
  const int p = std::clamp(CdfParam, 0, n - 1);
  const calib::CalPar& prior = results_.ChainPriors[static_cast<std::size_t>(p)];
  const kvabi::CalResultRecord& record = results_.CalResults[0][static_cast<std::size_t>(p)];

  const calib::AxisRange range = calib::DistributionAxis(prior, record.percentiles);
  cdfX_->setRange(range.Minimum, range.Maximum);
  cdfX_->setTitleText(q(calib::ResultName(record)) + QString::asprintf(" (n=%i)", record.keptStates + 1));
  DrawPriorCurve(prior);

  // The bars as one outline: each bar a step of its width around its centre.
  const auto bars = calib::PosteriorHistogram(record.percentiles);
  double w = calib::HistogramBinWidth(record.percentiles);
  // The negated test also catches NaN. The bars then take 2 % of the axis: a range from 0 to 50
  // gives a width of 1.
  if (!(w > 0.0)) w = (range.Maximum - range.Minimum) * 0.02;
  QList<QPointF> outline;
  double top = 0.0;
  for (const calib::HistogramBar& bar : bars) {
    // Four points for a bar: up its left side, across and down its right side. Centre 3, width 2
    // and height 0.4 give (2, 0), (2, 0.4), (4, 0.4) and (4, 0).
    outline << QPointF(bar.Centre - 0.5 * w, 0.0) << QPointF(bar.Centre - 0.5 * w, bar.Height)
            << QPointF(bar.Centre + 0.5 * w, bar.Height) << QPointF(bar.Centre + 0.5 * w, 0.0);
    top = std::max(top, bar.Height);
  }
  // The prior's curve can rise above the highest bar, so it counts for the height of the axis too;
  // DrawPriorCurve must therefore have run before this.
  for (const QPointF& point : Series45->points()) top = std::max(top, point.y());
  Series43->upperSeries()->replace(outline);
  // Leaves 5 % free above the highest point: 0.4 gives an axis up to 0.42. With nothing above zero
  // the axis ends at 1, as it would otherwise have no length.
  cdfY_->setRange(0.0, top > 0.0 ? top * 1.05 : 1.0);
  // The scatter graph has the same parameter on its x axis, so it must follow every change of
  // CdfParam.
  DrawScatterGraph();
}

void ChainCharts::DrawPriorCurve(const calib::CalPar& prior) {
  QList<QPointF> points;
  for (const auto& [x, y] : calib::PriorCurve(prior)) points << QPointF(x, y);
  // Replacing the whole list makes the chart update once rather than for each point added.
  Series45->replace(points);
}

// Plots one point for each state in the chain buffers and colours it by its place in the chain.
// When both indices name the same parameter the points lie on the diagonal.
void ChainCharts::DrawScatterGraph() {
  for (QScatterSeries* series : Series44) series->clear();
  const int n = results_.ShownCount();
  if (n == 0) return;
  const int x = std::clamp(CdfParam, 0, n - 1);
  const int y = std::clamp(ScatParam, 0, n - 1);
  // Only the axis titles need the result records; the points below come from the chain buffers,
  // whose length alone decides whether there is anything to plot.
  if (results_.HasChainResults) {
    corrX_->setTitleText(q(calib::ResultName(results_.CalResults[0][static_cast<std::size_t>(x)])));
    corrY_->setTitleText(q(calib::ResultName(results_.CalResults[0][static_cast<std::size_t>(y)])));
  }
  const int length = results_.ChainBuffers.Length();
  std::array<QList<QPointF>, calib::kScatterBands> bands;
  // The limits start far outside in the wrong direction, so that the first point sets all four.
  double xMin = 1e300, xMax = -1e300, yMin = 1e300, yMax = -1e300;
  for (int j = 0; j < length; ++j) {
    const double vx = results_.ChainBuffers.Value(x, j), vy = results_.ChainBuffers.Value(y, j);
    bands[static_cast<std::size_t>(calib::ScatterBand(j, length))] << QPointF(vx, vy);
    xMin = std::min(xMin, vx), xMax = std::max(xMax, vx), yMin = std::min(yMin, vy), yMax = std::max(yMax, vy);
  }
  for (int band = 0; band < calib::kScatterBands; ++band)
    Series44[static_cast<std::size_t>(band)]->replace(bands[static_cast<std::size_t>(band)]);
  if (length > 0) {
    auto pad = [](double& lo, double& hi) {
      // A span from 0 to 10 becomes -0.5 to 10.5. A parameter that never moved has no span, so its
      // margin comes from its size: 2 on either side at the value 20, and 0.5 at the value 0.
      const double margin = hi > lo ? (hi - lo) * 0.05 : std::max(std::fabs(lo) * 0.1, 0.5);
      lo -= margin;
      hi += margin;
    };
    pad(xMin, xMax);
    pad(yMin, yMax);
    corrX_->setRange(xMin, xMax);
    corrY_->setRange(yMin, yMax);
  }
}

// The table's own headers are hidden, so row 0 and column 0 hold the names and parameter i stands
// at row and column i + 1. The table owns the items and deletes them when they are replaced or
// cleared.
void ChainCharts::FillCorrelationGrids() {
  const int n = results_.ShownCount();
  StringGridCor->clear();
  StringGridCor->setRowCount(n + 1);
  StringGridCor->setColumnCount(n + 1);
  for (int i = 0; i < n; ++i) {
    const QString name = q(calib::ResultName(results_.CalResults[0][static_cast<std::size_t>(i)]));
    StringGridCor->setItem(i + 1, 0, new QTableWidgetItem(name));
    StringGridCor->setItem(0, i + 1, new QTableWidgetItem(name));
  }
  // A single parameter correlates only with itself, so the 1 is written without looking at
  // CalCorr.
  if (n == 1) {
    StringGridCor->setItem(1, 1, new QTableWidgetItem("1"));
  } else {
    // CalCorr is a flat block whose stride is kMaxShownParameters, however few parameters are
    // shown. Were the stride 50, the cell for a = 2 and b = 3 would be number 152.
    for (int a = 0; a < n; ++a)
      for (int b = 0; b < n; ++b)
        StringGridCor->setItem(a + 1, b + 1,
                               new QTableWidgetItem(q(calib::FiveDigitText(
                                   results_.CalCorr[0][static_cast<std::size_t>(a + calib::kMaxShownParameters * b)]))));
  }
  // Names and numbers whole: every column as wide as its widest cell.
  StringGridCor->resizeColumnsToContents();
  StringGridCor->resizeRowsToContents();
}

// Changes the index it is given, CdfParam or ScatParam, before drawing, since the drawing reads
// the member. With 5 parameters a step forward from 4 goes to 0 and a step back from 0 goes to 4.
void ChainCharts::stepThroughPriors(int& index, int step, void (ChainCharts::*draw)()) {
  const WaitCursor wait;
  const int n = results_.ShownCount();
  if (n == 0) return;
  // Only a step past either end wraps round.
  const int next = index + step;
  index = step > 0 ? (next >= n ? 0 : next) : (next < 0 ? n - 1 : next);
  (this->*draw)();
}

void ChainCharts::ButtonNextCDFClick() { stepThroughPriors(CdfParam, 1, &ChainCharts::DrawCdfGraph); }
void ChainCharts::ButtonPreviousClick() { stepThroughPriors(CdfParam, -1, &ChainCharts::DrawCdfGraph); }
void ChainCharts::ButtonNextScatClick() { stepThroughPriors(ScatParam, 1, &ChainCharts::DrawScatterGraph); }
// The distribution graph's drawing ends with the scatter graph.
void ChainCharts::ButtonPrevScatClick() { stepThroughPriors(ScatParam, -1, &ChainCharts::DrawCdfGraph); }

// At most one chart is selected, so the other loses its flag and its frame before this one gets
// them. The frame is the visible side of the flag, and the two have to change together.
void ChainCharts::ChartQuirraCDFClick() {
  CorrChartSelected = false;
  ChartQuirraCorrView->setFrameShape(QFrame::NoFrame);
  CdfChartSelected = true;
  ChartQuirraCDFView->setFrameShape(QFrame::Box);
}

void ChainCharts::ChartQuirraCorrClick() {
  CdfChartSelected = false;
  ChartQuirraCDFView->setFrameShape(QFrame::NoFrame);
  CorrChartSelected = true;
  ChartQuirraCorrView->setFrameShape(QFrame::Box);
}

// Both indices go back to 0, so the next results are shown from their first parameter. The axis
// ranges stay until the next drawing sets them.
void ChainCharts::Clear() {
  CdfParam = ScatParam = 0;
  Series43->upperSeries()->clear();
  Series45->clear();
  for (QScatterSeries* series : Series44) series->clear();
  // The frequency axis is left out because its title is the same for every parameter.
  for (QValueAxis* axis : {cdfX_, corrX_, corrY_}) axis->setTitleText(QString());
  StringGridCor->clear();
  // Clearing the table empties its cells but keeps its size, so the rows and columns are taken
  // away separately.
  StringGridCor->setRowCount(0);
  StringGridCor->setColumnCount(0);
}

}  // namespace calibgui
