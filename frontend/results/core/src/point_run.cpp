/*
 * Prepares the parameter list and the records for a run at one point, and restores the list
 * afterwards. A SiteLoadInputs object must be built before SetPointRunInputs is called, since it
 * copies the parameters as they are at that moment; PutBack then writes the copies back.
 */
#include "results/point_run.h"

#include <algorithm>
#include <cstdio>

namespace results {

int FirstYearOfPeriod(const std::string& period) {
  int first = 0, last = 0;
  // One number is enough; an empty text makes sscanf return a negative count, which is also below
  // 1.
  if (std::sscanf(period.c_str(), "%d %d", &first, &last) < 1) return 0;
  return first;
}

SiteLoadInputs::SiteLoadInputs(const CModParamList& list) {
  for (const char* name : kNames)
    if (const CModParam* p = list.Find(name)) kept_.push_back(*p);
}

void SiteLoadInputs::SetPointRunInputs(CModParamList& list, int firstYear, const std::string& depositionFile) {
  list.SetValue("period", std::to_string(firstYear) + " " + std::to_string(kPointRunLastYear));
  list.SetValue("SO2_dep", depositionFile + ";\\1");
  list.SetValue("NOx_dep", depositionFile + ";\\2");
  list.SetValue("NH3_dep", depositionFile + ";\\3");
}

void SiteLoadInputs::PutBack(CModParamList& list) const {
  for (const CModParam& saved : kept_)
    if (CModParam* p = list.Find(saved.Name)) *p = saved;
}

std::string SetPointRunRecords(const std::vector<COutParam*>& current, const std::vector<COutParam*>& previous) {
  // An index found in current is used on previous as well, so both must list the variables in the
  // same order; the shorter length keeps it inside both.
  const int count = static_cast<int>(std::min(current.size(), previous.size()));
  std::array<int, kPointRunVariables.size()> indices{};
  for (std::size_t k = 0; k < kPointRunVariables.size(); ++k) {
    indices[k] = IndexOfOutParam(kPointRunVariables[k], current.data(), count);
    // All names are looked up before anything is written, so a missing one is returned with
    // previous unchanged.
    if (indices[k] < 0) return kPointRunVariables[k];
  }
  for (std::size_t k = 0; k < indices.size(); ++k) {
    const auto i = static_cast<std::size_t>(indices[k]);
    COutParam& shown = *previous[i];
    const COutParam& source = *current[i];
    shown.Description = source.Description;
    shown.Ymin = source.Ymin;
    shown.Ymax = source.Ymax;
    shown.NIntervals = source.NIntervals;
    shown.Name = kPointRunVariables[k];
    shown.DisplayPos = static_cast<int>(k);
  }
  return {};
}

}  // namespace results
