#include "results/chart_overlay.h"

#include <QChart>
#include <QPainter>

namespace results {

ChartOverlay::ChartOverlay(QChart* chart, QAbstractSeries* reference) : chart_(chart), reference_(reference) {
  setZValue(10);
  connect(chart, &QChart::plotAreaChanged, this, [this] {
    prepareGeometryChange();  // the bounding rectangle follows the plot area
    update();
  });
}

void ChartOverlay::SetBars(std::vector<Bar> bars) {
  bars_ = std::move(bars);
  update();
}

void ChartOverlay::SetMarkers(std::vector<Marker> markers) {
  markers_ = std::move(markers);
  update();
}

QRectF ChartOverlay::boundingRect() const { return chart_->plotArea().adjusted(-60, -20, 60, 20); }

void ChartOverlay::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
  if (!chart_->isVisible()) return;
  const QRectF area = chart_->plotArea();
  painter->save();
  painter->setClipRect(area.adjusted(-1, -1, 1, 1));
  painter->setPen(QPen(QColor(0, 0, 255), 2));
  for (const Bar& bar : bars_) {
    const QPointF low = chart_->mapToPosition(QPointF(bar.x, bar.low), reference_);
    const QPointF high = chart_->mapToPosition(QPointF(bar.x, bar.high), reference_);
    painter->drawLine(low, high);
    painter->drawLine(QPointF(low.x() - 3, low.y()), QPointF(low.x() + 3, low.y()));
    painter->drawLine(QPointF(high.x() - 3, high.y()), QPointF(high.x() + 3, high.y()));
  }
  painter->setClipping(false);
  for (const Marker& marker : markers_) {
    const QPointF base = chart_->mapToPosition(QPointF(marker.x, marker.y), reference_);
    const QPointF top = chart_->mapToPosition(QPointF(marker.x, marker.y + marker.height), reference_);
    if (!area.adjusted(-1, -1, 1, 1).contains(base)) continue;
    painter->setPen(QPen(marker.colour, 2));
    painter->drawLine(base, top);
    const QFontMetricsF metrics(painter->font());
    const double width = metrics.horizontalAdvance(marker.text);
    const double x = marker.rightAligned ? top.x() - width - 2 : top.x() + 2;
    painter->setPen(Qt::black);
    painter->drawText(QPointF(x, top.y()), marker.text);
  }
  painter->restore();
}

}  // namespace results
