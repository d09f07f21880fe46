/*
 * Lays out a dialog for the Y axis limits, the number of intervals and an optional integration
 * period; it does not check or convert what is typed. OK and Cancel map to accept and reject, and
 * Help calls OnHelp when one is set. CheckBoxInterClick ties the period field to the check box,
 * both on a toggle and on each show.
 */
#include "results/graph_settings_dialog.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace results {

TFormGraphSettings::TFormGraphSettings(QWidget* parent) : QDialog(parent) {
  setObjectName("FormGraphSettings");
  setWindowTitle("Graph Settings");
  auto* layout = new QVBoxLayout(this);
  auto* group = new QGroupBox("Specify settings", this);
  group->setObjectName("GroupBoxSettings");
  auto* form = new QFormLayout(group);
  // Takes the member pointer by reference, so one call both creates the edit and stores it in its
  // member.
  auto edit = [&](QLineEdit*& target, const char* name, const QString& caption) {
    target = new QLineEdit(group);
    target->setObjectName(name);
    form->addRow(caption, target);
  };
  edit(EditMin, "EditMin", "Minimum for Y axis");
  edit(EditMax, "EditMax", "Maximum for Y axis");
  edit(EditInt, "EditInt", "Number of intervals");
  CheckBoxInter = new QCheckBox("Intergrate over time", group);
  CheckBoxInter->setObjectName("CheckBoxInter");
  form->addRow(CheckBoxInter);
  EditInter = new QLineEdit(group);
  EditInter->setObjectName("EditInter");
  LabelInt = new QLabel("Intergration period", group);
  LabelInt->setObjectName("LabelInt");
  LabelInt->setBuddy(EditInter);
  form->addRow(LabelInt, EditInter);
  layout->addWidget(group);

  auto* buttons = new QHBoxLayout;
  auto button = [&](QPushButton*& target, const char* name, const QString& caption) {
    target = new QPushButton(caption, this);
    target->setObjectName(name);
    buttons->addWidget(target);
  };
  button(ButtonCancel, "ButtonCancel", "Cancel");
  button(ButtonOK, "ButtonOK", "OK");
  button(ButtonHelp, "Button3", "Help");
  ButtonOK->setDefault(true);
  layout->addLayout(buttons);
  connect(ButtonOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(ButtonHelp, &QPushButton::clicked, this, [this] {
    if (OnHelp) OnHelp();
  });
  connect(CheckBoxInter, &QCheckBox::toggled, this, [this] { CheckBoxInterClick(); });
}

void TFormGraphSettings::CheckBoxInterClick() {
  const bool on = CheckBoxInter->isChecked();
  EditInter->setEnabled(on);
  LabelInt->setEnabled(on);
}

// toggled fires only when the state changes, so a box that starts unchecked would leave the period
// field enabled; the state is therefore applied before the dialog appears.
void TFormGraphSettings::showEvent(QShowEvent* event) {
  CheckBoxInterClick();
  QDialog::showEvent(event);
}

}  // namespace results
