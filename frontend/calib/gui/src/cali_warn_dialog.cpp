/*
 * Shows a warning whose text the caller sets, with an Ok button and a tick box for silencing later
 * warnings. The caller sets the text, runs the dialog and reads the tick afterwards. The dialog
 * keeps the answer nowhere but in its tick box, so the caller has to remember it and leave out
 * later warnings itself.
 */
#include "calibgui/cali_warn_dialog.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace calibgui {

TFormCaliWarn::TFormCaliWarn(QWidget* parent) : QDialog(parent) {
  setObjectName("FormCaliWarn");
  setWindowTitle("Warning !");
  // CustomizeWindowHint turns off the default title bar buttons, so only what is named here
  // appears.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);  // no border icons
  auto* layout = new QVBoxLayout(this);
  auto* group = new QGroupBox(this);
  group->setObjectName("GroupBox1");
  auto* inGroup = new QVBoxLayout(group);
  StaticText1 = new QLabel(group);
  StaticText1->setObjectName("StaticText1");
  inGroup->addWidget(StaticText1);
  layout->addWidget(group);
  CheckBoxNoWarn = new QCheckBox("Don't show this message again", this);
  CheckBoxNoWarn->setObjectName("CheckBoxNoWarn");
  layout->addWidget(CheckBoxNoWarn);
  auto* ok = new QPushButton("Ok", this);
  ok->setObjectName("ButtonOk");
  ok->setDefault(true);
  layout->addWidget(ok, 0, Qt::AlignHCenter);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

void TFormCaliWarn::SetText(const std::string& text) { StaticText1->setText(QString::fromStdString(text)); }

bool TFormCaliWarn::GetNoWarn() const { return CheckBoxNoWarn->isChecked(); }

}  // namespace calibgui
