// Speed of redrawing the isoline window for another year on the example site (spruce
// on podzol, the bundled 42 species, all selected): the year's conditions and the
// seven levels of the set shown, for one species and for "All species", in the pH
// plane and in the deposition plane. Goals: at most 100 ms for one species in the pH
// plane and 150 ms in the deposition plane.
#include <benchmark/benchmark.h>

#include "example_vegetation_run.h"

#include "veg/iso_conditions.h"

namespace {

const std::vector<double> kLevels = {0.01, 0.05, 0.1, 0.2, 0.4, 0.6, 0.8};

struct ExampleRun : ExampleVegetationRun {
  ExampleRun() : ExampleVegetationRun("isoline_bench") {}
};

// state.range(0): the set shown (0 all species, 1 the first species); range(1): 1 pH plane.
void BM_IsolineRedrawAnotherYear(benchmark::State& state) {
  ExampleRun run;
  veg::CVEG& v = *run.vegetation;
  const int set = static_cast<int>(state.range(0));
  const bool phPlane = state.range(1) == 1;
  int year = run.model->FirstRunYear;
  std::size_t points = 0;
  for (auto _ : state) {
    year = year + 37 > run.model->LastRunYear ? run.model->FirstRunYear + (year % 7) : year + 37;
    const veg::IsoYearConditions c = veg::IsoConditionsOfYear(*run.model, year);
    if (phPlane) {
      v.ComputePhIsolines(0, 1, 3, 1, c.temperature, c.precipitation, c.nDeposition, c.cnRatio, kLevels, set);
      points = v.PhIsolines[static_cast<std::size_t>(set)].PointCount();
    } else {
      v.ComputeDepositionIsolines(1, 1, veg::DepositionInputsOfYear(*run.model, year), c.cnRatio, c.temperature,
                                  c.precipitation, kLevels, set);
      points = v.DepIsolines[static_cast<std::size_t>(set)].PointCount();
    }
    benchmark::DoNotOptimize(points);
  }
  state.counters["points"] = static_cast<double>(points);
  state.SetLabel(std::string(set == 0 ? "All species" : "one species") + (phPlane ? ", pH plane" : ", deposition plane"));
}
BENCHMARK(BM_IsolineRedrawAnotherYear)
    ->Args({1, 1})
    ->Args({0, 1})
    ->Args({1, 0})
    ->Args({0, 0})
    ->Unit(benchmark::kMillisecond);

}  // namespace
