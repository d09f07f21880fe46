#pragma once
// The tab "Bayesian Calibration": the priors of the calibrated parameters and their
// files, the controls of the chain and its results (value at the best state,
// calibrated values to the sheet or a file). The chain itself runs in ChainRun, its
// result charts are ChainCharts; this page holds the controls and wires them to
// both, which keep their own state (Run(), Charts()). The computing lives in the
// plain classes of calib/.
#include <QObject>
#include <QString>
#include <memory>
#include <string>
#include <vector>

#include "calib/prior_grid.h"
#include "calibgui/calibration_host.h"
#include "calibgui/chain_charts.h"
#include "calibgui/chain_run.h"
#include "shell/neighbour_services.h"

class QComboBox;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QTableWidget;

namespace studio {
class RadioGroup;
}  // namespace studio
namespace charts {
class ChartCommands;
}  // namespace charts

namespace calibgui {

class BayesCalibration : public QObject {
  Q_OBJECT

  CalibrationHost& host_;
  studio::OncePerCommandDialogs& dialogs_;
  QTabWidget& pages_;
  QWidget& page_;
  studio::StatusBar& status_;
  ChainRun run_;
  ChainCharts charts_;

 public:
  // Builds the tab's controls into the context's page "Bayesian Calibration", above
  // its status bar.
  BayesCalibration(const CalibrationContext& context, studio::StatusBar& status);
  // Waits for a running chain: its thread is never destroyed while it runs.
  ~BayesCalibration() override;

  // The window's calibration services: the available parameters come from here;
  // the observations shown on the initial-state page are another controller's.
  std::unique_ptr<shell::CalibrationServices> MakeServices();
  // The tab's result charts for the chart commands: the one clicked on the page of
  // the graphs; none clicked yet, the user is asked to click one.
  void RegisterCharts(charts::ChartCommands& commands);

  // The tab's parts: the chain's run with what it left (Run().Results), and the
  // charts of its results with their stepping and controls.
  ChainRun& Run() { return run_; }
  const ChainRun& Run() const { return run_; }
  ChainCharts& Charts() { return charts_; }
  const ChainCharts& Charts() const { return charts_; }

  // Inputs.
  void FillCalibratableParams();
  void ButtonAddParClick();
  void ButtonDelParClick();
  void CalParsToGrid();
  void GridToCalPars();
  bool CheckCalPars();
  void ButtonLoadParFromFileClick();
  void ButtonSaveQuirraParClick();
  // The chain.
  void ButtonRunQuirraClick();
  // Closing the window: waits for a running chain with the window painted, saying
  // what it waits for and how far the chain is; its results are not shown.
  void WaitForChainWhileClosing();
  bool WaitingToClose() const { return waitingToClose_; }
  // Results.
  // Another site: the last chain's results, their column of the grid, the charts and
  // the correlations go, as at the start of a chain; the priors stay.
  void ForgetResults();
  void ShowQuirraResults();
  void ReadChainFile();
  void SaveQuirraToSheet();
  void ButtonSaveCaliClick();
  // Why "Write calibration results to 'input data'" has nothing to write.
  std::string NothingToWriteReason() const;
  void ButtonSaveMapClick();

  // The prior grid as texts, and back.
  calib::GridCells GridCells() const;
  void SetGridCells(const calib::GridCells& cells);

  // State of the tab.
  std::vector<calib::CalPar> CalPars;  // the priors being edited
  bool QuirraResultsReady = false;     // the grid shows calibrated values
  int ComboRow = 0;

  // Controls.
  QTabWidget* PageControl2 = nullptr;
  QWidget* TabSheetInputs = nullptr;
  QListWidget* ListBoxCalPars = nullptr;
  QLabel* LabelNoCalPars = nullptr;  // why the list is empty and how to fill it
  QTableWidget* StringGridCalPars = nullptr;
  QComboBox* ComboBox1 = nullptr;
  QPushButton *ButtonAddPar = nullptr, *ButtonDelPar = nullptr, *ButtonLoadParFromFile = nullptr,
              *ButtonSaveQuirraPar = nullptr, *ButtonRunQuirra = nullptr, *ButtonSaveCali = nullptr,
              *ButtonSaveMap = nullptr;
  QProgressBar* ProgressBarQuirra0 = nullptr;
  studio::RadioGroup* RadioGroupChains = nullptr;

 private:
  void buildInputsPage();
  void gridCellSelected(int row, int column);
  void comboBox1Change(int index);
  void setRunControls(bool running);
  void updateEmptyListNote();
  void showClosingWait();
  void showProgress(int steps);
  void chainEnded();
  void endFailedChain(const std::string& message);
  std::string dataDirectory() const;

  std::vector<QString> shownBeforeStart_;  // column "Calibrated values" before the chain last started
  bool resultsReadyBeforeStart_ = false;
  bool waitingToClose_ = false;
};

}  // namespace calibgui
