#pragma once
// A column of controls that scrolls up and down where the page is lower than the
// column (a screen 768 pixels high), never sideways: the area is always as wide as
// the controls' minimum with the scroll bar beside them, so that none is cut.
#include <QScrollArea>

namespace studio {

class ColumnScrollArea : public QScrollArea {
 public:
  // `name` is the area's objectName; the column is given with setWidget().
  ColumnScrollArea(const char* name, QWidget* parent);

  QSize minimumSizeHint() const override;
  QSize sizeHint() const override;
};

}  // namespace studio
