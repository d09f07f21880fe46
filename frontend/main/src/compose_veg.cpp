// The vegetation side wired to the window: an adapter that hands the tab the
// window's model object, folders, settings and site document, and the creation
// of the tab and of its species selection.
#include <QChart>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "composition.h"
#include "charts/chart_commands.h"
#include "studio/main_window.h"
#include "widgets/settings.h"
#include "vegui/iso_lines_window.h"
#include "vegui/vegetation_controller.h"
#include "vegui/vegetation_host.h"

namespace {

class WindowVegetationHost : public veg::VegetationHost {
 public:
  explicit WindowVegetationHost(studio::TForm1& window) : window_(window) {}

  CKorvelp* Model() override { return window_.Model.get(); }
  std::string ProgramDir() const override { return window_.ProgramDir; }
  std::string DataDir() const override { return window_.Site().DataDir; }
  std::string BrowseDir() const override { return window_.Site().BrowseDir; }
  std::string SiteDataFile() const override { return window_.Site().DataFile; }
  std::string VersionNumber() const override { return studio::TForm1::kVersionNumber; }

  std::optional<double> StoredThreshold() const override {
    studio::StoredOptions stored;
    stored.LLCov = -1.0;
    if (studio::ReadRegistryOptions(window_.SettingsVersion, stored) && stored.LLCov >= 0.0) return stored.LLCov;
    return std::nullopt;
  }

  std::string StoredSpeciesFileName() const override {
    std::vector<studio::OptVec> table = {{"DefaultNimbraFile", "string", ""}};
    if (!studio::ReadRegistryTable(window_.SettingsVersion, "", table)) return {};
    return table[0].Value;
  }

  shell::SiteEdits& Site() override { return window_.Site(); }

 private:
  studio::TForm1& window_;
};

}  // namespace

namespace studio {

void ComposeVegetation(Composition& composition) {
  TForm1& window = composition.Window;
  auto tab = std::make_unique<veg::VegetationController>(std::make_unique<WindowVegetationHost>(window), window.Dialogs(),
                                                         window.Shared, *window.TabSheetVEG, window);
  composition.Vegetation = tab.get();
  tab->RegisterCharts(*composition.ChartCommands);
  window.SetVegetationSetup(std::move(tab));
}

void ComposeSpeciesSelection(Composition& composition) {
  veg::VegetationController* tab = composition.Vegetation;
  if (!tab) return;
  tab->CreateSpeciesSelection();
  // The isolines window prints and saves its chart as the chart commands do.
  charts::ChartCommands& commands = *composition.ChartCommands;
  tab->Page().FormIsoLines->PrintChart = [&commands](QChart& chart) { commands.PrintOneChart(chart); };
  tab->Page().FormIsoLines->SaveChart = [&commands](QChart& chart) { commands.SaveOneChart(chart); };
}

}  // namespace studio
