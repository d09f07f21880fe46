#include "loads/chart_foot.h"

#include <QChart>
#include <QFontMetricsF>
#include <QMargins>
#include <QTextDocument>

#include "widgets/shortened_path.h"

namespace loads {

namespace {
// The foot's distance from the chart's left side.
constexpr double kIndent = 6.0;
}  // namespace

ChartFoot::ChartFoot(QChart* chart) : QGraphicsTextItem(chart), chart_(chart) {
  setObjectName(chart->objectName() + "Foot");
  plainBottomMargin_ = chart->margins().bottom();
  hide();
  QObject::connect(chart, &QGraphicsWidget::geometryChanged, this, [this] { place(); });
}

void ChartFoot::Show(const QString& caption, const QString& path, bool shown) {
  caption_ = caption;
  path_ = path;
  setVisible(shown);
  place();
  QMargins margins = chart_->margins();
  margins.setBottom(plainBottomMargin_ + (shown ? static_cast<int>(boundingRect().height()) : 0));
  chart_->setMargins(margins);
  place();
}

void ChartFoot::place() {
  const QRectF area = chart_->rect();
  // The text's room: the chart's width less the indent at each side and the
  // document's own margins.
  const double room = area.width() - 2 * kIndent - 2 * document()->documentMargin();
  const QString shown = studio::ShortenPath(caption_, path_, {}, room, QFontMetricsF(font()));
  if (toPlainText() != shown) setPlainText(shown);
  setPos(area.left() + kIndent, area.bottom() - boundingRect().height() - 2);
}

}  // namespace loads
