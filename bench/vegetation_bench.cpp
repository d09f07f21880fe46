// Speed of the vegetation tab's run on the example site (spruce on podzol,
// 1880-2100, the bundled 42 species, all selected): the occurrence probabilities of
// every species in every year, the group means and ranking, then the habitat
// suitability and Bray-Curtis indices of every year, as "Run Model" computes them
// after a soil-model run. Goal: at most 50 ms for the run with its indices.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <stdexcept>

#include <unistd.h>

#include "femodel/korvelp_model.h"
#include "femodel/mod_param.h"
#include "veg/cveg.h"

namespace fs = std::filesystem;

namespace {

struct ExampleRun {
  ExampleRun() {
    dir = fs::temp_directory_path() / ("vegetation_bench_" + std::to_string(::getpid()));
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
