#pragma once
// Answers for the user in GUI tests: every message and question is recorded; the
// answers come from queues, and an empty queue answers No / Cancel / no file.
#include <array>
#include <QDialog>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "widgets/studio_dialogs.h"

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
  void ShowCaptionedMessage(const std::string& caption, const std::string& text) override {
    captions.push_back(caption);
    messages.push_back(text);
  }

  bool AskColor(int& red, int& green, int& blue) override {
    colourStarts.push_back({red, green, blue});
    if (colours.empty()) return false;
    red = colours.front()[0];
    green = colours.front()[1];
    blue = colours.front()[2];
    colours.pop_front();
    return true;
  }

  // The program's own modal dialogs are never shown: the next scripted answer acts
  // on the dialog (clicks its buttons) and gives its result; without one, Cancel.
  int ExecDialog(QDialog& dialog) override {
    ++modalDialogs;
    auto answer = pop(modalAnswers, std::function<int(QDialog&)>());
    dialog.setResult(0);
    return answer ? answer(dialog) : static_cast<int>(QDialog::Rejected);
  }

  void clear() {
    messages.clear();
    captions.clear();
    questions.clear();
    openProposals.clear();
    saveStarts.clear();
    saveDialogs = 0;
    modalDialogs = 0;
  }

  std::vector<std::string> messages;
  std::vector<std::string> captions;  // of the messages shown in a window of their own
  std::vector<std::string> questions;
  std::vector<std::string> openProposals;
  std::vector<std::string> saveStarts;
  int saveDialogs = 0;
  std::deque<bool> yesNo;
  std::deque<std::string> openNames;
  std::deque<std::string> saveNames;
  std::deque<studio::SaveAnswer> saveAnswers;
  std::vector<std::array<int, 3>> colourStarts;
  std::deque<std::array<int, 3>> colours;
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
