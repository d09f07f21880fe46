// Speed of the front end's model object on the example site (spruce on podzol,
// 1880-2100): one whole run as the Run command makes it (working data file,
// site-input reader, the library's readers, preparation, 221 model years and the
// derived series), and one read and write of the site data file.
// Goal: a run well under a tenth of a second, a file read and write well under ten milliseconds.
#include <benchmark/benchmark.h>

#include "example_site_model.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace {

struct ExampleSite : ExampleSiteModel {
  ExampleSite() : ExampleSiteModel("femodel_bench") {}
};

ExampleSite& site() {
  static ExampleSite instance;
  return instance;
}

void BM_RunExampleSite(benchmark::State& state) {
  ExampleSite& s = site();
  for (auto _ : state) {
    s.model->Run();
    benchmark::DoNotOptimize(s.model->Results.data());
  }
}
BENCHMARK(BM_RunExampleSite)->Unit(benchmark::kMillisecond);

void BM_SiteFileReadWrite(benchmark::State& state) {
  ExampleSite& s = site();
  const std::string copy = (s.dir / "bench_copy.inp").string();
  std::string bal, title;
  for (auto _ : state) {
    CModParamList list;
    for (int i = 0; i < s.list->Count(); ++i) {
      const CModParam& p = s.list->GetItem(i);
      list.Add(p.Name, p.Default, p.Editable, p.IsDefault, p.TimeSeries, p.Calibratable, p.Optional, p.Extended,
               p.TaskMask);
    }
    list.ReadDataFile(s.siteFile(), s.model->NOutVars, s.model->OutVarNames(), bal, title);
    list.WriteDataFile(copy, s.model->DataDir, s.model->OutVarNames(), bal, 0, false);
  }
}
BENCHMARK(BM_SiteFileReadWrite)->Unit(benchmark::kMicrosecond);

}  // namespace
