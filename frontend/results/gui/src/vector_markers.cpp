#include "results/vector_markers.h"

#include <QChart>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QScatterSeries>
#include <QValueAxis>
#include <algorithm>
#include <cstdint>
#include <vector>

namespace results {

VectorMarkers::VectorMarkers(QChart* chart, QScatterSeries* series, Shape shape, const QColor& colour, qreal size,
                             SeriesDraws seriesDraws)
    : chart_(chart),
      series_(series),
      shape_(shape),
      colour_(colour),
      size_(size),
      followSeries_(seriesDraws == SeriesDraws::EmptyMarkers) {
  // A child of the chart: drawn, printed and saved with it, above its series.
  setParentItem(chart);
  setZValue(20);
  // The series draws no markers of its own; and as even empty markers are a group
  // each in a saved SVG, a long series without a legend entry draws nothing at all.
  series->setMarkerShape(QScatterSeries::MarkerShapeRectangle);
  series->setMarkerSize(0);
  if (!followSeries_) series->setVisible(false);
  auto refresh = [this] {
    prepareGeometryChange();
    update();
  };
  connect(chart, &QChart::plotAreaChanged, this, refresh);
  connect(series, &QXYSeries::pointsReplaced, this, refresh);
  connect(series, &QXYSeries::pointAdded, this, refresh);
  connect(series, &QXYSeries::pointRemoved, this, refresh);
  connect(series, &QXYSeries::pointsRemoved, this, refresh);
  connect(series, &QAbstractSeries::visibleChanged, this, refresh);
  for (QAbstractAxis* axis : series->attachedAxes())  // zooming and panning move the points
    if (auto* values = qobject_cast<QValueAxis*>(axis)) connect(values, &QValueAxis::rangeChanged, this, refresh);
}

void VectorMarkers::SetStyle(Shape shape, const QColor& colour) {
  shape_ = shape;
  colour_ = colour;
  update();
}

void VectorMarkers::SetLabel(const QString& text, QScatterSeries* avoid) {
  prepareGeometryChange();
  label_ = text;
  avoid_ = avoid;
  update();
}

QRectF VectorMarkers::LabelRect() const {
  if (label_.isEmpty() || series_->count() == 0) return {};
  const QPointF at = chart_->mapToPosition(series_->at(0), series_);
  const QFontMetricsF metrics(chart_->font());
  const QSizeF text(metrics.horizontalAdvance(label_) + 4, metrics.height());
  const qreal gap = size_ / 2 + 2;
  // Beside the marker, then further out: the first place that covers no point.
  std::vector<QRectF> places;
  for (qreal reach : {gap, gap + text.height(), gap + 2 * text.height()}) {
    places.emplace_back(QPointF(at.x() + reach, at.y() - reach - text.height()), text);  // above right
    places.emplace_back(QPointF(at.x() - reach - text.width(), at.y() - reach - text.height()), text);
    places.emplace_back(QPointF(at.x() + reach, at.y() + reach), text);  // below right
    places.emplace_back(QPointF(at.x() - reach - text.width(), at.y() + reach), text);
  }
  std::vector<QPointF> points;
  if (avoid_)
    for (const QPointF& value : avoid_->points())
      points.push_back(chart_->mapToPosition(value, avoid_));
  const QRectF area = chart_->plotArea();
  QRectF best;
  std::size_t fewest = SIZE_MAX;
  for (const QRectF& place : places) {
    if (!area.contains(place)) continue;
    const QRectF covered = place.adjusted(-size_ / 2, -size_ / 2, size_ / 2, size_ / 2);
    const auto count = static_cast<std::size_t>(
        std::count_if(points.begin(), points.end(), [&](const QPointF& p) { return covered.contains(p); }));
    if (count < fewest) {
      fewest = count;
      best = place;
    }
    if (count == 0) break;
  }
  return best.isNull() ? places.front() : best;
}

QRectF VectorMarkers::boundingRect() const {
  return chart_->plotArea().adjusted(-size_, -size_, size_, size_) | LabelRect();
}

void VectorMarkers::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
  if (!chart_->isVisible() || (followSeries_ && !series_->isVisible()) || !series_->chart()) return;
  const QRectF area = chart_->plotArea();
  const qreal h = size_ / 2;
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing);
  // Diamonds without a frame; crosses and triangles with a pen of 2.
  painter->setPen(shape_ == Shape::Diamond ? QPen(Qt::NoPen) : QPen(colour_, 2));
  painter->setBrush(colour_);
  // One path for all markers: a saved file holds them as one element.
  QPainterPath shapes;
  shapes.setFillRule(Qt::WindingFill);  // overlapping markers stay filled
  for (const QPointF& value : series_->points()) {
    const QPointF at = chart_->mapToPosition(value, series_);
    if (!area.adjusted(-1, -1, 1, 1).contains(at)) continue;
    if (shape_ == Shape::Cross) {
      shapes.moveTo(at + QPointF(-h, -h));
      shapes.lineTo(at + QPointF(h, h));
      shapes.moveTo(at + QPointF(-h, h));
      shapes.lineTo(at + QPointF(h, -h));
    } else if (shape_ == Shape::TriangleDown) {
      shapes.addPolygon(QPolygonF({at + QPointF(-h, -h), at + QPointF(h, -h), at + QPointF(0, h)}));
      shapes.closeSubpath();
    } else {
      shapes.addPolygon(QPolygonF({at + QPointF(0, -h), at + QPointF(h, 0), at + QPointF(0, h), at + QPointF(-h, 0)}));
      shapes.closeSubpath();
    }
  }
  if (shape_ == Shape::Cross) painter->setBrush(Qt::NoBrush);
  painter->drawPath(shapes);
  if (!label_.isEmpty() && series_->count() > 0) {
    painter->setFont(chart_->font());
    painter->setPen(chart_->titleBrush().color());
    painter->drawText(LabelRect(), Qt::AlignCenter, label_);
  }
  painter->restore();
}

}  // namespace results
