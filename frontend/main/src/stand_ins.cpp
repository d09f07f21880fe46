#include "studio/stand_ins.h"

#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include "widgets/settings.h"

namespace studio {

void StandInResults::AllocOutParams() { window_.AllocDisplayRecords(); }

int StandInResults::LoadDisplaySettings() {
  std::vector<COutParam*> records = window_.OutParamPointers();
  DisplaySettings settings;
  if (!ReadDisplaySettings(window_.SettingsVersion, records, window_.NOutParams, settings) && window_.Model)
    DefaultDisplaySettings(records, settings, window_.NOutParams, window_.Model->OutVarTable.data());
  window_.PageControl1->show();
  for (QToolButton* b : {window_.SpeedButtonReorder, window_.SpeedButtonSettings, window_.SpeedButtonMergeOrSplit,
                         window_.SpeedButtonPrintGraph, window_.SpeedButtonSaveGraph, window_.SpeedButtonClearGraph,
                         window_.SpeedButtonHelp})
    b->show();
  return 0;
}

void StandInResults::PeriodToOptions() { window_.CopyPeriodToOptions(); }

void StandInResults::ShowNoResultsYet() {
  if (auto* note = window_.findChild<QLabel*>("LabelNoResYet")) {
    note->setText("No Results Yet ; run the model !");
    note->show();
  }
  if (auto* note = window_.findChild<QLabel*>("LabelNoResYetXY")) note->show();
}

void StandInResults::ClearOutputFileNames() {
  for (const char* name : {"EditOutFile", "EditCompFile", "EditPSFile"})
    if (auto* edit = window_.findChild<QLineEdit*>(name)) edit->clear();
}

bool StandInResults::ResultsShown() const {
  const auto* note = window_.findChild<QLabel*>("LabelNoResYet");
  return note && note->isHidden();
}

}  // namespace studio
