/*
 * Answers requests about results by forwarding them to two objects found through the window: its
 * display state for records, axes and changes, and its output fields for file names and whether
 * results are shown. Both are looked up again on each call, so nothing is cached here.
 * LoadDisplaySettings does more, as it also brings the page control and its buttons into view.
 */
#include "studio/stand_ins.h"

#include <QToolButton>

#include "results/display_state.h"
#include "results/results_pages.h"
#include "studio/studio_app.h"
#include "widgets/settings.h"

namespace studio {

void StandInResults::SetOutputVariableCount(int count) { DisplayOf(window_).SetOutputVariableCount(count); }
void StandInResults::AllocOutParams() { DisplayOf(window_).AllocRecords(); }
void StandInResults::ForgetDisplayRecords() { DisplayOf(window_).ForgetRecords(); }
void StandInResults::ResetDisplayChanges() { DisplayOf(window_).ResetChanges(); }
std::vector<COutParam*> StandInResults::DisplayRecords() { return DisplayOf(window_).Pointers(); }
void StandInResults::ResetXYGraphAxes() { DisplayOf(window_).ResetXYAxes(); }

shell::LoadAxisSettings StandInResults::LoadAxes() const {
  const results::DisplayState& display = DisplayOf(window_);
  // The braces fill the members by position, so the automatic flag must stay declared before the
  // limits.
  return {display.AutoAxis, display.LoadAxisLimits};
}

// The counterpart of LoadAxes: both must cover the same members, or a value read and set back
// would lose some.
void StandInResults::SetLoadAxes(const shell::LoadAxisSettings& axes) {
  results::DisplayState& display = DisplayOf(window_);
  display.AutoAxis = axes.Auto;
  display.LoadAxisLimits = axes.Limits;
}

int StandInResults::LoadDisplaySettings() {
  const results::DisplayState& display = DisplayOf(window_);
  std::vector<COutParam*> records = display.Pointers();
  DisplaySettings settings;
  // Defaults are used only if reading fails and a model exists, since they are built from its
  // OutVarTable. Without either, the controls below are still shown and the result is still 0.
  if (!ReadDisplaySettings(window_.SettingsVersion, records, display.NOutParams, settings) && window_.Model)
    DefaultDisplaySettings(records, settings, display.NOutParams, window_.Model->OutVarTable.data());
  window_.PageControl1->show();
  for (QToolButton* b : {window_.SpeedButtonReorder, window_.SpeedButtonSettings, window_.SpeedButtonMergeOrSplit,
                         window_.SpeedButtonPrintGraph, window_.SpeedButtonSaveGraph, window_.SpeedButtonClearGraph,
                         window_.SpeedButtonHelp})
    b->show();
  return 0;
}

void StandInResults::PeriodToOptions() { window_.CopyPeriodToOptions(); }

void StandInResults::ShowNoResultsYet() { OutputFieldsOf(window_).ShowNoResults(); }
void StandInResults::ClearOutputFileNames() { OutputFieldsOf(window_).ClearFileNames(); }
bool StandInResults::ResultsShown() const { return OutputFieldsOf(window_).ResultsShown(); }

}  // namespace studio
