// Reading the example site through libBirnel.so as the program does before
// every computation (and the calibration once per chain), and reading its
// observations through libMorvix.so as the charts do after every run.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "kvabi/birnel.h"
#include "kvabi/dynamic_library.h"
#include "kvabi/fixed_text.h"
#include "kvabi/morvix.h"

namespace {

// Loading the library and allocating the arrays happen before the loop, so only the READINP calls
// and the setting of the file name are timed.
void ReadExampleSite(benchmark::State& state) {
  kvabi::DynamicLibrary library("libBirnel.so", KV_BIN_DIR);
  auto* readinp = library.symbol<kvabi::READINP_fn>("READINP");
  // A null pointer also covers a library that could not be loaded; the return keeps the loop from
  // calling through it.
  if (!readinp) {
    state.SkipWithError("libBirnel.so not built");
    return;
  }
  const int32_t first = 0, last = 5000, nOut = 51;
  // Years 0 to 5000 inclusive make 5001 elements per series.
  const std::size_t years = 5001;
  // The record takes 72,212 bytes, so it lives on the heap; make_unique also zeroes it, which
  // starts NPAR at 0.
  auto dict = std::make_unique<kvabi::ParDictRecord>();
  std::vector<float> s[9];
  for (auto& v : s) v.assign(years, 0.0f);
  // Nine values per year in one block, 9 x 5001 = 45,009 reals each.
  std::vector<float> we(9 * years), up(9 * years), dep(9 * years);
  std::vector<kvabi::ObsDefRecord> obs(kvabi::kObsDefCount);
  char site[128], message[128];
  int32_t i[12];
  float f[24], lgK[kvabi::kLgKexcCount], rcoo[3];
  kvabi::SiteFileRecord bal{}, file{};
  const std::string name = std::string(KV_EXAMPLES_DIR) + "/spruce_podzol.inp";
  for (auto _ : state) {
    // READINP gets the name of the site file through the dictionary's FILES field, not as an
    // argument of its own.
    kvabi::toCString(dict->FILES, sizeof dict->FILES, name);
    readinp(&nOut, nullptr, nullptr, dict.get(), &first, &last, site, &i[0], &i[1], &i[2], &i[3], &f[0], &f[1],
            s[0].data(), s[1].data(), &f[2], &f[3], &f[4], &f[5], &f[6], &i[4], lgK, &f[7], s[2].data(), s[3].data(),
            &f[8], &f[9], &f[10], &f[11], &f[12], &f[13], &i[5], rcoo, s[4].data(), s[5].data(), s[6].data(), &i[6],
            we.data(), up.data(), dep.data(), &bal, obs.data(), &f[14], &i[7], &f[15], &f[16], &f[17], &f[18], &i[8],
            &i[9], &i[10], s[7].data(), s[8].data(), &file, message);
    benchmark::DoNotOptimize(dep.data());
  }
  // A blank first character means success. The buffer is looked at once after the loop, so it
  // holds the message of the last pass.
  if (message[0] != ' ') state.SkipWithError(message);
}
BENCHMARK(ReadExampleSite)->Unit(benchmark::kMillisecond);

void ReadObservationFile(benchmark::State& state) {
  kvabi::DynamicLibrary library("libMorvix.so", KV_BIN_DIR);
  auto* freadobs = library.symbol<kvabi::FREADOBS_fn>("FREADOBS");
  if (!freadobs) {
    state.SkipWithError("libMorvix.so not built");
    return;
  }
  const std::string reference = std::string(KV_EXAMPLES_DIR) + "/obs/ph.obs/x;\\1 \\2";
  // The arrays have room for kMaxObservations entries and are reused by each pass, so no
  // allocation of theirs is timed.
  std::vector<int32_t> years(kvabi::kMaxObservations);
  std::vector<float> values(kvabi::kMaxObservations), sds(kvabi::kMaxObservations);
  int32_t n = 0, valueItem = 0, sdItem = 0;
  char kind = ' ', message[128];
  for (auto _ : state) {
    freadobs(reference.c_str(), &n, years.data(), values.data(), sds.data(), &kind, &valueItem, &sdItem, message);
    benchmark::DoNotOptimize(values.data());
  }
}
BENCHMARK(ReadObservationFile)->Unit(benchmark::kMicrosecond);

}  // namespace
