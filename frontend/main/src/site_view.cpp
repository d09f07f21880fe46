/*
 * Carries out, on the main window's widgets, list and model, the steps that saving, opening and
 * creating a site ask for. It works through w_, so the state it reads and changes belongs to the
 * window. For a save, the sheet is read into the parameter list first, and the questions about
 * unwritable text then refer to that reading. For a new site, the controls are set to their
 * starting choices with signals blocked where a handler must not run at that moment.
 */
#include "site_view.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTextBrowser>

#include "femodel/mod_param.h"
#include "femodel/out_param.h"
#include "studio/options_dialog.h"
#include "studio/param_sheet.h"
#include "widgets/radio_group.h"
#include "widgets/settings.h"

namespace studio {

// ---------------------------------------------------------------------------------
// What a save asks

bool TForm1::SiteView::SheetToParamList() {
  // Without a list nothing is read and the answer is false, as for an unedited sheet. True means
  // that a row read carries the modified mark, even if its value was refused.
  return w_.ParamList && w_.Sheet->ReadInto(*w_.ParamList, *w_.dialogs_, w_.NParamPanels);
}
bool TForm1::SiteView::SheetHoldsUnwritableText() const { return w_.Sheet && w_.Sheet->HoldsUnwritableText(); }
void TForm1::SiteView::ClearSheetModified() { w_.Sheet->ClearModified(w_.NParamPanels); }
bool TForm1::SiteView::BalanceFileModified() const { return w_.EditBalFile->isModified(); }
void TForm1::SiteView::ClearBalanceFileModified() { w_.EditBalFile->setModified(false); }
void TForm1::SiteView::ShowSiteTitle() { w_.Results().ShowSiteTitle(); }
void TForm1::SiteView::ShowSavedFileName(const std::string& fileName) { w_.setInputFileStatus(fileName); }
void TForm1::SiteView::AppendToFileNameStatus(const std::string& note) {
  const QString appended = QString::fromStdString(note);
  for (StatusBar* bar : w_.siteFileStatusBars()) {
    const QString text = bar->PanelText(0);
    // The same note given twice in a row appears once, because a text already ending in it is left
    // alone.
    if (!text.endsWith(appended)) bar->AppendPanelText(0, appended);
  }
}
int TForm1::SiteView::SeaSaltOption() { return w_.FormOptions->GetIss(); }
bool TForm1::SiteView::VegetationRun() { return w_.Vegetation().VegRun(); }

// ---------------------------------------------------------------------------------
// What opening and creating a site ask

bool TForm1::SiteView::AllowWhileNoChain() { return w_.Shared.Calibration.Allow(*w_.dialogs_); }
void TForm1::SiteView::SetOptions(const StoredOptions& options) { w_.FormOptions->SetOptions(options); }

// Both pointers are null afterwards: ShowListAnew dereferences the list, so a new one must exist
// before it runs.
void TForm1::SiteView::DropModel() {
  w_.ParamList.reset();
  w_.Model.reset();
}

void TForm1::SiteView::ShowListAnew() {
  w_.RebuildParameterSheet();
  // The charts read each record's observation reference as the list holds it.
  const std::vector<COutParam*> records = w_.Results().DisplayRecords();
  // The shorter of the two sequences ends the loop: with five records and three observation lines,
  // only the first three records are looked at.
  for (std::size_t i = 0; i < records.size() && i < w_.ParamList->ObsLines().size(); ++i)
    if (records[i] && records[i]->HasObs) records[i]->ObsRef = w_.ParamList->ObsLines()[i].Reference;
  w_.Calibration().ShowObservations();
}

void TForm1::SiteView::ShowObservations() {
  w_.Calibration().ShowObservations();
  w_.Results().RecolourOutputVariableChecks();
}

void TForm1::SiteView::EnableDataCommands() {
  w_.Results().LoadDisplaySettings();
  w_.EnablePageCommands(w_.PageControl1->currentWidget());
  w_.showDataCommands(true);
}

void TForm1::SiteView::ShowStartText(bool shown) {
  if (shown) {
    w_.WebBrowser1->show();
    return;
  }
  w_.WebBrowser1->lower();
  w_.WebBrowser1->hide();
}

void TForm1::SiteView::ShowInputDataPage() {
  // The page changes without its change signal, so the page's commands stay as they were until
  // EnableDataCommands sets them for the current page.
  const QSignalBlocker quiet(w_.PageControl1);
  w_.PageControl1->setCurrentWidget(w_.TabSheetValues);
}

void TForm1::SiteView::ShowInputFileName(const std::string& fileName) { w_.setInputFileStatus(fileName); }

void TForm1::SiteView::ShowBalanceFile(const std::string& fileName) {
  w_.EditBalFile->setText(QString::fromStdString(fileName));
}
void TForm1::SiteView::ClearBalanceFile() { w_.EditBalFile->clear(); }
void TForm1::SiteView::ResetExchangeModel() { w_.RadioGroupExcmod->SetItemIndex(0); }

// While the sheet loads the soil type's handler does nothing: only the control changes.
void TForm1::SiteView::ShowNonCalcareousSoil() {
  w_.RadioGroupParentCa->SetItemIndex(0);
  w_.LabelparentCa->hide();
  w_.EditparentCa->hide();
}

void TForm1::SiteView::ShowCalibrationForSoil() {
  w_.calibrationPages_->ShowForSoil(w_.RadioGroupParentCa->ItemIndex() == 1);
}

void TForm1::SiteView::StartWithoutOrganicAcids() {
  {
    const QSignalBlocker quiet(w_.ComboBoxOrgAcids);
    w_.ComboBoxOrgAcids->setCurrentIndex(0);
  }
  // Called directly because the blocked signal cannot do it, and so the handler also runs when
  // index 0 was already chosen.
  w_.ComboBoxOrgAcidsChange(w_.ComboBoxOrgAcids->currentIndex());
}

}  // namespace studio
