#pragma once
// Opening and creating a site on the window, and the window as the site document
// sees it. Opening and creating keep their order of steps: the save question, then
// the deletions, then the new parameter list and model object, then the reading.
#include <string>

#include "site/site_document.h"
#include "site/site_window.h"

namespace studio {

class TForm1;

// What saving the site needs of the window: the sheet, the balance-file field, the
// status bars, the options' sea-salt switch and the vegetation run.
class WindowSite : public site::SiteWindow {
 public:
  explicit WindowSite(TForm1& window) : w_(window) {}

  CModParamList* ParamList() override;
  CKorvelp* Model() override;
  void SheetToParamList() override;
  void ClearSheetModified() override;
  bool BalanceFileModified() const override;
  void ClearBalanceFileModified() override;
  void ShowSavedFileName(const std::string& fileName) override;
  void AppendToFileNameStatus(const std::string& note) override;
  int SeaSaltOption() override;
  bool VegetationRun() override;

 private:
  TForm1& w_;
};

// The File menu's "Open Korvel+ data file" and "New Korvel+ data file", and the site
// named on the command line.
class SiteCommands {
 public:
  SiteCommands(TForm1& window, site::SiteDocument& site) : w_(window), site_(site) {}

  void OpenDataFileClick();
  void OpenDataFileNamed(const std::string& fileName);
  void NewDataFileClick();

 private:
  void readRegistryAtFirstOpen();
  bool loadDataFile();

  TForm1& w_;
  site::SiteDocument& site_;
  bool firstOpen_ = true;  // no site opened yet since the start
  bool registryRead_ = false;
};

}  // namespace studio
