#include "widgets/path_label.h"

#include <QFontMetricsF>
#include <QResizeEvent>
#include <algorithm>
#include <cmath>

#include "widgets/shortened_path.h"

namespace studio {

PathLabel::PathLabel(QWidget* parent) : QLabel(parent) {
  setTextFormat(Qt::PlainText);  // a folder named "<b>" is shown as typed
}

void PathLabel::SetPath(const QString& before, const QString& path, const QString& after) {
  before_ = before;
  path_ = path;
  after_ = after;
  fit();
  updateGeometry();
}

QSize PathLabel::sizeHint() const {
  // The shown text's hint with the whole text's width in place of the shown one's.
  const QFontMetricsF metrics(font());
  const QSize shown = QLabel::sizeHint();
  const double extra = metrics.horizontalAdvance(WholeText()) - metrics.horizontalAdvance(text());
  return {std::max(shown.width() + static_cast<int>(std::ceil(extra)), minimumWidth()), shown.height()};
}

QSize PathLabel::minimumSizeHint() const { return {minimumWidth(), QLabel::minimumSizeHint().height()}; }

void PathLabel::resizeEvent(QResizeEvent* event) {
  QLabel::resizeEvent(event);
  fit();
}

void PathLabel::fit() {
  const QString whole = WholeText();
  QString shown = whole;
  if (!path_.isEmpty()) {
    // The room a label leaves its text: the contents less its margin and indent.
    const double room = contentsRect().width() - 2 * margin() - std::max(indent(), 0);
    shown = ShortenPath(before_, path_, after_, room, QFontMetricsF(font()));
  }
  if (text() != shown) setText(shown);
  setToolTip(shown == whole ? QString() : whole);
}

}  // namespace studio
