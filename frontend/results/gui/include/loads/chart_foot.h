#pragma once
// A line of text at the foot of a chart ("Input file: ..."), drawn by the chart
// itself so that a printed or saved chart carries it too. While shown, the
// chart's bottom margin makes room for it below the legend. A path too long for
// the chart's width gives way in its middle, keeping the file's own name.
#include <QGraphicsTextItem>

class QChart;

namespace loads {

class ChartFoot : public QGraphicsTextItem {
 public:
  explicit ChartFoot(QChart* chart);

  // Shows `caption` followed by `path` at the foot, or hides the foot and gives its
  // room back.
  void Show(const QString& caption, const QString& path, bool shown);
  // The whole text, however much of it the chart's width shows.
  QString WholeText() const { return caption_ + path_; }

 private:
  void place();

  QChart* chart_;
  int plainBottomMargin_;
  QString caption_, path_;
};

}  // namespace loads
