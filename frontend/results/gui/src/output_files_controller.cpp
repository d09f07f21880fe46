/*
 * Keeps the file name fields of the settings page consistent: adds browse buttons, refuses an
 * output file that is also a comparison file, and enables the header and format controls only
 * while an output file is named. Names arrive by typing, through textEdited, or from a button,
 * through takeChosen; for the output and comparison fields both ways end in the same clash check.
 * outputControlsFollow hangs on textChanged instead, so it also reacts when other code sets the
 * output field. Fields set here are marked modified by hand, because setText and clear reset that
 * mark.
 */
#include "results/output_files_controller.h"

#include <QWidget>
#include <QComboBox>
#include <QDir>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include "fetools/gentools.h"
#include "results/output_files.h"
#include "results/results_controller.h"
#include "widgets/studio_dialogs.h"

namespace results {

namespace {
constexpr const char* kAllFiles = "All files (*.*)|*.*";
std::string s(const QString& text) { return text.toStdString(); }
}  // namespace

OutputFilesController::OutputFilesController(ResultsHost& host, ResultsController& results)
    : QObject(&results.Pages().Window), host_(host), results_(results) {
  auto* form = qobject_cast<QFormLayout*>(fields().SettingsPage.layout());
  LabelHeader = qobject_cast<QLabel*>(form->labelForField(results.ComboBoxHeader));
  LabelOutFormat = qobject_cast<QLabel*>(form->labelForField(results.EditOutFormat));
  SpeedButtonOutFile = addFileButton(fields().EditOutFile, "SpeedButtonOutFile", "Output file");
  SpeedButtonCompFile = addFileButton(fields().EditCompFile, "SpeedButtonCompFile", "Comparison files");
  SpeedButtonPsFile = addFileButton(fields().EditPSFile, "SpeedButtonPsFile", "PostScript file");

  int row = 0;
  QFormLayout::ItemRole role{};
  // addFileButton has put the edit in a row widget, and it is that parent the form knows, so the
  // file buttons must be added before this lookup. The new button then lands in the row right
  // below.
  form->getWidgetPosition(fields().EditCompFile->parentWidget(), &row, &role);
  ButtonTakeOut = new QPushButton("Take output file", &fields().SettingsPage);
  ButtonTakeOut->setObjectName("ButtonTakeOut");
  ButtonTakeOut->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  ButtonTakeOut->setToolTip("The output file becomes the comparison file of the next run");
  form->insertRow(row + 1, QString(), ButtonTakeOut);

  connect(SpeedButtonOutFile, &QToolButton::clicked, this, &OutputFilesController::SpeedButtonOutFileClick);
  connect(SpeedButtonCompFile, &QToolButton::clicked, this, &OutputFilesController::SpeedButtonCompFileClick);
  connect(SpeedButtonPsFile, &QToolButton::clicked, this, &OutputFilesController::SpeedButtonPsFileClick);
  host_.Window.ConnectCommand(WindowServices::Command::ChooseBalanceFile, *this, [this] { SpeedButtonBalFileClick(); });
  connect(ButtonTakeOut, &QPushButton::clicked, this, &OutputFilesController::ButtonTakeOutClick);
  // Typing is checked at once; the buttons check after they set a field.
  connect(fields().EditOutFile, &QLineEdit::textEdited, this, &OutputFilesController::EditOutFileChange);
  // textEdited is not emitted by setText or clear, so emptying a field after a clash does not
  // start the check again.
  connect(fields().EditCompFile, &QLineEdit::textEdited, this, &OutputFilesController::EditCompFileChange);
  // Whoever sets the output field, the header and format controls follow it.
  connect(fields().EditOutFile, &QLineEdit::textChanged, this, &OutputFilesController::outputControlsFollow);
  // Text already in the field sends no signal, so the first state is set here.
  enableOutputControls(!fields().EditOutFile->text().isEmpty());
}

const OutputFields& OutputFilesController::fields() const { return results_.Pages().Fields; }

void OutputFilesController::enableOutputControls(bool enabled) {
  for (QWidget* w : {static_cast<QWidget*>(LabelHeader), static_cast<QWidget*>(results_.ComboBoxHeader),
                     static_cast<QWidget*>(results_.EditOutFormat), static_cast<QWidget*>(LabelOutFormat),
                     static_cast<QWidget*>(ButtonTakeOut)})
    if (w) w->setEnabled(enabled);
}

QToolButton* OutputFilesController::addFileButton(QLineEdit* edit, const char* name, const QString& what) {
  auto* form = qobject_cast<QFormLayout*>(fields().SettingsPage.layout());
  int row = 0;
  QFormLayout::ItemRole role{};
  // The row is read before the edit is taken out, since afterwards the form no longer knows it.
  // Deleting the layout item leaves the edit itself alive.
  form->getWidgetPosition(edit, &row, &role);
  delete form->takeAt(form->indexOf(edit));
  auto* field = new QWidget(&fields().SettingsPage);
  auto* line = new QHBoxLayout(field);
  line->setContentsMargins(0, 0, 0, 0);
  edit->setParent(field);
  // Moved away from its label's parent, the edit is no longer named by the label.
  edit->setAccessibleName(what);
  line->addWidget(edit, 1);
  auto* button = new QToolButton(field);
  button->setObjectName(name);
  button->setText("...");
  button->setToolTip("Choose the " + what.toLower());
  button->setAccessibleName("Choose " + what);
  line->addWidget(button);
  form->setWidget(row, QFormLayout::FieldRole, field);
  // setParent hid the edit, so it has to be shown again.
  edit->show();
  return button;
}

void OutputFilesController::takeChosen(QLineEdit* edit, const std::string& chosen) {
  if (chosen.empty()) return;  // cancelled: the field stays as it was
  edit->setText(QString::fromStdString(chosen));
  edit->setModified(true);
}

std::string OutputFilesController::askFileToWrite(const char* filter) {
  // The current folder is put back after the dialog, so that choosing a file cannot shift what
  // relative names refer to.
  const QString current = QDir::currentPath();
  const std::string chosen = host_.Dialogs.AskFileToWrite(host_.Files.BrowseDir(), filter);
  QDir::setCurrent(current);
  return chosen;
}

void OutputFilesController::SpeedButtonOutFileClick() {
  takeChosen(fields().EditOutFile, askFileToWrite(kAllFiles));
  // setText does not trigger the textEdited check, so it is run by hand.
  EditOutFileChange();
}

void OutputFilesController::SpeedButtonPsFileClick() {
  takeChosen(fields().EditPSFile, askFileToWrite("Postscript files (*.ps,*.eps)|*.eps;*.ps"));
}

void OutputFilesController::SpeedButtonBalFileClick() {
  const std::string chosen = askFileToWrite("Balance files (*.*)|*.*");
  if (!chosen.empty()) host_.Window.TakeBalanceFileName(chosen);  // cancelled: the field stays as it was
}

void OutputFilesController::SpeedButtonCompFileClick() {
  QLineEdit* edit = fields().EditCompFile;
  const std::string old = s(edit->text());
  const bool add =
      !old.empty() && host_.Dialogs.AskYesNo("Add to existing comparison files ?", "Question");
  const std::string chosen = host_.Files.AskInputFileName(false, true, host_.Files.BrowseDir(), kAllFiles);
  // When adding, a cancelled choice must stay empty: joined to the old list it would no longer
  // look cancelled to takeChosen.
  takeChosen(edit, add ? (chosen.empty() ? std::string() : AppendComparisonFile(old, chosen)) : chosen);
  EditCompFileChange();
}

// Reads both fields as they stand, so it must be called after a field is set.
bool OutputFilesController::clash() const {
  return SameOutputAndComparisonFile(s(fields().EditOutFile->text()), s(fields().EditCompFile->text()),
                                     DirectoryOfPath(host_.Files.DataFile()));
}

// The field just changed gives way: here the output name is emptied, in EditCompFileChange the
// comparison name.
void OutputFilesController::EditOutFileChange() {
  if (clash()) {
    host_.Dialogs.ShowCaptionedMessage("Error", "Output file cannot have the same name as comparison file !");
    fields().EditOutFile->clear();
    fields().EditOutFile->setModified(true);
  }
  outputControlsFollow();
}

void OutputFilesController::EditCompFileChange() {
  if (!clash()) return;
  host_.Dialogs.ShowCaptionedMessage("Error", "Comparison file cannot have the same name as output file !");
  fields().EditCompFile->clear();
  fields().EditCompFile->setModified(true);
}

void OutputFilesController::outputControlsFollow() {
  const bool set = !fields().EditOutFile->text().isEmpty();
  enableOutputControls(set);
  // setCurrentIndex does not emit activated, so HeaderChanged stays as it was.
  if (!set) results_.ComboBoxHeader->setCurrentIndex(1);  // "Standard header"; no change of the user's
}

// With "run1" as output and "run0" as comparison, the fields become empty and "run1": the old
// comparison name is replaced, not added to. Clearing the output also disables this button, so a
// second click cannot empty the comparison field.
void OutputFilesController::ButtonTakeOutClick() {
  const QString out = fields().EditOutFile->text();
  fields().EditOutFile->clear();  // first, so that the two fields never name the same file
  fields().EditCompFile->setText(out);
  fields().EditOutFile->setModified(true);
  fields().EditCompFile->setModified(true);
}

}  // namespace results
