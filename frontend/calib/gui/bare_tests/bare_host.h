/*
 * Stands in for the window around the calibration side, so that tests can drive its tabs without a
 * model. The host answers with nulls, empty values and cancelled questions, while its counters,
 * guard log and two failure texts let a test see what was called and make chosen calls throw. The
 * window struct builds the two pages and hands host, dialogs and pages over as one context. That
 * context holds references, so the struct must outlive whatever is built on it.
 */
#pragma once
// Test doubles of what the window hands the calibration side: a host without a
// site, the dialog service, and the window's page control with the two tabs.
#include <QTabWidget>
#include <QVBoxLayout>
#include <QWidget>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "calibgui/calibration_host.h"
#include "testing/scripted_dialogs.h"
#include "widgets/status_bar.h"
#include "widgets/studio_dialogs.h"

// A host without a site: the chain's files go to a folder of the test.
class FakeHost : public calibgui::CalibrationHost, public shell::SiteEdits {
 public:
  // The folder must end with "/", because file names are appended to it as they are: "/tmp/a/"
  // gives "/tmp/a/site.inp".
  explicit FakeHost(std::string folder) : folder_(std::move(folder)) {}

  CKorvelp* Model() override { return nullptr; }
  CModParamList* ParamList() override { return nullptr; }
  kvabi::FREADOBSDIR_fn* ObservationReader() override { return nullptr; }
  std::vector<COutParam*> DisplayRecords() override { return {}; }
  calibgui::ObservedOutputs Observed() const override { return {}; }
  bool ExtendedMode() const override { return false; }
  std::string ProgramDir() const override { return folder_; }
  std::string WorkingDirectory() const override { return folder_; }
  std::string BrowseDir() const override { return folder_; }
  std::string OpenedDataFile() const override { return folder_ + "site.inp"; }
  void SheetToParamList() override {}
  void RebuildParameterSheet() override {}
  shell::SiteEdits& Site() override { return *this; }
  void BuildMonSelectionForRun() override {}
  bool SaveWorkingCopyForRun() override {
    // Counted before the throw, so a failed save still shows as one attempt.
    ++saves;
    if (!saveFailure.empty()) throw std::runtime_error(saveFailure);
    return true;
  }
  bool SaveWorkingCopyForLoadRun() override { return true; }
  void NoteParamsChanged() override {}
  void NoteObsChanged() override {}
  void NoteCalibrated() override {}
  void SetChainRunning(bool running) override { guard.push_back(running); }
  bool AllowWhileNoChain() override { return true; }
  void RefillCalibratableParams() override {}
  calibgui::ChainOptions ChainSettings() override {
    // A non-empty text turns the call into a failure whose message is that text; an empty one
    // returns the options as the test set them.
    if (!optionsFailure.empty()) throw std::runtime_error(optionsFailure);
    return options;
  }
  std::string RunCountRefusal() const override { return "Runs from 1 to 5"; }
  int SeaSaltOption() override { return 0; }
  float BsatAccuracy() override { return 0.01f; }
  calibgui::BoundObservationChoice AskBoundObservation() override {
    ++observationQuestions;
    return calibgui::BoundObservationChoice::Cancelled;
  }
  std::optional<std::string> EditInlineObservation(const std::string&) override { return std::nullopt; }
  bool EditObservationFile(const std::string&) override { return false; }
  calibgui::NewObservationChoice AskNewObservation() override {
    ++observationQuestions;
    return {};
  }
  std::optional<std::string> WriteNewObservationFile(const std::string&) override { return std::nullopt; }

  calibgui::ChainOptions options{1000, 5.0, 10.0, 0};
  std::string optionsFailure;
  std::string saveFailure;
  int saves = 0;
  int observationQuestions = 0;
  // Kept as a list rather than a flag, so a test can check the order of calls and also that none
  // came.
  std::vector<bool> guard;  // every change of the calibration guard

 private:
  std::string folder_;
};

// The window's part: a page control with the tab and its status bar below.
struct BareWindow {
  // Members are built in the order of their declaration, so dialogs exists before once is given
  // it.
  explicit BareWindow(const std::string& folder) : host(folder), once(dialogs) {
    initialStatePage = new QWidget;
    pages.addTab(initialStatePage, "Calibration");
    page = new QWidget;
    pages.addTab(page, "Bayesian Calibration");
    auto* layout = new QVBoxLayout(page);
    // The stretch takes the free height and keeps the status bar at the bottom of the page.
    layout->addStretch();
    status = new studio::StatusBar("StatusBarQuirra", 2, page);
    layout->addWidget(status);
  }
  calibgui::CalibrationContext Context() { return {host, once, window, pages, *initialStatePage, *page}; }

  FakeHost host;
  ScriptedDialogs dialogs;
  studio::OncePerCommandDialogs once;
  QWidget window;
  QTabWidget pages;
  // addTab hands both pages to the page control, which deletes them; these pointers own nothing.
  QWidget* initialStatePage = nullptr;
  QWidget* page = nullptr;
  studio::StatusBar* status = nullptr;
};
