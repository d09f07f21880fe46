#include "results/value_axis_labels.h"

#include <QChart>
#include <QGraphicsSimpleTextItem>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

#include "charts/axis_labels.h"

namespace results {

namespace {
// Between a label's right end and the plot area: the axis' tick marks and a gap.
constexpr double kGapToPlot = 6.0;
// Between labels above one another.
constexpr double kGapBetween = 2.0;
}  // namespace

ValueAxisLabels::ValueAxisLabels(QChart* chart, QValueAxis* axis, int leftMargin)
    : chart_(chart), axis_(axis), leftMargin_(leftMargin) {
  setParentItem(chart);
  setZValue(5);
  axis_->setLabelsVisible(false);
  axis_->setTickType(QValueAxis::TicksDynamic);
  connect(axis_, &QValueAxis::rangeChanged, this, [this] { relabel(); });
  connect(chart_, &QChart::plotAreaChanged, this, [this] { place(); });
}

void ValueAxisLabels::SetRangeAndTicks(double min, double max, double anchor, double step) {
  if (axis_->min() == min && axis_->max() == max && anchor_ == anchor && step_ == step) return;
  anchor_ = anchor;
  step_ = step;
  if (step > 0) {
    // Qt makes an item for every tick of the range: while the range changes, one
    // step over both the old and the new range, not the old step over the new range
    // (thousands of ticks when a chart changes from pH to a carbon pool).
    const double wide = std::max({axis_->max() - axis_->min(), max - min, step});
    if (axis_->tickInterval() < wide) axis_->setTickInterval(wide);
    axis_->setRange(min, max);
    if (axis_->tickAnchor() != anchor) axis_->setTickAnchor(anchor);
    axis_->setTickInterval(step);
  } else {
    axis_->setRange(min, max);
  }
  relabel();
}

void ValueAxisLabels::relabel() {
  const std::vector<double> ticks = charts::StepTicks(axis_->min(), axis_->max(), step_, anchor_);
  const std::vector<std::string> texts = charts::TickLabels(ticks);
  labels_.clear();
  for (std::size_t i = 0; i < ticks.size(); ++i) labels_.push_back({ticks[i], QString::fromStdString(texts[i])});
  while (items_.size() < labels_.size()) {
    auto* item = new QGraphicsSimpleTextItem(this);
    items_.push_back(item);
  }
  double widest = 0.0;
  for (std::size_t i = 0; i < items_.size(); ++i) {
    QGraphicsSimpleTextItem* item = items_[i];
    if (item->font() != axis_->labelsFont()) item->setFont(axis_->labelsFont());
    if (item->brush() != axis_->labelsBrush()) item->setBrush(axis_->labelsBrush());
    item->setText(i < labels_.size() ? labels_[i].text : QString());
    if (i < labels_.size()) widest = std::max(widest, item->boundingRect().width());
  }
  // Room for the widest label left of the axis; a change lays the chart out anew,
  // which places the labels again.
  QMargins margins = chart_->margins();
  const int left = leftMargin_ + static_cast<int>(std::ceil(widest + kGapToPlot));
  if (margins.left() != left) {
    margins.setLeft(left);
    chart_->setMargins(margins);
  }
  place();
}

std::vector<ValueAxisLabels::Label> ValueAxisLabels::ShownLabels() const {
  std::vector<Label> shown;
  for (std::size_t i = 0; i < labels_.size() && i < items_.size(); ++i)
    if (items_[i]->isVisible()) shown.push_back(labels_[i]);
  return shown;
}

void ValueAxisLabels::place() {
  const QRectF plot = chart_->plotArea();
  const double span = axis_->max() - axis_->min();
  if (plot.isEmpty() || !(span > 0) || !(step_ > 0)) {
    for (QGraphicsSimpleTextItem* item : items_) item->hide();
    return;
  }
  // Ticks closer than a label is high: only every `every`-th tick (counted from the
  // anchor, so that panning keeps the same ones) is labelled.
  double height = 0.0;
  for (std::size_t i = 0; i < labels_.size(); ++i) height = std::max(height, items_[i]->boundingRect().height());
  const double spacing = plot.height() * step_ / span;
  const long every = spacing > 0 ? std::max(1L, static_cast<long>(std::ceil((height + kGapBetween) / spacing))) : 1L;
  for (std::size_t i = 0; i < items_.size(); ++i) {
    QGraphicsSimpleTextItem* item = items_[i];
    if (i >= labels_.size()) {
      item->hide();
      continue;
    }
    const long k = std::lround((labels_[i].value - anchor_) / step_);
    if (k % every != 0) {
      item->hide();
      continue;
    }
    const QRectF box = item->boundingRect();
    const double y = plot.bottom() - (labels_[i].value - axis_->min()) / span * plot.height();
    item->setPos(plot.left() - kGapToPlot - box.width(), y - box.height() / 2);
    item->show();
  }
}

}  // namespace results
