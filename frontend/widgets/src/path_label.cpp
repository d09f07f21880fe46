/*
 * Keeps the three parts of a text and shows what ShortenPath() makes of them in the present width.
 * A new text and a resize both go through fit(), which derives the shown text, tool tip and
 * description from the parts, so a widened label regains its folders.
 */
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
  // Zero while the whole text shows; 120 pixels shown of 200 add 80.
  const double extra = metrics.horizontalAdvance(WholeText()) - metrics.horizontalAdvance(text());
  return {std::max(shown.width() + static_cast<int>(std::ceil(extra)), minimumWidth()), shown.height()};
}

QSize PathLabel::minimumSizeHint() const { return {minimumWidth(), QLabel::minimumSizeHint().height()}; }

void PathLabel::resizeEvent(QResizeEvent* event) {
  QLabel::resizeEvent(event);
  fit();
}

double PathLabel::TextRoom() const {
  int indentation = indent();
  // With an "x" of 8 pixels and a margin of 1 this gives 8 / 2 - 1 = 3; a negative result counts
  // as 0 below.
  if (indentation < 0 && frameWidth() > 0) indentation = fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2 - margin();
  const bool indented = alignment() & (Qt::AlignLeft | Qt::AlignRight);  // on the side the text leans to
  return contentsRect().width() - 2 * margin() - (indented ? std::max(indentation, 0) : 0);
}

void PathLabel::fit() {
  const QString whole = WholeText();
  const QString shown = ShortenPath(before_, path_, after_, TextRoom(), QFontMetricsF(font()));
  if (text() != shown) setText(shown);
  const QString tip = shown == whole ? QString() : whole;
  if (toolTip() != tip) setToolTip(tip);
  if (accessibleDescription() != whole) setAccessibleDescription(whole);
}

}  // namespace studio
