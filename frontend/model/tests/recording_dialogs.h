#pragma once
// Answers for the user in tests: records every message, answers questions with a preset.
#include <string>
#include <vector>

#include "femodel/user_dialogs.h"

class RecordingDialogs : public UserDialogs {
 public:
  void ShowMessage(const std::string& text) override { messages.push_back(text); }
  bool AskYesNo(const std::string& question, const std::string&) override {
    messages.push_back(question);
    return answer;
  }
  std::string AskOpenFileName(const std::string&, const std::string&) override { return fileName; }
  std::string AskSaveFileName(const std::string&, const std::string&) override { return fileName; }

  std::vector<std::string> messages;
  bool answer = false;
  std::string fileName;
};
