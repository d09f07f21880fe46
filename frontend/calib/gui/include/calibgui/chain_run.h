#pragma once
// The run of a calibration chain: it starts the chain on its worker thread with the
// priors of the grid, polls the chain's status file for its progress, and keeps what
// the chain left (ChainResults) when it ends. The tab shows all of it; this class
// touches no control.
#include <QObject>
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "calib/chain_file.h"
#include "calib/prior_grid.h"
#include "calib/quirra_chain.h"
#include "calibgui/calibration_host.h"
#include "kvabi/quirra.h"

class QTimer;

namespace calibgui {

class TQuirraThread;

// What the last chain left: the priors it ran with, a record per parameter, the
// correlations, the share of runs accepted and its samples.
struct ChainResults {
  static constexpr int kChains = 2;  // results are held per chain; only chain 0 runs

  ChainResults();
  // Another site: nothing of the last chain is left.
  void Forget();
  int PriorCount() const { return static_cast<int>(ChainPriors.size()); }
  int ShownCount() const;

  std::vector<calib::CalPar> ChainPriors;  // the priors of the chain whose results are shown
  std::array<std::array<kvabi::CalResultRecord, calib::kMaxShownParameters>, kChains> CalResults{};
  // Correlations of the first 50 parameters: (a, b) at a + 50 b.
  std::array<std::vector<float>, kChains> CalCorr;
  std::array<float, kChains> AcceptedRuns = {0.f, 0.f};
  bool HasChainResults = false;  // a chain has ended with results
  calib::ChainSamples ChainBuffers;
  std::string ChainFileName;
};

class ChainRun : public QObject {
  Q_OBJECT
 public:
  static constexpr int kChains = ChainResults::kChains;

  // `libraryDir`: where the calibration library is loaded from.
  ChainRun(std::string libraryDir, QObject* parent);
  // Waits for a running chain: its thread is never destroyed while it runs.
  ~ChainRun() override;

  // The request of a chain over the working copy in `dataDir` with `priors`, from the
  // host's options, with its parameter list written; nothing of the last results is
  // touched. The refusal to show, or empty when the chain can start.
  std::string Prepare(CalibrationHost& host, const std::string& dataDir, const std::vector<calib::CalPar>& priors,
                      calib::ChainRequest& request);
  // Starts chain `Chain` of `request` with `priors` on a new worker thread.
  void Start(const calib::ChainRequest& request, const std::vector<calib::CalPar>& priors);
  bool ChainRunning() const;
  // Waits until a running chain has ended.
  void WaitForChain();
  // The steps done by chain `chain` as its status file tells them; nothing while the
  // file is missing or being rewritten.
  std::optional<int> StepsDone(int chain) const;
  // The worker has ended: a failure is reported, results are taken.
  void CountDown();
  // The progress timer's tick: the steps of the running chain.
  void Timer2Timer();
  // Reads the samples of the chain last started; false when the file cannot be opened.
  bool ReadChainFile();

  std::string QuirraLibraryDir;
  std::vector<calib::CalPar> StartedPriors;  // the priors of the chain last started
  int Chain = 0;
  std::array<bool, kChains> ChainDone = {true, false};
  std::array<std::unique_ptr<TQuirraThread>, kChains> QuirraThreads;
  std::string StatusDirectory;  // of the chain last started
  QTimer* Timer2 = nullptr;     // polls the progress while a chain runs
  ChainResults Results;

 private:
  std::string refusalBeforeStart(CalibrationHost& host, int runs);

 signals:
  // The chain ended without results; `message` says why.
  void chainFailed(const std::string& message);
  // The chain ended and its results are in Results.
  void chainEnded();
  // The running chain has done `steps` steps.
  void progressed(int steps);
};

}  // namespace calibgui
