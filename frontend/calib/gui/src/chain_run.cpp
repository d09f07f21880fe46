/*
 * Runs a calibration chain in a thread of its own and holds its results for the charts. Prepare
 * checks the settings and writes the parameter list, and Start then launches the thread with the
 * request Prepare has filled in. While the chain runs, each timer tick reads its status file and
 * reports the steps done. When the thread has finished, CountDown copies the outcome into Results
 * and signals success or failure; only then can the results be used.
 */
#include "calibgui/chain_run.h"

#include <QTimer>
#include <algorithm>
#include <fstream>

#include "calib/observation_sds.h"
#include "calibgui/quirra_thread.h"
#include "femodel/korvelp_model.h"
#include "femodel/out_param.h"

namespace calibgui {

namespace {

constexpr const char* kWorkingCopy = "korvelpdata.tmp";  // the sheet as the chain reads it

}  // namespace

// The blocks get their full size here, as CountDown writes into them by index and does not make
// them grow.
ChainResults::ChainResults() {
  for (auto& block : CalCorr) block.assign(calib::kMaxShownParameters * calib::kMaxShownParameters, -1.f);
}

void ChainResults::Forget() {
  HasChainResults = false;
  ChainPriors.clear();  // nothing left to step through or to write to the sheet
  for (auto& results : CalResults) results.fill(kvabi::CalResultRecord{});
  for (auto& block : CalCorr) std::fill(block.begin(), block.end(), -1.f);
  AcceptedRuns.fill(0.f);
}

int ChainResults::ShownCount() const { return std::min(PriorCount(), calib::kMaxShownParameters); }

ChainRun::ChainRun(std::string libraryDir, QObject* parent) : QObject(parent), QuirraLibraryDir(std::move(libraryDir)) {
  setObjectName("ChainRun");
  Timer2 = new QTimer(this);
  Timer2->setObjectName("Timer2");
  Timer2->setInterval(1500);
  connect(Timer2, &QTimer::timeout, this, &ChainRun::Timer2Timer);
}

// A QThread must not be destroyed while it runs, so this blocks until the chain has ended.
ChainRun::~ChainRun() { WaitForChain(); }

bool ChainRun::ChainRunning() const { return QuirraThreads[0] && QuirraThreads[0]->isRunning(); }

void ChainRun::WaitForChain() {
  for (auto& thread : QuirraThreads)
    if (thread) thread->wait();
}

// Everything a chain needs that can be checked before it starts; the refusal, or empty.
std::string ChainRun::refusalBeforeStart(CalibrationHost& host, int runs) {
  if (runs < 1 || runs > kvabi::kMaxChainSteps) return host.RunCountRefusal() + " (Tools, Options)";
  const std::vector<COutParam*> records = host.DisplayRecords();
  const std::vector<const COutParam*> constRecords(records.begin(), records.end());
  const std::string folder = host.Model() ? host.Model()->ReferenceDir() : std::string();
  return calib::NoStdDevMessage(
      calib::ObservationsWithoutStdDev(constRecords.data(), static_cast<int>(constRecords.size()),
                                       calib::MorvixSpreadReader(host.ObservationReader(), folder)));
}

// Returns an empty text when the chain may start, otherwise the refusal to show. The request is
// filled in before the checks, so it counts only after an empty return.
std::string ChainRun::Prepare(CalibrationHost& host, const std::string& dataDir,
                              const std::vector<calib::CalPar>& priors, calib::ChainRequest& request) {
  try {
    const ChainOptions options = host.ChainSettings();
    request = calib::MakeChainRequest(dataDir, dataDir + kWorkingCopy, 0, options.Runs, options.StepSize,
                                      options.BurnIn, options.LogLikelihood);
    if (std::string refusal = refusalBeforeStart(host, request.Runs); !refusal.empty()) return refusal;
  } catch (const std::exception& error) {
    return error.what();
  }
  if (std::string refusal = calib::CheckChainPaths(request); !refusal.empty()) return refusal;
  Chain = 0;
  ChainDone[0] = false;

  std::ofstream list(request.ParameterList, std::ios::trunc);
  if (list) list << calib::CalParListText(priors);
  // Catches both a file that did not open and an error during the writing. The file is closed on
  // return, before Start can hand it to the thread.
  if (!list) return "Cannot open calibration file";
  return {};
}

void ChainRun::Start(const calib::ChainRequest& request, const std::vector<calib::CalPar>& priors) {
  // RunThread.
  StartedPriors = priors;
  StatusDirectory = request.StatusDirectory;
  auto thread = std::make_unique<TQuirraThread>(QuirraLibraryDir, request);
  // The queued connection makes CountDown run from this object's event loop instead of in the
  // worker thread. It is made before the start, so that even a chain that ends at once is noticed.
  connect(thread.get(), &QThread::finished, this, &ChainRun::CountDown, Qt::QueuedConnection);
  // Storing the new thread deletes the previous one, so that one must have ended by now.
  QuirraThreads[static_cast<std::size_t>(Chain)] = std::move(thread);
  QuirraThreads[static_cast<std::size_t>(Chain)]->start();
}

void ChainRun::CountDown() {
  TQuirraThread* thread = QuirraThreads[static_cast<std::size_t>(Chain)].get();
  // The call was queued, so the slot may hold a newer chain that is still running, and its outcome
  // must not be read yet.
  if (!thread || thread->isRunning()) return;
  const calib::ChainOutcome& outcome = thread->Outcome();
  // A failed chain returns before anything is copied, so the earlier results stay as they were.
  if (outcome.Failed()) {
    emit chainFailed(outcome.Message);
    return;
  }
  const std::size_t chain = static_cast<std::size_t>(Chain);
  std::copy_n(outcome.Results.begin(), calib::kMaxShownParameters, Results.CalResults[chain].begin());
  // The two blocks have different strides, so their common corner is copied cell by cell. With
  // strides of 10 and 4, the cell a = 1, b = 2 moves from number 21 to number 9.
  for (int a = 0; a < calib::kMaxShownParameters; ++a)
    for (int b = 0; b < calib::kMaxShownParameters; ++b)
      Results.CalCorr[chain][static_cast<std::size_t>(a + calib::kMaxShownParameters * b)] =
          outcome.Correlation[static_cast<std::size_t>(a + kvabi::kMaxCalParameters * b)];
  Results.AcceptedRuns[chain] = outcome.Acceptance;
  Results.ChainPriors = StartedPriors;  // the results belong to these priors, whatever the grid holds now
  ChainDone[chain] = true;
  // Set once everything is in place and before the signal, as its receivers may read Results at
  // once.
  Results.HasChainResults = true;
  emit chainEnded();
}

std::optional<int> ChainRun::StepsDone(int chain) const {
  try {
    return calib::ReadChainProgress(calib::StatusFileName(StatusDirectory, chain));
  } catch (...) {
    // A status file being rewritten just gives no number this time.
    return std::nullopt;
  }
}

void ChainRun::Timer2Timer() {
  // Only the first chain is followed, and a tick that comes after its end reports nothing.
  if (Chain >= 1 || ChainDone[static_cast<std::size_t>(Chain)]) return;
  if (const auto steps = StepsDone(Chain)) emit progressed(*steps);
}

// The file name is built from the directory that Start remembered, so Start must have run before.
bool ChainRun::ReadChainFile() {
  Results.ChainFileName = calib::ChainFileName(StatusDirectory, 0);
  return Results.ChainBuffers.Read(Results.ChainFileName, Results.PriorCount());
}

}  // namespace calibgui
