#include "studio/site_commands.h"

#include <cstdlib>

#include "femodel/korvelp_model.h"
#include "femodel/mod_param.h"
#include "femodel/reference_form.h"
#include "fetools/gentools.h"
#include "shell/neighbour_services.h"
#include "widgets/settings.h"
#include "widgets/studio_dialogs.h"

namespace studio {

namespace {

constexpr const char* kAllFilesFilter = "All files (*.*)|*.*";

}  // namespace

// ---------------------------------------------------------------------------------
// Opening and creating a site

bool SiteCommands::showMessageOf(const std::exception& error) {
  w_.Dialogs().ShowMessage(error.what());
  return false;
}

void SiteCommands::readRegistryAtFirstOpen() {
  std::string lastFile, dataDir;
  if (ReadRegistryPaths(w_.SettingsVersion(), lastFile, dataDir)) {
    site_.DataDir = dataDir;
    site_.DataDirNamedBy =
        dataDir.empty() ? std::string() : "DataInstallDir in the settings file " + SettingsFileName();
    site_.LastDataFileName = lastFile;
  } else {
    site_.DataDir.clear();
    site_.DataDirNamedBy.clear();
    site_.LastDataFileName.clear();
  }
  StoredOptions options;
  const shell::LoadAxisSettings axes = w_.LoadAxes();
  options.Xmin = axes.Limits[0];
  options.Ymin = axes.Limits[1];
  options.Xmax = axes.Limits[2];
  options.Ymax = axes.Limits[3];
  ReadRegistryOptions(w_.SettingsVersion(), options);  // fallback values where nothing is stored
  w_.SetLoadAxes({options.AutoAxis, {options.Xmin, options.Ymin, options.Xmax, options.Ymax}});
  w_.SetOptions(options);
  site_.BrowseDir = DirectoryOfPath(site_.LastDataFileName);
  registryRead_ = true;
}

void SiteCommands::OpenDataFileClick() {
  if (!w_.AllowWhileNoChain()) return;
  if (firstOpen_ && !registryRead_) readRegistryAtFirstOpen();
  const std::string fileName = site_.AskInputFileName(true, true, site_.BrowseDir, kAllFilesFilter);
  if (fileName.empty()) return;
  OpenDataFileNamed(fileName);
}

void SiteCommands::OpenDataFileNamed(const std::string& fileName) {
  if (!w_.AllowWhileNoChain()) return;
  // The observation files are read for the calibration entries and for the list of
  // calibratable parameters: a failure is reported once.
  const OncePerCommandDialogs::Scope once(w_.Dialogs());
  if (firstOpen_ && !registryRead_) readRegistryAtFirstOpen();
  // Data on the sheet (also from "New" before the first opening) may need saving.
  const bool dataLoaded = !site_.OpenedDataFile.empty();
  if (dataLoaded) {
    try {
      if (!site_.AskAndSave()) return;  // the user kept the data now loaded
    } catch (const std::exception& error) {
      showMessageOf(error);
      return;
    }
  }
  w_.ShowNoResultsYet();
  if (site_.DataDir.empty()) site_.DataDir = DirectoryOfPath(fileName);

  if (!firstOpen_ || dataLoaded) {
    w_.DropModel();
    w_.ForgetDisplayRecords();
    w_.ClearOutputFileNames();
    w_.ClearBalanceFile();
    site_.DeleteScratchFiles();
    try {
      w_.CreateModel();
    } catch (const std::exception& error) {
      w_.DropModel();
      site_.OpenedDataFile.clear();
      site_.DataFile.clear();
      w_.HideParameterPanels();
      w_.DisableUntilDataLoaded();
      showMessageOf(error);
      return;
    }
    w_.AllocOutParams();
  }
  firstOpen_ = false;
  w_.ResetInputs();

  site_.OpenedDataFile = site_.DataFile = fileName;
  w_.HideParameterPanels();
  w_.SetupOutputVarControls();
  if (!loadDataFile()) return;
  w_.CopyPeriodToOptions();

  if (w_.SeaSaltCorrectionOn())
    w_.Dialogs().ShowMessage("Sea salt correction is on !\nUse Tools->Option to change");
  site_.BrowseDir = DirectoryOfPath(fileName);
  site_.PlaceWorkingFiles();

  w_.ShowStartText(false);
  w_.FillCalibratableParams();
  // Where no folder can take the model's copy, the status note says why; a run says it again.
  if (w_.Model()->DataDir.empty()) return;
  try {
    w_.Model()->ReadModelInput();
  } catch (const FolderNotNameable& refusal) {
    w_.Dialogs().ShowMessage(site_.WithRemedy(refusal));
  } catch (const std::exception& error) {
    showMessageOf(error);
  }
}

bool SiteCommands::loadDataFile() {
  w_.ForgetLastSite();
  w_.SetLoadingSheet(true);
  site_.SiteTitle = std::string("0");  // no title until the file gives one
  site_.Stamp().Take(site_.OpenedDataFile);  // before the reading: a change while it reads is one since the opening
  try {
    w_.ParamList()->ReadDataFile(site_.OpenedDataFile, w_.Model()->NOutVars, w_.Model()->OutVarNames(),
                                 site_.BalFileName, site_.SiteTitle);
  } catch (const std::exception& error) {
    w_.Dialogs().ShowMessage(error.what());
    // Nothing of the file stays: a fresh list and model, no file named as open.
    site_.Stamp().Forget();
    site_.OpenedDataFile.clear();
    site_.DataFile.clear();
    try {
      w_.DropModel();
      w_.CreateModel();
      w_.AllocOutParams();
    } catch (const std::exception&) {
    }
    w_.HideParameterPanels();
    w_.DisableUntilDataLoaded();
    w_.ShowStartText(true);
    w_.ShowInputFileName("");
    w_.SetLoadingSheet(false);
    return false;
  }

  w_.ShowOptionsOfList();
  if (!site_.BalFileName.empty()) w_.ShowBalanceFile(site_.BalFileName);

  w_.RebuildParameterSheet();
  w_.EnableDataCommands();
  w_.ShowObservations();
  w_.ShowInputFileName(site_.OpenedDataFile);
  w_.SetLoadingSheet(false);
  return true;
}

void SiteCommands::NewDataFileClick() {
  if (!w_.AllowWhileNoChain()) return;
  if (!site_.OpenedDataFile.empty()) {
    try {
      if (!site_.AskAndSave()) return;
    } catch (const std::exception& error) {
      showMessageOf(error);
      return;
    }
    w_.DropModel();
    w_.ForgetDisplayRecords();
    try {
      w_.CreateModel();
    } catch (const std::exception& error) {
      site_.OpenedDataFile.clear();
      w_.HideParameterPanels();
      w_.DisableUntilDataLoaded();
      showMessageOf(error);
      return;
    }
  }
  w_.ShowInputDataPage();
  w_.ForgetLastSite();
  w_.ParamList()->SetValueEditable("lgKAlBC", "", true);
  w_.ParamList()->SetValueEditable("lgKHBC", "", true);
  w_.ParamList()->SetValueEditable("SO2_dep", "", true);
  w_.ParamList()->SetValueEditable("Excmod", "Gaines Thomas", false);

  w_.SetLoadingSheet(true);
  w_.ResetExchangeModel();
  w_.ShowNonCalcareousSoil();
  w_.ResetInputs();
  site_.Stamp().Forget();
  site_.OpenedDataFile = kNewFileName;
  w_.AllocOutParams();
  w_.HideParameterPanels();
  w_.SetupOutputVarControls();
  w_.RebuildParameterSheet();
  w_.ShowCalibrationForSoil();

  // The title is the one the new sheet's own SiteInfo gives, never the site's before.
  const std::string title = w_.ParamList()->SiteTitle();
  site_.SiteTitle = title.empty() ? std::string("0") : title;
  w_.EnableDataCommands();
  w_.ShowInputFileName(kNewFileName);

  w_.ShowStartText(false);
  // Relative names resolve against the folder of the site before, until the first save.
  w_.ParamList()->StartNewSite(site_.BrowseDir);
  // The model object works in a directory it can write to, also before any file was opened.
  site_.PlaceWorkingFiles();
  w_.SetLoadingSheet(false);
  w_.TakeSheetIntoList();
  // A new site starts without organic acids, whatever the file before chose.
  w_.StartWithoutOrganicAcids();
}

}  // namespace studio
