#pragma once
// The program's one dialog service: every message box, question and file dialog of
// the main window and its dialogs goes through it, so that tests answer for the user.
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "femodel/user_dialogs.h"

class QDialog;
class QPrinter;
class QWidget;

namespace studio {

enum class SaveAnswer { Save, Discard, Cancel };

// How boxes are answered when nobody is there to answer them (an unattended run
// whose time is up): not at all (the user answers), with the Escape button of each,
// or so as the program closes saving nothing (the question to save changes: No).
enum class AutoAnswer { None, Escape, EscapeSavingNothing };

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
  // A save-style dialog for a file written later (by a run): a file that does not
  // exist yet can be named, and naming an existing one asks nothing.
  virtual std::string AskFileToWrite(const std::string& startDirectory, const std::string& filter) {
    return AskSaveFileName(startDirectory, filter);
  }
  // Shows one of the program's own modal dialogs; its result code (QDialog::Accepted
  // or Rejected). Tests answer for the user instead.
  virtual int ExecDialog(QDialog& dialog);
  // The printer chosen in the print dialog; null when the user cancels (or no printing).
  virtual std::shared_ptr<QPrinter> AskPrinter() { return nullptr; }
  // From now on every box is answered at once as `mode` says, its text written to
  // `log`; a service whose answers never wait for anybody ignores it.
  virtual void AnswerAtOnce(AutoAnswer /*mode*/, std::ostream& /*log*/) {}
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
  std::string AskFileToWrite(const std::string& startDirectory, const std::string& filter) override;
  SaveAnswer AskSaveDiscardCancel(const std::string& question, const std::string& caption) override;
  bool AskColor(int& red, int& green, int& blue) override;
  void ShowCaptionedMessage(const std::string& caption, const std::string& text) override;
  std::shared_ptr<QPrinter> AskPrinter() override;
  int ExecDialog(QDialog& dialog) override;
  void AnswerAtOnce(AutoAnswer mode, std::ostream& log) override {
    autoAnswer_ = mode;
    answerLog_ = &log;
  }

 private:
  bool answeredAtOnce(const std::string& text, const char* answer) const;

  QWidget* parent_;
  AutoAnswer autoAnswer_ = AutoAnswer::None;
  std::ostream* answerLog_ = nullptr;
};

// Passes everything on to another dialog service. While a command that asks several
// parts of the program about the same files runs (opening a site, binding an
// observation), a message it already showed is not shown again.
class OncePerCommandDialogs : public StudioDialogs {
 public:
  explicit OncePerCommandDialogs(StudioDialogs& shown) : shown_(shown) {}

  // Opens the command's scope; messages are shown once each until the scope closes.
  class Scope {
   public:
    explicit Scope(OncePerCommandDialogs& dialogs) : dialogs_(dialogs), outer_(dialogs.active_) {
      dialogs_.active_ = true;
    }
    ~Scope() {
      dialogs_.active_ = outer_;
      if (!outer_) dialogs_.seen_.clear();
    }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    OncePerCommandDialogs& dialogs_;
    bool outer_;
  };

  void ShowMessage(const std::string& text) override;
  bool AskYesNo(const std::string& question, const std::string& caption) override {
    return shown_.AskYesNo(question, caption);
  }
  std::string AskOpenFileName(const std::string& startDirectory, const std::string& filter) override {
    return shown_.AskOpenFileName(startDirectory, filter);
  }
  std::string AskSaveFileName(const std::string& startDirectory, const std::string& filter) override {
    return shown_.AskSaveFileName(startDirectory, filter);
  }
  std::string AskFileToWrite(const std::string& startDirectory, const std::string& filter) override {
    return shown_.AskFileToWrite(startDirectory, filter);
  }
  SaveAnswer AskSaveDiscardCancel(const std::string& question, const std::string& caption) override {
    return shown_.AskSaveDiscardCancel(question, caption);
  }
  bool AskColor(int& red, int& green, int& blue) override { return shown_.AskColor(red, green, blue); }
  void ShowCaptionedMessage(const std::string& caption, const std::string& text) override {
    shown_.ShowCaptionedMessage(caption, text);
  }
  int ExecDialog(QDialog& dialog) override { return shown_.ExecDialog(dialog); }
  std::shared_ptr<QPrinter> AskPrinter() override { return shown_.AskPrinter(); }
  void AnswerAtOnce(AutoAnswer mode, std::ostream& log) override { shown_.AnswerAtOnce(mode, log); }

 private:
  StudioDialogs& shown_;
  bool active_ = false;
  std::vector<std::string> seen_;
};

// Text as a box can show it: valid UTF-8 as it is, any other byte escaped as
// "\xNN", so a file name that is not UTF-8 is still told apart.
std::string DisplayableText(const std::string& bytes);

// The message for a name from the file dialog that names no file: "Input data file
// does not exists !", unless the dialog could not show the real name (bytes that
// are not UTF-8 came back as U+FFFD): then the real name, escaped, and the way to
// open it.
std::string MissingInputFileMessage(const std::string& chosen);

// One line on the log for a box answered without the user: its text and answer.
void LogAnswered(std::ostream& log, const std::string& text, const std::string& answer);

// A filter "Description|pattern;pattern|..." as Qt's "Description (pattern pattern);;...";
// "All files (*.*)|*.*" becomes "All files (*)".
std::string QtFilter(const std::string& filter);

}  // namespace studio
