/*
 * Lays out radio buttons whose ids in buttons_ are their item indexes, so the checked id is the
 * item index, or -1 with none checked. Clicks and SetItemIndex() both reach itemChanged through
 * the group's idToggled signal.
 */
#include "widgets/radio_group.h"

#include <QGridLayout>
#include <QRadioButton>

namespace studio {

RadioGroup::RadioGroup(const QString& objectName, const QString& caption, const QStringList& items, int columns,
                       QWidget* parent)
    : QGroupBox(caption, parent) {
  setObjectName(objectName);
  auto* layout = new QGridLayout(this);
  layout->setContentsMargins(6, 4, 6, 4);
  layout->setVerticalSpacing(2);
  // Rounded up, and filled column by column: 5 items in 2 columns give 3 rows, so item 3 goes to
  // row 0, column 1.
  const int perColumn = (static_cast<int>(items.size()) + columns - 1) / std::max(columns, 1);
  for (int i = 0; i < items.size(); ++i) {
    auto* button = new QRadioButton(items[i], this);
    button->setObjectName(objectName + "_" + QString::number(i));
    buttons_.addButton(button, i);
    layout->addWidget(button, i % std::max(perColumn, 1), i / std::max(perColumn, 1));
  }
  // A change of the chosen item, by the user or from code, runs the handlers.
  connect(&buttons_, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
    // A switch toggles two buttons; the one going off is passed over.
    if (checked) emit itemChanged(id);
  });
}

void RadioGroup::SetItemIndex(int index) {
  if (index == ItemIndex()) return;
  if (index < 0 || index >= Count()) {
    // An exclusive group does not let its checked button be unchecked.
    buttons_.setExclusive(false);
    for (auto* b : buttons_.buttons()) b->setChecked(false);
    buttons_.setExclusive(true);
  } else {
    buttons_.button(index)->setChecked(true);
  }
}

QString RadioGroup::ItemText(int index) const {
  auto* b = buttons_.button(index);
  return b ? b->text() : QString();
}

}  // namespace studio
