// Time of the deposition isolines of one species: a 101 x 101 grid of N and S
// deposition with a charge-balance root solve at every point, then one level
// traced. Target: at most 50 ms per surface.
#include <benchmark/benchmark.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "kvabi/dynamic_library.h"
#include "kvabi/nimbra.h"

namespace {

// The small species file of the vegetation library's tests.
#ifndef NIMBRA_SPECIES_FILE
#define NIMBRA_SPECIES_FILE KV_EXAMPLES_DIR "/../nimbra/tests/data/species_small.dat"
#endif

struct Species {
  std::int32_t count = 0;
  std::vector<kvabi::SpeciesRecord> records = std::vector<kvabi::SpeciesRecord>(kvabi::kNimbraMaxSpecies);
  kvabi::ScalingRecord scaling{};
  kvabi::LimitsRecord limits{};
};

void depositionIsolines(benchmark::State& state) {
  kvabi::DynamicLibrary library("libnimbra2s.so", KV_BIN_DIR);
  auto* init = library.symbol<kvabi::InitNimbraFn>("INITNIMBRA");
  auto* isons = library.symbol<kvabi::IsoNs2sFn>("ISONS2S");
  if (!init || !isons) {
    state.SkipWithError("libnimbra2s.so without INITNIMBRA or ISONS2S");
    return;
  }
  Species s;
  std::int32_t groups = 0;
  std::vector<char> names(kvabi::kNimbraGroupSlots * kvabi::kNimbraGroupNameSize);
  char message[128];
  init(NIMBRA_SPECIES_FILE, &s.count, s.records.data(), &groups, names.data(), &s.scaling, &s.limits, message);
  if (message[0] != ' ' || s.count < 1) {
    state.SkipWithError(message);
    return;
  }
  // A podzolic forest site in one year of its run.
  const std::int32_t clamp = 0, option = 0, one = 1, maximumMode = 0;
  const float baseCations = 0.08f, nRemoval = 0.05f, waterFlux = 0.3f, loss = 0.3f;
  const std::array<float, 6> yearPrep{0.0f, 0.0f, 0.004f, 300.0f, 0.0f, 3.0f};
  const std::array<float, 3> organicAcid{0.96f, 0.90f, -0.039f};
  const float nMax = 0.4f, sMax = 0.4f, cn = 22.0f, precipitation = 850.0f, temperature = 7.5f;
  const double level = 0.3;
  std::int32_t lines = 0;
  std::vector<std::int32_t> ends(kvabi::kNimbraIsoLineEndCapacity);
  std::vector<double> x(kvabi::kNimbraIsoPointCapacity), y(kvabi::kNimbraIsoPointCapacity);
  char isoMessage[kvabi::kNimbraIsoMessageSize];
  for (auto _ : state) {
    std::int32_t recompute = 1;
    std::memset(isoMessage, ' ', sizeof isoMessage);
    isons(&clamp, &baseCations, &nRemoval, &waterFlux, &loss, yearPrep.data(), &option, organicAcid.data(), &one,
          &s.scaling, &s.limits, s.records.data(), &maximumMode, &nMax, &sMax, &cn, &precipitation, &temperature,
          &level, &recompute, &lines, ends.data(), x.data(), y.data(), isoMessage);
    benchmark::DoNotOptimize(x.data());
  }
  if (isoMessage[0] != ' ') state.SkipWithError(isoMessage);
  state.counters["lines"] = lines;
}

BENCHMARK(depositionIsolines)->Unit(benchmark::kMillisecond);

}  // namespace
