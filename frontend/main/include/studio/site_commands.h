#pragma once
// Opening and creating a site over the site document. Opening and creating keep
// their order of steps: the save question, then the deletions, then the new
// parameter list and model object, then the reading.
#include <string>

#include "site/site_document.h"

class CKorvelp;
class CModParamList;

namespace shell {
struct LoadAxisSettings;
}

namespace studio {

class OncePerCommandDialogs;
struct StoredOptions;

// What opening and creating a site ask of the window they are shown in, and nothing else.
class SiteCommandsWindow {
 public:
  virtual ~SiteCommandsWindow() = default;

  virtual OncePerCommandDialogs& Dialogs() = 0;
  // False, after saying so, while a calibration chain runs.
  virtual bool AllowWhileNoChain() = 0;

  // The settings' version (the key the last data file and the options are stored under),
  // the options dialog and the load charts' axes, which take the stored options at the
  // first opening.
  virtual std::string SettingsVersion() const = 0;
  virtual void SetOptions(const StoredOptions& options) = 0;
  virtual bool SeaSaltCorrectionOn() = 0;
  virtual shell::LoadAxisSettings LoadAxes() = 0;
  virtual void SetLoadAxes(const shell::LoadAxisSettings& axes) = 0;

  // The results of the last site and their display records.
  virtual void ShowNoResultsYet() = 0;
  virtual void ForgetDisplayRecords() = 0;
  virtual void ClearOutputFileNames() = 0;
  virtual void AllocOutParams() = 0;
  virtual void SetupOutputVarControls() = 0;
  // The critical-load year and the year range of the options from the site's period.
  virtual void CopyPeriodToOptions() = 0;
  // The site's observations on the calibration pages and the output variables, and
  // the parameters a calibration may change.
  virtual void ShowObservations() = 0;
  virtual void FillCalibratableParams() = 0;

  // The parameter list and the model object; null after DropModel.
  virtual CModParamList* ParamList() = 0;
  virtual CKorvelp* Model() = 0;
  virtual void DropModel() = 0;
  // A fresh list and model object; throws when they cannot be had.
  virtual void CreateModel() = 0;

  // The parameter sheet; while it is loading, edits are not marked modified.
  virtual void SetLoadingSheet(bool loading) = 0;
  virtual void HideParameterPanels() = 0;
  virtual void RebuildParameterSheet() = 0;
  virtual void TakeSheetIntoList() = 0;

  // What was shown or computed for the last site goes; the inputs start unchanged.
  virtual void ForgetLastSite() = 0;
  virtual void ResetInputs() = 0;
  // The pages and data commands: hidden until a site is loaded, then shown with the
  // site's display settings.
  virtual void DisableUntilDataLoaded() = 0;
  virtual void EnableDataCommands() = 0;
  virtual void ShowStartText(bool shown) = 0;
  virtual void ShowInputDataPage() = 0;
  // The status bars naming the site's file, on every tab that shows it.
  virtual void ShowInputFileName(const std::string& fileName) = 0;

  // The model options as the list just read gives them (and the parameters they
  // show, and the soil's calibration inputs).
  virtual void ShowOptionsOfList() = 0;
  virtual void ShowBalanceFile(const std::string& fileName) = 0;
  virtual void ClearBalanceFile() = 0;
  // A new site's options: Gaines Thomas exchange, a non-calcareous soil (as the sheet's
  // parentCa says), no organic acids, the soil's calibration inputs.
  virtual void ResetExchangeModel() = 0;
  virtual void ShowNonCalcareousSoil() = 0;
  virtual void ShowCalibrationForSoil() = 0;
  virtual void StartWithoutOrganicAcids() = 0;
};

// The File menu's "Open Korvel+ data file" and "New Korvel+ data file", and the site
// named on the command line.
class SiteCommands {
 public:
  static constexpr const char* kNewFileName = "file1.inp";

  SiteCommands(SiteCommandsWindow& window, site::SiteDocument& site) : w_(window), site_(site) {}

  void OpenDataFileClick();
  void OpenDataFileNamed(const std::string& fileName);
  void NewDataFileClick();

 private:
  void readRegistryAtFirstOpen();
  bool loadDataFile();
  bool showMessageOf(const std::exception& error);

  SiteCommandsWindow& w_;
  site::SiteDocument& site_;
  bool firstOpen_ = true;  // no site opened yet since the start
  bool registryRead_ = false;
};

}  // namespace studio
