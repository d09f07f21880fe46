/*
 * Looks for controls a user could not get at, because an enclosing widget or the screen's edge
 * cuts them off. The walk opens each visible tab page in turn, lets the layout settle, and tests
 * the visible controls on it; tab widgets inside a page are walked the same way. Faults gather as
 * text in the caller's set, which sorts them and merges equal ones. Pages are switched for real,
 * so the window must be shown and is left on the last pages visited.
 */
#include "testing/reachable_controls.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QChartView>
#include <QComboBox>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <vector>

#include "widgets/status_bar.h"

namespace {

// A part of a larger control (the edit of a combo box, the arrows of a tab bar) or
// an item inside a list, which scrolls its own items.
bool partOfAnother(const QWidget* control, const QWidget& window) {
  for (const QWidget* up = control->parentWidget(); up && up != &window; up = up->parentWidget())
    if (qobject_cast<const QComboBox*>(up) || qobject_cast<const QAbstractSpinBox*>(up) ||
        qobject_cast<const QTabBar*>(up) || qobject_cast<const QAbstractItemView*>(up) ||
        qobject_cast<const QTextEdit*>(up) || qobject_cast<const QScrollBar*>(up))
      return true;
  // A scroll bar is also a QAbstractSlider, which isControl accepts, so one standing alone is
  // turned away here.
  return qobject_cast<const QScrollBar*>(control) != nullptr;
}

bool isControl(const QWidget* w) {
  return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLineEdit*>(w) ||
         qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSlider*>(w) ||
         qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QAbstractItemView*>(w) ||
         qobject_cast<const studio::StatusBar*>(w) || qobject_cast<const QChartView*>(w);
}

QString nameOf(const QWidget* control) {
  QString name = control->objectName();
  if (name.isEmpty()) name = control->accessibleName();
  if (name.isEmpty())
    if (const auto* button = qobject_cast<const QAbstractButton*>(control)) name = "\"" + button->text() + "\"";
  return QString("%1 %2").arg(control->metaObject()->className(), name);
}

QString placeText(QRect box) { return QString("at %1,%2 %3").arg(box.x()).arg(box.y()).arg(SizeText(box.size())); }

}  // namespace

void SettleEvents() {
  QApplication::processEvents();
  // Waiting between the two rounds lets short timers and layout requests posted by the first round
  // take effect before anything is measured.
  QTest::qWait(20);
  QApplication::processEvents();
}

QString SizeText(QSize size) { return QString("%1x%2").arg(size.width()).arg(size.height()); }

QString ControlOutOfReach(QWidget& window, QWidget* control, QRect workArea) {
  std::vector<QScrollArea*> areas;
  for (QWidget* up = control->parentWidget(); up && up != &window; up = up->parentWidget())
    if (auto* area = qobject_cast<QScrollArea*>(up)) areas.push_back(area);
  // The innermost area comes first: scrolling it moves the control, and an outer area must then
  // scroll to the place it ends up at.
  for (QScrollArea* area : areas) area->ensureWidgetVisible(control, 0, 0);
  if (!areas.empty()) SettleEvents();
  // Each ancestor is checked, not just the parent, since a control can fit its page while the
  // viewport further up cuts it. A control 20 wide at x 90 covers 90 to 109 and is cut by a parent
  // 100 wide, which covers 0 to 99.
  for (QWidget* up = control->parentWidget(); up; up = up->parentWidget()) {
    const QRect box(control->mapTo(up, QPoint(0, 0)), control->size());
    if (!up->rect().contains(box))
      return QString("%1 %2 is cut by %3 %4").arg(nameOf(control), placeText(box), nameOf(up), SizeText(up->size()));
    if (up == &window) break;
  }
  const QRect onScreen(control->mapToGlobal(QPoint(0, 0)), control->size());
  // An invalid work area, such as a default QRect, switches the screen check off.
  if (workArea.isValid() && !workArea.contains(onScreen))
    return QString("%1 %2 on the screen lies outside the work area %3")
        .arg(nameOf(control), placeText(onScreen), placeText(workArea));
  return {};
}

void CollectControlsOutOfReach(QWidget& window, const QString& where, std::set<QString>& faults, QRect workArea) {
  for (QWidget* control : window.findChildren<QWidget*>()) {
    // findChildren also returns the contents of dialogs owned by the window; their window()
    // differs, so they are left out.
    if (!control->isVisible() || control->window() != &window || !isControl(control) || partOfAnother(control, window))
      continue;
    const QString fault = ControlOutOfReach(window, control, workArea);
    if (!fault.isEmpty()) faults.insert(where + ": " + fault);
  }
}

void WalkPagesForControlsOutOfReach(QWidget& window, QTabWidget* tabs, const QString& where,
                                    std::set<QString>& faults, QRect workArea) {
  for (int i = 0; i < tabs->count(); ++i) {
    if (!tabs->isTabVisible(i)) continue;
    tabs->setCurrentIndex(i);
    SettleEvents();
    const QString page = where + "/" + tabs->tabText(i);
    // A crowded tab bar scrolls its tabs, so even the current page's tab can lie partly outside
    // it.
    if (!tabs->tabBar()->rect().contains(tabs->tabBar()->tabRect(i)))
      faults.insert(page + ": its tab lies outside the tab bar");
    CollectControlsOutOfReach(window, page, faults, workArea);
    for (QTabWidget* inner : tabs->widget(i)->findChildren<QTabWidget*>())
      if (inner->isVisible()) WalkPagesForControlsOutOfReach(window, inner, page, faults, workArea);
  }
}

QString JoinedFaults(const std::set<QString>& faults) {
  QString text;
  for (const QString& fault : faults) text += "\n" + fault;
  return text;
}
