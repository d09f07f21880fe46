#pragma once
// The dialogs of the observation command: open or omit an observation file,
// select or create one, edit a single inline observation, and write a new
// observation file under a chosen name.
#include <QDialog>
#include <string>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;

namespace studio {

class RadioGroup;
class StudioDialogs;

class TFormOpenObs : public QDialog {
  Q_OBJECT
 public:
  explicit TFormOpenObs(QWidget* parent = nullptr);
  int GetChoice() const;  // 0 open this file, 1 no longer use it
  // Chooses "Open this observation file" again, whatever the last use chose: one OK
  // on a dialog shown anew never drops a binding or a line of the site file.
  void ChooseOpen();
  RadioGroup* RadioGroup1 = nullptr;
};

class TFormNewObs : public QDialog {
  Q_OBJECT
 public:
  explicit TFormNewObs(QWidget* parent = nullptr);
  int GetChoice() const;  // 0 select an existing file, 1 create a new one
  bool GetHasStdDev() const;
  RadioGroup* RadioGroup1 = nullptr;
  QCheckBox* CheckBox1 = nullptr;
};

class TFormEditObs : public QDialog {
  Q_OBJECT
 public:
  explicit TFormEditObs(QWidget* parent = nullptr);
  void SetObsText(const std::string& text);
  std::string GetObsText() const;
  QLineEdit* EditObs = nullptr;
};

class TFormNewDataFile : public QDialog {
  Q_OBJECT
 public:
  TFormNewDataFile(StudioDialogs& dialogs, QWidget* parent = nullptr);
  // Replaces the editor's text by the file's; throws std::runtime_error when it cannot be read.
  void LoadFile(const std::string& fileName);
  // Writes the text under a name the user chooses. The dialog ends with OK only
  // when a file was written; an unchanged text or a cancelled save dialog end it with Cancel.
  void ButtonSaveClick();

  std::string SavedFileName;  // the name of the last save; kept between uses
  QPlainTextEdit* Memo = nullptr;

 private:
  StudioDialogs& dialogs_;
};

}  // namespace studio
