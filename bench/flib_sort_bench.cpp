// Speed of the sorts that the calibration's percentiles and the index tables
// rely on: heapsort with a companion and index sort of single-precision values,
// on random, already sorted and all-equal input (where quicksorts degrade).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "flib/quantile_abi.h"
#include "flib/random.h"
#include "flib/sort_abi.h"

namespace {

enum Shape { kRandom = 0, kSorted = 1, kEqual = 2 };

std::vector<float> input(std::int64_t n, std::int64_t shape) {
  flib::resetUniformGeneratorForTesting();
  std::vector<float> v(static_cast<std::size_t>(n));
  for (std::size_t i = 0; i < v.size(); ++i) {
    v[i] = shape == kRandom ? flib::uniformDeviateFloat() : shape == kSorted ? static_cast<float>(i) : 1.0f;
  }
  return v;
}

void BM_IndexSort(benchmark::State& state) {
  const auto data = input(state.range(0), state.range(1));
  std::vector<std::int32_t> index(data.size());
  const auto n = static_cast<std::int32_t>(data.size());
  for (auto _ : state) {
    INDEXR(&n, data.data(), index.data());
    benchmark::DoNotOptimize(index.data());
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_IndexSort)->ArgsProduct({{1000, 100000}, {kRandom, kSorted, kEqual}});

void BM_HeapSortWithCompanion(benchmark::State& state) {
  const auto data = input(state.range(0), state.range(1));
  const auto n = static_cast<std::int32_t>(data.size());
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<float> a = data;
    std::vector<float> b = data;
    state.ResumeTiming();
    SORT3R(&n, a.data(), b.data());
    benchmark::DoNotOptimize(a.data());
  }
}
BENCHMARK(BM_HeapSortWithCompanion)->ArgsProduct({{1000, 100000}, {kRandom, kSorted, kEqual}});

// The calibration's result statistics: sort a kept chain, then percentiles 1 to 100.
void BM_ChainPercentiles(benchmark::State& state) {
  const auto data = input(state.range(0), kRandom);
  const auto n = static_cast<std::int32_t>(data.size());
  for (auto _ : state) {
    std::vector<float> chain = data;
    SORT3R(&n, chain.data());
    float sum = 0.0f;
    for (int k = 1; k <= 100; ++k) {
      const float p = static_cast<float>(k) / 100.0f;
      float q = 0.0f;
      std::int32_t status = 0;
      QUANTILE(&p, &n, chain.data(), &q, &status);
      sum += q;
    }
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_ChainPercentiles)->Arg(20000);

}  // namespace
