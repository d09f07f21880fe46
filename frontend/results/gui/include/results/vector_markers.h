#pragma once
// Markers drawn as vector shapes over a chart at the points of a scatter series, in
// one pass: shapes Qt Charts has none of (a diagonal cross, a downward triangle), and
// the diamonds of long trajectories, so that a saved SVG holds one path per point,
// not a bitmap or a group of its own. The series keeps its points, its
// axes and its legend entry but draws no markers of its own; the shapes follow its
// points and its visibility.
#include <QColor>
#include <QGraphicsObject>
#include <QString>

class QChart;
class QScatterSeries;

namespace results {

class VectorMarkers : public QGraphicsObject {
  Q_OBJECT
 public:
  enum class Shape { Cross, TriangleDown, Diamond };

  // What the series keeps of its own drawing: its (empty) markers and its legend entry,
  // the shapes then following its visibility; or nothing, the series hidden and only
  // holding the points (for long series without a legend entry).
  enum class SeriesDraws { EmptyMarkers, Nothing };

  // A child item of the chart; `size` is the marker's width in pixels.
  VectorMarkers(QChart* chart, QScatterSeries* series, Shape shape, const QColor& colour, qreal size,
                SeriesDraws seriesDraws = SeriesDraws::EmptyMarkers);
  void SetStyle(Shape shape, const QColor& colour);
  Shape MarkerShape() const { return shape_; }
  // A text beside the first marker, placed where it covers no point of `avoid` (the
  // side with the fewest when every side covers some); empty: none.
  void SetLabel(const QString& text, QScatterSeries* avoid);
  const QString& Label() const { return label_; }
  // Where the label is drawn, in chart coordinates (empty without a label or marker).
  QRectF LabelRect() const;

  QRectF boundingRect() const override;
  void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

 private:
  QChart* chart_;
  QScatterSeries* series_;
  Shape shape_;
  QColor colour_;
  qreal size_;
  bool followSeries_;
  QString label_;
  QScatterSeries* avoid_ = nullptr;
};

}  // namespace results
