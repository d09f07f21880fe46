#pragma once
// The program's one dialog service: every message box, question and file dialog of
// the main window and its dialogs goes through it, so that tests answer for the user.
#include <string>

#include "femodel/user_dialogs.h"

class QDialog;
class QWidget;

namespace studio {

enum class SaveAnswer { Save, Discard, Cancel };

class StudioDialogs : public UserDialogs {
 public:
  // A question about unsaved data with the buttons Save, Discard and Cancel.
  virtual SaveAnswer AskSaveDiscardCancel(const std::string& question, const std::string& caption) = 0;
  // Shows one of the program's own modal dialogs and returns its result code.
  virtual int ExecModal(QDialog& dialog);
};

// The dialogs a user sees: message boxes and the platform's file dialogs.
class QtDialogs : public StudioDialogs {
 public:
  explicit QtDialogs(QWidget* parent = nullptr) : parent_(parent) {}
  void SetParent(QWidget* parent) { parent_ = parent; }

  void ShowMessage(const std::string& text) override;
  bool AskYesNo(const std::string& question, const std::string& caption) override;
  std::string AskOpenFileName(const std::string& startDirectory, const std::string& filter) override;
  std::string AskSaveFileName(const std::string& startDirectory, const std::string& filter) override;
  SaveAnswer AskSaveDiscardCancel(const std::string& question, const std::string& caption) override;

 private:
  QWidget* parent_;
};

// "All files (*.*)|*.*" as a Qt filter "All files (*)".
std::string QtFilter(const std::string& filter);

}  // namespace studio
