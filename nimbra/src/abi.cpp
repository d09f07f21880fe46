// The C edge of libnimbra2s.so: each routine copies its pointer arguments into
// typed values, calls the vegetation model, and writes results and the message back.
#include <algorithm>
#include <cstring>
#include <span>
#include <string>

#include "kvabi/fixed_text.h"
#include "kvabi/message.h"
#include "kvabi/nimbra.h"
#include "nimbra/max_probability.h"
#include "nimbra/ph_plane.h"
#include "nimbra/probability.h"
#include "nimbra/species_file.h"
#if NIMBRA_WITH_CORE_CHEMISTRY
#include "kvabi/birnel.h"
#include "kvabi/korvelcore.h"
#include "nimbra/deposition_plane.h"
#endif

// Only the routines listed in exports.map leave the library.
#define NIMBRA_EXPORT __attribute__((visibility("default")))

namespace {

// Includes the closing NUL, so the longest accepted file name has 127 characters.
constexpr std::size_t kFileNameSize = 128;
// A text that fills all 64 characters without a NUL is taken whole, unlike a file name.
constexpr std::size_t kHeaderTextSize = 64;

// A file name as the caller's field holds it. A name that fills the field without its
// NUL was longer than the field: working on the cut name would open or create
// another file, so it is refused, naming the field, its limit and what it could read.
std::string fileNameArgument(const char* routine, const char* fileName) {
  const std::size_t length = strnlen(fileName, kFileNameSize);
  if (length < kFileNameSize) return kvabi::fromCString(fileName, kFileNameSize);
  // Steps back while the first byte left out is a UTF-8 continuation byte. With a two-byte letter
  // at positions 126 and 127, shown goes from 127 to 126 and the text ends with the byte at 125.
  std::size_t shown = kFileNameSize - 1;
  while (shown > 0 && (static_cast<unsigned char>(fileName[shown]) & 0xC0) == 0x80) --shown;  // whole letters only
  kvabi::fail(std::string(routine) + ": file name longer than its field of " + std::to_string(kFileNameSize - 1) +
              " characters: " + std::string(fileName, shown) + std::string(kvabi::kElision));
}

// A message left by kvabi::guard (text, NUL, blanks) in the padded form.
void padMessage(char* buffer, std::size_t size) { kvabi::setPaddedMessage(buffer, kvabi::message(buffer, size), size); }

// A negative count becomes 0; cast directly, -1 would turn into a huge span length.
std::size_t count(const std::int32_t* n) { return *n > 0 ? static_cast<std::size_t>(*n) : 0; }

// Expects kVariables floats in the order of the Variable index: pH, C:N, N deposition,
// precipitation, temperature.
nimbra::AbioticValues abiotic(const float* values) {
  nimbra::AbioticValues v{};
  std::copy(values, values + nimbra::kVariables, v.begin());
  return v;
}

// Lines in the caller's arrays: lineEnds has kNimbraIsoLineEndCapacity elements,
// x and y kNimbraIsoPointCapacity each; the tracer keeps within them.
void writeLines(const nimbra::IsolineResult& lines, std::int32_t* nLines, std::int32_t* lineEnds, double* x,
                double* y, char* errmsg) {
  *nLines = lines.lineCount();
  // Entries are running point totals after a leading 0: lines of 5 and 3 points give 0, 5, 8.
  // Lines traced before the tracer had to stop are delivered along with its message.
  std::copy(lines.lineEnds.begin(), lines.lineEnds.end(), lineEnds);
  std::copy(lines.x.begin(), lines.x.end(), x);
  std::copy(lines.y.begin(), lines.y.end(), y);
  if (!lines.message.empty()) kvabi::setPaddedMessage(errmsg, lines.message, kvabi::kNimbraIsoMessageSize);
}

constexpr std::size_t kIsoPoints = static_cast<std::size_t>(kvabi::kNimbraIsoPointCapacity);
// One less than the array holds, because n lines need n + 1 entries in lineEnds: the leading 0
// comes on top of one end per line.
constexpr std::size_t kIsoLines = static_cast<std::size_t>(kvabi::kNimbraIsoLineEndCapacity) - 1;

// The surfaces stay from one call to the next, so several levels are traced over one computation.
nimbra::PhPlaneIsolines phPlane;
#if NIMBRA_WITH_CORE_CHEMISTRY
// One surface for the whole library, all zeros until the first computation; an ISONS2S call that
// does not ask for a new one traces what is left here.
nimbra::DepositionPlaneIsolines depositionPlane;
#endif

}  // namespace

extern "C" {

// Results are written only after the whole file has been read, so a failed read leaves nSpecies at
// 0 and the other results as the caller passed them. species needs room for kNimbraMaxSpecies
// records, the most the reader returns.
NIMBRA_EXPORT void INITNIMBRA(const char* fileName, std::int32_t* nSpecies, kvabi::SpeciesRecord* species, std::int32_t* nGroups,
                char* groupNames, kvabi::ScalingRecord* scaling, kvabi::LimitsRecord* limits, char* errmsg) {
  kvabi::clearMessage(errmsg);
  *nSpecies = 0;
  kvabi::guard(errmsg, [&] {
    const nimbra::SpeciesFile file = nimbra::readSpeciesFile(fileNameArgument("INITNIMBRA", fileName));
    std::copy(file.species.begin(), file.species.end(), species);
    *nSpecies = static_cast<std::int32_t>(file.species.size());
    *nGroups = static_cast<std::int32_t>(file.groups.size());
    // Group k has its name in slot k-1, whatever the order in which the groups were met: group 3
    // starts at 2 * kNimbraGroupNameSize. Slots of groups not met are left as they were.
    for (std::int32_t group : file.groups)
      kvabi::toCString(groupNames + kvabi::kNimbraGroupNameSize * static_cast<std::size_t>(group - 1),
                       kvabi::kNimbraGroupNameSize, file.groupNames[static_cast<std::size_t>(group - 1)]);
    *scaling = file.scaling;
    *limits = file.limits;
  });
  padMessage(errmsg, kvabi::kMessageSize);
}

// selection runs parallel to species and needs as many elements. A name too long for its field
// fails before writeSpeciesFile is entered, so no file is touched.
NIMBRA_EXPORT void WRITENIMBRAFILE(const char* fileName, const char* text, const kvabi::ScalingRecord* scaling,
                     const kvabi::LimitsRecord* limits, const std::int32_t* nSpecies,
                     const kvabi::SpeciesRecord* species, const std::int32_t* selection, char* errmsg) {
  kvabi::clearMessage(errmsg);
  kvabi::guard(errmsg, [&] {
    const std::size_t n = count(nSpecies);
    std::string header(text, strnlen(text, kHeaderTextSize));
    nimbra::writeSpeciesFile(fileNameArgument("WRITENIMBRAFILE", fileName), header, *scaling, *limits,
                             std::span(species, n), std::span(selection, n));
  });
  padMessage(errmsg, kvabi::kMessageSize);
}

NIMBRA_EXPORT void NIMBRACOMP(const std::int32_t* nSpecies, const kvabi::SpeciesRecord* species, const float* temperature,
                const float* precipitation, const float* cnRatio, const float* pH, const float* nDeposition,
                const float* minProbability, const kvabi::ScalingRecord* scaling, double* probabilities,
                double* sum) {
  const std::size_t n = count(nSpecies);
  // The initialiser follows the Variable index, not the order of the arguments, which begin with
  // temperature; a swapped pair would still compile, as all five are floats.
  const nimbra::AbioticValues values{*pH, *cnRatio, *nDeposition, *precipitation, *temperature};
  *sum = nimbra::occurrenceProbabilities(std::span(species, n), values, static_cast<double>(*minProbability),
                                         *scaling, std::span(probabilities, n));
}

// values is both input and output: the flagged variables are held at the numbers passed in, and
// the whole array is then overwritten with the values belonging to the maximum.
NIMBRA_EXPORT void MAXPROB2S(const kvabi::ScalingRecord* scaling, const kvabi::LimitsRecord* limits,
               const kvabi::SpeciesRecord* species, const std::int32_t* fixedFlags, float* values, double* maximum) {
  nimbra::FixedFlags fixed{};
  // Only a flag of exactly 1 holds a variable; 0, 2 or -1 leaves it free.
  for (int i = 0; i < nimbra::kVariables; ++i) fixed[i] = fixedFlags[i] == 1;
  const nimbra::MaximumResult result = nimbra::maximumProbability(*scaling, *limits, *species, fixed, abiotic(values));
  std::copy(result.values.begin(), result.values.end(), values);
  *maximum = result.probability;
}

// grid needs (n + 1) * (m + 1) doubles, since n steps have n + 1 points: n = 20 and m = 10 take 21
// * 11 = 231.
NIMBRA_EXPORT void PROBMAT2S(const std::int32_t* secondAxis, const std::int32_t* clamp, const kvabi::ScalingRecord* scaling,
               const kvabi::LimitsRecord* limits, const kvabi::SpeciesRecord* species, const float* pHStart,
               const float* pHEnd, const float* cnStart, const float* cnEnd, const float* nDepStart,
               const float* nDepEnd, const float* fixedCn, const float* fixedNDep, const float* precipitation,
               const float* temperature, const std::int32_t* n, const std::int32_t* m, double* grid) {
  // Zero steps pass and give one point along that axis; a negative number has no valid grid size,
  // so the grid is left as it is.
  if (*n < 0 || *m < 0) return;
  nimbra::ProbabilityGridRequest r;
  r.nDepositionAxis = *secondAxis != 0;
  r.clamp = *clamp >= 1;
  r.pHStart = *pHStart;
  r.pHEnd = *pHEnd;
  r.cnStart = *cnStart;
  r.cnEnd = *cnEnd;
  r.nDepStart = *nDepStart;
  r.nDepEnd = *nDepEnd;
  r.fixedCn = *fixedCn;
  r.fixedNDep = *fixedNDep;
  r.precipitation = *precipitation;
  r.temperature = *temperature;
  r.secondSteps = *n;
  r.pHSteps = *m;
  // Widened before the multiplication: 50001 * 50001 points is above the range of a 32-bit int.
  const std::size_t size = (static_cast<std::size_t>(*n) + 1) * (static_cast<std::size_t>(*m) + 1);
  try {
    nimbra::probabilityGrid(*scaling, *limits, *species, r, std::span(grid, size));
  } catch (...) {
    // No message argument: a grid whose work space cannot be had is left unwritten.
  }
}

// Traces one level per call. Set bit 0 of recompute for the first level and pass the returned 0 on
// for the next ones, which then reuse the surface. Line points come back as secondVariable (x) and
// pH (y).
NIMBRA_EXPORT void ISONIMBRA2S(const std::int32_t* mode, const std::int32_t* secondAxis, const std::int32_t* clamp,
                 const std::int32_t* nSpecies, const kvabi::ScalingRecord* scaling,
                 const kvabi::LimitsRecord* limits, const kvabi::SpeciesRecord* species,
                 const std::int32_t* maximumMode, const float* cnAxisEnd, const float* fixedCn,
                 const float* temperature, const float* precipitation, const float* fixedNDep,
                 const double* level, std::int32_t* recompute, std::int32_t* nLines, std::int32_t* lineEnds,
                 double* secondVariable, double* pH, char* errmsg) {
  kvabi::guard(
      errmsg,
      [&] {
        nimbra::PhPlaneRequest r;
        r.mode = *mode;
        r.nDepositionAxis = *secondAxis != 0;
        r.clamp = *clamp;
        r.maximumMode = *maximumMode;
        r.cnAxisEnd = *cnAxisEnd;
        r.fixedCn = *fixedCn;
        r.temperature = *temperature;
        r.precipitation = *precipitation;
        r.fixedNDep = *fixedNDep;
        // The flag is cleared only after the surface is finished, so when the computation throws
        // it stays set and the next call computes again.
        if (*recompute & 1) {
          phPlane.computeSurface(r, *scaling, *limits, std::span(species, count(nSpecies)));
          *recompute = 0;
        }
        writeLines(phPlane.trace(r, *level, kIsoPoints, kIsoLines), nLines, lineEnds, secondVariable, pH, errmsg);
      },
      kvabi::kNimbraIsoMessageSize);
}

#if NIMBRA_WITH_CORE_CHEMISTRY
// Works like ISONIMBRA2S but over N and S deposition, with pH solved from the chemistry instead of
// being an axis.
NIMBRA_EXPORT void ISONS2S(const std::int32_t* clamp, const float* baseCationInput, const float* nRemoval,
             const float* waterFlux, const float* lossFraction, const float* chemistryParameters,
             const std::int32_t* chemistryOption, const float* chemistryValues,
             const std::int32_t* nSpecies, const kvabi::ScalingRecord* scaling, const kvabi::LimitsRecord* limits,
             const kvabi::SpeciesRecord* species, const std::int32_t* maximumMode, const float* nMax,
             const float* sMax, const float* cnRatio, const float* precipitation, const float* temperature,
             const double* level, std::int32_t* recompute, std::int32_t* nLines, std::int32_t* lineEnds,
             double* nDeposition, double* sDeposition, char* errmsg) {
  kvabi::guard(
      errmsg,
      [&] {
        nimbra::DepositionRequest r;
        r.clamp = *clamp;
        r.maximumMode = *maximumMode;
        r.nMaxEqPerM2PerYr = *nMax;
        r.sMaxEqPerM2PerYr = *sMax;
        r.cnRatio = *cnRatio;
        r.precipitation = *precipitation;
        r.temperature = *temperature;
        if (*recompute & 1) {
          nimbra::DepositionSite site;
          site.baseCationInputEqPerM2PerYr = *baseCationInput;
          site.nRemovalEqPerM2PerYr = *nRemoval;
          site.waterFluxMPerYr = *waterFlux;
          site.lossFraction = *lossFraction;
          // Copies raw bytes, so chemistryParameters must hold the floats in the field order of
          // yearPrep and at least as many as it has.
          std::memcpy(&site.yearPrep, chemistryParameters, sizeof site.yearPrep);
          site.chemistryOption = *chemistryOption;
          std::copy(chemistryValues, chemistryValues + 3, site.chemistryValues.begin());
          const nimbra::CoreChemistry core{&CHBALKORVEL, &FKHCO3};
          const std::string failure =
              depositionPlane.computeSurface(site, r, *scaling, *limits, std::span(species, count(nSpecies)), core);
          // Reports no lines and leaves recompute set, so a later call computes again instead of
          // tracing a surface that belongs to an earlier request.
          if (!failure.empty()) {
            *nLines = 0;
            lineEnds[0] = 0;
            kvabi::setPaddedMessage(errmsg, failure, kvabi::kNimbraIsoMessageSize);
            return;
          }
          *recompute = 0;
        }
        // nMax and sMax only turn grid steps into depositions here. On a call that reuses the
        // surface they must equal the ones it was computed with, or the lines land on other
        // depositions.
        writeLines(depositionPlane.trace(r.nMaxEqPerM2PerYr, r.sMaxEqPerM2PerYr, *level, kIsoPoints, kIsoLines),
                   nLines, lineEnds, nDeposition, sDeposition, errmsg);
      },
      kvabi::kNimbraIsoMessageSize);
}
#endif

}  // extern "C"
