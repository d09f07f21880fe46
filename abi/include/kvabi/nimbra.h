#pragma once
// Records and routines of the vegetation model library libnimbra2s.so.
//
// Every record and flag vector takes the five abiotic variables in the order
// pH, C:N ratio, N deposition, precipitation, temperature.
// All routines take every argument by pointer; reals are 4-byte floats unless
// a double is named, integers are int32_t.
#include <cstddef>
#include <cstdint>

namespace kvabi {

// Number of abiotic variables of the vegetation model.
constexpr int kNimbraVariables = 5;
// The caller's species array as INITNIMBRA fills it holds at most this many records.
constexpr std::int32_t kNimbraMaxSpecies = 7000;
// Group names table: slot k (1-based) belongs to group number k; 32 bytes per slot.
constexpr std::int32_t kNimbraGroupSlots = 40;
constexpr std::size_t kNimbraGroupNameSize = 32;
// Output arrays of ISONIMBRA2S and ISONS2S: the caller provides room for this
// many points (x and y) and line ends; more is refused with a message.
constexpr std::int32_t kNimbraIsoPointCapacity = 1000;
constexpr std::int32_t kNimbraIsoLineEndCapacity = 1024;
// Message buffer of the iso-probability routines (the others use 128 bytes).
constexpr std::size_t kNimbraIsoMessageSize = 132;

// One species of the species file with its regression coefficients.
struct SpeciesRecord {
  std::int32_t SpecNr;     // species number
  char vegtype[32];        // vegetation group name, blank-padded
  std::int32_t veggrp;     // vegetation group number, 1..40
  char Species[64];        // species name, blank-padded
  std::int32_t Npresent;   // number of presences (carried, not used)
  std::int32_t reserved;   // alignment of the doubles; 0
  double MeanDev;          // mean deviation (carried, not used)
  double Con;              // constant of the logit
  double LinpH, LinCN, LinNdep, eLinP, eLinT;  // linear coefficients
  double QadpH, QadCN, QadNdep, QadP, QadT;    // quadratic coefficients
};
static_assert(sizeof(SpeciesRecord) == 208);
static_assert(offsetof(SpeciesRecord, SpecNr) == 0);
static_assert(offsetof(SpeciesRecord, vegtype) == 4);
static_assert(offsetof(SpeciesRecord, veggrp) == 36);
static_assert(offsetof(SpeciesRecord, Species) == 40);
static_assert(offsetof(SpeciesRecord, Npresent) == 104);
static_assert(offsetof(SpeciesRecord, MeanDev) == 112);
static_assert(offsetof(SpeciesRecord, Con) == 120);
static_assert(offsetof(SpeciesRecord, LinpH) == 128);
static_assert(offsetof(SpeciesRecord, eLinT) == 160);
static_assert(offsetof(SpeciesRecord, QadpH) == 168);
static_assert(offsetof(SpeciesRecord, QadT) == 200);

// Means of the five transformed variables (pH, ln C/N, ln N deposition,
// ln(precipitation + 1), temperature), then their standard deviations.
struct ScalingRecord {
  float mean[kNimbraVariables];
  float stdDev[kNimbraVariables];
};
static_assert(sizeof(ScalingRecord) == 40);
static_assert(offsetof(ScalingRecord, stdDev) == 20);

// Lower and upper limit of each variable in its own units, as pairs.
struct VariableRange {
  float lower;
  float upper;
};
struct LimitsRecord {
  VariableRange range[kNimbraVariables];
};
static_assert(sizeof(VariableRange) == 8);
static_assert(sizeof(LimitsRecord) == 40);
static_assert(offsetof(LimitsRecord, range) == 0);

}  // namespace kvabi

extern "C" {
// Reads a species file. groupNames: kNimbraGroupSlots slots of 32 bytes.
// errmsg: 128 bytes, all blank on success; on failure 'x...' and nSpecies 0.
void INITNIMBRA(const char* fileName, std::int32_t* nSpecies, kvabi::SpeciesRecord* species,
                std::int32_t* nGroups, char* groupNames, kvabi::ScalingRecord* scaling,
                kvabi::LimitsRecord* limits, char* errmsg);
// Writes the species whose selection value has its lowest bit set.
void WRITENIMBRAFILE(const char* fileName, const char* text, const kvabi::ScalingRecord* scaling,
                     const kvabi::LimitsRecord* limits, const std::int32_t* nSpecies,
                     const kvabi::SpeciesRecord* species, const std::int32_t* selection, char* errmsg);
// Occurrence probabilities of nSpecies species; note the argument order of the variables.
void NIMBRACOMP(const std::int32_t* nSpecies, const kvabi::SpeciesRecord* species, const float* temperature,
                const float* precipitation, const float* cnRatio, const float* pH, const float* nDeposition,
                const float* minProbability, const kvabi::ScalingRecord* scaling, double* probabilities,
                double* sum);
// Maximum probability of one species with the flagged (1) variables fixed at values[].
void MAXPROB2S(const kvabi::ScalingRecord* scaling, const kvabi::LimitsRecord* limits,
               const kvabi::SpeciesRecord* species, const std::int32_t* fixedFlags, float* values,
               double* maximum);
// Probability grid of one species over a second variable (C/N or N deposition) and pH:
// (n + 1) x (m + 1) doubles, element (j, i) at j + (n + 1) * i.
void PROBMAT2S(const std::int32_t* secondAxis, const std::int32_t* clamp, const kvabi::ScalingRecord* scaling,
               const kvabi::LimitsRecord* limits, const kvabi::SpeciesRecord* species, const float* pHStart,
               const float* pHEnd, const float* cnStart, const float* cnEnd, const float* nDepStart,
               const float* nDepEnd, const float* fixedCn, const float* fixedNDep, const float* precipitation,
               const float* temperature, const std::int32_t* n, const std::int32_t* m, double* grid);
// Isolines of a combined probability surface over pH and C/N or N deposition.
// lineEnds: kNimbraIsoLineEndCapacity ints; x, y: kNimbraIsoPointCapacity doubles;
// errmsg: 132 bytes, written only when there is a message.
void ISONIMBRA2S(const std::int32_t* mode, const std::int32_t* secondAxis, const std::int32_t* clamp,
                 const std::int32_t* nSpecies, const kvabi::ScalingRecord* scaling,
                 const kvabi::LimitsRecord* limits, const kvabi::SpeciesRecord* species,
                 const std::int32_t* maximumMode, const float* cnAxisEnd, const float* fixedCn,
                 const float* temperature, const float* precipitation, const float* fixedNDep,
                 const double* level, std::int32_t* recompute, std::int32_t* nLines, std::int32_t* lineEnds,
                 double* secondVariable, double* pH, char* errmsg);
// Isolines of the mean habitat suitability over N and S deposition.
// chemistryParameters: the year's six-float preparation record; chemistryOption and the three
// chemistryValues go bit for bit into the charge-balance record of the core chemistry.
void ISONS2S(const std::int32_t* clamp, const float* baseCationInput, const float* nRemoval,
             const float* waterFlux, const float* lossFraction, const float* chemistryParameters,
             const std::int32_t* chemistryOption, const float* chemistryValues,
             const std::int32_t* nSpecies, const kvabi::ScalingRecord* scaling, const kvabi::LimitsRecord* limits,
             const kvabi::SpeciesRecord* species, const std::int32_t* maximumMode, const float* nMax,
             const float* sMax, const float* cnRatio, const float* precipitation, const float* temperature,
             const double* level, std::int32_t* recompute, std::int32_t* nLines, std::int32_t* lineEnds,
             double* nDeposition, double* sDeposition, char* errmsg);
}

namespace kvabi {
using InitNimbraFn = decltype(::INITNIMBRA);
using WriteNimbraFileFn = decltype(::WRITENIMBRAFILE);
using NimbraCompFn = decltype(::NIMBRACOMP);
using MaxProb2sFn = decltype(::MAXPROB2S);
using ProbMat2sFn = decltype(::PROBMAT2S);
using IsoNimbra2sFn = decltype(::ISONIMBRA2S);
using IsoNs2sFn = decltype(::ISONS2S);
}  // namespace kvabi
