#pragma once
// The legend of a time-development chart: one entry per line, a stroke of the
// line's colour (as long as the entry asks, in pixels) and its title, the entries
// flowing in rows across the top of the chart. A title too long for the chart's
// width wraps to a second line, and the letters get smaller where that is not
// enough, so that every title reads whole, unit included, even in the small panes
// of sixteen charts. The legend is an item of the chart: printed and saved charts
// carry it as shown.
#include <QColor>
#include <QFont>
#include <QGraphicsItem>
#include <QString>
#include <vector>

class QChart;
class QGraphicsSimpleTextItem;

namespace results {

class TimeDevelopmentLegend : public QGraphicsItem {
 public:
  struct Entry {
    QString title;
    QColor colour;
    double swatchWidth = 0.0;  // the stroke of the line's colour, in pixels
  };

  // `gapBelow`: the room kept between the legend and the plot area (what the value
  // axis' topmost label needs).
  TimeDevelopmentLegend(QChart* chart, double gapBelow);

  // The entries, in the order of the lines.
  void SetEntries(std::vector<Entry> entries);
  // The letters of the entries where every title fits; smaller where one does not.
  void SetFont(const QFont& font);
  // Lays the entries out again for the chart's present size and makes room for them
  // at the chart's top.
  void Fit();

  // The point size the entries are drawn in, and each entry's lines as drawn.
  double PointSize() const { return shownFont_.pointSizeF(); }
  std::vector<QStringList> ShownLines() const;
  // Each entry's stroke of its line's colour as drawn, in the chart's coordinates.
  std::vector<QRectF> Swatches() const;

  QRectF boundingRect() const override { return box_; }
  void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

 private:
  struct Placed {
    QStringList lines;
    QPointF at;  // the top left of the entry's stroke and text
  };
  // The entries laid out in `font` within `width`, each title in at most `maxLines`
  // lines; empty when a line is wider than `width` allows.
  std::vector<Placed> layout(const QFont& font, double width, int maxLines, double& height) const;
  // Entry i's stroke of its line's colour, in the legend's coordinates.
  QRectF swatch(std::size_t i) const;

  QChart* chart_;
  std::vector<Entry> entries_;
  QFont font_, shownFont_;
  double gapBelow_ = 0.0;
  std::vector<Placed> placed_;
  std::vector<QGraphicsSimpleTextItem*> texts_;
  QRectF box_;
};

}  // namespace results
