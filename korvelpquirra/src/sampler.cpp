/*
 * Runs one Metropolis chain over the calibration parameters and summarises it. runChain checks the
 * settings, reads the priors, builds the proposal and hands all of it to MetropolisChain, whose
 * loop evaluates, decides, stores and proposes. The parameter vector lives in the results and is
 * shared by reference: each proposal is put into the current values before the model run that
 * tests it. Failures leave as exceptions, and the results then hold what had been reached.
 */
#include "korvelpquirra/sampler.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "flib/random.h"
#include "korvelpquirra/chain_files.h"
#include "korvelpquirra/chain_stats.h"
#include "kvabi/message.h"

namespace quirra {

namespace {

void addTo(FitTable& sums, const FitTable& s) {
  for (std::size_t v = 0; v < sums.size(); ++v) {
    sums[v].nme += s[v].nme;
    sums[v].nmae += s[v].nmae;
    sums[v].nrmse += s[v].nrmse;
  }
}

// "data/site.txt" gives "data"; a name without a slash gives an empty string.
std::string directoryOf(const std::string& file) {
  const auto slash = file.rfind('/');
  return slash == std::string::npos ? std::string() : file.substr(0, slash);
}

// One marked year in the row is enough to make the run count as invalid.
bool hasFailureMarker(const OutputMatrix& out, int row) {
  for (int y = 0; y <= kMaxYear; ++y)
    if (out.at(row, y) == kFailedRunMarker) return true;
  return false;
}

// Everything that can be refused before the first model run.
void checkSettings(const ChainSettings& s) {
  if (s.sites > 1) throw kvabi::Failure("Trying to run multiple sites for a one-site quirra.obj !");
  // Refused here because the constructor below allocates 80 floats for every step.
  if (s.steps > kMaxSteps)
    kvabi::fail("at most " + std::to_string(kMaxSteps) + " steps in a chain, not " + std::to_string(s.steps));
  if (s.steps < 1) kvabi::fail("a chain needs at least one step");
  // The negated range test also refuses a NaN. A fraction of 1 would leave no states after the
  // burn-in.
  if (!(s.burnIn >= 0.0f && s.burnIn < 1.0f)) throw kvabi::Failure("pBurnIn must be: 0 <= pBurnIn < 1 !!");
}

// The state of one chain and its step loop: each step evaluates a point (one
// model run and the likelihood) unless its prior density is zero, decides by
// the Metropolis rule, stores and writes the state, and proposes the next point.
class MetropolisChain {
 public:
  // Leaves the chain ready for step 1: the start point is in x_ and in the parameters' current
  // values, and its log prior is known. Its likelihood follows in the first evaluateStep.
  MetropolisChain(const ChainSettings& settings, ModelRunner& runner, std::vector<CalParameter>& params,
                  Proposal& proposal, ChainFile* chainFile)
      : settings_(settings),
        runner_(runner),
        params_(params),
        proposal_(proposal),
        chainFile_(chainFile),
        burnInCount_(static_cast<std::int32_t>(std::lround(static_cast<float>(settings.steps) * settings.burnIn)) + 1),
        statusInterval_(settings.steps / 25),
        statusFile_(statusFileName(settings.statusDirectory, settings.chain)),
        chain_(static_cast<std::size_t>(settings.steps) * kMaxParameters, 0.0f),
        outputValues_(kvabi::kCalOutputSize, 0.0f),
        obsDefs_(kvabi::kObsDefCount),
        siteDirectory_(directoryOf(settings.siteFile)),
        request_{true, settings.chain, settings.siteFile, params} {
    for (kvabi::ObsDefRecord& d : obsDefs_) std::memset(&d, 0, sizeof d);
    // These two kinds of chain start from the prior means, without random numbers; the others
    // start from a random point.
    const StartMode mode = (settings.chain == 0 || settings.chain == kNeverAcceptingChain) ? StartMode::PriorMeans
                                                                                            : StartMode::Random;
    x_ = startPoint(mode, params_);
    y_.assign(x_.size(), 0.0f);
    std::copy(x_.begin(), x_.end(), chain_.begin());
    // A start point of zero prior density is still evaluated, with the log prior 0.
    const LogPrior start = logPrior(params_, x_);
    // When zero is set, value holds a partial sum and must not be used.
    currentLogPrior_ = start.zero ? 0.0f : start.value;
    for (std::size_t i = 0; i < x_.size(); ++i) params_[i].current = x_[i];
  }

  void run() {
    const std::int32_t steps = settings_.steps;
    for (std::int32_t step = 1; step <= steps; ++step) {
      // zeroPrior_ was set by proposeNext at the end of the step before. Such a step draws no
      // acceptance number either, so the random sequence depends on the path of the chain.
      if (step == 1 || !zeroPrior_)
        evaluateStep(step);
      else
        reject();  // zero prior density: rejected without a model run
      // Stored after the decision, so a rejected step repeats the previous state. Rows are 80 wide
      // whatever the number of parameters: step 3 starts at offset 160.
      std::copy(x_.begin(), x_.end(), chain_.begin() + static_cast<std::ptrdiff_t>(step - 1) * kMaxParameters);
      if (chainFile_ && step > burnInCount_) chainFile_->writeRecord(step - burnInCount_, acceptedFlag_, x_);
      if (statusInterval_ >= 1 && step % statusInterval_ == 0) writeStatus(statusFile_, step);
      // Nothing is proposed after the last step, as the point would not be evaluated.
      if (step < steps) proposeNext();
    }
  }

  std::int32_t acceptedCount() const { return acceptedCount_; }
  std::int32_t validRuns() const { return validRuns_; }
  const std::vector<float>& storage() const { return chain_; }

  GoodnessOfFit goodnessOfFit() const {
    GoodnessOfFit fit;
    const auto& vars = likelihood_.variables();
    const float steps = static_cast<float>(settings_.steps);
    for (std::size_t v = 0; v < vars.size() && v < gofStart_.size(); ++v) {
      fit.names.push_back(vars[v].name);
      fit.start.push_back(gofStart_[v]);
      fit.best.push_back(gofBest_[v]);
      // Every step adds one fit to the sums, burn-in and rejected steps included, so the divisor
      // is the full number of steps.
      fit.meanOverChain.push_back(
          {runningSums_[v].nme / steps, runningSums_[v].nmae / steps, runningSums_[v].nrmse / steps});
    }
    return fit;
  }

 private:
  // One model run of the point in the parameters' current values and its log-likelihood.
  void evaluateStep(std::int32_t step) {
    const bool first = step == 1;
    request_.firstRun = first;
    const OutputMatrix out{outputValues_};
    const bool ran = runner_.run(request_, years_, out, obsDefs_);
    // The years are known once the model has run, and must be checked before the likelihood uses
    // them on the output.
    if (first && !years_.empty() && (years_.first < 0 || years_.last > kMaxYear))
      kvabi::fail("the simulation period " + std::to_string(years_.first) + "-" + std::to_string(years_.last) +
                  " lies outside the years 0-" + std::to_string(kMaxYear));
    if (!ran) {
      // A failed run does not end the chain: it enters the Metropolis rule with a very low
      // log-likelihood.
      proposalLogLike_ = -1000.0f;  // at the first step the current log-likelihood stays 0
    } else {
      if (!hasFailureMarker(out, 1)) ++validRuns_;
      // Loading waits for the first run that succeeds, because the observation definitions and the
      // years come from the runner. That may be later than step 1.
      if (!likelihoodLoaded_) {
        likelihood_.load(obsDefs_, settings_.outputNames, years_, settings_.likelihoodMode,
                         [this](int row) { return runner_.writesRow(row); }, siteDirectory_);
        likelihoodLoaded_ = true;
      }
      const float ll = likelihood_.evaluate(settings_.likelihoodMode, years_, out, evaluated_);
      if (first) {
        currentLogLike_ = ll;
        bestLogPosterior_ = currentLogLike_ + currentLogPrior_;
      } else {
        proposalLogLike_ = ll;
      }
    }
    if (first) {
      // The start point becomes the state without a test, without a random draw and without
      // counting as accepted.
      take(true);
    } else if (metropolisAccepts()) {
      ++acceptedCount_;
      take(false);
    } else {
      reject();
    }
  }

  bool metropolisAccepts() {
    const float u = flib::uniformDeviateFloat();  // drawn after the model run, as every step does
    const float logRatio = (proposalLogLike_ + proposalLogPrior_) - (currentLogLike_ + currentLogPrior_);
    // A better point has a positive ratio and passes, as log(u) is not above 0; a ratio of -0.5
    // passes when u is below about 0.61. The proposal density is left out, which suits steps as
    // likely in one direction as in the other. The chain number is tested after the draw, so a
    // never-accepting chain uses up random numbers too.
    return logRatio > std::log(u) && settings_.chain != kNeverAcceptingChain;
  }

  // The evaluated point becomes the chain's state (at the first step: the start point).
  void take(bool first) {
    addTo(runningSums_, evaluated_);
    // Kept so that later rejections can add the fit of the unchanged state again.
    current_ = evaluated_;
    acceptedFlag_ = 1;
    if (first) {
      for (CalParameter& p : params_) p.valueAtBest = p.current;
      gofStart_ = gofBest_ = evaluated_;
      // Leaves before the proposal fields are copied: at step 1 y_ and the proposal's log values
      // do not yet describe a point.
      return;
    }
    currentLogPrior_ = proposalLogPrior_;
    currentLogLike_ = proposalLogLike_;
    x_ = y_;
    // A tie keeps the earlier best. The current values still hold the accepted point here, since
    // proposeNext runs later.
    if (proposalLogLike_ + proposalLogPrior_ > bestLogPosterior_) {
      bestLogPosterior_ = proposalLogLike_ + proposalLogPrior_;
      for (CalParameter& p : params_) p.valueAtBest = p.current;
      gofBest_ = evaluated_;
    }
  }

  void reject() {
    addTo(runningSums_, current_);
    acceptedFlag_ = 0;
  }

  // Fills the current values even for a point of zero prior density; run() then skips its model
  // run.
  void proposeNext() {
    proposal_.next(x_, y_);
    const LogPrior lp = logPrior(params_, y_);
    zeroPrior_ = lp.zero;
    proposalLogPrior_ = lp.zero ? 0.0f : lp.value;
    for (std::size_t i = 0; i < y_.size(); ++i) params_[i].current = y_[i];
  }

  const ChainSettings& settings_;
  ModelRunner& runner_;
  std::vector<CalParameter>& params_;
  Proposal& proposal_;
  ChainFile* chainFile_;
  // One more than the rounded burn-in: 1000 steps at 0.2 give 201, so the chain file starts with
  // step 202 as record 1.
  const std::int32_t burnInCount_;
  // 1000 steps give a status every 40; a chain under 25 steps gives 0, which turns the writing off
  // and avoids a division by zero.
  const std::int32_t statusInterval_;
  const std::string statusFile_;

  std::vector<float> x_, y_;  // current point, proposal
  std::vector<float> chain_;  // row k: state after step k + 1, 80 values a row
  float currentLogPrior_ = 0.0f, currentLogLike_ = 0.0f;
  float proposalLogPrior_ = 0.0f, proposalLogLike_ = 0.0f;
  float bestLogPosterior_ = 0.0f;
  bool zeroPrior_ = false;
  int acceptedFlag_ = 0;
  std::int32_t acceptedCount_ = 0, validRuns_ = 0;

  FitTable evaluated_{}, current_{}, runningSums_{}, gofStart_{}, gofBest_{};
  std::vector<float> outputValues_;
  std::vector<kvabi::ObsDefRecord> obsDefs_;
  Likelihood likelihood_;
  bool likelihoodLoaded_ = false;
  YearRange years_;
  const std::string siteDirectory_;
  ModelRunRequest request_;
};

}  // namespace

// The results are reset before anything can fail, so a caller who catches the exception does not
// see numbers from an earlier chain.
void runChain(const ChainSettings& settings, ModelRunner& runner, ChainResults& results) {
  std::fill(results.correlation.begin(), results.correlation.end(), -1.0f);
  std::fill(results.covariance.begin(), results.covariance.end(), -1.0f);
  results.parameters.clear();
  results.acceptanceWritten = false;

  writeStatus(statusFileName(settings.statusDirectory, settings.chain), 0);
  checkSettings(settings);

  ParameterList list = readParameterList(settings.parameterListFile);
  // Moved first and used by reference from here on, so best values and statistics land directly in
  // the results.
  results.parameters = std::move(list.parameters);
  std::vector<CalParameter>& params = results.parameters;
  if (params.empty()) kvabi::fail("the parameter list " + settings.parameterListFile + " names no parameter");
  checkPriors(params);
  setProposalVariances(settings.stepFactor, params);
  Proposal proposal(params, list.correlations);  // factors the proposal covariance once, before any run

  std::unique_ptr<ChainFile> chainFile;
  if (!settings.chainFile.empty()) {
    std::vector<std::string> names;
    for (const CalParameter& p : params) names.push_back(p.name);
    chainFile = std::make_unique<ChainFile>(settings.chainFile, names);
  }
  if (!settings.gofFile.empty()) touchGoodnessOfFit(settings.gofFile);

  MetropolisChain chain(settings, runner, params, proposal, chainFile.get());
  chain.run();
  // Closed before the checks below, which may throw although all records have been written.
  if (chainFile) chainFile->close();

  if (chain.validRuns() == 0)
    throw kvabi::Failure("No point in parameter space found that yields valid model results !");
  results.acceptanceWritten = true;
  if (settings.chain == kNeverAcceptingChain) {
    // This chain accepts nothing by design, so it reports -1 and skips the failure for zero
    // acceptances.
    results.acceptancePercent = -1.0f;
  } else {
    // 230 acceptances in 1000 steps give 23. Step 1 is in the divisor but not in the count, so 100
    // is not reached.
    results.acceptancePercent =
        static_cast<float>(chain.acceptedCount()) * 100.0f / static_cast<float>(settings.steps);
    if (chain.acceptedCount() == 0) throw kvabi::Failure("Not a single run accepted !");
  }
  // The state after the last step is not among the rows summarised.
  chainStatistics(chain.storage(), static_cast<std::size_t>(settings.steps - 1), params, settings.burnIn,
                  MatrixView{results.correlation, kMaxParameters}, MatrixView{results.covariance, kMaxParameters});
  if (!settings.gofFile.empty()) writeGoodnessOfFit(settings.gofFile, chain.goodnessOfFit());
}

}  // namespace quirra
