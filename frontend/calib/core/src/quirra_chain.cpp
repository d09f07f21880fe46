/*
 * Prepares and runs one chain of the calibration in a library loaded at run time. MakeChainRequest
 * gathers paths and settings, CheckChainPaths must pass before the run because Run does not call
 * it, and QuirraChain binds the routine when constructed and calls it in Run. A failure to bind is
 * kept as text and becomes the outcome's message in Run, so the constructor does not throw for it.
 * CalParListText gives the text of the parameter list.
 */
#include "calib/quirra_chain.h"

#include <cstdio>
#include <cstring>

#include "kvabi/message.h"

namespace calib {

namespace {

void appendNumber(std::string& out, double value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%lf", value);
  out += buffer;
}

// Brings any value at or below kNoBound to kNoBound itself, so "no bound" is written in one form.
double boundOrNone(double bound) { return bound <= kNoBound ? kNoBound : bound; }

// A text argument: at most kMaxLibraryText characters and a NUL (longer ones are
// refused before the call, see CheckChainPaths).
std::array<char, kMaxLibraryText + 1> libraryText(const std::string& text) {
  // The braces fill the buffer with zeros, so the copied text is terminated even at full length.
  std::array<char, kMaxLibraryText + 1> buffer{};
  std::memcpy(buffer.data(), text.data(), std::min(text.size(), kMaxLibraryText));
  return buffer;
}

}  // namespace

// One line per prior. A uniform one holds name, code, minimum and maximum; the others hold mean
// and deviation ahead of the two bounds. Numbers have six decimals, so 0.5 is written "0.500000".
std::string CalParListText(const std::vector<CalPar>& priors) {
  std::string out;
  for (const CalPar& p : priors) {
    out += p.Name + " " + std::to_string(p.Code) + " ";
    if (p.Code == kUniform) {
      appendNumber(out, p.Minimum);
      out += " ";
      appendNumber(out, p.Maximum);
    } else {
      appendNumber(out, p.Mean);
      out += " ";
      appendNumber(out, p.StdDev);
      out += " ";
      appendNumber(out, boundOrNone(p.Minimum));
      out += " ";
      appendNumber(out, boundOrNone(p.Maximum));
    }
    out += "\n";
  }
  return out;
}

// Chain 3 gives "bcChain_03.out". The name is appended directly, so the directory must end with
// its separator.
std::string ChainFileName(const std::string& directory, int chain) {
  char name[32];
  std::snprintf(name, sizeof name, "bcChain_%02d.out", chain);
  return directory + name;
}

std::string StatusFileName(const std::string& directory, int chain) {
  char name[32];
  std::snprintf(name, sizeof name, "bcrunstat_%02d.tmp", chain);
  return directory + name;
}

ChainRequest MakeChainRequest(const std::string& dataDir, const std::string& siteFile, int chain, int runs,
                              double stepPercent, double burnInPercent, int likelihoodMode) {
  ChainRequest request;
  request.Chain = chain;
  request.SiteFile = siteFile;
  request.ParameterList = dataDir + kCalParListFile;
  request.ChainFile = ChainFileName(dataDir, chain);
  request.StatusDirectory = dataDir;
  request.Runs = runs;
  // Percentages become fractions: 5 percent is passed as 0.05.
  request.StepFactor = static_cast<float>(stepPercent * 0.01);
  request.BurnIn = static_cast<float>(burnInPercent * 0.01);
  request.LikelihoodMode = likelihoodMode;
  return request;
}

// Names the first path that libraryText would cut short; a path of exactly kMaxLibraryText
// characters passes.
std::string CheckChainPaths(const ChainRequest& request) {
  for (const std::string* path :
       {&request.SiteFile, &request.ParameterList, &request.ChainFile, &request.StatusDirectory}) {
    if (path->size() > kMaxLibraryText)
      return "Path too long for the calibration library (at most " + std::to_string(kMaxLibraryText) +
             " characters): " + *path;
  }
  return {};
}

QuirraChain::QuirraChain(const std::string& libraryDirectory, ChainRequest request, const std::string& libraryFile)
    : request_(std::move(request)) {
  // Held as a member because routine_ points into the library, which has to stay loaded until the
  // last call.
  library_ = std::make_unique<kvabi::DynamicLibrary>(libraryFile, libraryDirectory);
  if (!library_->isLoaded()) {
    bindMessage_ = "Fatal error : Cannot find " + libraryFile;
    return;
  }
  routine_ = library_->symbol<kvabi::KORVELPQUIRRA_fn>(kQuirraRoutine);
  if (!routine_) bindMessage_ = "Cannot find quirra routine in " + libraryFile;
}

void QuirraChain::Run() {
  if (!routine_) {
    outcome_.Message = bindMessage_;
    return;
  }
  // These buffers are named locals so that the pointers handed over stay valid during the call.
  const auto site = libraryText(request_.SiteFile);
  const auto list = libraryText(request_.ParameterList);
  const auto chainFile = libraryText(request_.ChainFile);
  const auto gofFile = libraryText("");
  const auto statusDirectory = libraryText(request_.StatusDirectory);
  // The routine takes its arguments by address, hence the copies in variables of the exact types.
  const int32_t chain = request_.Chain, runs = request_.Runs, mode = request_.LikelihoodMode;
  const float step = request_.StepFactor, burnIn = request_.BurnIn;
  char message[kvabi::kMessageSize] = {};
  routine_(&chain, site.data(), list.data(), chainFile.data(), &runs, gofFile.data(), &step, &burnIn, &mode,
           outcome_.Results.data(), &outcome_.Acceptance, outcome_.Correlation.data(), outcome_.Covariance.data(),
           message, statusDirectory.data());
  // Forces a terminator in case the routine filled the whole buffer.
  message[kvabi::kMessageSize - 1] = '\0';
  // A blank or NUL in first place means no message, and outcome_.Message is left as it was.
  if (message[0] != ' ' && message[0] != '\0') outcome_.Message = kvabi::message(message);
}

}  // namespace calib
