// Speed of the soil model on the example site (spruce on podzol, 1880-2100):
// one whole 221-year KORVELPRUN into the front end's 200 x 5001 result matrix,
// and one model year KORVELP, both called through the dlopen'ed library as the
// front end and the calibration call them. Inputs are read once (READINP,
// READINPKORVELP, READINPAGRO, KORVELPPREP) outside the timing; the run's
// in/out inputs (initial exchangeable fractions, uptake records) are restored
// inside the timed loop, which costs well under a microsecond; us_per_year
// times the runs alone.
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <string>
#include <vector>

#include "../korvelp/tests/front_end_run.h"

namespace {

using korvelp::testing::FrontEndRun;

FrontEndRun& exampleSite() {
  static FrontEndRun* site = [] {
    auto* s = new FrontEndRun;
    if (std::string e = s->load(KV_BIN_DIR); !e.empty()) throw std::runtime_error(e);
    if (std::string e = s->readAndPrepare(std::string(KV_EXAMPLES_DIR) + "/spruce_podzol.inp"); !e.empty())
      throw std::runtime_error(e);
    return s;
  }();
  return *site;
}

void BM_Run221Years(benchmark::State& state) {
  FrontEndRun& site = exampleSite();
  const std::vector<kvabi::IonRecord> uptake = site.uptake;
  const float eCa = site.eCa, eMg = site.eMg, eK = site.eK;
  const int years = site.lastSim - site.firstSim + 1;
  double runMicroseconds = 0;  // of the runs alone, without restoring the inputs
  for (auto _ : state) {
    std::copy(uptake.begin() + site.firstSim, uptake.begin() + site.lastSim + 1, site.uptake.begin() + site.firstSim);
    site.eCa = eCa, site.eMg = eMg, site.eK = eK;
    const auto start = std::chrono::steady_clock::now();
    const std::string message = site.run();
    runMicroseconds += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
    if (!message.empty()) state.SkipWithError(message.c_str());
    benchmark::DoNotOptimize(site.results.data());
  }
  state.counters["years"] = years;
  // Microseconds per model year, averaged over the runs: a plain number, not a rate.
  state.counters["us_per_year"] = benchmark::Counter(runMicroseconds / years, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_Run221Years)->Unit(benchmark::kMicrosecond);

// One later model year (1980, the deposition peak) from the state the run left
// in 1979: repeated from the same state each time.
void BM_OneModelYear(benchmark::State& state) {
  FrontEndRun& site = exampleSite();
  auto* korvelpYear = site.korvelp.symbol<kvabi::KORVELP_fn>("KORVELP");
  const int year = 1980;
  const auto y = static_cast<std::size_t>(year);
  // State after 1979, from the run's results.
  site.run();
  struct YearState {
    int32_t flag = 0;
    std::array<float, 10> cn{}, pools{};
    float cpool = 0, npool = 0, cnrat = 0, immob = 0, nni = 0, nde = 0, deficit = 0, cH = 0;
    kvabi::IonRecord conc{};
    float cAl = 0, cOrg = 0, cHCO3 = 0, cANC = 0, eCa = 0, eMg = 0, eK = 0, eAl = 0, eH = 0, demand = 0;
    kvabi::IonRecord uptake{};
  } start;
  start.cpool = site.row("Cpool", year - 1);
  start.npool = site.row("Npool", year - 1);
  start.cnrat = site.row("CNrat", year - 1);
  start.cH = site.row("cH", year - 1);
  start.conc = {site.row("cSO4", year - 1), site.row("cNO3", year - 1), site.row("cNH4", year - 1),
                site.row("cCa", year - 1),  site.row("cMg", year - 1),  site.row("cK", year - 1),
                site.row("cNa", year - 1),  site.row("cCl", year - 1),  site.row("cPO4", year - 1)};
  start.eCa = site.row("ECa", year - 1);
  start.eMg = site.row("EMg", year - 1);
  start.eK = site.row("EK", year - 1);
  start.pools = {site.row("DPM", year - 1), site.row("RPM", year - 1), site.row("BIO", year - 1),
                 site.row("HUM", year - 1), site.row("IOM", year - 1), 0, 0, 0, 0, 0};
  // C:N ratios as the pools hold them after a run of years: litter, BIO 15, IOM 10, HUM from the total.
  start.cn = {site.cn[0], 100.0f, 15.0f, site.cn[3], 10.0f, 1, 1, 1, 1, 1};
  start.uptake = site.uptake[y];
  start.demand = start.uptake.NO3 + start.uptake.NH4;
  for (auto _ : state) {
    YearState s = start;
    char message[128];
    korvelpYear(&s.flag, &site.prep[y].reserved0, &site.thick, &site.bulkdens, &site.theta[y], &site.theta[y - 1],
                &site.cec, &site.so4admax, &site.so4half, &site.po4admax, &site.po4half, &site.parentCa,
                &site.excmod, &site.kAlBC, &site.kHBC, &site.knit, &site.kdenit, &site.tempC[y], &site.percol[y],
                &site.cRCOO[y], site.rcooPars, &site.weathering[y].SO4, &s.uptake.SO4, &site.deposition[y].SO4,
                &site.rfMiR[y], &site.rfNit[y], &site.rfDenit[y], &site.clf[y], &site.nlf[y], &site.qilf[y],
                site.cpar, s.cn.data(), s.pools.data(), &s.cpool, &s.npool, &s.cnrat, &site.clay, &site.nfix[y],
                &s.demand, &site.nupeff, &site.frNit, &site.frDenit, &s.immob, &s.nni, &s.nde, &s.deficit, &s.cH,
                &s.conc.SO4, &s.cAl, &s.cOrg, &s.cHCO3, &s.cANC, &s.eCa, &s.eMg, &s.eK, &s.eAl, &s.eH, message);
    if (!kvabi::isBlankChar(message[0])) state.SkipWithError(message);
    benchmark::DoNotOptimize(s.cH);
  }
}
BENCHMARK(BM_OneModelYear);

}  // namespace
