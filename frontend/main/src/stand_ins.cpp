#include "studio/stand_ins.h"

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

}  // namespace studio
