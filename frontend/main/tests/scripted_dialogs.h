#pragma once
// Answers for the user in GUI tests: every message and question is recorded; the
// answers come from queues, and an empty queue answers No / Cancel / no file.
#include <QDialog>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "studio/studio_dialogs.h"

class ScriptedDialogs : public studio::StudioDialogs {
 public:
  void ShowMessage(const std::string& text) override { messages.push_back(text); }
  bool AskYesNo(const std::string& question, const std::string& caption) override {
    questions.push_back(question + " | " + caption);
    return pop(yesNo, false);
  }
  std::string AskOpenFileName(const std::string& start, const std::string&) override {
    openProposals.push_back(start);
    return pop(openNames, std::string());
  }
  std::string AskSaveFileName(const std::string& start, const std::string&) override {
    saveStarts.push_back(start);
    ++saveDialogs;
    return pop(saveNames, std::string());
  }
  studio::SaveAnswer AskSaveDiscardCancel(const std::string& question, const std::string& caption) override {
    questions.push_back(question + " | " + caption);
    return pop(saveAnswers, studio::SaveAnswer::Cancel);
  }

  // The program's own modal dialogs are never shown: the next scripted answer acts
  // on the dialog (clicks its buttons) and gives its result; without one, Cancel.
  int ExecModal(QDialog& dialog) override {
    ++modalDialogs;
    auto answer = pop(modalAnswers, std::function<int(QDialog&)>());
    dialog.setResult(0);
    return answer ? answer(dialog) : static_cast<int>(QDialog::Rejected);
  }

  void clear() {
    messages.clear();
    questions.clear();
    openProposals.clear();
    saveStarts.clear();
    saveDialogs = 0;
    modalDialogs = 0;
  }

  std::vector<std::string> messages;
  std::vector<std::string> questions;
  std::vector<std::string> openProposals;
  std::vector<std::string> saveStarts;
  int saveDialogs = 0;
  std::deque<bool> yesNo;
  std::deque<std::string> openNames;
  std::deque<std::string> saveNames;
  std::deque<studio::SaveAnswer> saveAnswers;
  int modalDialogs = 0;
  std::deque<std::function<int(QDialog&)>> modalAnswers;

 private:
  template <class T>
  static T pop(std::deque<T>& queue, T fallback) {
    if (queue.empty()) return fallback;
    T value = queue.front();
    queue.pop_front();
    return value;
  }
};
