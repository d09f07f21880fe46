#pragma once
// The vegetation tab: sets up the vegetation object at a visit, runs the model over
// the last soil-model run and opens "Model Options"; it wires the tab's controls
// (VegetationPage, built into the page it is handed) to its commands, the species
// file commands (SpeciesFileCommands) and the charts (VegetationCharts). The
// computing is CVEG's. What it needs of the program around it comes through
// VegetationHost.
#include <QObject>
#include <functional>
#include <memory>
#include <string>

#include "widgets/shared_state.h"
#include "shell/vegetation_setup.h"
#include "veg/cveg.h"
#include "vegui/species_file_commands.h"
#include "vegui/vegetation_charts.h"
#include "vegui/vegetation_host.h"
#include "vegui/vegetation_page.h"
#include "vegui/vegetation_state.h"
#include "widgets/studio_dialogs.h"

class QChart;

namespace charts {
class ChartCommands;
}

namespace veg {

class VegetationSpeciesSelection;

class VegetationController : public QObject, public shell::VegetationSetup {
  Q_OBJECT
 public:

  // Builds the tab's controls into `page` (the "Vegetation" page); its dialogs are
  // children of `dialogParent`.
  VegetationController(std::unique_ptr<VegetationHost> host, studio::StudioDialogs& dialogs,
                       studio::SharedState& shared, QWidget& page, QWidget& dialogParent);
  ~VegetationController() override;

  // The species selection dialogs and their commands, made once the libraries are
  // bound; the habitat trees are filled now and kept.
  void CreateSpeciesSelection();
  VegetationHost& Host() { return *host_; }

  // The tab's parts: its controls, what it holds between commands, its charts and its
  // species file commands.
  VegetationPage& Page() { return page_; }
  const VegetationPage& Page() const { return page_; }
  VegetationState& State() { return state_; }
  const VegetationState& State() const { return state_; }
  VegetationCharts& Charts() { return charts_; }
  SpeciesFileCommands& Files() { return files_; }

  // VegetationSetup.
  void TabShown() override;
  void CreateVegModel(const std::string& vegModelText, int years) override;
  bool HasVegModel() const override { return state_.VegModel != nullptr; }
  double ProbabilityThreshold() const override;
  void DeleteVegModel() override;
  void InitVeg() override;
  bool VegRun() const override { return state_.VegRunDone; }
  void ClearVegRun() override { state_.VegRunDone = false; }
  void ForgetSite() override;

  void ButtonRunVegClick();
  void ButtonVegOptionsClick();
  // Prepares "IsoLines" with the model and vegetation objects and shows it.
  void SpeedButtonIsoLinesClick();
  // The chart page shown ("Species Cover" or "Diversity Index") and its chart.
  enum class ChartPage { None, SpeciesCover, Diversity };
  ChartPage ShownChartPage() const;
  QChart* ActiveChart() const;
  // The tab's charts for the chart commands: the chart of the chart page shown.
  void RegisterCharts(charts::ChartCommands& commands);

 private:
  void wireControls();
  void enableObjectCommands();
  void afterNewObject();
  void showError(const std::exception& error);

  std::unique_ptr<VegetationHost> host_;
  studio::StudioDialogs& dialogs_;
  studio::SharedState& shared_;
  QWidget& tabPage_;  // the "Vegetation" page the controls are built into
  QWidget& dialogParent_;
  VegetationPage page_;
  VegetationState state_;
  VegetationCharts charts_;
  SpeciesFileCommands files_;
  std::unique_ptr<VegetationSpeciesSelection> speciesSelection_;
  int vegRefusedPeriod_ = 0;  // years of the period the tab last refused as too long
};

}  // namespace veg
