/*
 * Sizes a scroll area from the widget set in it, so that a layout reserves the column's width and
 * the vertical bar's together, even while that bar is hidden; without a widget QScrollArea's own
 * hints apply.
 */
#include "widgets/column_scroll_area.h"

#include <QScrollBar>
#include <algorithm>

namespace studio {

ColumnScrollArea::ColumnScrollArea(const char* name, QWidget* parent) : QScrollArea(parent) {
  setObjectName(name);
  setFrameShape(QFrame::NoFrame);
  setWidgetResizable(true);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

QSize ColumnScrollArea::minimumSizeHint() const {
  const QSize own = QScrollArea::minimumSizeHint();
  if (!widget()) return own;
  // A minimum set on the column by hand counts where its layout asks for less.
  const int width = widget()->minimumSizeHint().expandedTo(widget()->minimumSize()).width() +
                    verticalScrollBar()->sizeHint().width() + 2 * frameWidth();
  return {std::max(width, own.width()), own.height()};
}

QSize ColumnScrollArea::sizeHint() const {
  if (!widget()) return QScrollArea::sizeHint();
  const QSize column = widget()->sizeHint().expandedTo(widget()->minimumSizeHint());
  return {column.width() + verticalScrollBar()->sizeHint().width() + 2 * frameWidth(),
          column.height() + 2 * frameWidth()};
}

}  // namespace studio
