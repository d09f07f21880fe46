// Speed of redrawing the isoline window for another year on the example site (spruce
// on podzol, the bundled 42 species, all selected): the year's conditions and the
// seven levels of the set shown, for one species and for "All species", in the pH
// plane and in the deposition plane. Goals: at most 100 ms for one species in the pH
// plane and 150 ms in the deposition plane.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <stdexcept>

#include <unistd.h>

#include "femodel/korvelp_model.h"
#include "femodel/mod_param.h"
#include "veg/cveg.h"
#include "veg/iso_conditions.h"

namespace fs = std::filesystem;

namespace {

const std::vector<double> kLevels = {0.01, 0.05, 0.1, 0.2, 0.4, 0.6, 0.8};

struct ExampleRun {
  ExampleRun() {
    dir = fs::temp_directory_path() / ("isoline_bench_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::copy(KV_EXAMPLES_DIR, dir, fs::copy_options::recursive);
    for (auto* lib : {&korvelp, &birnel, &morvix})
      if (!lib->isLoaded()) throw std::runtime_error(lib->error());
    list = std::make_unique<CModParamList>(&morvix);
    model = std::make_unique<CKorvelp>(korvelp, birnel, morvix, list.get(), false);
    model->DataDir = dir.string() + "/";
    std::string bal, title;
    list->ReadDataFile((dir / "spruce_podzol.inp").string(), model->NOutVars, model->OutVarNames(), bal, title);
    model->Run();
    vegetation = std::make_unique<veg::CVEG>("NIMBRA", model->LastRunYear - model->FirstRunYear + 1, KV_BIN_DIR);
    vegetation->InitSpecies(model->FirstRunYear, model->LastRunYear,
                            (dir / "NIMBRA5d_20-5-2016_2s.csv.csv").string());
    std::fill(vegetation->Selected.begin(), vegetation->Selected.end(), 1);
  }
  ~ExampleRun() { fs::remove_all(dir); }

  kvabi::DynamicLibrary korvelp{"libkorvelp.so", KV_BIN_DIR};
  kvabi::DynamicLibrary birnel{"libBirnel.so", KV_BIN_DIR};
  kvabi::DynamicLibrary morvix{"libMorvix.so", KV_BIN_DIR};
  fs::path dir;
  std::unique_ptr<CModParamList> list;
  std::unique_ptr<CKorvelp> model;
  std::unique_ptr<veg::CVEG> vegetation;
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
