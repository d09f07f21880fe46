#pragma once
// A titled group of radio buttons addressed by item index, like the option groups
// of the model options and the options dialog. Setting the index from code emits
// itemChanged as a click of the user does (only when the item changes); handlers that must ignore changes made
// while a file loads check the main window's loading flag.
#include <QButtonGroup>
#include <QGroupBox>
#include <QStringList>

namespace studio {

class RadioGroup : public QGroupBox {
  Q_OBJECT
 public:
  RadioGroup(const QString& objectName, const QString& caption, const QStringList& items, int columns = 1,
             QWidget* parent = nullptr);

  int ItemIndex() const { return buttons_.checkedId(); }
  // -1 unchecks every item (and emits nothing).
  void SetItemIndex(int index);
  int Count() const { return static_cast<int>(buttons_.buttons().size()); }
  QString ItemText(int index) const;

 signals:
  void itemChanged(int index);

 private:
  QButtonGroup buttons_;
};

}  // namespace studio
