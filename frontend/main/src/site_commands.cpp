#include "studio/site_commands.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTextBrowser>

#include <algorithm>
#include <cstdlib>

#include "fetools/gentools.h"
#include "studio/main_window.h"
#include "studio/options_dialog.h"
#include "studio/param_sheet.h"
#include "widgets/radio_group.h"
#include "widgets/settings.h"

namespace studio {

namespace {

constexpr const char* kAllFilesFilter = "All files (*.*)|*.*";

QString q(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

// ---------------------------------------------------------------------------------
// The window as the site document sees it

CModParamList* WindowSite::ParamList() { return w_.ParamList.get(); }
CKorvelp* WindowSite::Model() { return w_.Model.get(); }
void WindowSite::SheetToParamList() { w_.SheetToParamList(); }
void WindowSite::ClearSheetModified() { w_.Sheet->ClearModified(w_.NParamPanels); }
bool WindowSite::BalanceFileModified() const { return w_.EditBalFile->isModified(); }
void WindowSite::ClearBalanceFileModified() { w_.EditBalFile->setModified(false); }
void WindowSite::ShowSavedFileName(const std::string& fileName) {
  w_.setInputFileStatus(fileName, {w_.StatusBar1, w_.StatusBar2, w_.StatusBar5});
}
void WindowSite::AppendToFileNameStatus(const std::string& note) {
  const QString appended = q(note);
  for (StatusBar* bar : {w_.StatusBar1, w_.StatusBar2, w_.StatusBar5}) {
    const QString text = bar->PanelText(0);
    if (!text.endsWith(appended)) bar->AppendPanelText(0, appended);
  }
}
int WindowSite::SeaSaltOption() { return w_.FormOptions->GetIss(); }
bool WindowSite::VegetationRun() { return w_.Vegetation().VegRun(); }

// ---------------------------------------------------------------------------------
// Opening and creating a site

void SiteCommands::readRegistryAtFirstOpen() {
  std::string lastFile, dataDir;
  if (ReadRegistryPaths(w_.SettingsVersion, lastFile, dataDir)) {
    site_.DataDir = dataDir;
    site_.LastDataFileName = lastFile;
  } else {
    site_.DataDir.clear();
    site_.LastDataFileName.clear();
  }
  StoredOptions options;
  const shell::LoadAxisSettings axes = w_.results_->LoadAxes();
  options.Xmin = axes.Limits[0];
  options.Ymin = axes.Limits[1];
  options.Xmax = axes.Limits[2];
  options.Ymax = axes.Limits[3];
  ReadRegistryOptions(w_.SettingsVersion, options);  // fallback values where nothing is stored
  w_.results_->SetLoadAxes({options.AutoAxis, {options.Xmin, options.Ymin, options.Xmax, options.Ymax}});
  w_.FormOptions->SetOptions(options);
  site_.BrowseDir = DirectoryOfPath(site_.LastDataFileName);
  registryRead_ = true;
}

void SiteCommands::OpenDataFileClick() {
  if (!w_.Shared.Calibration.Allow(w_.Dialogs())) return;
  if (firstOpen_ && !registryRead_) readRegistryAtFirstOpen();
  const std::string fileName = site_.AskInputFileName(true, true, site_.BrowseDir, kAllFilesFilter);
  if (fileName.empty()) return;
  OpenDataFileNamed(fileName);
}

void SiteCommands::OpenDataFileNamed(const std::string& fileName) {
  if (!w_.Shared.Calibration.Allow(w_.Dialogs())) return;
  // The observation files are read for the calibration entries and for the list of
  // calibratable parameters: a failure is reported once.
  const auto once = w_.EachMessageOnce();
  if (firstOpen_ && !registryRead_) readRegistryAtFirstOpen();
  // Data on the sheet (also from "New" before the first opening) may need saving.
  const bool dataLoaded = !site_.OpenedDataFile.empty();
  if (dataLoaded) {
    try {
      if (!site_.AskAndSave()) return;  // the user kept the data now loaded
    } catch (const std::exception& error) {
      w_.showMessageOf(error);
      return;
    }
  }
  w_.results_->ShowNoResultsYet();
  if (site_.DataDir.empty()) site_.DataDir = DirectoryOfPath(fileName);

  if (!firstOpen_ || dataLoaded) {
    w_.ParamList.reset();
    w_.results_->ForgetDisplayRecords();
    w_.results_->ClearOutputFileNames();
    w_.EditBalFile->clear();
    site_.DeleteScratchFiles();
    w_.Model.reset();
    try {
      w_.createParamListAndModel();
    } catch (const std::exception& error) {
      w_.Model.reset();
      w_.ParamList.reset();
      site_.OpenedDataFile.clear();
      site_.DataFile.clear();
      w_.HideParameterPanels();
      w_.DisableUntilDataLoaded();
      w_.showMessageOf(error);
      return;
    }
    w_.results_->AllocOutParams();
  }
  firstOpen_ = false;
  w_.ResetCalibrationInputs();

  site_.OpenedDataFile = site_.DataFile = fileName;
  w_.HideParameterPanels();
  w_.results_->SetupOutputVarControls();
  if (!loadDataFile()) return;
  w_.CopyPeriodToOptions();

  if (w_.FormOptions->GetIss() > 0)
    w_.Dialogs().ShowMessage("Sea salt correction is on !\nUse Tools->Option to change");
  site_.BrowseDir = DirectoryOfPath(fileName);
  site_.GiveModelItsDirectory();

  w_.WebBrowser1->lower();
  w_.WebBrowser1->hide();
  w_.calibration_->FillCalibratableParams();
  try {
    w_.Model->ReadModelInput();
  } catch (const std::exception& error) {
    w_.showMessageOf(error);
  }
}

bool SiteCommands::loadDataFile() {
  w_.AfterDataFileHook();
  w_.LoadingSheet = true;
  site_.SiteTitle = std::string("0");  // no title until the file gives one
  site_.Stamp().Take(site_.OpenedDataFile);  // before the reading: a change while it reads is one since the opening
  try {
    w_.ParamList->ReadDataFile(site_.OpenedDataFile, w_.Model->NOutVars, w_.Model->OutVarNames(), site_.BalFileName,
                               site_.SiteTitle);
  } catch (const std::exception& error) {
    w_.Dialogs().ShowMessage(error.what());
    // Nothing of the file stays: a fresh list and model, no file named as open.
    site_.Stamp().Forget();
    site_.OpenedDataFile.clear();
    site_.DataFile.clear();
    try {
      w_.Model.reset();
      w_.ParamList.reset();
      w_.createParamListAndModel();
      w_.results_->AllocOutParams();
    } catch (const std::exception&) {
    }
    w_.HideParameterPanels();
    w_.DisableUntilDataLoaded();
    w_.WebBrowser1->show();
    w_.setInputFileStatus("", {w_.StatusBar1, w_.StatusBar2, w_.StatusBar5, w_.StatusBarQuirra});
    w_.LoadingSheet = false;
    return false;
  }

  if (std::strtof(w_.ParamList->GetValue("Area_c").c_str(), nullptr) > 1e-6f) w_.ShowExtendedParams = true;

  const CModParam* rcoo = w_.ParamList->Find("RCOOmod");
  int orgItem = -1;
  if (rcoo && !rcoo->Value.empty()) {
    orgItem = std::max(std::atoi(rcoo->Value.c_str()) + 1, -1);
    if (orgItem > 2) {
      w_.Dialogs().ShowMessage("Invalid organic acid model; RCOO must be in [-1,0,1]");
      w_.ParamList->SetFromFile("RCOOmod", "-1", "None");
      orgItem = 0;
    }
    w_.RadioGroupAlPars->setEnabled(true);
  } else if (!w_.ParamList->GetValue("cRCOO").empty()) {
    orgItem = -1;
  } else {
    orgItem = w_.ComboBoxOrgAcids->currentIndex();
  }
  {
    const QSignalBlocker quiet(w_.ComboBoxOrgAcids);
    w_.ComboBoxOrgAcids->setCurrentIndex(orgItem);
  }

  w_.RadioGroupExcmod->SetItemIndex(std::atoi(w_.ParamList->GetValue("Excmod").c_str()) - 1);
  w_.RadioGroupParentCa->SetItemIndex(0);
  const std::string parentCa = w_.ParamList->GetValue("parentCa");
  if (!parentCa.empty() && std::strtof(parentCa.c_str(), nullptr) > 0.f) {
    w_.RadioGroupParentCa->SetItemIndex(1);
    w_.LabelparentCa->show();
    w_.EditparentCa->show();
    w_.EditparentCa->setText(q(parentCa));
    w_.ParamList->Disable("parentCa");
  }
  w_.calibrationPages_->ShowForSoil(w_.RadioGroupParentCa->ItemIndex() == 1);
  if (!w_.ParamList->GetValue("SO4admax").empty() || !w_.ParamList->GetValue("SO4half").empty())
    w_.RadioGroupSAds->SetItemIndex(1);
  if (!w_.ParamList->GetValue("AlApars").empty()) w_.RadioGroupAlPars->SetItemIndex(1);
  const std::string alox = w_.ParamList->GetValue("Alox_0");
  if (!alox.empty() && std::strtof(alox.c_str(), nullptr) < 1e9f) w_.RadioGroupAlox->SetItemIndex(1);
  if (!site_.BalFileName.empty()) w_.EditBalFile->setText(q(site_.BalFileName));

  w_.RebuildParameterSheet();
  w_.SaveDataFile->setEnabled(true);
  w_.results_->LoadDisplaySettings();
  w_.EnablePageCommands(w_.PageControl1->currentWidget());
  w_.showDataCommands(true);
  w_.calibration_->ShowObservations();
  w_.results_->RecolourOutputVariableChecks();
  w_.setInputFileStatus(site_.OpenedDataFile, {w_.StatusBar1, w_.StatusBar2, w_.StatusBar5, w_.StatusBarQuirra});
  w_.LoadingSheet = false;
  return true;
}

void SiteCommands::NewDataFileClick() {
  if (!w_.Shared.Calibration.Allow(w_.Dialogs())) return;
  if (!site_.OpenedDataFile.empty()) {
    try {
      if (!site_.AskAndSave()) return;
    } catch (const std::exception& error) {
      w_.showMessageOf(error);
      return;
    }
    w_.ParamList.reset();
    w_.Model.reset();
    w_.results_->ForgetDisplayRecords();
    try {
      w_.createParamListAndModel();
    } catch (const std::exception& error) {
      site_.OpenedDataFile.clear();
      w_.HideParameterPanels();
      w_.DisableUntilDataLoaded();
      w_.showMessageOf(error);
      return;
    }
  }
  {
    const QSignalBlocker quiet(w_.PageControl1);
    w_.PageControl1->setCurrentWidget(w_.TabSheetValues);
  }
  w_.AfterDataFileHook();
  w_.ParamList->SetValueEditable("lgKAlBC", "", true);
  w_.ParamList->SetValueEditable("lgKHBC", "", true);
  w_.ParamList->SetValueEditable("SO2_dep", "", true);
  w_.ParamList->SetValueEditable("Excmod", "Gaines Thomas", false);

  w_.LoadingSheet = true;
  w_.RadioGroupExcmod->SetItemIndex(0);
  w_.ResetCalibrationInputs();
  site_.Stamp().Forget();
  site_.OpenedDataFile = TForm1::kNewFileName;
  w_.results_->AllocOutParams();
  w_.HideParameterPanels();
  w_.results_->SetupOutputVarControls();
  w_.RebuildParameterSheet();
  w_.calibrationPages_->ShowForSoil(w_.RadioGroupParentCa->ItemIndex() == 1);

  w_.results_->LoadDisplaySettings();
  w_.EnablePageCommands(w_.PageControl1->currentWidget());
  w_.showDataCommands(true);
  w_.setInputFileStatus(TForm1::kNewFileName, {w_.StatusBar1, w_.StatusBar3, w_.StatusBar5});

  w_.WebBrowser1->lower();
  w_.WebBrowser1->hide();
  // The model object works in a directory it can write to, also before any file was opened.
  site_.GiveModelItsDirectory();
  w_.LoadingSheet = false;
  w_.SheetToParamList();
  // A new site starts without organic acids, whatever the file before chose.
  {
    const QSignalBlocker quiet(w_.ComboBoxOrgAcids);
    w_.ComboBoxOrgAcids->setCurrentIndex(0);
  }
  w_.ComboBoxOrgAcidsChange(w_.ComboBoxOrgAcids->currentIndex());
}

}  // namespace studio
