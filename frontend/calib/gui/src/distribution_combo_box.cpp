/*
 * A combo box that takes itself off the screen after use: dismiss() hides it and calls back, while
 * a loss of focus only hides it.
 */
#include "distribution_combo_box.h"

#include <QAbstractItemView>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QTimer>

namespace calibgui {

DistributionComboBox::DistributionComboBox(QWidget* parent, std::function<void()> dismissed)
    : QComboBox(parent), dismissed_(std::move(dismissed)) {}

void DistributionComboBox::hidePopup() {
  QComboBox::hidePopup();
  // Waits for the next turn of the event loop, so that the choice is dealt with before the box
  // goes. The list may be open again by then, hence the test.
  QTimer::singleShot(0, this, [this] {
    if (isVisible() && !view()->isVisible()) dismiss();
  });
}

void DistributionComboBox::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    dismiss();
    return;
  }
  QComboBox::keyPressEvent(event);
}

void DistributionComboBox::focusOutEvent(QFocusEvent* event) {
  QComboBox::focusOutEvent(event);
  // Opening its own list takes the focus as well, and must not hide the box.
  if (event->reason() != Qt::PopupFocusReason && !view()->isVisible()) hide();
}

void DistributionComboBox::dismiss() {
  hide();
  if (dismissed_) dismissed_();
}

}  // namespace calibgui
