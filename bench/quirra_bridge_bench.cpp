// Speed of the calibration library on the example site (spruce on podzol,
// 1880-2100, 221 years), through the dlopen'ed libkorvelpquirra.so:
//  - BM_BridgeModelRun: one model run of the bridge (KORVELPRUNCAL after its
//    first call), which is what every Metropolis step with a positive prior
//    density costs; the site is read once, outside the timing. Its counters
//    give runs per second and the projected time of a 100,000-step chain of a
//    200-year site.
//  - BM_Chain200Steps: a whole 200-step chain (KORVELPQUIRRA) calibrating CEC
//    against the example's observations: the run above plus the sampler, the
//    likelihood, the chain and status files and the statistics.
//  - BM_Chain10000Steps200Years: a real chain of 10,000 steps the same way on
//    the example trimmed to 200 years (1901-2100), once; its counter gives the
//    seconds of a 100,000-step chain, beside the projection of BM_BridgeModelRun.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "kvabi/dynamic_library.h"
#include "kvabi/fixed_text.h"
#include "kvabi/message.h"
#include "kvabi/quirra.h"

namespace {

kvabi::DynamicLibrary& quirraLibrary() {
  static kvabi::DynamicLibrary library("libkorvelpquirra.so", KV_BIN_DIR);
  if (!library.isLoaded()) throw std::runtime_error(library.error());
  return library;
}

const std::string kSite = std::string(KV_EXAMPLES_DIR) + "/spruce_podzol.inp";

void BM_BridgeModelRun(benchmark::State& state) {
  auto* runcal = quirraLibrary().symbol<kvabi::KORVELPRUNCAL_fn>("KORVELPRUNCAL");
  if (!runcal) return state.SkipWithError("KORVELPRUNCAL missing");
  int32_t first = 1, chain = 0, n = 1, y1 = 0, y2 = 0;
  kvabi::CalParRecord p{};
  kvabi::toFixed(p.name, sizeof p.name, "CEC");
  p.current = 65.0f;
  std::vector<float> out(kvabi::kCalOutputSize, 0.0f);
  std::vector<kvabi::ObsDefRecord> defs(kvabi::kObsDefCount);
  char site[128], msg[128];
  kvabi::toFixed(site, sizeof site, kSite);
  if (runcal(&first, &chain, site, 128, &n, &p, &y1, &y2, out.data(), defs.data(), msg) != -1)
    return state.SkipWithError(msg);
  for (auto _ : state) {
    p.current = p.current == 65.0f ? 66.0f : 65.0f;  // a new proposal each time
    runcal(&first, &chain, site, 128, &n, &p, &y1, &y2, out.data(), defs.data(), msg);
    benchmark::DoNotOptimize(out.data());
  }
  const double years = y2 - y1 + 1;
  state.counters["years"] = years;
  state.counters["runs_per_s"] = benchmark::Counter(1.0, benchmark::Counter::kIsIterationInvariantRate);
  // 100,000 runs of 200 years, scaled from this site's years.
  state.counters["s_per_100k_runs_200y"] = benchmark::Counter(
      years / (1e5 * 200.0), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_BridgeModelRun)->Unit(benchmark::kMillisecond);

// One chain of KORVELPQUIRRA calibrating CEC (uniform 40..90) on `site`, with its
// parameter list, chain file and result buffers in `dir`.
class CecChain {
 public:
  CecChain(kvabi::KORVELPQUIRRA_fn* quirra, std::string site, const std::filesystem::path& dir, int32_t steps)
      : quirra_(quirra), site_(std::move(site)), dir_(dir.string()), list_((dir / "calpar.lst").string()),
        chainFile_((dir / "bcChain_00.out").string()), steps_(steps) {
    std::ofstream(list_) << "CEC 0 40 90\n";
  }
  // Runs the chain; the library's message, empty when it succeeded.
  std::string Run() {
    int32_t chain = 0, mode = 0;
    float stepFactor = 0.05f, burnIn = 0.1f;
    char msg[kvabi::kMessageSize];
    quirra_(&chain, site_.c_str(), list_.c_str(), chainFile_.c_str(), &steps_, "", &stepFactor, &burnIn, &mode,
            results_.data(), &acceptance_, corr_.data(), cov_.data(), msg, dir_.c_str());
    return kvabi::isBlankChar(msg[0]) ? std::string() : kvabi::message(msg);
  }
  int32_t Steps() const { return steps_; }
  float Acceptance() const { return acceptance_; }

 private:
  kvabi::KORVELPQUIRRA_fn* quirra_;
  std::string site_, dir_, list_, chainFile_;
  int32_t steps_;
  float acceptance_ = 0.0f;
  std::vector<kvabi::CalResultRecord> results_ = std::vector<kvabi::CalResultRecord>(kvabi::kMaxCalParameters);
  std::vector<float> corr_ = std::vector<float>(6400), cov_ = std::vector<float>(6400);
};

void BM_Chain200Steps(benchmark::State& state) {
  auto* quirra = quirraLibrary().symbol<kvabi::KORVELPQUIRRA_fn>("KORVELPQUIRRA");
  if (!quirra) return state.SkipWithError("KORVELPQUIRRA missing");
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("quirra_bench_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  CecChain chain(quirra, kSite, dir, 200);
  for (auto _ : state) {
    if (const std::string failure = chain.Run(); !failure.empty()) {
      state.SkipWithError(failure.c_str());
      break;
    }
  }
  state.counters["steps_per_s"] = benchmark::Counter(chain.Steps(), benchmark::Counter::kIsIterationInvariantRate);
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_Chain200Steps)->Unit(benchmark::kMillisecond);

// The example site with its period cut to 1901-2100, beside links to the
// series and observation files it names, in a directory of its own.
std::string trimmedExample(const std::filesystem::path& dir) {
  namespace fs = std::filesystem;
  const fs::path examples(KV_EXAMPLES_DIR);
  for (const char* name : {"climate.txt", "percol.txt", "deposition.txt", "obs"})
    fs::create_symlink(examples / name, dir / name);
  std::ifstream in(examples / "spruce_podzol.inp");
  const fs::path site = dir / "spruce_podzol_200y.inp";
  std::ofstream out(site);
  std::string line;
  while (std::getline(in, line)) out << (line.rfind("period", 0) == 0 ? "period      1901 2100" : line) << '\n';
  return site.string();
}

void BM_Chain10000Steps200Years(benchmark::State& state) {
  auto* quirra = quirraLibrary().symbol<kvabi::KORVELPQUIRRA_fn>("KORVELPQUIRRA");
  if (!quirra) return state.SkipWithError("KORVELPQUIRRA missing");
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("quirra_chain_bench_" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  CecChain chain(quirra, trimmedExample(dir), dir, 10000);
  double seconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const std::string failure = chain.Run();
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!failure.empty()) {
      state.SkipWithError(failure.c_str());
      break;
    }
  }
  state.counters["steps"] = chain.Steps();
  state.counters["acceptance"] = chain.Acceptance();
  // Seconds of a 100,000-step chain at this chain's pace (wall clock): a plain number.
  state.counters["s_per_100k_steps"] =
      benchmark::Counter(seconds * 1e5 / chain.Steps(), benchmark::Counter::kAvgIterations);
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_Chain10000Steps200Years)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
