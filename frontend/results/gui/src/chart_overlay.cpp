/*
 * Draws error bars and value markers over a chart, from positions given in axis values.
 * mapToPosition turns these into pixels through the reference series, so the overlay follows that
 * series' axes. The setters only store data and ask for a repaint; DrawnMarkers works out strokes
 * and labels afresh on each call, and paint draws that same list.
 */
#include "results/chart_overlay.h"

#include <QChart>
#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>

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

std::vector<ChartOverlay::DrawnMarker> ChartOverlay::DrawnMarkers() const {
  std::vector<DrawnMarker> drawn;
  const QRectF area = chart_->plotArea();
  if (area.isEmpty()) return drawn;
  const QFontMetricsF metrics(chart_->font());
  for (const Marker& marker : markers_) {
    const QPointF base = chart_->mapToPosition(QPointF(marker.x, marker.y), reference_);
    // One pixel of slack keeps a base lying on the border. A marker whose base is outside is
    // dropped whole, whereas a top outside is only clamped to the plot area.
    if (!area.adjusted(-1, -1, 1, 1).contains(base)) continue;
    QPointF top = chart_->mapToPosition(QPointF(marker.x, marker.y + marker.height), reference_);
    top.setY(std::clamp(top.y(), area.top(), area.bottom()));
    // The text beside the top of the stroke, on the side the marker asks for, moved
    // in where it would leave the plot area (a value near an edge or the top).
    const QSizeF size(metrics.horizontalAdvance(marker.text) + 2, metrics.height());
    // With a label 40 wide and the stroke at x = 100, the text starts at 58 when right-aligned and
    // at 102 otherwise. If the area ends at 130, 102 is pulled back to 90. A label wider than the
    // area starts at its left edge.
    double x = marker.rightAligned ? top.x() - size.width() - 2 : top.x() + 2;
    x = std::max(area.left(), std::min(x, area.right() - size.width()));
    double y = top.y() - size.height();
    y = std::max(area.top(), std::min(y, area.bottom() - size.height()));
    drawn.push_back({QLineF(base, top), QRectF(QPointF(x, y), size), marker.text, marker.colour});
  }
  return drawn;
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
  // Only the bars need clipping, as they may run past the plot area; marker positions were already
  // fitted to it.
  painter->setClipping(false);
  painter->setFont(chart_->font());
  for (const DrawnMarker& marker : DrawnMarkers()) {
    painter->setPen(QPen(marker.colour, 2));
    painter->drawLine(marker.stroke);
    painter->setPen(Qt::black);
    painter->drawText(marker.text, Qt::AlignLeft | Qt::AlignVCenter, marker.label);
  }
  painter->restore();
}

}  // namespace results
