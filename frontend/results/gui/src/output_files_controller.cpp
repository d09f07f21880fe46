#include "results/output_files_controller.h"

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
#include "studio/main_window.h"
#include "widgets/studio_dialogs.h"

namespace results {

namespace {
constexpr const char* kAllFiles = "All files (*.*)|*.*";
std::string s(const QString& text) { return text.toStdString(); }
}  // namespace

OutputFilesController::OutputFilesController(studio::TForm1& window, ResultsController& results)
    : QObject(&window), window_(window), results_(results) {
  auto* form = qobject_cast<QFormLayout*>(window.TabSheetGen->layout());
  LabelHeader = qobject_cast<QLabel*>(form->labelForField(results.ComboBoxHeader));
  LabelOutFormat = qobject_cast<QLabel*>(form->labelForField(results.EditOutFormat));
  SpeedButtonOutFile = addFileButton(window.EditOutFile, "SpeedButtonOutFile", "Output file");
  SpeedButtonCompFile = addFileButton(window.EditCompFile, "SpeedButtonCompFile", "Comparison files");
  SpeedButtonPsFile = addFileButton(window.EditPSFile, "SpeedButtonPsFile", "PostScript file");

  int row = 0;
  QFormLayout::ItemRole role{};
  form->getWidgetPosition(window.EditCompFile->parentWidget(), &row, &role);
  ButtonTakeOut = new QPushButton("Take output file", window.TabSheetGen);
  ButtonTakeOut->setObjectName("ButtonTakeOut");
  ButtonTakeOut->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  ButtonTakeOut->setToolTip("The output file becomes the comparison file of the next run");
  form->insertRow(row + 1, QString(), ButtonTakeOut);

  connect(SpeedButtonOutFile, &QToolButton::clicked, this, &OutputFilesController::SpeedButtonOutFileClick);
  connect(SpeedButtonCompFile, &QToolButton::clicked, this, &OutputFilesController::SpeedButtonCompFileClick);
  connect(SpeedButtonPsFile, &QToolButton::clicked, this, &OutputFilesController::SpeedButtonPsFileClick);
  connect(window.SpeedButtonBalFile, &QToolButton::clicked, this, &OutputFilesController::SpeedButtonBalFileClick);
  connect(ButtonTakeOut, &QPushButton::clicked, this, &OutputFilesController::ButtonTakeOutClick);
  // Typing is checked at once; the buttons check after they set a field.
  connect(window.EditOutFile, &QLineEdit::textEdited, this, &OutputFilesController::EditOutFileChange);
  connect(window.EditCompFile, &QLineEdit::textEdited, this, &OutputFilesController::EditCompFileChange);
  // Whoever sets the output field, the header and format controls follow it.
  connect(window.EditOutFile, &QLineEdit::textChanged, this, &OutputFilesController::outputControlsFollow);
  enableOutputControls(!window.EditOutFile->text().isEmpty());
}

void OutputFilesController::enableOutputControls(bool enabled) {
  for (QWidget* w : {static_cast<QWidget*>(LabelHeader), static_cast<QWidget*>(results_.ComboBoxHeader),
                     static_cast<QWidget*>(results_.EditOutFormat), static_cast<QWidget*>(LabelOutFormat),
                     static_cast<QWidget*>(ButtonTakeOut)})
    if (w) w->setEnabled(enabled);
}

QToolButton* OutputFilesController::addFileButton(QLineEdit* edit, const char* name, const QString& what) {
  auto* form = qobject_cast<QFormLayout*>(window_.TabSheetGen->layout());
  int row = 0;
  QFormLayout::ItemRole role{};
  form->getWidgetPosition(edit, &row, &role);
  delete form->takeAt(form->indexOf(edit));
  auto* field = new QWidget(window_.TabSheetGen);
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
  edit->show();
  return button;
}

void OutputFilesController::takeChosen(QLineEdit* edit, const std::string& chosen) {
  if (chosen.empty()) return;  // cancelled: the field stays as it was
  edit->setText(QString::fromStdString(chosen));
  edit->setModified(true);
}

std::string OutputFilesController::askFileToWrite(const char* filter) {
  const QString current = QDir::currentPath();
  const std::string chosen = window_.Dialogs().AskFileToWrite(window_.BrowseDir, filter);
  QDir::setCurrent(current);
  return chosen;
}

void OutputFilesController::SpeedButtonOutFileClick() {
  takeChosen(window_.EditOutFile, askFileToWrite(kAllFiles));
  EditOutFileChange();
}

void OutputFilesController::SpeedButtonPsFileClick() {
  takeChosen(window_.EditPSFile, askFileToWrite("Postscript files (*.ps,*.eps)|*.eps;*.ps"));
}

void OutputFilesController::SpeedButtonBalFileClick() {
  takeChosen(window_.EditBalFile, askFileToWrite("Balance files (*.*)|*.*"));
}

void OutputFilesController::SpeedButtonCompFileClick() {
  QLineEdit* edit = window_.EditCompFile;
  const std::string old = s(edit->text());
  const bool add =
      !old.empty() && window_.Dialogs().AskYesNo("Add to existing comparison files ?", "Question");
  const std::string chosen = window_.AskInputFileName(false, true, window_.BrowseDir, kAllFiles);
  takeChosen(edit, add ? (chosen.empty() ? std::string() : AppendComparisonFile(old, chosen)) : chosen);
  EditCompFileChange();
}

bool OutputFilesController::clash() const {
  return SameOutputAndComparisonFile(s(window_.EditOutFile->text()), s(window_.EditCompFile->text()),
                                     DirectoryOfPath(window_.DataFile));
}

void OutputFilesController::EditOutFileChange() {
  if (clash()) {
    window_.Dialogs().ShowCaptionedMessage("Error", "Output file cannot have the same name as comparison file !");
    window_.EditOutFile->clear();
    window_.EditOutFile->setModified(true);
  }
  outputControlsFollow();
}

void OutputFilesController::EditCompFileChange() {
  if (!clash()) return;
  window_.Dialogs().ShowCaptionedMessage("Error", "Comparison file cannot have the same name as output file !");
  window_.EditCompFile->clear();
  window_.EditCompFile->setModified(true);
}

void OutputFilesController::outputControlsFollow() {
  const bool set = !window_.EditOutFile->text().isEmpty();
  enableOutputControls(set);
  if (!set) results_.ComboBoxHeader->setCurrentIndex(1);  // "Standard header"; no change of the user's
}

void OutputFilesController::ButtonTakeOutClick() {
  const QString out = window_.EditOutFile->text();
  window_.EditOutFile->clear();  // first, so that the two fields never name the same file
  window_.EditCompFile->setText(out);
  window_.EditOutFile->setModified(true);
  window_.EditCompFile->setModified(true);
}

}  // namespace results
