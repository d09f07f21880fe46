/*
 * Lets the user edit a data file as plain text and writes it back in the file's own encoding.
 * LoadFile reads the raw bytes into an EditedTextFile, shows the text it makes of them and records
 * how the editor gives each line back. Save and Cancel can both lead to editedBytes, which turns
 * the editor's lines into bytes or refuses, and then to writeFile, which stores them under the
 * name LoadFile kept. The document's modified flag, cleared by a load and by a successful write,
 * decides whether there is anything to ask about.
 */
#include "studio/edit_data_file.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "fetools/library_message_notes.h"
#include "flib/file_save.h"
#include "flib/text_file.h"
#include "widgets/studio_dialogs.h"

namespace studio {

TFormEditDataFile::TFormEditDataFile(StudioDialogs& dialogs, QWidget* parent) : QDialog(parent), dialogs_(dialogs) {
  setObjectName("FormEditDataFile");
  setWindowTitle("Edit data file");
  auto* layout = new QVBoxLayout(this);
  Memo = new QPlainTextEdit(this);
  Memo->setObjectName("RichEdit1");
  Memo->setAccessibleName("Data file contents");
  QFont font("Courier");
  font.setStyleHint(QFont::Monospace);
  Memo->setFont(font);
  Memo->setLineWrapMode(QPlainTextEdit::NoWrap);
  Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Memo->setMinimumSize(560, 400);
  layout->addWidget(Memo);
  auto* row = new QHBoxLayout;
  auto* save = new QPushButton("Save", this);
  save->setObjectName("ButtonSave");
  auto* cancel = new QPushButton("Cancel", this);
  cancel->setObjectName("ButtonCancel");
  auto* help = new QPushButton("Help", this);
  help->setObjectName("ButtonHelp");
  row->addStretch();
  row->addWidget(save);
  row->addWidget(cancel);
  row->addWidget(help);
  layout->addLayout(row);
  connect(save, &QPushButton::clicked, this, &TFormEditDataFile::ButtonSaveClick);
  connect(cancel, &QPushButton::clicked, this, &TFormEditDataFile::ButtonCancelClick);
  connect(help, &QPushButton::clicked, this, &TFormEditDataFile::ButtonHelpClick);
}

// Throws before it touches the editor when the file is irregular or cannot be opened, so the text
// shown and FileName then stay as they were.
void TFormEditDataFile::LoadFile(const std::string& fileName) {
  if (const std::string refusal = flib::irregularFileMessage(fileName); !refusal.empty())
    throw std::runtime_error(WithLibraryMessageNotes(refusal));
  // Opened by its bytes: a site written elsewhere may name it in another encoding than this system's.
  std::ifstream file(fileName, std::ios::binary);
  if (!file) throw std::runtime_error(WithLibraryMessageNotes("Cannot open file " + fileName));
  file_ = EditedTextFile(std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()));
  if (file.bad()) throw std::runtime_error("Cannot read file " + fileName);
  Memo->setPlainText(QString::fromStdString(file_.ShownText()));
  // What the editor gives back of a line it was handed is how an unedited line looks.
  file_.TakeShownLines(LinesOfText(Memo->toPlainText().toStdString()));
  // Filling the editor is not an edit. While this flag is clear, Save reports that nothing changed
  // and Cancel closes without a question.
  Memo->document()->setModified(false);
  FileName = fileName;
  setWindowTitle(QString::fromStdString(fileName));
}

// Gives nothing, after naming the line and the character, when the file's encoding cannot hold the
// text. One such character stops the whole save.
std::optional<std::string> TFormEditDataFile::editedBytes() {
  const EditedTextFile::Written written = file_.Write(LinesOfText(Memo->toPlainText().toStdString()));
  if (written.Complete()) return written.Bytes;
  dialogs_.ShowMessage("Line " + std::to_string(written.UnwritableLine) + " holds \"" + written.Unwritable +
                       "\", a character that the encoding of " + FileName + " (" +
                       TextEncodingName(file_.Encoding()) + ") cannot hold. Nothing is saved: change the line.");
  return std::nullopt;
}

// On failure the modified flag stays set, because the text still differs from the file.
bool TFormEditDataFile::writeFile(const std::string& bytes) {
  if (const flib::SaveResult saved = flib::saveFile(FileName, bytes); !saved.saved()) {
    dialogs_.ShowMessage("Cannot write file " + saved.describe(FileName));
    return false;
  }
  Memo->document()->setModified(false);
  return true;
}

void TFormEditDataFile::ButtonSaveClick() {
  if (Memo->document()->isModified()) {
    // Converted before the question, so that the user is not asked to confirm a save that the
    // encoding makes impossible.
    const std::optional<std::string> bytes = editedBytes();
    if (!bytes) return;  // the editor stays open for the line to be changed
    if (dialogs_.AskYesNo("Changes will be saved in original file!\nContinue saving ?", "Save changes"))
      writeFile(*bytes);
  } else {
    dialogs_.ShowMessage("No changes detected....");
  }
  accept();
}

void TFormEditDataFile::ButtonCancelClick() {
  // An unmodified text closes at once. With changes, yes to the first question drops them, and no
  // leads to the question about saving.
  if (Memo->document()->isModified() &&
      !dialogs_.AskYesNo("Contents of data file are changed\nAre you sure you don't want save changes",
                         "Changes detected")) {
    if (dialogs_.AskYesNo("Changed will be saved in original file\nContinue saving ?", "Save changes")) {
      const std::optional<std::string> bytes = editedBytes();
      if (!bytes) return;  // the editor stays open for the line to be changed
      writeFile(*bytes);
    }
  }
  // Also reached after a save made from here, so the dialog's result does not tell whether the
  // file was written.
  reject();
}

}  // namespace studio
