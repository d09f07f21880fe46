#pragma once
// Every message box, question and file dialog of the front end goes through this
// service, so that the model classes never block and tests can answer for the user.
#include <string>

class UserDialogs {
 public:
  virtual ~UserDialogs() = default;
  // An information or error message box with an OK button.
  virtual void ShowMessage(const std::string& text) = 0;
  // A yes/no question; true for yes.
  virtual bool AskYesNo(const std::string& question, const std::string& caption) = 0;
  // An open or save dialog; the empty text when the user cancels.
  virtual std::string AskOpenFileName(const std::string& startDirectory, const std::string& filter) = 0;
  virtual std::string AskSaveFileName(const std::string& startDirectory, const std::string& filter) = 0;
};
