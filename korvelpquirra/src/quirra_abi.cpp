// The extern "C" edge of libkorvelpquirra.so: each routine copies its pointer
// arguments into typed values, calls the C++ core and writes the results and
// the message back. Nothing here ends the process or lets an exception out.
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "korvelpquirra/bridge.h"
#include "korvelpquirra/sampler.h"
#include "korvelpquirra/site_classes.h"
#include "kvabi/fixed_text.h"
#include "kvabi/korvelp.h"
#include "kvabi/message.h"
#include "kvabi/quirra.h"

// The C linkage keeps the routine names unmangled for callers in other languages, and the
// attribute exports them even when the library is built with hidden symbols.
#define KV_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

constexpr std::size_t kNameArgumentBytes = 128;
constexpr char kVersion[] = "quirra 1.4: 24-nov-2015";

// A name argument: the bytes before the first NUL, at most 128, trailing blanks dropped.
std::string nameArgument(const char* text) { return text ? kvabi::fromCString(text, kNameArgumentBytes) : ""; }

// The library keeps one bridge: the site inputs it read live from one call to the next.
quirra::SoilModelBridge& bridge() {
  // Built on first use and shared by KORVELPQUIRRA and KORVELPRUNCAL, so a run through one can see
  // site inputs left by the other.
  static quirra::SoilModelBridge instance;
  return instance;
}

// Asks the model itself for its variable table and keeps the first nmain names in table order. The
// count is capped at the table size, so a larger nmain cannot read past the array.
std::vector<std::string> mainOutputNames() {
  std::array<kvabi::VarInfoRecord, kvabi::kOutputVariables> table{};
  int32_t nmain = 0, nextra = 0;
  GETVARINFO(&nmain, &nextra, table.data());
  std::vector<std::string> names;
  for (int i = 0; i < std::min(nmain, kvabi::kOutputVariables); ++i)
    names.push_back(kvabi::fromFixed(table[static_cast<std::size_t>(i)].name, sizeof table[0].name));
  return names;
}

void toResultRecord(const quirra::CalParameter& p, kvabi::CalResultRecord& r) {
  // First 31 characters of the blank-padded 32-character name, then a NUL.
  char padded[32];
  // Padding first means a short name reaches the caller filled with blanks, not NULs; a name of 32
  // characters loses its last one.
  kvabi::toFixed(padded, sizeof padded, p.name);
  std::memcpy(r.name, padded, 31);
  r.name[31] = '\0';
  r.valueAtBest = p.valueAtBest;
  std::copy(p.percentiles.begin(), p.percentiles.end(), r.percentiles);
  r.keptStates = p.keptStates;
}

}  // namespace

// Runs a whole calibration chain for a caller outside C++. The caller provides a result record for
// every parameter in the list and room for kMaxCalParameters squared floats in each matrix. The
// numeric arguments are dereferenced without a null test, while null names become empty strings.
KV_EXPORT void KORVELPQUIRRA(const int32_t* chain, const char* siteFile, const char* parameterList,
                             const char* chainFile, const int32_t* steps, const char* gofFile,
                             const float* stepFactor, const float* burnIn, const int32_t* likelihoodMode,
                             kvabi::CalResultRecord* results, float* acceptancePercent, float* correlation,
                             float* covariance, char* errmsg, const char* statusDirectory) {
  kvabi::clearMessage(errmsg);
  // This object and the bridge are shared by all calls, so chains in one process must run one
  // after another.
  static quirra::ChainResults chainResults;  // lives in static storage until the next chain
  bool finished = false;
  kvabi::guard(errmsg, [&] {
    quirra::ChainSettings settings;
    settings.chain = *chain;
    settings.siteFile = nameArgument(siteFile);
    settings.outputNames = mainOutputNames();
    settings.parameterListFile = nameArgument(parameterList);
    settings.chainFile = nameArgument(chainFile);
    settings.steps = *steps;
    settings.gofFile = nameArgument(gofFile);
    settings.stepFactor = *stepFactor;
    settings.burnIn = *burnIn;
    settings.likelihoodMode = *likelihoodMode;
    // A null directory leaves the default of ChainSettings in place.
    if (statusDirectory) settings.statusDirectory = kvabi::fromCString(statusDirectory, kNameArgumentBytes);
    quirra::runChain(settings, bridge(), chainResults);
    finished = true;
  });
  // The full matrices are copied even when the chain failed. runChain sets them to -1 at its
  // start, so the caller finds -1 in them if it stopped before the statistics.
  const std::size_t cells = static_cast<std::size_t>(kvabi::kMaxCalParameters) * kvabi::kMaxCalParameters;
  std::copy_n(chainResults.correlation.begin(), cells, correlation);
  std::copy_n(chainResults.covariance.begin(), cells, covariance);
  // A chain that accepted nothing still reports its 0 percent here, although it ends with a
  // message. An earlier failure leaves the caller's value untouched.
  if (chainResults.acceptanceWritten) *acceptancePercent = chainResults.acceptancePercent;
  if (!finished) return;
  for (std::size_t i = 0; i < chainResults.parameters.size(); ++i) toResultRecord(chainResults.parameters[i], results[i]);
}

// Makes a single model run with parameter values chosen by the caller, for a sampler that lives
// outside this library. Returns -1 when the run completed and 0 when it failed, with the reason in
// errmsg.
KV_EXPORT int32_t KORVELPRUNCAL(int32_t* firstCall, const int32_t* chain, const char* siteFile,
                                int32_t siteFileLength, const int32_t* nParameters,
                                const kvabi::CalParRecord* parameters, int32_t* firstYear, int32_t* lastYear,
                                float* output, kvabi::ObsDefRecord* obsDefs, char* errmsg) {
  int32_t result = 0;
  kvabi::clearMessage(errmsg);
  kvabi::guard(errmsg, [&] {
    // A negative count is taken as 0, as the cast would otherwise turn it into a huge size.
    std::vector<quirra::CalParameter> params(static_cast<std::size_t>(std::max(*nParameters, 0)));
    for (std::size_t i = 0; i < params.size(); ++i) {
      params[i].name = kvabi::fromFixed(parameters[i].name, sizeof parameters[i].name);
      params[i].current = parameters[i].current;
    }
    quirra::ModelRunRequest request;
    // Just the lowest bit counts, so both 1 and -1 mean true. The flag is cleared after a
    // completed run, so after a failure the next call is still treated as the first.
    request.firstRun = (*firstCall & 1) != 0;
    request.chain = *chain;
    request.siteFile = kvabi::fromFixed(siteFile, static_cast<std::size_t>(std::max(siteFileLength, 0)));
    request.parameters = params;
    quirra::YearRange years;
    // The spans take their sizes from constants, so output must hold kCalOutputSize floats and
    // obsDefs kObsDefCount records.
    const quirra::OutputMatrix out{std::span<float>(output, kvabi::kCalOutputSize)};
    bridge().run(request, years, out, std::span<kvabi::ObsDefRecord>(obsDefs, kvabi::kObsDefCount));
    *firstCall = 0;
    *firstYear = years.first;
    *lastYear = years.last;
    // Set last, so an exception at any step before it leaves the result at 0.
    result = -1;
  });
  return result;
}

// Needs no guard: weatheringFractions is plain arithmetic that answers every class, unknown ones
// included. The caller provides four floats.
KV_EXPORT void SPLITWE(const int32_t* textureClass, float* fractions4) {
  const auto f = quirra::weatheringFractions(*textureClass);
  std::copy(f.begin(), f.end(), fractions4);
}

KV_EXPORT void WRATECL(const int32_t* textureClass, const int32_t* parentMaterialClass, int32_t* rateClass) {
  char message[kvabi::kMessageSize];
  kvabi::clearMessage(message);
  // For an unknown class the exception comes before the assignment, so *rateClass keeps the value
  // the caller had in it.
  kvabi::guard(message, [&] { *rateClass = quirra::weatheringRateClass(*textureClass, *parentMaterialClass); });
  // No message argument: the routine says why it left the class unset on the error stream.
  if (!kvabi::isBlankChar(message[0])) std::fprintf(stderr, "WRATECL: %s\n", message + 1);
}

KV_EXPORT void VER_QUIRRA(char* text) {
  kvabi::setPaddedMessage(text, kVersion);
}
