/*
 * Passes the requests of two interfaces on to one TForm1, so a single object serves both saving a
 * site and opening or creating one. Some calls are answered inline, by the window itself or by its
 * Results() and Calibration() parts, and the others are defined out of line. No state is kept here
 * besides the reference to the window, so what a call returns is the window's state at that
 * moment.
 */
#pragma once
// The window as the site document (site::SiteWindow) and the site's open and new
// commands (SiteCommandsWindow) see it: each call says what it asks of the window,
// which keeps its controls to itself.
#include "site/site_window.h"
#include "studio/main_window.h"
#include "studio/site_commands.h"

namespace studio {

// Nested in TForm1, so it can reach the window's private members. Where both bases declare the
// same virtual function, the one override here answers for both.
class TForm1::SiteView : public site::SiteWindow, public SiteCommandsWindow {
 public:
  // Only a reference is kept, so the window must outlive this object.
  explicit SiteView(TForm1& window) : w_(window) {}

  // Both.
  CModParamList* ParamList() override { return w_.ParamList.get(); }
  // Ownership stays with the window: a caller must not delete the pointer, and must fetch it again
  // after the model has been replaced.
  CKorvelp* Model() override { return w_.Model.get(); }

  // What a save asks.
  bool SheetToParamList() override;
  bool SheetHoldsUnwritableText() const override;
  void ClearSheetModified() override;
  bool BalanceFileModified() const override;
  void ClearBalanceFileModified() override;
  void ShowListAnew() override;
  void ShowSiteTitle() override;
  void ShowSavedFileName(const std::string& fileName) override;
  void AppendToFileNameStatus(const std::string& note) override;
  int SeaSaltOption() override;
  bool VegetationRun() override;

  // What opening and creating a site ask.
  OncePerCommandDialogs& Dialogs() override { return *w_.dialogs_; }
  bool AllowWhileNoChain() override;
  std::string SettingsVersion() const override { return w_.SettingsVersion; }
  void SetOptions(const StoredOptions& options) override;
  // Derived from SeaSaltOption, so that the two cannot disagree: 0 or a negative option is off, 1
  // or more is on.
  bool SeaSaltCorrectionOn() override { return SeaSaltOption() > 0; }
  shell::LoadAxisSettings LoadAxes() override { return w_.Results().LoadAxes(); }
  void SetLoadAxes(const shell::LoadAxisSettings& axes) override { w_.Results().SetLoadAxes(axes); }
  void ShowNoResultsYet() override { w_.Results().ShowNoResultsYet(); }
  void ForgetDisplayRecords() override { w_.Results().ForgetDisplayRecords(); }
  void ClearOutputFileNames() override { w_.Results().ClearOutputFileNames(); }
  void AllocOutParams() override { w_.Results().AllocOutParams(); }
  void SetupOutputVarControls() override { w_.Results().SetupOutputVarControls(); }
  void CopyPeriodToOptions() override { w_.CopyPeriodToOptions(); }
  void ShowObservations() override;
  void FillCalibratableParams() override { w_.Calibration().FillCalibratableParams(); }
  void DropModel() override;
  void CreateModel() override { w_.createParamListAndModel(); }
  // The flag is set, not counted: in nested use the inner false would end the outer loading too.
  void SetLoadingSheet(bool loading) override { w_.LoadingSheet = loading; }
  void HideParameterPanels() override { w_.HideParameterPanels(); }
  void RebuildParameterSheet() override { w_.RebuildParameterSheet(); }
  // Passes no outcome back, unlike SheetToParamList above, which returns a bool.
  void TakeSheetIntoList() override { w_.SheetToParamList(); }
  void ForgetLastSite() override { w_.AfterDataFileHook(); }
  void ResetInputs() override { w_.ResetCalibrationInputs(); }
  void DisableUntilDataLoaded() override { w_.DisableUntilDataLoaded(); }
  void EnableDataCommands() override;
  void ShowStartText(bool shown) override;
  void ShowInputDataPage() override;
  void ShowInputFileName(const std::string& fileName) override;
  void ShowOptionsOfList() override { w_.showOptionsOfList(); }
  void ShowBalanceFile(const std::string& fileName) override;
  void ClearBalanceFile() override;
  void ResetExchangeModel() override;
  void ShowNonCalcareousSoil() override;
  void ShowCalibrationForSoil() override;
  void StartWithoutOrganicAcids() override;

 private:
  TForm1& w_;
};

}  // namespace studio
