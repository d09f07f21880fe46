#pragma once
// The tab "Bayesian Calibration": the priors of the calibrated parameters and their
// files, the controls of the chain and its results (value at the best state,
// calibrated values to the sheet or a file). The chain itself runs in ChainRun, its
// result charts are ChainCharts; this page holds the controls and wires them to
// both. The computing lives in the plain classes of calib/.
#include <QObject>
#include <QString>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "calib/chain_file.h"
#include "calib/quirra_chain.h"
#include "calib/prior_grid.h"
#include "calibgui/calibration_host.h"
#include "calibgui/chain_charts.h"
#include "calibgui/chain_run.h"
#include "shell/neighbour_services.h"
#include "kvabi/quirra.h"

class QChart;
class QComboBox;
class QLabel;
class QLineSeries;
class QAreaSeries;
class QListWidget;
class QProgressBar;
class QPushButton;
class QScatterSeries;
class QTabWidget;
class QTableWidget;
class QTimer;
class QValueAxis;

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
  static constexpr int kChains = ChainRun::kChains;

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
  void CountDown() { run_.CountDown(); }
  void Timer2Timer() { run_.Timer2Timer(); }
  // Waits until a running chain has ended (closing the window).
  void WaitForChain() { run_.WaitForChain(); }
  bool ChainRunning() const { return run_.ChainRunning(); }
  // Closing the window: waits for a running chain with the window painted, saying
  // what it waits for and how far the chain is; its results are not shown.
  void WaitForChainWhileClosing();
  bool WaitingToClose() const { return waitingToClose_; }
  // Results.
  // Another site: the last chain's results, their column of the grid, the charts and
  // the correlations go, as at the start of a chain; the priors stay.
  void ForgetResults();
  void ShowQuirraResults();
  void DrawCdfGraph() { charts_.DrawCdfGraph(); }
  void DrawPriorCurve(const calib::CalPar& prior) { charts_.DrawPriorCurve(prior); }
  void DrawScatterGraph() { charts_.DrawScatterGraph(); }
  void FillCorrelationGrids() { charts_.FillCorrelationGrids(); }
  void ReadChainFile();
  void SaveQuirraToSheet();
  void ButtonNextCDFClick() { charts_.ButtonNextCDFClick(); }
  void ButtonPreviousClick() { charts_.ButtonPreviousClick(); }
  void ButtonNextScatClick() { charts_.ButtonNextScatClick(); }
  void ButtonPrevScatClick() { charts_.ButtonPrevScatClick(); }
  void ButtonSaveCaliClick();
  // Why "Write calibration results to 'input data'" has nothing to write.
  std::string NothingToWriteReason() const;
  void ButtonSaveMapClick();
  void ChartQuirraCDFClick() { charts_.ChartQuirraCDFClick(); }
  void ChartQuirraCorrClick() { charts_.ChartQuirraCorrClick(); }

  // The prior grid as texts, and back.
  calib::GridCells GridCells() const;
  void SetGridCells(const calib::GridCells& cells);

  // State of the tab.
  std::vector<calib::CalPar> CalPars;  // the priors being edited
  bool QuirraResultsReady = false;     // the grid shows calibrated values
  int ComboRow = 0;

  // The run's and the charts' own state under the names the window and its tests
  // know. The directory the calibration library is loaded from (the program's by
  // default):
  std::string& QuirraLibraryDir = run_.QuirraLibraryDir;
  std::vector<calib::CalPar>& StartedPriors = run_.StartedPriors;
  std::vector<calib::CalPar>& ChainPriors = run_.Results.ChainPriors;
  int& Chain = run_.Chain;
  std::array<bool, kChains>& ChainDone = run_.ChainDone;
  std::array<std::unique_ptr<TQuirraThread>, kChains>& QuirraThreads = run_.QuirraThreads;
  std::array<std::array<kvabi::CalResultRecord, calib::kMaxShownParameters>, kChains>& CalResults =
      run_.Results.CalResults;
  std::array<std::vector<float>, kChains>& CalCorr = run_.Results.CalCorr;
  std::array<float, kChains>& AcceptedRuns = run_.Results.AcceptedRuns;
  bool& HasChainResults = run_.Results.HasChainResults;
  calib::ChainSamples& ChainBuffers = run_.Results.ChainBuffers;
  std::string& ChainFileName = run_.Results.ChainFileName;
  std::string& StatusDirectory = run_.StatusDirectory;
  bool& CdfChartSelected = charts_.CdfChartSelected;
  bool& CorrChartSelected = charts_.CorrChartSelected;
  int& CdfParam = charts_.CdfParam;
  int& ScatParam = charts_.ScatParam;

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
  QTimer*& Timer2 = run_.Timer2;
  studio::RadioGroup* RadioGroupChains = nullptr;
  // The charts' controls.
  QWidget *&TabSheetGraphs = charts_.TabSheetGraphs, *&TabSheetCorrelation = charts_.TabSheetCorrelation;
  QPushButton *&ButtonPrevious = charts_.ButtonPrevious, *&ButtonNextCDF = charts_.ButtonNextCDF,
              *&ButtonPrevScat = charts_.ButtonPrevScat, *&ButtonNextScat = charts_.ButtonNextScat;
  ClickableChartView *&ChartQuirraCDFView = charts_.ChartQuirraCDFView,
                     *&ChartQuirraCorrView = charts_.ChartQuirraCorrView;
  QChart *&ChartQuirraCDF = charts_.ChartQuirraCDF, *&ChartQuirraCorr = charts_.ChartQuirraCorr;
  QAreaSeries*& Series43 = charts_.Series43;  // the histogram
  QLineSeries*& Series45 = charts_.Series45;  // the prior
  std::array<QScatterSeries*, 5>& Series44 = charts_.Series44;  // the samples, one series per fifth of the chain
  QTableWidget*& StringGridCor = charts_.StringGridCor;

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
  int priorCount() const { return run_.Results.PriorCount(); }
  int shownCount() const { return run_.Results.ShownCount(); }
  std::string dataDirectory() const;

  std::vector<QString> shownBeforeStart_;  // column "Calibrated values" before the chain last started
  bool resultsReadyBeforeStart_ = false;
  bool waitingToClose_ = false;
};

}  // namespace calibgui
