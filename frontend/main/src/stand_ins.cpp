#include "studio/stand_ins.h"

#include <QToolButton>

#include <cstdio>

#include "studio/options_dialog.h"
#include "studio/settings.h"

namespace studio {

void StandInResults::AllocOutParams() {
  for (auto* records : {&window_.OutPars, &window_.OutParsPrev}) {
    records->clear();
    for (int i = 0; i < window_.NOutParams; ++i) records->push_back(std::make_unique<COutParam>());
  }
  for (auto& record : window_.OutPars) record->MergeGroup = -1;
  window_.OutVarChecked.assign(static_cast<std::size_t>(window_.NOutParams), 0);
  window_.XYVarList.assign(static_cast<std::size_t>(window_.NOutParams), 0);
}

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

void StandInResults::PeriodToOptions() {
  TFormOptions& options = *window_.FormOptions;
  if (options.GetCLYear() != -1) return;
  window_.SheetToParamList();
  const std::string period = window_.ParamList ? window_.ParamList->GetValue("period") : std::string();
  int first = 0, last = 0;
  if (period.empty() || period.rfind("Missing", 0) == 0 || std::sscanf(period.c_str(), "%d %d", &first, &last) != 2)
    first = last = 0;
  options.SetYearRange(first, last);
  options.SetCLYear(last);
}

}  // namespace studio
