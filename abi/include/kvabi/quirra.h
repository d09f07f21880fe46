#pragma once
// The calibration library libkorvelpquirra.so as callers see it: one call of
// KORVELPQUIRRA runs one Markov chain of the Bayesian calibration of the soil
// model and hands back, per calibrated parameter, a CalResultRecord.
// Every argument is passed by pointer; reals are 4-byte float, integers int32_t;
// texts go in NUL-terminated (at most 128 bytes are read) and messages come back
// in the caller's 128-byte buffer, NUL-terminated, first character blank on success.
#include <cstddef>
#include <cstdint>

#include "kvabi/obsdef.h"

namespace kvabi {

inline constexpr int kMaxCalParameters = 80;   // parameters of one chain
inline constexpr int kMaxChainSteps = 100000;  // steps of one chain
inline constexpr int kCalFirstYear = 0;        // years of the output matrix
inline constexpr int kCalLastYear = 2500;
inline constexpr int kCalOutputRows = 80;      // rows of the output matrix
// Output matrix of one model run: element (row r 1-based, year y) at (r - 1) + 80 y.
inline constexpr std::size_t kCalOutputSize =
    static_cast<std::size_t>(kCalOutputRows) * (kCalLastYear - kCalFirstYear + 1);
// Output value of a model year that failed (and of every later year of that run).
inline constexpr float kFailedRunMarker = 9999.0f;

// One calibrated parameter as handed back: 444 bytes, records one after another.
struct CalResultRecord {
  char name[32];             // first 31 characters of the blank-padded name, then a NUL
  float valueAtBest;         // value at the best state of the chain
  float percentiles[100];    // percentiles 1 % .. 100 % of the kept states
  std::int32_t keptStates;   // number of kept states
  std::int32_t notWritten;   // left as the caller set it
};
static_assert(sizeof(CalResultRecord) == 444);
static_assert(offsetof(CalResultRecord, name) == 0);
static_assert(offsetof(CalResultRecord, valueAtBest) == 32);
static_assert(offsetof(CalResultRecord, percentiles) == 36);
static_assert(offsetof(CalResultRecord, keptStates) == 436);
static_assert(offsetof(CalResultRecord, notWritten) == 440);

// One calibration parameter of the chain (the model-run bridge reads only the
// name and the current value). Distribution: 0 uniform, 1 normal, 2 lognormal.
// A bound of -99 means none (normal and lognormal only).
struct CalParRecord {
  char name[32];             // site data file keyword, blank-padded
  std::int32_t distribution;
  float minimum;
  float maximum;
  float mean;                // normal: of the value; lognormal: of its natural logarithm
  float sd;                  // in the same sense as the mean
  float proposalVariance;
  float current;             // value evaluated by the next model run
  float valueAtBest;
  float percentiles[100];
  std::int32_t keptStates;
};
static_assert(sizeof(CalParRecord) == 468);
static_assert(offsetof(CalParRecord, distribution) == 32);
static_assert(offsetof(CalParRecord, minimum) == 36);
static_assert(offsetof(CalParRecord, maximum) == 40);
static_assert(offsetof(CalParRecord, mean) == 44);
static_assert(offsetof(CalParRecord, sd) == 48);
static_assert(offsetof(CalParRecord, proposalVariance) == 52);
static_assert(offsetof(CalParRecord, current) == 56);
static_assert(offsetof(CalParRecord, valueAtBest) == 60);
static_assert(offsetof(CalParRecord, percentiles) == 64);
static_assert(offsetof(CalParRecord, keptStates) == 464);

}  // namespace kvabi

extern "C" {

// One chain: chain number, site data file, calibration parameter list, chain file,
// number of steps (at most 100,000), goodness-of-fit file (blank: none), step
// factor, burn-in fraction (0 <= f < 1), likelihood mode, results (room for one
// record per parameter of the list), acceptance (%), correlation and covariance
// (80 x 80, column by column; -1 outside the n x n block), message, directory of
// the status file "bcrunstat_NN.tmp" (may be null: current directory).
void KORVELPQUIRRA(const int32_t* chain, const char* siteFile, const char* parameterList,
                   const char* chainFile, const int32_t* steps, const char* gofFile,
                   const float* stepFactor, const float* burnIn, const int32_t* likelihoodMode,
                   kvabi::CalResultRecord* results, float* acceptancePercent, float* correlation,
                   float* covariance, char* errmsg, const char* statusDirectory);

// The model-run bridge: on the first call (*firstCall odd) reads and checks the
// site, then runs the soil model for the parameters' current values into the
// output matrix (kCalOutputSize reals). siteFileLength is passed by value.
// Returns -1 after a run, 0 when reading or checking the site failed.
int32_t KORVELPRUNCAL(int32_t* firstCall, const int32_t* chain, const char* siteFile,
                      int32_t siteFileLength, const int32_t* nParameters,
                      const kvabi::CalParRecord* parameters, int32_t* firstYear, int32_t* lastYear,
                      float* output, kvabi::ObsDefRecord* obsDefs, char* errmsg);

// Four weathering fractions of a texture class.
void SPLITWE(const int32_t* textureClass, float* fractions4);
// Weathering-rate class 1..7 of a texture and parent material class; the
// result is left as it was for an unknown class.
void WRATECL(const int32_t* textureClass, const int32_t* parentMaterialClass, int32_t* rateClass);
// Version text into a 128-byte buffer, NUL-terminated.
void VER_QUIRRA(char* text);

}  // extern "C"

namespace kvabi {
using KORVELPQUIRRA_fn = decltype(::KORVELPQUIRRA);
using KORVELPRUNCAL_fn = decltype(::KORVELPRUNCAL);
using SPLITWE_fn = decltype(::SPLITWE);
using WRATECL_fn = decltype(::WRATECL);
using VER_QUIRRA_fn = decltype(::VER_QUIRRA);
}  // namespace kvabi
