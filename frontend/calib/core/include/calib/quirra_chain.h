#pragma once
// One chain of the Bayesian calibration: the calibration parameter list
// "calpar.lst" the library reads, the arguments of the one library call, and
// the call itself through the library loaded by name.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "calib/prior_grid.h"
#include "kvabi/dynamic_library.h"
#include "kvabi/quirra.h"

namespace calib {

inline constexpr const char* kQuirraLibraryFile = "libkorvelpquirra.so";
inline constexpr const char* kQuirraRoutine = "KORVELPQUIRRA";
inline constexpr const char* kCalParListFile = "calpar.lst";
// The library reads at most this many characters of a text argument; a shorter
// one ends with a NUL.
inline constexpr std::size_t kMaxLibraryText = 128;
// The front end keeps the results of this many parameters.
inline constexpr int kMaxShownParameters = 50;

// The text of "calpar.lst": one line per prior, unset bounds as -99.
std::string CalParListText(const std::vector<CalPar>& priors);

// Name of the chain file and of the status file of a chain in a directory ending in "/".
std::string ChainFileName(const std::string& directory, int chain);
std::string StatusFileName(const std::string& directory, int chain);

// Everything the library call needs, held by value.
struct ChainRequest {
  int Chain = 0;
  std::string SiteFile;
  std::string ParameterList;
  std::string ChainFile;
  std::string StatusDirectory;
  int Runs = 0;
  float StepFactor = 0.f;  // fraction
  float BurnIn = 0.f;      // fraction
  int LikelihoodMode = 0;
};

// The request of chain `chain` in the data directory (ending in "/").
ChainRequest MakeChainRequest(const std::string& dataDir, const std::string& siteFile, int chain, int runs,
                              double stepPercent, double burnInPercent, int likelihoodMode);

// Empty when every path fits the library's texts; otherwise the refusal naming the path.
std::string CheckChainPaths(const ChainRequest& request);

// What the call hands back.
struct ChainOutcome {
  std::string Message;  // the library's message, trimmed; empty on success
  std::array<kvabi::CalResultRecord, kvabi::kMaxCalParameters> Results{};
  float Acceptance = 0.f;
  std::vector<float> Correlation = std::vector<float>(kvabi::kMaxCalParameters * kvabi::kMaxCalParameters, -1.f);
  std::vector<float> Covariance = std::vector<float>(kvabi::kMaxCalParameters * kvabi::kMaxCalParameters, -1.f);
  bool Failed() const { return !Message.empty(); }
};

// The calibration library bound by name. Binding never throws: a missing library
// or routine leaves a message that the call hands back instead of calling.
class QuirraChain {
 public:
  QuirraChain(const std::string& libraryDirectory, ChainRequest request,
              const std::string& libraryFile = kQuirraLibraryFile);
  // The one call: runs the whole chain (blocking). Call once.
  void Run();
  const ChainRequest& Request() const { return request_; }
  const ChainOutcome& Outcome() const { return outcome_; }

 private:
  ChainRequest request_;
  ChainOutcome outcome_;
  std::unique_ptr<kvabi::DynamicLibrary> library_;
  kvabi::KORVELPQUIRRA_fn* routine_ = nullptr;
  std::string bindMessage_;
};

}  // namespace calib
