#pragma once
// What Qt Charts has no series for: the vertical error bars of observations and
// the value markers of the year slider, drawn by one item over a chart's plot
// area at the places QChart::mapToPosition gives.
#include <QGraphicsObject>
#include <QLineF>
#include <QString>
#include <vector>

class QChart;
class QAbstractSeries;

namespace results {

class ChartOverlay : public QGraphicsObject {
  Q_OBJECT
 public:
  struct Bar {
    double x, low, high;
  };
  struct Marker {
    double x, y, height;  // in values: a vertical stroke from y to y + height
    QString text;
    bool rightAligned;
    QColor colour;
  };

  // `reference` is the series whose axes map values to the chart.
  ChartOverlay(QChart* chart, QAbstractSeries* reference);
  void SetBars(std::vector<Bar> bars);
  void SetMarkers(std::vector<Marker> markers);
  const std::vector<Marker>& Markers() const { return markers_; }
  // Where each marker is drawn, in chart coordinates: its stroke and its text, both
  // inside the plot area; markers whose point lies outside it are not drawn.
  struct DrawnMarker {
    QLineF stroke;
    QRectF text;
    QString label;
    QColor colour;
  };
  std::vector<DrawnMarker> DrawnMarkers() const;
  const std::vector<Bar>& Bars() const { return bars_; }

  QRectF boundingRect() const override;
  void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

 private:
  QChart* chart_;
  QAbstractSeries* reference_;
  std::vector<Bar> bars_;
  std::vector<Marker> markers_;
};

}  // namespace results
