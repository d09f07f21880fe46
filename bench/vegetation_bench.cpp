// Speed of the vegetation tab's run on the example site (spruce on podzol,
// 1880-2100, the bundled 42 species, all selected): the occurrence probabilities of
// every species in every year, the group means and ranking, then the habitat
// suitability and Bray-Curtis indices of every year, as "Run Model" computes them
// after a soil-model run. Goal: at most 50 ms for the run with its indices.
#include <benchmark/benchmark.h>

#include "example_vegetation_run.h"

namespace {

struct ExampleRun : ExampleVegetationRun {
  ExampleRun() : ExampleVegetationRun("vegetation_bench") {}
};

void BM_VegetationRunWithIndices(benchmark::State& state) {
  ExampleRun run;
  veg::CVEG& v = *run.vegetation;
  for (auto _ : state) {
    v.RunVegetation(*run.model);
    v.ComputeIndices();
    benchmark::DoNotOptimize(v.HabitatSuitabilityByYear.data());
  }
  state.counters["years"] = v.Years();
  state.counters["species"] = v.NSpecies;
  state.counters["HSI_first"] = v.HabitatSuitabilityByYear.front();
  state.counters["HSI_last"] = v.HabitatSuitabilityByYear.back();
  state.counters["BrayCurtis_last"] = v.BrayCurtisByYear.back();
}
BENCHMARK(BM_VegetationRunWithIndices)->Unit(benchmark::kMillisecond);

}  // namespace
