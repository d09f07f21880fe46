// The isolines of the vegetation object: each selected species alone and all of
// them together, in the pH plane (ISONIMBRA2S) or the deposition plane (ISONS2S).
#include <cstdio>
#include <cstring>

#include "veg/cveg.h"

namespace veg {

namespace {

constexpr std::size_t kSetNameLength = 60;

std::string trimmedMessage(const char* text, std::size_t size) {
  std::string s(text, strnlen(text, size));
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// The library's output buffers of one call, of the capacities it accepts.
struct IsoBuffers {
  std::int32_t lines = 0;
  std::vector<std::int32_t> ends = std::vector<std::int32_t>(kvabi::kNimbraIsoLineEndCapacity);
  std::vector<double> x = std::vector<double>(kvabi::kNimbraIsoPointCapacity);
  std::vector<double> y = std::vector<double>(kvabi::kNimbraIsoPointCapacity);
  char message[kvabi::kNimbraIsoMessageSize];

  // Blanks the message before a call; the library writes it only when it has one.
  void prepare() {
    // Both are reset for each call, so neither a line count nor a message of the previous level
    // can be taken for this one.
    lines = 0;
    std::memset(message, ' ', sizeof message);
    // Keeps the buffer a terminated string when the library writes nothing.
    message[sizeof message - 1] = '\0';
  }
  // A message means the points are not usable: it ends the computation.
  void check() const {
    if (message[0] != ' ' && message[0] != '\0') throw VegError(trimmedMessage(message, sizeof message));
  }
};

}  // namespace

// Lays out the empty sets: set 0 is for all selected species together and set k + 1 for
// members[k]. With species 4 and 7 selected, members is {4, 7}, set 1 is species 4 and set 2 is
// species 7.
std::vector<IsolineSet> CVEG::prepareSets(const std::vector<double>& levels, std::vector<int>& members) {
  LevelLabels.clear();
  for (double level : levels) {
    char text[64];
    // Six decimals, so a level of 0.05 is labelled 0.050000.
    std::snprintf(text, sizeof text, "%lf", level);
    LevelLabels.emplace_back(text);
  }
  members.clear();
  for (int s = 0; s < NSpecies; ++s)
    if (Selected[static_cast<std::size_t>(s)] == 1) members.push_back(s);
  std::vector<IsolineSet> sets(members.size() + 1);
  sets[0].name = "All selected species";
  for (std::size_t k = 0; k < members.size(); ++k)
    sets[k + 1].name = SpeciesNames[static_cast<std::size_t>(members[k])].substr(0, kSetNameLength);
  // One empty entry per level; computeSets takes its number of levels from here.
  for (auto& set : sets) set.levels.assign(levels.size(), {});
  return sets;
}

// A negative onlySet computes all sets, 0 only the combined one, and k + 1 only that of
// members[k]. A number beyond the members computes nothing.
void CVEG::computeSets(std::vector<IsolineSet>& sets, const std::vector<int>& members, const std::vector<double>& levels,
                       int onlySet, const IsoCall& call) {
  IsoBuffers buffers;
  std::vector<kvabi::SpeciesRecord> records;
  auto compute = [&](IsolineSet& set) {
    // Set once per set, outside the level loop: resetting it for each level would ask for the same
    // surface again, and carrying it over to the next set would keep the surface of other species.
    std::int32_t recompute = 1;  // the library computes the surface on the first level only
    const auto count = static_cast<std::int32_t>(records.size());
    for (std::size_t l = 0; l < set.levels.size(); ++l) {
      buffers.prepare();
      call(count, records.data(), levels[l], recompute, buffers.lines, buffers.ends.data(), buffers.x.data(),
           buffers.y.data(), buffers.message);
      // Must come before the points are used. The exception also discards the sets finished so
      // far, since the callers store them only at the end.
      buffers.check();
      set.levels[l] = SegmentsOf(buffers.lines, buffers.ends, buffers.x, buffers.y);
    }
    set.computed = true;
  };
  for (std::size_t k = 0; k < members.size(); ++k) {
    if (onlySet >= 0 && onlySet != static_cast<int>(k + 1)) continue;
    // The compute step reads records by reference, so they must be in place before it is called.
    records.assign(1, SpeciesTable[static_cast<std::size_t>(members[k])]);
    compute(sets[k + 1]);
  }
  if (onlySet > 0) return;
  // With no species the library has nothing to average: set 0 stays without lines.
  records.clear();
  for (int s : members) records.push_back(SpeciesTable[static_cast<std::size_t>(s)]);
  if (records.empty())
    sets[0].computed = true;
  else
    compute(sets[0]);
}

// Computes the isolines in the pH plane. The sets are built locally and moved into PhIsolines
// last, so a failure at any level leaves no partly filled result.
void CVEG::ComputePhIsolines(int nVariable, int cutoff, int probabilityOption, int maximumOption, float temperature,
                             float precipitation, float nDeposition, float cnRatio, const std::vector<double>& levels,
                             int onlySet) {
  PhIsolines.clear();  // a failed computation leaves nothing to draw
  std::vector<int> members;
  std::vector<IsolineSet> sets = prepareSets(levels, members);
  // The library takes its arguments by address, so the options are copied into 32-bit integers
  // that outlive the calls.
  const std::int32_t mode = probabilityOption, axis = nVariable, clamp = cutoff, maximum = maximumOption;
  const float cnAxisEnd = 50.f;
  computeSets(sets, members, levels, onlySet,
              [&](std::int32_t count, const kvabi::SpeciesRecord* species, double level, std::int32_t& recompute,
                  std::int32_t& lines, std::int32_t* ends, double* x, double* y, char* message) {
                ISONIMBRA2S(&mode, &axis, &clamp, &count, &Scaling, &Limits, species, &maximum, &cnAxisEnd, &cnRatio,
                            &temperature, &precipitation, &nDeposition, &level, &recompute, &lines, ends, x, y,
                            message);
              });
  PhIsolines = std::move(sets);
}

// Same course as ComputePhIsolines, for the deposition plane, with its own result member, so one
// plane can be renewed without losing the other. LevelLabels is shared and follows the latest
// computation.
void CVEG::ComputeDepositionIsolines(int cutoff, int maximumOption, const DepositionYearInputs& inputs, float cnRatio,
                                     float temperature, float precipitation, const std::vector<double>& levels,
                                     int onlySet) {
  DepIsolines.clear();
  std::vector<int> members;
  std::vector<IsolineSet> sets = prepareSets(levels, members);
  const std::int32_t clamp = cutoff, maximum = maximumOption;
  const float nMax = kDepositionAxisEnd, sMax = kDepositionAxisEnd;  // eq/m2/yr
  computeSets(sets, members, levels, onlySet,
              [&](std::int32_t count, const kvabi::SpeciesRecord* species, double level, std::int32_t& recompute,
                  std::int32_t& lines, std::int32_t* ends, double* x, double* y, char* message) {
                // yearPrep is passed as a plain run of floats, so its members must keep the type
                // and order the library reads. Precipitation comes before temperature here, the
                // reverse of ISONIMBRA2S; both are floats, so the compiler would not notice a
                // swap.
                ISONS2S(&clamp, &inputs.baseCationInput, &inputs.nRemoval, &inputs.waterFlux, &inputs.lossFraction,
                        reinterpret_cast<const float*>(&inputs.yearPrep), &inputs.chemistryOption,
                        inputs.chemistryValues, &count, &Scaling, &Limits, species, &maximum, &nMax, &sMax, &cnRatio,
                        &precipitation, &temperature, &level, &recompute, &lines, ends, x, y, message);
              });
  DepIsolines = std::move(sets);
}

}  // namespace veg
