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

std::string directoryOf(const std::string& file) {
  const auto slash = file.rfind('/');
  return slash == std::string::npos ? std::string() : file.substr(0, slash);
}

bool hasFailureMarker(const OutputMatrix& out, int row) {
  for (int y = 0; y <= kMaxYear; ++y)
    if (out.at(row, y) == kFailedRunMarker) return true;
  return false;
}

// Everything that can be refused before the first model run.
void checkSettings(const ChainSettings& s) {
  if (s.sites > 1) throw kvabi::Failure("Trying to run multiple sites for a one-site quirra.obj !");
  if (s.steps > kMaxSteps)
    kvabi::fail("at most " + std::to_string(kMaxSteps) + " steps in a chain, not " + std::to_string(s.steps));
  if (s.steps < 1) kvabi::fail("a chain needs at least one step");
  if (!(s.burnIn >= 0.0f && s.burnIn < 1.0f)) throw kvabi::Failure("pBurnIn must be: 0 <= pBurnIn < 1 !!");
}

}  // namespace

void runChain(const ChainSettings& settings, ModelRunner& runner, ChainResults& results) {
  std::fill(results.correlation.begin(), results.correlation.end(), -1.0f);
  std::fill(results.covariance.begin(), results.covariance.end(), -1.0f);
  results.parameters.clear();
  results.acceptanceWritten = false;

  const std::string statusFile = statusFileName(settings.statusDirectory, settings.chain);
  writeStatus(statusFile, 0);
  checkSettings(settings);

  const std::int32_t steps = settings.steps;
  const std::int32_t burnInCount =
      static_cast<std::int32_t>(std::lround(static_cast<float>(steps) * settings.burnIn)) + 1;
  const std::int32_t statusInterval = steps / 25;

  ParameterList list = readParameterList(settings.parameterListFile);
  results.parameters = std::move(list.parameters);
  std::vector<CalParameter>& params = results.parameters;
  const std::size_t n = params.size();
  if (n == 0) kvabi::fail("the parameter list " + settings.parameterListFile + " names no parameter");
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

  const StartMode startMode = (settings.chain == 0 || settings.chain == kNeverAcceptingChain)
                                  ? StartMode::PriorMeans
                                  : StartMode::Random;
  std::vector<float> x = startPoint(startMode, params);
  std::vector<float> y(n);
  std::vector<float> chain(static_cast<std::size_t>(steps) * kMaxParameters, 0.0f);
  std::copy(x.begin(), x.end(), chain.begin());

  const LogPrior startPrior = logPrior(params, x);
  float currentLogPrior = startPrior.zero ? 0.0f : startPrior.value;
  float currentLogLike = 0.0f, proposalLogPrior = 0.0f, proposalLogLike = 0.0f, bestLogPosterior = 0.0f;
  bool zeroPrior = false;
  int accepted = 0;
  std::int32_t acceptedCount = 0, validRuns = 0;

  FitTable evaluated{}, current{}, runningSums{}, gofStart{}, gofBest{};
  std::vector<float> outputValues(kvabi::kCalOutputSize, 0.0f);
  const OutputMatrix out{outputValues};
  std::vector<kvabi::ObsDefRecord> obsDefs(kvabi::kObsDefCount);
  for (kvabi::ObsDefRecord& d : obsDefs) std::memset(&d, 0, sizeof d);
  Likelihood likelihood;
  bool likelihoodLoaded = false;
  YearRange years;
  const std::string siteDirectory = directoryOf(settings.siteFile);
  ModelRunRequest request{true, settings.chain, settings.siteFile, params};

  for (std::size_t i = 0; i < n; ++i) params[i].current = x[i];

  for (std::int32_t step = 1; step <= steps; ++step) {
    if (step == 1 || !zeroPrior) {
      request.firstRun = step == 1;
      const bool ran = runner.run(request, years, out, obsDefs);
      if (step == 1 && !years.empty() && (years.first < 0 || years.last > kMaxYear))
        kvabi::fail("the simulation period " + std::to_string(years.first) + "-" + std::to_string(years.last) +
                    " lies outside the years 0-" + std::to_string(kMaxYear));
      if (!ran) {
        proposalLogLike = -1000.0f;
      } else {
        if (!hasFailureMarker(out, 1)) ++validRuns;
        if (!likelihoodLoaded) {
          likelihood.load(obsDefs, settings.outputNames, years, settings.likelihoodMode,
                          [&runner](int row) { return runner.writesRow(row); }, siteDirectory);
          likelihoodLoaded = true;
        }
        const float ll = likelihood.evaluate(settings.likelihoodMode, years, out, evaluated);
        if (step == 1) {
          currentLogLike = ll;
          bestLogPosterior = currentLogLike + currentLogPrior;
        } else {
          proposalLogLike = ll;
        }
      }
      bool takeIt = step == 1;
      if (!takeIt) {
        const float u = flib::uniformDeviateFloat();
        takeIt = (proposalLogLike + proposalLogPrior) - (currentLogLike + currentLogPrior) > std::log(u) &&
                 settings.chain != kNeverAcceptingChain;
        if (takeIt) ++acceptedCount;
      }
      if (takeIt) {
        addTo(runningSums, evaluated);
        current = evaluated;
        accepted = 1;
        if (step == 1) {
          for (CalParameter& p : params) p.valueAtBest = p.current;
          gofStart = gofBest = evaluated;
        } else {
          currentLogPrior = proposalLogPrior;
          currentLogLike = proposalLogLike;
          x = y;
          if (proposalLogLike + proposalLogPrior > bestLogPosterior) {
            bestLogPosterior = proposalLogLike + proposalLogPrior;
            for (CalParameter& p : params) p.valueAtBest = p.current;
            gofBest = evaluated;
          }
        }
      } else {
        addTo(runningSums, current);
        accepted = 0;
      }
    } else {
      addTo(runningSums, current);  // zero prior density: rejected without a model run
      accepted = 0;
    }

    std::copy(x.begin(), x.end(), chain.begin() + static_cast<std::ptrdiff_t>(step - 1) * kMaxParameters);
    if (chainFile && step > burnInCount) chainFile->writeRecord(step - burnInCount, accepted, x);
    if (statusInterval >= 1 && step % statusInterval == 0) writeStatus(statusFile, step);
    if (step == steps) break;

    proposal.next(x, y);
    const LogPrior lp = logPrior(params, y);
    zeroPrior = lp.zero;
    proposalLogPrior = lp.zero ? 0.0f : lp.value;
    for (std::size_t i = 0; i < n; ++i) params[i].current = y[i];
  }

  if (chainFile) chainFile->close();
  if (validRuns == 0) throw kvabi::Failure("No point in parameter space found that yields valid model results !");
  results.acceptanceWritten = true;
  if (settings.chain == kNeverAcceptingChain) {
    results.acceptancePercent = -1.0f;
  } else {
    results.acceptancePercent = static_cast<float>(acceptedCount) * 100.0f / static_cast<float>(steps);
    if (acceptedCount == 0) throw kvabi::Failure("Not a single run accepted !");
  }
  chainStatistics(chain, static_cast<std::size_t>(steps - 1), params, settings.burnIn,
                  MatrixView{results.correlation, kMaxParameters}, MatrixView{results.covariance, kMaxParameters});

  if (!settings.gofFile.empty()) {
    GoodnessOfFit fit;
    const auto& vars = likelihood.variables();
    for (std::size_t v = 0; v < vars.size() && v < gofStart.size(); ++v) {
      fit.names.push_back(vars[v].name);
      fit.start.push_back(gofStart[v]);
      fit.best.push_back(gofBest[v]);
      const float s = static_cast<float>(steps);
      fit.meanOverChain.push_back({runningSums[v].nme / s, runningSums[v].nmae / s, runningSums[v].nrmse / s});
    }
    writeGoodnessOfFit(settings.gofFile, fit);
  }
}

}  // namespace quirra
