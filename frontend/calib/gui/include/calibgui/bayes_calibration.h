#pragma once
// The tab "Bayesian Calibration": the priors of the calibrated parameters and their
// files, the chain on its worker thread with its progress, and the results (value
// at the best state, posterior histogram with the prior, scatter graph, correlation
// grid, calibrated values to the sheet or a file). The computing lives in the plain
// classes of calib/; this controller only applies them to its controls.
#include <QChartView>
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
#include "femodel/neighbour_services.h"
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

namespace calibgui {

class TQuirraThread;

// A chart view that reports a click on its chart.
class ClickableChartView : public QChartView {
  Q_OBJECT
 public:
  using QChartView::QChartView;
 signals:
  void clicked();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
};

class BayesCalibration : public QObject {
  Q_OBJECT
 public:
  static constexpr int kChains = 2;  // results are held per chain; only chain 0 runs

  // Builds the tab's controls into the context's page "Bayesian Calibration", above
  // its status bar.
  BayesCalibration(const CalibrationContext& context, studio::StatusBar& status);
  // Waits for a running chain: its thread is never destroyed while it runs.
  ~BayesCalibration() override;

  // The window's calibration services: the available parameters come from here;
  // the observations shown on the initial-state page are another controller's.
  std::unique_ptr<CalibrationServices> MakeServices();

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
  void CountDown();
  void Timer2Timer();
  // Waits until a running chain has ended (closing the window).
  void WaitForChain();
  bool ChainRunning() const;
  // Closing the window: waits for a running chain with the window painted, saying
  // what it waits for and how far the chain is; its results are not shown.
  void WaitForChainWhileClosing();
  bool WaitingToClose() const { return waitingToClose_; }
  // Results.
  // Another site: the last chain's results, their column of the grid, the charts and
  // the correlations go, as at the start of a chain; the priors stay.
  void ForgetResults();
  void ShowQuirraResults();
  void DrawCdfGraph();
  void DrawPriorCurve(const calib::CalPar& prior);
  void DrawScatterGraph();
  void FillCorrelationGrids();
  void ReadChainFile();
  void SaveQuirraToSheet();
  void ButtonNextCDFClick();
  void ButtonPreviousClick();
  void ButtonNextScatClick();
  void ButtonPrevScatClick();
  void ButtonSaveCaliClick();
  // Why "Write calibration results to 'input data'" has nothing to write.
  std::string NothingToWriteReason() const;
  void ButtonSaveMapClick();
  void ChartQuirraCDFClick();
  void ChartQuirraCorrClick();

  // The prior grid as texts, and back.
  calib::GridCells GridCells() const;
  void SetGridCells(const calib::GridCells& cells);

  // The directory the calibration library is loaded from (the program's by default).
  std::string QuirraLibraryDir;

  // State of the tab.
  std::vector<calib::CalPar> CalPars;     // the priors being edited
  std::vector<calib::CalPar> StartedPriors;  // the priors of the chain last started
  std::vector<calib::CalPar> ChainPriors;    // the priors of the chain whose results are shown
  int Chain = 0;
  std::array<bool, kChains> ChainDone = {true, false};
  std::array<std::unique_ptr<TQuirraThread>, kChains> QuirraThreads;
  std::array<std::array<kvabi::CalResultRecord, calib::kMaxShownParameters>, kChains> CalResults{};
  // Correlations of the first 50 parameters: (a, b) at a + 50 b.
  std::array<std::vector<float>, kChains> CalCorr;
  std::array<float, kChains> AcceptedRuns = {0.f, 0.f};
  bool QuirraResultsReady = false;
  bool HasChainResults = false;  // a chain has ended with results
  calib::ChainSamples ChainBuffers;
  std::string ChainFileName;
  std::string StatusDirectory;  // of the chain last started
  bool CdfChartSelected = false;
  bool CorrChartSelected = false;
  int ComboRow = 0;
  int CdfParam = 0;   // the parameter of the histogram and the scatter graph's X axis
  int ScatParam = 0;  // the parameter of the scatter graph's Y axis

  // Controls.
  QTabWidget* PageControl2 = nullptr;
  QWidget *TabSheetInputs = nullptr, *TabSheetGraphs = nullptr, *TabSheetCorrelation = nullptr;
  QListWidget* ListBoxCalPars = nullptr;
  QLabel* LabelNoCalPars = nullptr;  // why the list is empty and how to fill it
  QTableWidget* StringGridCalPars = nullptr;
  QComboBox* ComboBox1 = nullptr;
  QPushButton *ButtonAddPar = nullptr, *ButtonDelPar = nullptr, *ButtonLoadParFromFile = nullptr,
              *ButtonSaveQuirraPar = nullptr, *ButtonRunQuirra = nullptr, *ButtonSaveCali = nullptr,
              *ButtonSaveMap = nullptr, *ButtonPrevious = nullptr, *ButtonNextCDF = nullptr,
              *ButtonPrevScat = nullptr, *ButtonNextScat = nullptr;
  QProgressBar* ProgressBarQuirra0 = nullptr;
  QTimer* Timer2 = nullptr;
  studio::RadioGroup* RadioGroupChains = nullptr;
  ClickableChartView *ChartQuirraCDFView = nullptr, *ChartQuirraCorrView = nullptr;
  QChart *ChartQuirraCDF = nullptr, *ChartQuirraCorr = nullptr;
  QAreaSeries* Series43 = nullptr;  // the histogram
  QLineSeries* Series45 = nullptr;  // the prior
  std::array<QScatterSeries*, 5> Series44{};  // the samples, one series per fifth of the chain
  QTableWidget* StringGridCor = nullptr;

 private:
  void buildInputsPage();
  void buildGraphsPage();
  void buildCorrelationPage();
  void gridCellSelected(int row, int column);
  void comboBox1Change(int index);
  void setRunControls(bool running);
  void updateEmptyListNote();
  void showClosingWait();
  std::string refusalBeforeStart(int runs);
  void endFailedChain(const std::string& message);
  int priorCount() const { return static_cast<int>(ChainPriors.size()); }
  int shownCount() const;
  std::string dataDirectory() const;

  CalibrationHost& host_;
  studio::OncePerCommandDialogs& dialogs_;
  QTabWidget& pages_;
  QWidget& page_;
  studio::StatusBar& status_;
  QValueAxis *cdfX_ = nullptr, *cdfY_ = nullptr, *corrX_ = nullptr, *corrY_ = nullptr;
  QLineSeries* histogramOutline_ = nullptr;
  std::vector<QString> shownBeforeStart_;  // column "Calibrated values" before the chain last started
  bool resultsReadyBeforeStart_ = false;
  bool waitingToClose_ = false;
};

}  // namespace calibgui
