// The results side on the window: the input series window, the load pages, the run
// and output controller with its chart commands, output files, saving of the display
// settings and the menu "Variables".
#include <memory>

#include "composition.h"
#include "loads/critical_load_page.h"
#include "loads/load_timedev.h"
#include "loads/plot3d_page.h"
#include "results/arrange_commands.h"
#include "results/chart_commands.h"
#include "results/display_settings_save_controller.h"
#include "results/input_series_window.h"
#include "results/output_files_controller.h"
#include "results/results_controller.h"
#include "studio/main_window.h"

namespace studio {

namespace {

// The window's view of the two load pages; both are children of their tabs.
class LoadPages : public LoadPagesView {
 public:
  LoadPages(loads::CriticalLoadPage& criticalLoads, loads::Plot3DPage& plot)
      : criticalLoads_(criticalLoads), plot_(plot) {}
  void ForgetSite() override { criticalLoads_.ForgetSite(); }
  void Draw3DCL() override { plot_.Draw3DCL(); }
  void ApplyAxisSettings() override { criticalLoads_.ApplyAxisSettings(); }

 private:
  loads::CriticalLoadPage& criticalLoads_;
  loads::Plot3DPage& plot_;
};

}  // namespace

void ComposeResultsPages(Composition& composition) {
  TForm1& window = composition.Window;
  window.SetInputSeriesView(std::make_unique<results::TFormTS>(&window));
  auto* criticalLoads = new loads::CriticalLoadPage(window, window.TabSheetCL);
  auto* plot = new loads::Plot3DPage(window, window.TabSheet3DCL, criticalLoads);
  new loads::PointTimeDevelopment(window, *criticalLoads);  // owned by the critical-load page
  window.SetLoadPages(std::make_unique<LoadPages>(*criticalLoads, *plot));
  composition.CriticalLoads = criticalLoads;
}

void ComposeResults(Composition& composition) {
  TForm1& window = composition.Window;
  auto controller = std::make_unique<results::ResultsController>(window);
  results::ResultsController& shown = *controller;
  window.GraphCommands = new results::ChartCommands(window, shown, composition.CriticalLoads);
  // The file fields, the saving of the display settings and the menu "Variables".
  new results::OutputFilesController(window, shown);
  auto* displaySave = new results::DisplaySettingsSaveController(window, shown);
  shown.OnSaveMonChanges = [displaySave] { displaySave->SaveMonChanges(); };
  new results::ArrangeCommands(window, shown);
  window.SetResultsServices(std::move(controller));
}

}  // namespace studio
