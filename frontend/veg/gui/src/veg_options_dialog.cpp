/*
 * Holds the vegetation options, with the widgets themselves as the storage: the getters read and
 * parse them at each call. ShowModal takes a snapshot first and puts it back unless the dialog is
 * accepted, so cancelling leaves the settings as they were. The OK button accepts only when the
 * coverage limit and any manual axis limits are numbers. Texts can also be set from code, so the
 * getters may still throw and their callers catch that.
 */
#include "vegui/veg_options_dialog.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cerrno>
#include <cstdlib>
#include <stdexcept>

#include "widgets/radio_group.h"

namespace veg {

// Accepts a text only if the whole of it is one number. Outer spaces are dropped, so " 1e-6 "
// gives 0.000001, while "1 2", "3x" and a blank text throw std::invalid_argument. The decimal sign
// is the one of the current C locale, as strtod reads it.
double FloatOfText(const std::string& text) {
  const auto first = text.find_first_not_of(' ');
  const auto last = text.find_last_not_of(' ');
  const std::string trimmed = first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
  char* end = nullptr;
  // strtod sets errno on a range error but does not reset it on success, so an old ERANGE would
  // make a good number fail.
  errno = 0;
  const double value = trimmed.empty() ? 0.0 : std::strtod(trimmed.c_str(), &end);
  // The empty test must come first: strtod was not called for an empty text and end is still null.
  // With "3x", end points at the x. With "1e999", the text is used up and only errno tells of the
  // overflow.
  if (trimmed.empty() || *end != '\0' || errno == ERANGE)
    throw std::invalid_argument("'" + text + "' is not a valid floating point value");
  return value;
}

TFormVegOptions::TFormVegOptions(UserDialogs& dialogs, QWidget* parent) : QDialog(parent), dialogs_(dialogs) {
  setObjectName("FormVegOptions");
  setWindowTitle("Model Options");
  setWindowFlags(Qt::Dialog | Qt::WindowCloseButtonHint);
  auto* layout = new QVBoxLayout(this);

  auto* axis = new QGroupBox("Graph Axis", this);
  auto* axisLayout = new QFormLayout(axis);
  CheckBox1 = new QCheckBox("Automatic", axis);
  CheckBox1->setObjectName("CheckBox1");
  CheckBox1->setChecked(true);
  EditYLow = new QLineEdit(axis);
  EditYLow->setObjectName("EditYLow");
  EditYUp = new QLineEdit(axis);
  EditYUp->setObjectName("EditYUp");
  Label1 = new QLabel("Lower limit Y axis", axis);
  Label1->setObjectName("Label1");
  Label1->setBuddy(EditYLow);
  Label2 = new QLabel("Upper Limit Y axis", axis);
  Label2->setObjectName("Label2");
  Label2->setBuddy(EditYUp);
  axisLayout->addRow(CheckBox1);
  axisLayout->addRow(Label1, EditYLow);
  axisLayout->addRow(Label2, EditYUp);
  layout->addWidget(axis);

  auto* limits = new QGroupBox("Limits", this);
  auto* limitsLayout = new QFormLayout(limits);
  EditLLCov = new QLineEdit("0.000001", limits);
  EditLLCov->setObjectName("EditLLCov");
  Label8 = new QLabel("Lower limit for inclusion of species (in fraction coverage)", limits);
  Label8->setObjectName("Label8");
  Label8->setBuddy(EditLLCov);
  limitsLayout->addRow(Label8, EditLLCov);
  layout->addWidget(limits);

  RadioGroup1 = new studio::RadioGroup("RadioGroup1", "File Output options",
                                       {"Computed Occurance probability for selected species",
                                        "Computed Occurance probability for all species"},
                                       1, this);
  RadioGroup1->SetItemIndex(0);
  layout->addWidget(RadioGroup1);
  RadioGroupMax = new studio::RadioGroup("RadioGroupMax", "Maximum probabilities for species",
                                         {"Local Maxima 2-D (over pH,Ndep)", "Local Maxima 3-D (over pH,Ndep,CN)",
                                          "Absolute Maxima (over all)"},
                                         1, this);
  RadioGroupMax->SetItemIndex(0);
  layout->addWidget(RadioGroupMax);

  auto* buttons = new QHBoxLayout;
  ButtonOK = new QPushButton("Ok", this);
  ButtonOK->setObjectName("ButtonOK");
  Button1 = new QPushButton("Cancel", this);
  Button1->setObjectName("Button1");
  buttons->addStretch();
  buttons->addWidget(ButtonOK);
  buttons->addWidget(Button1);
  layout->addLayout(buttons);

  connect(CheckBox1, &QCheckBox::toggled, this, &TFormVegOptions::CheckBox1Click);
  connect(ButtonOK, &QPushButton::clicked, this, &TFormVegOptions::ButtonOKClick);
  connect(Button1, &QPushButton::clicked, this, &QDialog::reject);
  // The box was checked before its signal was connected, so the edits are brought into the
  // matching disabled state here.
  CheckBox1Click();
}

void TFormVegOptions::CheckBox1Click() {
  const bool manual = !CheckBox1->isChecked();
  EditYLow->setEnabled(manual);
  EditYUp->setEnabled(manual);
}

// InitVeg calls this after a species file has loaded. The output choice goes back to the selected
// species; axis, limit and maximum choices stay.
void TFormVegOptions::Prepare() { RadioGroup1->SetItemIndex(0); }

TFormVegOptions::AxisSettings TFormVegOptions::GetAxisSettings() const {
  AxisSettings settings;
  settings.automatic = CheckBox1->isChecked();
  // Leaves before parsing, so text left in the disabled edits cannot cause an error.
  if (settings.automatic) return settings;
  const std::string lower = EditYLow->text().trimmed().toStdString();
  const std::string upper = EditYUp->text().trimmed().toStdString();
  // A blank edit leaves its bound unset, which is not the same as zero: with "0" below and nothing
  // above, lower is 0 and upper has no value, and the caller decides what to keep.
  if (!lower.empty()) settings.lower = FloatOfText(lower);
  if (!upper.empty()) settings.upper = FloatOfText(upper);
  return settings;
}

// The upper limit comes before the lower one. Fifteen digits write 0.1 as "0.1", without the tail
// of its binary form.
void TFormVegOptions::SetAxisSettings(bool automatic, double upper, double lower) {
  CheckBox1->setChecked(automatic);
  EditYUp->setText(QString::number(upper, 'g', 15));
  EditYLow->setText(QString::number(lower, 'g', 15));
}

double TFormVegOptions::GetLowerLimit() const { return FloatOfText(EditLLCov->text().toStdString()); }
int TFormVegOptions::GetFileOutputOption() const { return RadioGroup1->ItemIndex(); }
// A negative index counts as the first choice.
int TFormVegOptions::GetMaxOption() const { return std::max(0, RadioGroupMax->ItemIndex()); }

// The texts are kept as typed and not parsed, so even an unfinished entry can be put back exactly.
TFormVegOptions::Snapshot TFormVegOptions::snapshot() const {
  return {CheckBox1->isChecked(), EditYLow->text(), EditYUp->text(), EditLLCov->text(), RadioGroup1->ItemIndex(),
          RadioGroupMax->ItemIndex()};
}

void TFormVegOptions::restore(const Snapshot& s) {
  // A change here emits toggled, which also sets the enabled state of the two axis edits.
  CheckBox1->setChecked(s.automatic);
  EditYLow->setText(s.lower);
  EditYUp->setText(s.upper);
  EditLLCov->setText(s.llcov);
  RadioGroup1->SetItemIndex(s.fileOutput);
  RadioGroupMax->SetItemIndex(s.maximum);
}

bool TFormVegOptions::ShowModal() {
  const Snapshot before = snapshot();
  // Escape and the window's close button count as a rejection too, so they also lead to the
  // restore.
  if (exec() == QDialog::Accepted) return true;
  restore(before);
  return false;
}

void TFormVegOptions::ButtonOKClick() {
  try {
    // Both getters are called for their exceptions alone; the values are read again by whoever
    // opened the dialog.
    GetLowerLimit();
    GetAxisSettings();
  } catch (const std::invalid_argument& error) {
    dialogs_.ShowMessage(error.what());  // the dialog stays open for a correction
    return;
  }
  accept();
}

}  // namespace veg
