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
  // A colour dialog opened with a colour (components 0..255); false when cancelled,
  // the colour then left as it was.
  virtual bool AskColor(int& /*red*/, int& /*green*/, int& /*blue*/) { return false; }
  // A message in a window of its own caption (the critical load error window).
  virtual void ShowCaptionedMessage(const std::string& caption, const std::string& text) {
    (void)caption;
    ShowMessage(text);
  }
  // Shows one of the program's own modal dialogs; its result code (QDialog::Accepted
  // or Rejected). Tests answer for the user instead.
  virtual int ExecDialog(QDialog& dialog);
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
  bool AskColor(int& red, int& green, int& blue) override;
  void ShowCaptionedMessage(const std::string& caption, const std::string& text) override;

 private:
  QWidget* parent_;
};

// "All files (*.*)|*.*" as a Qt filter "All files (*)".
std::string QtFilter(const std::string& filter);

}  // namespace studio
