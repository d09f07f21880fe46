/*
 * Builds four small dialogs for observation files: keep or drop a file, pick or create one, edit
 * one observation, and type a new data file. The first three only collect input; their buttons
 * accept or reject, and the caller reads the getters afterwards. TFormNewDataFile also does file
 * work: LoadFile fills the editor and marks it unmodified, and ButtonSaveClick relies on that mark
 * to decide whether there is something to write. SavedFileName is set just before accept, so it
 * belongs to an accepted dialog.
 */
#include "studio/obs_dialogs.h"

#include <QCheckBox>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <stdexcept>

#include "fetools/library_message_notes.h"
#include "flib/file_save.h"
#include "flib/text_file.h"
#include "widgets/radio_group.h"
#include "widgets/studio_dialogs.h"

namespace studio {

namespace {

// Qt makes push buttons in a QDialog auto-default, so Enter in a line edit would press one;
// switching that off means a button has to be pressed deliberately.
QPushButton* addButton(QHBoxLayout* row, QDialog* dialog, const char* name, const QString& caption) {
  auto* button = new QPushButton(caption, dialog);
  button->setObjectName(name);
  button->setAutoDefault(false);
  row->addWidget(button);
  return button;
}

// The stretch goes in before the buttons, which pushes them to the right edge. The outer layout
// takes ownership of the row.
QHBoxLayout* buttonRow(QVBoxLayout* layout) {
  auto* row = new QHBoxLayout;
  row->addStretch();
  layout->addLayout(row);
  return row;
}

}  // namespace

TFormOpenObs::TFormOpenObs(QWidget* parent) : QDialog(parent) {
  setObjectName("FormOpenObs");
  setWindowTitle("Observation files");
  auto* layout = new QVBoxLayout(this);
  RadioGroup1 = new RadioGroup("RadioGroup1", "Open or omit observation file",
                               {"Open this observation file", "Do no longer use this observations file"}, 1, this);
  RadioGroup1->SetItemIndex(0);
  layout->addWidget(RadioGroup1);
  QHBoxLayout* row = buttonRow(layout);
  connect(addButton(row, this, "Button1", "OK"), &QPushButton::clicked, this, &QDialog::accept);
  connect(addButton(row, this, "Button2", "Cancel"), &QPushButton::clicked, this, &QDialog::reject);
}

// The result follows the order of the captions in the constructor: 0 opens the file, 1 stops using
// it. Reordering the captions changes what callers receive.
int TFormOpenObs::GetChoice() const { return RadioGroup1->ItemIndex(); }
void TFormOpenObs::ChooseOpen() { RadioGroup1->SetItemIndex(0); }

TFormNewObs::TFormNewObs(QWidget* parent) : QDialog(parent) {
  setObjectName("FormNewObs");
  setWindowTitle("Observation files");
  auto* layout = new QVBoxLayout(this);
  RadioGroup1 = new RadioGroup("RadioGroup1", "Select or create observation file",
                               {"Select existing observation file", "Create new observation file"}, 1, this);
  RadioGroup1->SetItemIndex(0);
  layout->addWidget(RadioGroup1);
  CheckBox1 = new QCheckBox("Observations (will) have standard deviations", this);
  CheckBox1->setObjectName("CheckBox1");
  layout->addWidget(CheckBox1);
  QHBoxLayout* row = buttonRow(layout);
  connect(addButton(row, this, "ButtonOK", "OK"), &QPushButton::clicked, this, &QDialog::accept);
  connect(addButton(row, this, "ButtonCancel", "Cancel"), &QPushButton::clicked, this, &QDialog::reject);
}

// 0 selects an existing file, 1 creates a new one. The standard deviation box is independent of
// this choice.
int TFormNewObs::GetChoice() const { return RadioGroup1->ItemIndex(); }
bool TFormNewObs::GetHasStdDev() const { return CheckBox1->isChecked(); }

// These window flags keep the title bar but leave out the close button, so the visible ways out
// are Save and Cancel.
TFormEditObs::TFormEditObs(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
  setObjectName("FormEditObs");
  setWindowTitle("Observations");
  auto* layout = new QVBoxLayout(this);
  auto* label = new QLabel("Observation year and value", this);
  label->setObjectName("Label1");
  layout->addWidget(label);
  EditObs = new QLineEdit(this);
  EditObs->setObjectName("EditObs");
  layout->addWidget(EditObs);
  QHBoxLayout* row = buttonRow(layout);
  // Save merely accepts. The text is not parsed here, so the caller has to check what GetObsText
  // returns.
  connect(addButton(row, this, "ButtonSave", "Save"), &QPushButton::clicked, this, &QDialog::accept);
  connect(addButton(row, this, "ButtonCancel", "Cancel"), &QPushButton::clicked, this, &QDialog::reject);
}

void TFormEditObs::SetObsText(const std::string& text) { EditObs->setText(QString::fromStdString(text)); }
std::string TFormEditObs::GetObsText() const { return EditObs->text().toStdString(); }

TFormNewDataFile::TFormNewDataFile(StudioDialogs& dialogs, QWidget* parent) : QDialog(parent), dialogs_(dialogs) {
  setObjectName("FormNewDataFile");
  setWindowTitle("New observation file");
  auto* layout = new QVBoxLayout(this);
  Memo = new QPlainTextEdit(this);
  Memo->setObjectName("RichEdit1");
  Memo->setLineWrapMode(QPlainTextEdit::NoWrap);
  Memo->setMinimumSize(480, 320);
  layout->addWidget(Memo);
  QHBoxLayout* row = buttonRow(layout);
  // Save does not go straight to accept, because the write can fail and the result must then be a
  // rejection.
  connect(addButton(row, this, "ButtonSave", "Save"), &QPushButton::clicked, this, &TFormNewDataFile::ButtonSaveClick);
  connect(addButton(row, this, "ButtonCancel", "Cancel"), &QPushButton::clicked, this, &QDialog::reject);
  addButton(row, this, "ButtonHelp", "Help");
}

// Both failures throw before the editor is touched, so the text shown earlier survives a failed
// load.
void TFormNewDataFile::LoadFile(const std::string& fileName) {
  if (const std::string refusal = flib::irregularFileMessage(fileName); !refusal.empty())
    throw std::runtime_error(WithLibraryMessageNotes(refusal));
  QFile file(QString::fromStdString(fileName));
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
    throw std::runtime_error(WithLibraryMessageNotes("Cannot open file " + fileName));
  // Decoding uses the local 8-bit encoding, matching toLocal8Bit in ButtonSaveClick; change both
  // together or non-ASCII text is altered between load and save.
  Memo->setPlainText(QString::fromLocal8Bit(file.readAll()));
  Memo->document()->setModified(false);
}

void TFormNewDataFile::ButtonSaveClick() {
  if (!Memo->document()->isModified()) {
    dialogs_.ShowMessage("No changes detected....");
    reject();  // nothing was saved
    return;
  }
  const std::string name = dialogs_.AskSaveFileName("", "");
  // Without a name there is no target, so the dialog ends as rejected and writes nothing.
  if (name.empty()) {
    reject();
    return;
  }
  QString text = Memo->toPlainText();
  // Ends the last line with a newline: "1990 5" is written as "1990 5\n", while text that already
  // ends in one, or is empty, stays as it is.
  if (!text.isEmpty() && !text.endsWith('\n')) text += '\n';
  // A failed write is reported and rejected before SavedFileName is assigned, so the caller does
  // not get the name of a file that was not saved.
  if (const flib::SaveResult saved = flib::saveFile(name, text.toLocal8Bit().toStdString()); !saved.saved()) {
    dialogs_.ShowMessage("Cannot write file " + saved.describe(name));
    reject();
    return;
  }
  Memo->document()->setModified(false);
  SavedFileName = name;
  accept();
}

}  // namespace studio
