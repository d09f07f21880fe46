// The calibration side over the window: the host it is handed and its creation.
#include <QDialog>
#include <QTabWidget>

#include "calibgui/bayes_calibration.h"
#include "calibgui/calibration_host.h"
#include "calibgui/calibration_side.h"
#include "calibgui/initial_state_tab.h"
#include "composition.h"
#include "studio/edit_data_file.h"
#include "studio/main_window.h"
#include "studio/obs_dialogs.h"
#include "studio/options_dialog.h"

namespace studio {

namespace {

// Lets the calibration side read and change the window without knowing its type. The values and
// objects are taken from the window at each call, so a model object or parameter list replaced
// later is seen at the next call, and is null while the window has none. The dialog methods fill a
// form the window holds, run it through the dialog service and turn the form's choice into the
// calibration side's own types. The two compose functions below create the side with this host and
// then add its Bayesian page, in that order.
class WindowCalibrationHost : public calibgui::CalibrationHost {
 public:
  explicit WindowCalibrationHost(TForm1& window) : w_(window) {}

  CKorvelp* Model() override { return w_.Model.get(); }
  CModParamList* ParamList() override { return w_.ParamList.get(); }
  kvabi::FREADOBSDIR_fn* ObservationReader() override { return w_.Libs.FREADOBSDIR; }
  std::vector<COutParam*> DisplayRecords() override { return w_.Results().DisplayRecords(); }
  // The three indices go in by position, so their order must match the fields of ObservedOutputs.
  calibgui::ObservedOutputs Observed() const override { return {w_.IdxBsat, w_.IdxCNrat, w_.IdxCpool}; }
  bool ExtendedMode() const override { return w_.ExtendedMode; }

  std::string ProgramDir() const override { return w_.ProgramDir; }
  std::string WorkingDirectory() const override { return w_.Site().WorkingDirectory(); }
  std::string BrowseDir() const override { return w_.Site().BrowseDir; }
  std::string OpenedDataFile() const override { return w_.Site().OpenedDataFile; }

  void SheetToParamList() override { w_.SheetToParamList(); }
  void RebuildParameterSheet() override { w_.RebuildParameterSheet(); }
  shell::SiteEdits& Site() override { return w_.Site(); }
  void BuildMonSelectionForRun() override { w_.Results().BuildMonSelectionForRun(); }

  // Sets the flag that AllowWhileNoChain asks, so a flag left set keeps that check refusing.
  void SetChainRunning(bool running) override { w_.Shared.Calibration.SetRunning(running); }
  bool AllowWhileNoChain() override { return w_.Shared.Calibration.Allow(w_.Dialogs()); }
  void RefillCalibratableParams() override { w_.Calibration().FillCalibratableParams(); }

  // A copy of the dialog's values at the time of the call; later edits in the options dialog do
  // not reach it.
  calibgui::ChainOptions ChainSettings() override {
    calibgui::ChainOptions options;
    options.Runs = w_.FormOptions->GetNrRuns();
    options.StepSize = w_.FormOptions->GetStepSize();
    options.BurnIn = w_.FormOptions->GetBurnIn();
    options.LogLikelihood = w_.FormOptions->GetLogLikelihood();
    return options;
  }
  std::string RunCountRefusal() const override { return TFormOptions::RunCountRefusal(); }
  int SeaSaltOption() override { return w_.FormOptions->GetIss(); }
  float BsatAccuracy() override { return w_.FormOptions->GetBsatAcc(); }

  calibgui::BoundObservationChoice AskBoundObservation() override {
    // The form is reused between calls, so the choice is set again before each showing.
    w_.FormOpenObs->ChooseOpen();
    if (w_.Dialogs().ExecDialog(*w_.FormOpenObs) != QDialog::Accepted)
      return calibgui::BoundObservationChoice::Cancelled;
    // Choice 1 unbinds the observation; every other accepted choice opens it.
    return w_.FormOpenObs->GetChoice() == 1 ? calibgui::BoundObservationChoice::Unbind
                                            : calibgui::BoundObservationChoice::Open;
  }
  // No value means cancelled, which differs from an accepted empty text.
  std::optional<std::string> EditInlineObservation(const std::string& text) override {
    w_.FormEditObs->SetObsText(text);
    if (w_.Dialogs().ExecDialog(*w_.FormEditObs) != QDialog::Accepted) return std::nullopt;
    return w_.FormEditObs->GetObsText();
  }
  bool EditObservationFile(const std::string& fileName) override {
    w_.FormEditDataFile->LoadFile(fileName);
    return w_.Dialogs().ExecDialog(*w_.FormEditDataFile) == QDialog::Accepted;
  }
  calibgui::NewObservationChoice AskNewObservation() override {
    calibgui::NewObservationChoice choice;
    choice.Accepted = w_.Dialogs().ExecDialog(*w_.FormNewObs) == QDialog::Accepted;
    // After a cancel the other two fields keep their defaults, so callers must look at Accepted
    // first.
    if (!choice.Accepted) return choice;
    choice.WithStdDev = w_.FormNewObs->GetHasStdDev();
    choice.CreateFile = w_.FormNewObs->GetChoice() == 1;
    return choice;
  }
  std::optional<std::string> WriteNewObservationFile(const std::string& scratch) override {
    w_.FormNewDataFile->LoadFile(scratch);
    if (w_.Dialogs().ExecDialog(*w_.FormNewDataFile) != QDialog::Accepted) return std::nullopt;
    // The name comes from the dialog, not from `scratch`, which only supplied the starting
    // contents.
    return w_.FormNewDataFile->SavedFileName;
  }

 private:
  TForm1& w_;
};

}  // namespace

void ComposeInitialStateCalibration(Composition& composition) {
  TForm1& window = composition.Window;
  auto host = std::make_unique<WindowCalibrationHost>(window);
  const calibgui::CalibrationContext context{*host,
                                             window.Dialogs(),
                                             window,
                                             *window.PageControl1,
                                             *window.TabSheetCalibrate,
                                             *window.TabSheetQuirra};
  // The context was built from *host before this move. Moving the pointer hands over ownership but
  // leaves the host at its address, so the reference in the context stays valid.
  auto side = std::make_unique<calibgui::CalibrationSide>(std::move(host), context);
  window.StatusBar3 = side->InitialState().StatusBar3;  // shows the site's file name too
  // Taken before the side moves into the window; ComposeCalibration reaches the side through this
  // pointer.
  composition.Calibration = side.get();
  window.SetCalibrationPages(std::move(side));
}

// Needs ComposeInitialStateCalibration to have run and the chart commands to exist, as both
// pointers are used unchecked.
void ComposeCalibration(Composition& composition) {
  TForm1& window = composition.Window;
  window.SetCalibrationServices(composition.Calibration->BuildBayesCalibration(*window.StatusBarQuirra));
  // Comes after the build above, which makes the page whose charts are registered here.
  composition.Calibration->Bayes().RegisterCharts(*composition.ChartCommands);
}

}  // namespace studio
