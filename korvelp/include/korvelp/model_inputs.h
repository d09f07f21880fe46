#pragma once
// The soil model's own inputs from the parameter dictionary: carbon-nitrogen and
// nitrogen-process parameters and series, and the fertiliser series. Keys the
// dictionary lacks get their defaults and are added to it, flagged as defaults.
#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "flib/pardict.h"
#include "kvabi/ion.h"
#include "kvabi/pardict.h"

namespace korvelp {

inline constexpr int kReservedCarbonParams = 30;
inline constexpr int kPoolRatios = 10;

// Where the values go. Series start at the series' first year (iy0) and must
// reach the last element the dictionary's series getter writes.
struct CarbonNitrogenInputTargets {
  std::span<float> clf, nlf, qilf, rfMiR, rfNit, rfDenit, nfix;
  std::span<float, kReservedCarbonParams> cpar;
  std::span<float, kPoolRatios> cn;
  float* knit = nullptr;
  float* kdenit = nullptr;
  float* clayPct = nullptr;
  float* frN2ONit = nullptr;
  float* frN2ODenit = nullptr;
  float* nupeff = nullptr;
};

// Reads every key in a fixed order; returns the first failure of a value or a
// series (empty when all could be read). Every key is read even after a failure.
std::string readCarbonNitrogenInputs(kvabi::ParDictRecord& dict, const flib::SeriesSpan& years,
                                     const CarbonNitrogenInputTargets& targets);

// Fertiliser applications (eq/m2/yr) into the components of the ion-record
// series `fertiliser` (held from iy0): only the simulated years are written.
std::string readFertiliserInputs(kvabi::ParDictRecord& dict, const flib::SeriesSpan& years,
                                 std::span<kvabi::IonRecord> fertiliser);

// Elements a series target must hold for these years.
std::size_t seriesLength(const flib::SeriesSpan& years);

}  // namespace korvelp
