// Help by topic and by page, the help contents, the About box and the Options command.
#include <QAction>
#include <QTabWidget>

#include "studio/help_window.h"
#include "studio/main_window.h"
#include "studio/options_dialog.h"

namespace studio {

bool TForm1::ShowHelpContext(int context) { return HelpWindow->ShowContext(context); }

std::string TForm1::HelpTopicOfPage(const QWidget* page) const {
  const std::pair<const QWidget*, const char*> topics[] = {
      {TabSheetModel, "modeloptions"},         {TabSheetValues, "Inputdata"},
      {TabSheetVars, "OuputVariables"},        {TabSheetGen, "Outputsettings"},
      {TabSheetCalibrate, "calibration"},      {TabSheetQuirra, "Bayesiancalibration"},
      {TabSheetCL, "Criticalloads"},           {TabSheetTL, "targetloads"},
      {TabSheetDT, "damagedelayandrecovery"},  {TabSheetKorvelout, "RunningKorvel"},
      {TabSheetVEG, "Vegetationmodelling"}};
  for (const auto& [tab, topic] : topics)
    if (tab == page) return topic;
  return {};
}

void TForm1::SpeedButtonHelpClick() {
  const std::string topic = HelpTopicOfPage(PageControl1->currentWidget());
  if (topic.empty()) return;  // "Input data (2)" and "3D Critical Loads" have no topic
  const int context = Help->FindTopic(topic);
  if (context < 0) {
    // The help is not opened at a topic it lacks.
    Dialogs().ShowMessage("No such topic in help file !");
    return;
  }
  ShowHelpContext(context);
}

void TForm1::MIHelpClick() { HelpWindow->ShowContents(); }

void TForm1::About1Click() { FormAbout->exec(); }

void TForm1::Options1Click() {
  try {
    Site().SaveWorkingCopyForRun();
  } catch (const std::exception& error) {
    Dialogs().ShowMessage(error.what());
  }
  CopyPeriodToOptions();
  if (FormOptions->exec() != QDialog::Accepted) return;
  try {
    shell::LoadAxisSettings axes = Results().LoadAxes();
    double xmin = axes.Limits[0], ymin = axes.Limits[1], xmax = axes.Limits[2], ymax = axes.Limits[3];
    axes.Auto = !FormOptions->GetAxisLimits(xmin, ymin, ymax, xmax);
    if (!axes.Auto) axes.Limits = {xmin, ymin, xmax, ymax};
    Results().SetLoadAxes(axes);
    // The chart shown takes the axes now, not at its next computation.
    if (loadPages_) loadPages_->ApplyAxisSettings();
  } catch (const std::exception& error) {
    Dialogs().ShowMessage(error.what());
  }
}

}  // namespace studio
