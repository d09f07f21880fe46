/*
 * Builds the small modal dialogs that ask for the parameters behind a model option, and checks
 * what was typed before they close with Accepted. The constructors share helpers that lay out a
 * group with a form and a button row, and take each field's accessible name from its row label.
 * The OK handlers first refuse decimal commas, then run the checks of their own dialog, and stay
 * open with a message when one fails. Nothing here writes to the parameter list: the caller sets
 * the model or substance, runs the dialog and reads the public edit fields after acceptance.
 */
#include "widgets/named_controls.h"
#include "studio/model_option_dialogs.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstdio>
#include <initializer_list>
#include <utility>

#include "fetools/gentools.h"
#include "widgets/status_bar.h"
#include "widgets/studio_dialogs.h"

namespace studio {

namespace {

// Qt makes push buttons inside a QDialog auto-default, so Enter in a line edit would press one of
// them. Turning that off leaves a half-filled dialog open when the user presses Enter.
QPushButton* makeButton(const char* name, const QString& caption, QWidget* parent) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(name);
  button->setAutoDefault(false);
  return button;
}

// A group with its form, and the row of buttons under it.
QFormLayout* groupForm(QDialog* dialog, const QString& caption, QVBoxLayout*& outer) {
  // The dialog must not have a layout yet, because this installs one. The caller gets it back
  // through outer to add the button row below the group, while the returned form lies inside the
  // group.
  outer = new QVBoxLayout(dialog);
  auto* group = new QGroupBox(caption, dialog);
  outer->addWidget(group);
  return new QFormLayout(group);
}

// The stretch comes first and so pushes the buttons added later to the right edge. The row is
// created without a parent and belongs to outer once it is added.
QHBoxLayout* buttonRow(QVBoxLayout* outer) {
  auto* row = new QHBoxLayout;
  row->addStretch();
  outer->addLayout(row);
  return row;
}

// The label of the field's row in its form, as the user reads it.
QString labelOf(QLineEdit* edit) {
  // Works only after addRow, which moves the field from the dialog into the group box that owns
  // the form. A field outside a form, or in a row without a label, falls back to its object name.
  auto* form = edit->parentWidget() ? qobject_cast<QFormLayout*>(edit->parentWidget()->layout()) : nullptr;
  auto* label = form ? qobject_cast<QLabel*>(form->labelForField(edit)) : nullptr;
  return label ? label->text() : edit->objectName();
}

// A screen reader names a field by its row's label, not by the caption of the group
// around it; called again where a label's text changes.
void nameByLabel(std::initializer_list<QLineEdit*> fields) {
  // The label text is copied at this moment, so the rows must exist and their labels must already
  // have their wording.
  for (QLineEdit* field : fields) field->setAccessibleName(labelOf(field));
}

// Shows the refusal of the first field that holds a decimal comma; true when one did.
bool refusedDecimalComma(StudioDialogs& dialogs, std::initializer_list<QLineEdit*> fields) {
  // The order of the list decides which field is reported, because the loop stops at the first
  // refusal and the user sees one message at a time.
  for (QLineEdit* field : fields) {
    if (const std::string refusal = DecimalCommaRefusal(labelOf(field), field->text()); !refusal.empty()) {
      dialogs.ShowMessage(refusal);
      return true;
    }
  }
  return false;
}

}  // namespace

// An empty result means the value is accepted. A comma anywhere refuses it: field "expH" with "
// 2,5 " gives a message starting with expH: "2,5", since trimming affects only the quoted text.
std::string DecimalCommaRefusal(const QString& field, const QString& value) {
  if (!value.contains(',')) return {};
  return (field + ": \"" + value.trimmed() + "\" holds a comma (a comma separates values; \".\" is the decimal separator)")
      .toStdString();
}

int PkValueCount(int model) {
  // Indexed by the model number, so model 2 needs one value and model 3 needs two. Index 0 and
  // numbers outside the table give 0.
  static constexpr int kCounts[] = {0, 3, 1, 2, 3};
  return model >= 0 && model < 5 ? kCounts[model] : 0;
}

TFormOrgAcids::TFormOrgAcids(StudioDialogs& dialogs, QWidget* parent) : QDialog(parent), dialogs_(dialogs) {
  setObjectName("FormOrgAcids");
  setWindowTitle("Organic acids");
  QVBoxLayout* outer = nullptr;
  QFormLayout* form = groupForm(this, "Parameters for modelling organic acids", outer);
  EditcRCOO = makeEdit("EditcRCOO", this);
  form->addRow("cRCOO (mol/m3)", EditcRCOO);
  LabelRCOOpars = new QLabel("N PK values for dissociation of DOC", this);
  LabelRCOOpars->setObjectName("LabelRCOOpars");
  EditRCOOpars = makeEdit("EditRCOOpars", this);
  form->addRow(LabelRCOOpars, EditRCOOpars);
  // Has to follow both addRow calls. The second label is reworded in showEvent, which then names
  // its field again.
  nameByLabel({EditcRCOO, EditRCOOpars});
  QHBoxLayout* row = buttonRow(outer);
  auto* ok = makeButton("ButtonOk", "Ok", this);
  auto* cancel = makeButton("ButtonCancel", "Cancel", this);
  auto* help = makeButton("ButtonHelp", "Help", this);
  row->addWidget(ok);
  row->addWidget(cancel);
  row->addWidget(help);
  connect(ok, &QPushButton::clicked, this, &TFormOrgAcids::ButtonOkClick);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Model must be set before the dialog is shown, since the label and the starting text depend on
// it. The text of EditRCOOpars is replaced on each show, while EditcRCOO keeps what the caller put
// there.
void TFormOrgAcids::showEvent(QShowEvent* event) {
  const int count = PkValueCount(Model);
  EditRCOOpars->setText(Model == 1 ? "0.96 0.90 -0.039 " : " ");
  // Model 2 gets the singular wording; model 3 reads "2 pK values for DOC dissociation".
  LabelRCOOpars->setText(count == 1 ? QString("pK value for DOC dissociation")
                                    : QString::number(count) + " pK values for DOC dissociation");
  nameByLabel({EditRCOOpars});
  QDialog::showEvent(event);
}

void TFormOrgAcids::ButtonOkClick() {
  // The comma check comes before the count because "0,96 0,90 -0,039" still has three parts
  // between spaces and would pass for model 1.
  if (refusedDecimalComma(dialogs_, {EditRCOOpars, EditcRCOO})) return;
  const auto values = SplitString(EditRCOOpars->text().toStdString(), " ");
  if (static_cast<int>(values.size()) != PkValueCount(Model)) {
    dialogs_.ShowMessage("Number of pK values incorrect");
    return;
  }
  if (EditcRCOO->text().isEmpty()) {
    dialogs_.ShowMessage("No RCOO concentration given");
    return;
  }
  // Accepting only closes the dialog; the caller that sees Accepted copies the two texts into the
  // parameter list.
  accept();
}

TFormExcMod::TFormExcMod(StudioDialogs& dialogs, QWidget* parent) : QDialog(parent), dialogs_(dialogs) {
  setObjectName("FormExcMod");
  setWindowTitle("Exchange constants");
  QVBoxLayout* outer = nullptr;
  QFormLayout* form = groupForm(this, "Specify exchange constants", outer);
  EditlgKAlBC = makeEdit("EditlgKAlBC", this);
  EditlgKHBC = makeEdit("EditlgKHBC", this);
  EditexpH = makeEdit("EditexpH", this);
  LabelexpH = new QLabel("expH", this);
  LabelexpH->setObjectName("LabelexpH");
  form->addRow("log10 of KAlBC", EditlgKAlBC);
  form->addRow("log10 of KHBC", EditlgKHBC);
  form->addRow(LabelexpH, EditexpH);
  nameByLabel({EditlgKAlBC, EditlgKHBC, EditexpH});
  QHBoxLayout* row = buttonRow(outer);
  auto* ok = makeButton("ButtonOK", "OK", this);
  auto* cancel = makeButton("ButtonCancel", "Cancel", this);
  auto* help = makeButton("ButtonHelp", "Help", this);
  row->addWidget(ok);
  row->addWidget(cancel);
  row->addWidget(help);
  Status = new StatusBar("StatusBarExcMod", 1, this);
  outer->addWidget(Status);
  connect(ok, &QPushButton::clicked, this, &TFormExcMod::ButtonOkClick);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Empty fields are let through here, and the caller stores them as they are.
void TFormExcMod::ButtonOkClick() {
  if (refusedDecimalComma(dialogs_, {EditlgKAlBC, EditlgKHBC, EditexpH})) return;
  accept();
}

// Model 1 is Gaines Thomas and other numbers are shown as Gapon. For model 2 the exponent is fixed
// at 2 and its field is locked; going back to model 1 unlocks the field but leaves its text.
void TFormExcMod::SetModel(int model) {
  Status->SetPanelText(0, model == 1 ? "Exchange Model: Gaines Thomas" : "Exchange Model: Gapon");
  if (model == 2) EditexpH->setText("2");
  EditexpH->setEnabled(model != 2);
  LabelexpH->setEnabled(model != 2);
}

// The order is KHBC first, then KAlBC, the reverse of the rows on screen. Both have the same type,
// so the compiler would not notice swapped arguments. A missing value empties its field.
void TFormExcMod::SetConstants(std::optional<float> lgKHBC, std::optional<float> lgKAlBC) {
  auto general = [](std::optional<float> value) {
    if (!value) return QString();
    char text[40];
    // Fifteen digits show the float's own rounding: a stored 0.1 appears as 0.100000001490116. The
    // longest such text, with sign and exponent, fits easily in 40 characters.
    std::snprintf(text, sizeof text, "%.15g", static_cast<double>(*value));
    return QString::fromLatin1(text);
  };
  EditlgKHBC->setText(general(lgKHBC));
  EditlgKAlBC->setText(general(lgKAlBC));
}

TFormSAds::TFormSAds(StudioDialogs& dialogs, QWidget* parent) : QDialog(parent), dialogs_(dialogs) {
  setObjectName("FormSAds");
  setWindowTitle("Adsorption parameters");
  QVBoxLayout* outer = nullptr;
  QFormLayout* form = groupForm(this, "Specify parameters for Sulphate adsorption", outer);
  LabelSO4Ads = new QLabel(this);
  LabelSO4Half = new QLabel(this);
  EditSO4Ads = makeEdit("EditSO4Ads", this);
  EditSO4Half = makeEdit("EditSO4Half", this);
  form->addRow(LabelSO4Ads, EditSO4Ads);
  form->addRow(LabelSO4Half, EditSO4Half);
  QHBoxLayout* row = buttonRow(outer);
  ButtonOK = makeButton("ButtonOK", "OK", this);
  auto* cancel = makeButton("ButtonCancel", "Cancel", this);
  auto* help = makeButton("ButtonHelp", "Help", this);
  row->addWidget(ButtonOK);
  row->addWidget(cancel);
  row->addWidget(help);
  // The labels were created without text, so this gives them their first wording and names the
  // fields. It needs the rows to be in the form already.
  SetSubstance("S");
  connect(ButtonOK, &QPushButton::clicked, this, &TFormSAds::ButtonOkClick);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(EditSO4Ads, &QLineEdit::textChanged, this, &TFormSAds::updateOk);
  connect(EditSO4Half, &QLineEdit::textChanged, this, &TFormSAds::updateOk);
  updateOk();
}

// One dialog serves both adsorption options. "P" selects the phosphate wording and other strings
// the sulphate wording; the contents of the fields are not touched.
void TFormSAds::SetSubstance(const std::string& substance) {
  Substance = substance;
  const bool phosphate = substance == "P";
  LabelSO4Ads->setText(phosphate ? "Maximum Phosphate adsorption capacity (meq/kg)"
                                 : "Maximum Sulphate adsorption capacity (meq/kg)");
  LabelSO4Half->setText(phosphate ? "Half-saturation constant for Phosphate adsorption (eq/m3)"
                                  : "Half-saturation constant for Sulphate adsorption (eq/m3)");
  nameByLabel({EditSO4Ads, EditSO4Half});
}

void TFormSAds::ButtonOkClick() {
  if (refusedDecimalComma(dialogs_, {EditSO4Ads, EditSO4Half})) return;
  accept();
}

void TFormSAds::showEvent(QShowEvent* event) {
  updateOk();
  QDialog::showEvent(event);
}

// OK needs some text in both fields. It runs on every edit of either field and again on each show.
void TFormSAds::updateOk() { ButtonOK->setEnabled(!EditSO4Ads->text().isEmpty() && !EditSO4Half->text().isEmpty()); }

OneValueQuestion AlAparsQuestion() {
  return {.name = "FormAlApars",
          .title = "Complexation of aluminium",
          .caption = "Specify 2 PK values for AL complexation",
          .label = "pK's for Al-organic acid complexation (2 values)",
          .editName = "EditAlApars",
          .cancellable = true,
          .needsValue = true,
          .check = [](const std::string& value) {
            // An empty string means the answer is accepted, and other text is shown as the
            // refusal. "4.8 3.2" splits into two parts and passes, whereas "4.8" is refused.
            return SplitString(value, " ").size() == 2 ? std::string() : std::string("Incorrect number of PK values ");
          }};
}

OneValueQuestion AloxQuestion() {
  return {.name = "FormAlox",
          .title = "Aluminium buffering",
          .caption = "Specify initial aluminium buffer capacity",
          .label = "initial Al buffer capacity (meq/kg)",
          .editName = "EditAlox_0",
          .cancellable = true,
          .needsValue = true,
          .check = {}};
}

// Without a Cancel button or a required value, OK works at once on an empty field. Escape still
// rejects the dialog, as in any QDialog.
OneValueQuestion ParentCaQuestion() {
  return {.name = "FormParentCa",
          .title = "Calcareous soils",
          .caption = "Calcium in parent material",
          .label = "Fraction of Ca in parent material (0-1)",
          .editName = "EditParentCa",
          .cancellable = false,
          .needsValue = false,
          .check = {}};
}

// Only the check is moved out of question, so the remaining members can still be read in the body.
// The check is kept because it runs later, when OK is clicked.
OneValueDialog::OneValueDialog(OneValueQuestion question, StudioDialogs& dialogs, QWidget* parent)
    : QDialog(parent), check_(std::move(question.check)), dialogs_(dialogs) {
  setObjectName(question.name);
  setWindowTitle(question.title);
  QVBoxLayout* outer = nullptr;
  QFormLayout* form = groupForm(this, question.caption, outer);
  Edit = makeEdit(question.editName, this);
  form->addRow(question.label, Edit);
  nameByLabel({Edit});
  QHBoxLayout* row = buttonRow(outer);
  ButtonOK = makeButton("ButtonOK", "OK", this);
  row->addWidget(ButtonOK);
  connect(ButtonOK, &QPushButton::clicked, this, &OneValueDialog::ButtonOkClick);
  if (question.cancellable) {
    auto* cancel = makeButton("ButtonCancel", "Cancel", this);
    row->addWidget(cancel);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  }
  // OK starts disabled and follows the field from then on; clearing the text disables it again.
  if (question.needsValue) {
    ButtonOK->setEnabled(false);
    connect(Edit, &QLineEdit::textChanged, this,
            [this](const QString& text) { ButtonOK->setEnabled(!text.isEmpty()); });
  }
}

void OneValueDialog::ButtonOkClick() {
  if (refusedDecimalComma(dialogs_, {Edit})) return;  // every question asks for numbers
  // A question may come without a check, and an empty function must not be called, so that case
  // counts as accepted.
  const std::string message = check_ ? check_(Edit->text().toStdString()) : std::string();
  if (!message.empty()) {
    dialogs_.ShowMessage(message);
    return;
  }
  accept();
}

}  // namespace studio
