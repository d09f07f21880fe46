#pragma once
// The species file: five header lines (comment, comment, the limits, the
// number of species with the scaling, a column header), then one line of
// regression coefficients per species.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "kvabi/nimbra.h"

namespace nimbra {

// A species whose constant is below this is left out when the file is read.
constexpr double kSkippedConstant = -9990.0;

struct SpeciesFile {
  kvabi::LimitsRecord limits{};
  kvabi::ScalingRecord scaling{};
  std::vector<kvabi::SpeciesRecord> species;  // skipped species left out
  // Group numbers in the order first met, and the group name table
  // (slot k-1 for group k: up to 31 characters of its first species' vegtype).
  std::vector<std::int32_t> groups;
  std::array<std::string, kvabi::kNimbraGroupSlots> groupNames;
};

// Reads a species file. Throws kvabi::Failure ('x' message) when the file cannot
// be read, a value cannot be read, the number of species lines differs from
// the number on line 4, more than kNimbraMaxSpecies species would be stored, a
// group number lies outside 1..kNimbraGroupSlots, or no species is stored at all.
SpeciesFile readSpeciesFile(const std::string& path);

// Writes the header and the species whose selection bit 0 is set. Every value
// is written so that it reads back to the same value, and a text holding
// blanks, commas, slashes or quotes is quoted so that it reads back as one item.
void writeSpeciesFile(const std::string& path, const std::string& text, const kvabi::ScalingRecord& scaling,
                      const kvabi::LimitsRecord& limits, std::span<const kvabi::SpeciesRecord> species,
                      std::span<const std::int32_t> selection);

// One species as its file line (without the padding to 1024 characters).
std::string speciesLine(const kvabi::SpeciesRecord& species);

// A fixed-point field of `width` with `decimals`, right-aligned; when that does
// not give back the value, the shortest text that does (so no value is lost).
std::string realField(double value, int width, int decimals);
std::string realFieldSingle(float value, int width, int decimals);

constexpr const char* kWrongCountMessage = "xINITGRNDVEG: Wrong number of species given!";

}  // namespace nimbra
