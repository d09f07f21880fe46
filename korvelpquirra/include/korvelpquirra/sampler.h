#pragma once
// One Markov chain of the Bayesian calibration: a Metropolis sampler whose
// proposals are a correlated Gaussian random walk reflected at the prior
// bounds; every proposal of positive prior density costs one model run.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "korvelpquirra/likelihood.h"
#include "korvelpquirra/model_run.h"
#include "korvelpquirra/priors.h"

namespace quirra {

inline constexpr std::int32_t kMaxSteps = kvabi::kMaxChainSteps;
inline constexpr std::int32_t kNeverAcceptingChain = 10;  // evaluates the start point over and over

struct ChainSettings {
  std::int32_t chain = 0;             // 0 and 10 start at the prior means, others at random
  std::int32_t sites = 1;             // one site only
  std::string siteFile;
  std::vector<std::string> outputNames;  // name of output row k at k - 1
  std::string parameterListFile;
  std::string chainFile;              // empty: no chain file
  std::int32_t steps = 0;             // at most kMaxSteps
  std::string gofFile;                // empty: no goodness-of-fit file
  float stepFactor = 0.025f;
  float burnIn = 0.1f;                // fraction of the steps dropped, 0 <= f < 1
  std::int32_t likelihoodMode = kGaussian;
  std::optional<std::string> statusDirectory;  // none: the current directory
};

struct ChainResults {
  std::vector<CalParameter> parameters;  // the list read, with values at best, percentiles, kept counts
  bool acceptanceWritten = false;
  float acceptancePercent = 0.0f;        // -1 for chain 10
  // 80 x 80, column by column; -1 outside the n x n blocks (and everywhere when
  // the chain ends before its statistics).
  std::vector<float> correlation = std::vector<float>(kMaxParameters * kMaxParameters, -1.0f);
  std::vector<float> covariance = std::vector<float>(kMaxParameters * kMaxParameters, -1.0f);
};

// Runs the chain. Throws the message of the first failure (a refused input, the
// model run's or the likelihood's message, no valid or no accepted run);
// `results` then holds what was written before it. The status file is rewritten
// about 25 times per chain; chain and goodness-of-fit files are complete on return.
void runChain(const ChainSettings& settings, ModelRunner& runner, ChainResults& results);

}  // namespace quirra
