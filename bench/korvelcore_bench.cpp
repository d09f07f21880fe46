// Speed of the core chemistry: one model year (the calibration runs it millions of
// times) and the charge-balance root search of the vegetation library's 101 x 101 grid.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstdint>

#include "kvabi/dynamic_library.h"
#include "kvabi/korvelcore.h"

namespace {

// The static local loads the library on first use and keeps it loaded until the program ends, so
// both benches share one handle and neither times the loading.
const kvabi::DynamicLibrary& library() {
  static const kvabi::DynamicLibrary lib("libkorvelcore.so", KV_BIN_DIR);
  return lib;
}

void BM_KorvelcoreYear(benchmark::State& state) {
  auto* korvelcore = library().symbol<kvabi::KorvelcoreFunction>("KORVELCORE");
  if (!korvelcore) {
    state.SkipWithError("libkorvelcore.so not built");
    return;
  }
  // The benchmark's argument, 1 or 2, picks the exchange model.
  int32_t flags = -1, excMod = static_cast<int32_t>(state.range(0));
  float parentCa = -1, thick = 0.5f, bulk = 1.2f, temp = 8, percol = 0.3f, theta = 0.25f, thetaPrev = 0.25f;
  float so4Max = 2, so4Half = 0.05f, po4Max = 0, po4Half = 0, cec = 60, kAl = 88.9f, kH = 20, cRCOO = 0.05f;
  float pars[3] = {0.96f, 0.90f, -0.039f};
  kvabi::YearPrepRecord prep{0, 0, 0.004f, 300, 0, 3};
  std::array<float, 9> net{0.08f, 0.03f, 0.005f, 0.04f, 0.015f, 0.01f, 0.02f, 0.025f, 0.001f}, conc{};
  float h = 0, al = 0, org = 0, hco3 = 0, anc = 0, eCa = 0.1f, eMg = 0.03f, eK = 0.01f, eAl = 0, eH = 0;
  kvabi::CoreWorkRecord work{};
  char msg[128];
  // The exchangeable fractions and concentrations are not reset between passes: whatever a call
  // writes to them is the input of the next one.
  for (auto _ : state) {
    korvelcore(&flags, &parentCa, &thick, &bulk, &temp, &percol, &theta, &thetaPrev, &so4Max, &so4Half, &po4Max,
               &po4Half, &cec, &excMod, &kAl, &kH, &cRCOO, pars, &prep, net.data(), conc.data(), &h, &al, &org, &hco3,
               &anc, &work, &eCa, &eMg, &eK, &eAl, &eH, msg);
    benchmark::DoNotOptimize(h);
  }
}
BENCHMARK(BM_KorvelcoreYear)->Arg(1)->Arg(2);

// One [H+] search of 30 halvings on CHBALKORVEL between 1e-6 and 10.
void BM_ChargeBalanceSearch(benchmark::State& state) {
  auto* chbal = library().symbol<kvabi::ChbalKorvelFunction>("CHBALKORVEL");
  if (!chbal) {
    state.SkipWithError("libkorvelcore.so not built");
    return;
  }
  kvabi::ChemParRecord chem{};
  // The factor 0.004 here and the 3 and 300 below are the numbers that also stand in the year
  // record of the other bench. The product is 7.56e-5.
  chem.khco3TimesPco2 = 0.0189f * 0.004f;
  chem.expAl = 3;
  chem.kGibb = 300;
  chem.ancTarget = -0.1f;
  int32_t nproc = 0;
  for (auto _ : state) {
    // Starting from the full interval each time gives every pass the same 30 calls.
    float lo = 1e-6f, hi = 10.0f;
    for (int i = 0; i < 30; ++i) {
      // A positive balance moves the upper end down to mid, otherwise the lower end moves up,
      // which takes the balance to rise with [H+]. The first mid is about 5; 30 halvings would
      // narrow the width of 10 to about 1e-8, as far as single precision resolves it.
      float mid = 0.5f * (lo + hi);
      (chbal(&mid, &chem, &nproc) > 0 ? hi : lo) = mid;
    }
    benchmark::DoNotOptimize(lo);
  }
}
BENCHMARK(BM_ChargeBalanceSearch);

}  // namespace
