#pragma once
// The labels of a chart's value axis in "###0.###" (more decimals only where two
// ticks would read the same), drawn by the chart itself as one text item per tick.
// Qt's value axis takes one printf format for all its labels, and its category
// axis lays its labels out so narrowly that real screen fonts elide them to "...".
// The axis keeps its ticks and grid lines (anchor + k * step); its own labels are
// hidden, and the chart's left margin leaves room for these labels, which follow
// the axis' range while the chart is panned and the plot area when it is resized.
#include <QGraphicsObject>
#include <QString>
#include <vector>

class QChart;
class QGraphicsSimpleTextItem;
class QValueAxis;

namespace results {

class ValueAxisLabels : public QGraphicsObject {
  Q_OBJECT
 public:
  struct Label {
    double value;
    QString text;
  };

  // A child item of `chart`; `leftMargin` is the chart's margin left of the labels.
  ValueAxisLabels(QChart* chart, QValueAxis* axis, int leftMargin);
  // The axis' range min..max and its ticks anchor + k * step, where it draws its
  // ticks and grid lines.
  void SetRangeAndTicks(double min, double max, double anchor, double step);
  // The labels of the ticks within the axis' range, and those of them shown: where
  // the ticks lie closer than a label is high, only every second (third, ...) one.
  const std::vector<Label>& Labels() const { return labels_; }
  std::vector<Label> ShownLabels() const;

  QRectF boundingRect() const override { return {}; }
  void paint(QPainter*, const QStyleOptionGraphicsItem*, QWidget*) override {}

 private:
  void relabel();
  void place();

  QChart* chart_;
  QValueAxis* axis_;
  int leftMargin_;
  double anchor_ = 0.0, step_ = 0.0;
  std::vector<Label> labels_;
  std::vector<QGraphicsSimpleTextItem*> items_;
};

}  // namespace results
