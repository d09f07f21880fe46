#pragma once
// TFormEditDataFile: the plain-text editor "Edit data file" for a file that a
// parameter value refers to (a column data file) or an observation file. A save
// writes back every line the user did not edit byte for byte, and the edited lines
// in the file's own encoding.
#include <QDialog>
#include <optional>
#include <string>

#include "fetools/edited_text_file.h"

class QPlainTextEdit;

namespace studio {

class StudioDialogs;

class TFormEditDataFile : public QDialog {
  Q_OBJECT
 public:
  TFormEditDataFile(StudioDialogs& dialogs, QWidget* parent = nullptr);

  // Loads the file's lines; throws std::runtime_error naming the file when it cannot be read.
  void LoadFile(const std::string& fileName);
  void ButtonSaveClick();
  void ButtonCancelClick();
  void ButtonHelpClick() {}

  std::string FileName;
  QPlainTextEdit* Memo = nullptr;

 private:
  // The bytes the edit leaves; empty, after telling which line, when a line holds a
  // character the file's encoding cannot hold.
  std::optional<std::string> editedBytes();
  bool writeFile(const std::string& bytes);
  StudioDialogs& dialogs_;
  EditedTextFile file_{""};
};

}  // namespace studio
