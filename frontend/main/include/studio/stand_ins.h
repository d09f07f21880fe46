#pragma once
// The results services the window holds while it is built, until the results side,
// which needs the model object, replaces them; tests build their own on it. It keeps
// the display records in the results side's display state of the window.
#include <memory>

#include "shell/neighbour_services.h"
#include "studio/main_window.h"

namespace studio {

class StandInResults : public shell::ResultsServices {
 public:
  explicit StandInResults(TForm1& window) : window_(window) {}
  void SetOutputVariableCount(int count) override;
  void AllocOutParams() override;
  void ForgetDisplayRecords() override;
  void ResetDisplayChanges() override;
  std::vector<COutParam*> DisplayRecords() override;
  void ResetXYGraphAxes() override;
  shell::LoadAxisSettings LoadAxes() const override;
  void SetLoadAxes(const shell::LoadAxisSettings& axes) override;
  void SetupOutputVarControls() override {}
  // Display records from the settings, or from the model's table; shows the pages.
  int LoadDisplaySettings() override;
  void RefreshOutputVarChecks() override {}
  void SaveMonChanges() override {}
  void SaveMonChangesExplicitly() override {}
  void BuildMonSelectionForRun() override {}
  // The critical-load year and the year range of the options dialog from "period".
  void PeriodToOptions() override;
  void DrawTimeDevelopment() override {}
  void ListSelectedOutputs() override {}
  void ButtonNextXClick() override {}
  // On the results side's fields, found on the window by their names.
  void ShowNoResultsYet() override;
  void ClearOutputFileNames() override;
  bool ResultsShown() const override;

 private:
  TForm1& window_;
};

}  // namespace studio
