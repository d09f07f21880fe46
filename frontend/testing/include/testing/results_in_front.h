#pragma once
// A results side in front of the window's own, for tests that watch or hold back what
// is asked of it: every call goes on to the side behind, which it keeps; with none
// behind, a call does nothing. A test derives from it and overrides what it watches.
#include <memory>
#include <utility>
#include <vector>

#include "shell/neighbour_services.h"
#include "studio/main_window.h"

class ResultsInFront : public shell::ResultsServices {
 public:
  // Puts a Front in the place of the window's results side, which it keeps behind it.
  template <class Front>
  static Front& PutInFront(studio::TForm1& window) {
    auto front = std::make_unique<Front>();
    Front& placed = *front;
    placed.behind_ = window.SetResultsServices(std::move(front));
    return placed;
  }

  void SetOutputVariableCount(int count) override {
    if (behind_) behind_->SetOutputVariableCount(count);
  }
  void AllocOutParams() override {
    if (behind_) behind_->AllocOutParams();
  }
  void ForgetDisplayRecords() override {
    if (behind_) behind_->ForgetDisplayRecords();
  }
  void ResetDisplayChanges() override {
    if (behind_) behind_->ResetDisplayChanges();
  }
  std::vector<COutParam*> DisplayRecords() override {
    return behind_ ? behind_->DisplayRecords() : std::vector<COutParam*>{};
  }
  void ResetXYGraphAxes() override {
    if (behind_) behind_->ResetXYGraphAxes();
  }
  shell::LoadAxisSettings LoadAxes() const override {
    return behind_ ? behind_->LoadAxes() : shell::LoadAxisSettings{};
  }
  void SetLoadAxes(const shell::LoadAxisSettings& axes) override {
    if (behind_) behind_->SetLoadAxes(axes);
  }
  void SetupOutputVarControls() override {
    if (behind_) behind_->SetupOutputVarControls();
  }
  int LoadDisplaySettings() override { return behind_ ? behind_->LoadDisplaySettings() : 0; }
  void ShowSiteTitle() override {
    if (behind_) behind_->ShowSiteTitle();
  }
  void RecolourOutputVariableChecks() override {
    if (behind_) behind_->RecolourOutputVariableChecks();
  }
  void SaveMonChanges() override {
    if (behind_) behind_->SaveMonChanges();
  }
  void SaveMonChangesExplicitly() override {
    if (behind_) behind_->SaveMonChangesExplicitly();
  }
  void BuildMonSelectionForRun() override {
    if (behind_) behind_->BuildMonSelectionForRun();
  }
  void DrawTimeDevelopment() override {
    if (behind_) behind_->DrawTimeDevelopment();
  }
  void ListSelectedOutputs() override {
    if (behind_) behind_->ListSelectedOutputs();
  }
  void ShowNextXVariable() override {
    if (behind_) behind_->ShowNextXVariable();
  }
  void ShowNoResultsYet() override {
    if (behind_) behind_->ShowNoResultsYet();
  }
  void ClearOutputFileNames() override {
    if (behind_) behind_->ClearOutputFileNames();
  }
  bool ResultsShown() const override { return behind_ && behind_->ResultsShown(); }
  void RunSite() override {
    if (behind_) behind_->RunSite();
  }
  bool RunModel(int mode) override { return behind_ && behind_->RunModel(mode); }

 private:
  std::unique_ptr<shell::ResultsServices> behind_;
};
