#pragma once
// What the sampler asks of a model run: on the first run of a chain the site is
// set up (simulated years, observation definitions), then every run fills the
// output matrix for the parameters' current values. The library's own runner is
// the bridge into the soil model (bridge.h); tests use made-up models.
#include <cstdint>
#include <span>
#include <string>

#include "korvelpquirra/priors.h"
#include "kvabi/obsdef.h"
#include "kvabi/quirra.h"

namespace quirra {

inline constexpr int kOutputRows = kvabi::kCalOutputRows;
inline constexpr int kMaxYear = kvabi::kCalLastYear;
inline constexpr float kFailedRunMarker = kvabi::kFailedRunMarker;

struct YearRange {
  std::int32_t first = 0;
  std::int32_t last = -1;
  bool empty() const { return last < first; }
};

// The output matrix of one run: 80 rows (1-based, the soil model's variable
// index) by the years 0..2500, column by column: (row r, year y) at (r - 1) + 80 y.
struct OutputMatrix {
  std::span<float> values;
  float& at(int row, int year) const {
    return values[static_cast<std::size_t>(row - 1) + static_cast<std::size_t>(kOutputRows) * year];
  }
};

struct ModelRunRequest {
  bool firstRun = false;
  std::int32_t chain = 0;
  std::string siteFile;
  std::span<const CalParameter> parameters;
};

class ModelRunner {
 public:
  virtual ~ModelRunner() = default;
  // One model run. On the first run of a chain it also sets `years` and fills
  // `obsDefs`; a site that cannot be run throws an 'x' failure (or the
  // site check's own message). Returns false when no run could be made.
  virtual bool run(const ModelRunRequest& request, YearRange& years, const OutputMatrix& out,
                   std::span<kvabi::ObsDefRecord> obsDefs) = 0;
  // Whether a run writes output row `row` (1-based): observations of a row no
  // run writes are refused instead of being compared with whatever it holds.
  virtual bool writesRow(int row) const = 0;
};

}  // namespace quirra
