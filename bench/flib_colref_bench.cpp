// Speed of the yearly-series road: a column data file of one row per year read
// over a 5000-year simulation (the front end's longest period), and the
// dictionary getter on top of it.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "flib/colref.h"
#include "flib/pardict.h"
#include "flib/text.h"

namespace {

// A scratch data file that lives as long as the object. The process number in its name keeps
// benches running at the same time from sharing a file.
class ColumnFile {
 public:
  explicit ColumnFile(int rows) {
    path_ = (std::filesystem::temp_directory_path() / ("flib_bench_" + std::to_string(getpid()) + ".txt")).string();
    std::ofstream out(path_);
    out << "! Yr SOxdep NoxDep NH3Dep\n";
    // Every fifth year has -999 in the NoxDep column, so the series read has gaps. Year 5 gives "5
    // 0.005 -999 1". The stream closes at the end of the constructor, so the file is complete
    // before it is read.
    for (int y = 0; y < rows; ++y) out << y << " " << 0.001 * (y % 97) << " " << (y % 5 == 0 ? -999 : 2) << " 1\n";
  }
  ~ColumnFile() { std::filesystem::remove(path_); }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

void BM_ReadYearSeries(benchmark::State& state) {
  const ColumnFile file(static_cast<int>(state.range(0)));
  // Room for years 0 to 5000, whatever the number of rows: with the argument 100 the file covers
  // only years 0 to 99.
  std::vector<float> series(5001);
  const std::string reference = file.path() + ";NoxDep";
  for (auto _ : state) {
    flib::readYearSeries(reference, 0, 5000, 1, flib::kSeriesMissingBound, series);
    benchmark::DoNotOptimize(series.data());
  }
}
BENCHMARK(BM_ReadYearSeries)->Arg(100)->Arg(5001);

void BM_GetSeriesFromDictionary(benchmark::State& state) {
  const ColumnFile file(5001);
  auto dict = std::make_unique<kvabi::ParDictRecord>();
  std::memset(dict.get(), 0, sizeof(kvabi::ParDictRecord));
  flib::assignField(dict->DIR, "");
  dict->NPAR = 256;
  // Fills all 256 entries, so that the key asked for, "key255", sits in the last one.
  for (int i = 0; i < 256; ++i) {
    flib::assignField(dict->KEY[i], "key" + std::to_string(i));
    flib::assignField(dict->LINE[i], "1.5");
  }
  // Replaces the "1.5" of the last entry with a column reference, so the getter has to read the
  // file.
  flib::assignField(dict->LINE[255], file.path() + ";\\1");
  std::vector<float> series(5001);
  const flib::SeriesSpan span{0, 0, 5000, 1};
  for (auto _ : state) {
    flib::ParDict(*dict).getSeries("key255", span, series);
    benchmark::DoNotOptimize(series.data());
  }
}
BENCHMARK(BM_GetSeriesFromDictionary);

}  // namespace
