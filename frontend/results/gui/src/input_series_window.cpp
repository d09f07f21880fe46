/*
 * Shows one yearly input series as a line chart in a dialog that centres itself over its parent's
 * window. The constructor builds the chart once; ShowSeries then replaces the points, title and
 * axis ranges, so one dialog can serve several series in turn.
 */
#include "results/input_series_window.h"

#include <QChart>
#include <QChartView>
#include <QHBoxLayout>
#include <QLineSeries>
#include <QPushButton>
#include <QValueAxis>
#include <QVBoxLayout>

namespace results {

TFormTS::TFormTS(QWidget* parent) : QDialog(parent) {
  setObjectName("FormTS");
  setWindowTitle("Input time series");
  auto* layout = new QVBoxLayout(this);
  auto* panel1 = new QWidget(this);
  panel1->setObjectName("Panel1");
  auto* chartLayout = new QVBoxLayout(panel1);
  chartLayout->setContentsMargins(0, 0, 0, 0);
  Chart1 = new QChart;
  Chart1->setObjectName("Chart1");
  Chart1->legend()->hide();
  view_ = new QChartView(Chart1, panel1);
  view_->setObjectName("ChartTS");
  view_->setRenderHint(QPainter::Antialiasing);
  view_->setMinimumSize(560, 360);
  chartLayout->addWidget(view_);
  layout->addWidget(panel1, 1);

  Series1 = new QLineSeries;
  Series1->setObjectName("Series1");
  Series1->setPen(QPen(QColor(0, 128, 64), 2));
  // The series and both axes must belong to the chart before attachAxis ties them together; the
  // chart then owns them.
  Chart1->addSeries(Series1);
  AxisX = new QValueAxis;
  AxisX->setTitleText("Simulation year");
  AxisX->setLabelFormat("%.0f");
  AxisY = new QValueAxis;
  Chart1->addAxis(AxisX, Qt::AlignBottom);
  Chart1->addAxis(AxisY, Qt::AlignLeft);
  Series1->attachAxis(AxisX);
  Series1->attachAxis(AxisY);

  auto* panel2 = new QWidget(this);
  panel2->setObjectName("Panel2");
  auto* buttons = new QHBoxLayout(panel2);
  buttons->addStretch(1);
  auto* close = new QPushButton("Close", panel2);
  close->setObjectName("Button1");
  buttons->addWidget(close);
  layout->addWidget(panel2);
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
}

void TFormTS::ShowSeries(int firstYear, int lastYear, const float* seriesByYear, const std::string& title, float yMin,
                         float yMax) {
  QList<QPointF> points;
  // Indexed by the year itself: 1990 reads seriesByYear[1990], so the pointer must be valid for
  // that whole span of indices.
  for (int year = firstYear; year <= lastYear; ++year) points.append(QPointF(year, seriesByYear[year]));
  Series1->replace(points);
  Chart1->setTitle(QString::fromStdString(title).section('\n', 0, 0));
  // One year still gets a year axis of some width.
  if (lastYear > firstYear)
    AxisX->setRange(firstYear, lastYear);
  else
    AxisX->setRange(firstYear - 1, firstYear + 1);
  // Labels on whole years of a round step: at most ten intervals.
  const int span = std::max(1, lastYear - firstYear);
  int step = 1;
  // A span of 45 years gives 45, 22 and then 9, so the step is 5. Past the last candidate the step
  // stays 1000.
  for (int candidate : {1, 2, 5, 10, 20, 25, 50, 100, 200, 250, 500, 1000}) {
    step = candidate;
    if (span / candidate <= 10) break;
  }
  AxisX->setTickType(QValueAxis::TicksDynamic);
  // Anchored at 0, ticks fall on multiples of the step, such as 1990 and 1995 for a step of 5,
  // whatever the first year is.
  AxisX->setTickAnchor(0.0);
  AxisX->setTickInterval(step);
  // A flat series has no height, so it gets a band of one unit on either side of its value.
  if (yMax > yMin)
    AxisY->setRange(yMin, yMax);
  else
    AxisY->setRange(yMin - 1.0, yMin + 1.0);
}

void TFormTS::showEvent(QShowEvent* event) {
  if (QWidget* window = parentWidget() ? parentWidget()->window() : nullptr) {
    QRect frame = frameGeometry();
    frame.moveCenter(window->frameGeometry().center());
    move(frame.topLeft());
  }
  QDialog::showEvent(event);
}

}  // namespace results
