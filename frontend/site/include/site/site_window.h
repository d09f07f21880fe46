#pragma once
// What saving the site needs of the window it is shown in, and nothing else: the
// window implements it, so that the site document holds no widget.
#include <string>

class CKorvelp;
class CModParamList;

namespace site {

class SiteWindow {
 public:
  virtual ~SiteWindow() = default;
  // The parameter list and the model object; null until the libraries are bound.
  virtual CModParamList* ParamList() = 0;
  virtual CKorvelp* Model() = 0;
  // Takes what was typed on the sheet into the list; true when an edit of the sheet
  // is modified (false without a list).
  virtual bool SheetToParamList() = 0;
  // The sheet shows a value the site file's encoding cannot hold, which the last
  // SheetToParamList told the user and did not take.
  virtual bool SheetHoldsUnwritableText() const = 0;
  // The list took a saved file's values: the sheet and the observations show them.
  virtual void ShowListAnew() = 0;
  // The sheet's and the balance-file field's modified marks.
  virtual void ClearSheetModified() = 0;
  virtual bool BalanceFileModified() const = 0;
  virtual void ClearBalanceFileModified() = 0;
  // Output settings › Title shows the site's title (SiteDocument::SiteTitle).
  virtual void ShowSiteTitle() = 0;
  // The status bars that name the site file show the file just saved.
  virtual void ShowSavedFileName(const std::string& fileName) = 0;
  // Those status bars end with `note` (added once) after the file name.
  virtual void AppendToFileNameStatus(const std::string& note) = 0;
  // The options' sea-salt correction and whether the vegetation run's parameters are written.
  virtual int SeaSaltOption() = 0;
  virtual bool VegetationRun() = 0;
};

}  // namespace site
