#pragma once
// The results of the model's last run, by the years of that run: a time development
// from a point of the load chart runs to 4999, and the site's own period is read back
// into the model after it, while its results stay on the charts.
#include <cmath>

#include "femodel/korvelp_model.h"
#include "results/time_development_content.h"

namespace results {

inline SimulatedPeriod RunPeriod(const CKorvelp& model) {
  if (!model.HasRunResults()) return {model.FirstSimYear, model.LastSimYear};
  return {model.FirstRunYear, model.LastRunYear};
}

inline ResultLookup RunResults(const CKorvelp& model) {
  return [&model](int v, int year) {
    if (!model.HasRunResults()) return model.ResultAt(v, year);
    if (v < 0 || v >= CMOD::kMaxOutputs || year < model.FirstRunYear || year > model.LastRunYear) return NAN;
    return model.ResultRow(v)[year - model.FirstRunYear];
  };
}

}  // namespace results
