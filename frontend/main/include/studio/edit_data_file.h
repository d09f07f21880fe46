#pragma once
// TFormEditDataFile: the plain-text editor "Edit data file" for a file that a
// parameter value refers to (a column data file).
#include <QDialog>
#include <string>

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
  bool writeFile();
  StudioDialogs& dialogs_;
};

}  // namespace studio
