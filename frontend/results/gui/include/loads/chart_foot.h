#pragma once
// A line of text at the foot of a chart ("Input file: ..."), drawn by the chart
// itself so that a printed or saved chart carries it too. While shown, the
// chart's bottom margin makes room for it below the legend.
#include <QGraphicsTextItem>

class QChart;

namespace loads {

class ChartFoot : public QGraphicsTextItem {
 public:
  explicit ChartFoot(QChart* chart);

  // Shows `text` at the foot, or hides the foot and gives its room back.
  void Show(const QString& text, bool shown);

 private:
  void place();

  QChart* chart_;
  int plainBottomMargin_;
};

}  // namespace loads
