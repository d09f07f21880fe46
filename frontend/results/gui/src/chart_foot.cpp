#include "loads/chart_foot.h"

#include <QChart>
#include <QMargins>

namespace loads {

ChartFoot::ChartFoot(QChart* chart) : QGraphicsTextItem(chart), chart_(chart) {
  setObjectName(chart->objectName() + "Foot");
  plainBottomMargin_ = chart->margins().bottom();
  hide();
  QObject::connect(chart, &QGraphicsWidget::geometryChanged, this, [this] { place(); });
}

void ChartFoot::Show(const QString& text, bool shown) {
  setPlainText(text);
  setVisible(shown);
  QMargins margins = chart_->margins();
  margins.setBottom(plainBottomMargin_ + (shown ? static_cast<int>(boundingRect().height()) : 0));
  chart_->setMargins(margins);
  place();
}

void ChartFoot::place() {
  const QRectF area = chart_->rect();
  setPos(area.left() + 6, area.bottom() - boundingRect().height() - 2);
}

}  // namespace loads
