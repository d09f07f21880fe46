/*
 * Decides which model parameters may be offered for calibration, judged by the observations bound
 * to the output variables. The list builder walks the parameters in their stored order, drops
 * those not marked calibratable or already chosen, and, outside extended mode, puts each remaining
 * one to a per-parameter rule. The rule looks up bound references in the output records and has
 * each one counted through the supplied callback. A callback failure passes up through the rule
 * and becomes a message in the list, so one unreadable reference does not stop the rest.
 */
#include "calib/calibratable_params.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>
#include <stdexcept>

#include "calib/observation_sds.h"
#include "femodel/mod_param.h"
#include "femodel/out_param.h"
#include "kvabi/message.h"

namespace calib {

namespace {

// Parameters that no observation constrains but the model lets calibrate.
constexpr std::array<const char*, 12> kAlwaysCalibratable = {"kmin_fe", "kmin_fs", "kmin_mb", "kmin_hu",
                                                             "frhu_fe", "frhu_fs", "frhu_mb", "CN_fe",
                                                             "CN_fs",   "CN_mb",   "CN_hu",   "CN_rt"};

// Looks up bindings in the caller's records without copying them, so the record array must outlive
// this object.
class BoundObservations {
 public:
  BoundObservations(const COutParam* const* records, int count) : records_(records), count_(count) {}

  bool Exists(const std::string& variable) const { return IndexOfOutParam(variable, records_, count_) >= 0; }
  // The reference bound to the variable; none when the variable is absent or unbound.
  std::optional<std::string> Reference(const std::string& variable) const {
    const int index = IndexOfOutParam(variable, records_, count_);
    if (index < 0) return std::nullopt;
    const COutParam* record = records_[index];
    // Both conditions count: a record flagged as observed but with an empty reference is treated
    // as unbound.
    if (!record->HasObs || record->ObsRef.empty()) return std::nullopt;
    return record->ObsRef;
  }

 private:
  const COutParam* const* records_;
  int count_;
};

// True when every reference yields at least one observation and there is one.
bool allObserved(const std::vector<std::string>& references, const ObservationCounter& observations) {
  // Without this an empty list would pass the loop below and count as observed; callers that use
  // boundOf rely on it when nothing is bound.
  if (references.empty()) return false;
  for (const std::string& reference : references)
    if (observations(reference) < 1) return false;
  return true;
}

// The references of those variables that are bound.
std::vector<std::string> boundOf(const BoundObservations& bound, std::initializer_list<const char*> variables) {
  std::vector<std::string> references;
  for (const char* v : variables)
    if (auto r = bound.Reference(v)) references.push_back(*r);
  return references;
}

// Every variable must be bound; none when one is not.
std::optional<std::vector<std::string>> allBound(const BoundObservations& bound,
                                                 std::initializer_list<const char*> variables) {
  std::vector<std::string> references;
  for (const char* v : variables) {
    auto r = bound.Reference(v);
    if (!r) return std::nullopt;
    references.push_back(*r);
  }
  return references;
}

// Text that does not start with a number, including an empty one, counts as not calcareous, as
// does a value of zero or below.
bool isCalcareous(const CModParamList& params) {
  float parentCa = 0.f;
  return std::sscanf(params.GetValue("parentCa").c_str(), "%f", &parentCa) == 1 && parentCa > 0.f;
}

}  // namespace

ObservationCounter MorvixObservationCounter(kvabi::FREADOBSDIR_fn* reader, const std::string& folder) {
  // The closure owns the spread reader, so the counter stays usable after this function returns;
  // what the reader throws reaches the counter's caller.
  return [spread = MorvixSpreadReader(reader, folder)](const std::string& reference) {
    return spread(reference).Count;
  };
}

bool CanCalibrate(const std::string& parameter, const COutParam* const* records, int count,
                  const ObservationCounter& observations) {
  const BoundObservations bound(records, count);
  if (std::find(kAlwaysCalibratable.begin(), kAlwaysCalibratable.end(), parameter) != kAlwaysCalibratable.end())
    return true;

  if (parameter == "lgKAlox") {
    // Both variables are needed here: with pH bound and cAl unbound the answer is no, and no
    // reference is read.
    const auto references = allBound(bound, {"pH", "cAl"});
    return references && allObserved(*references, observations);
  }
  if (parameter == "lgKHBC" || parameter == "lgKAlBC") {
    // A bound bsat settles the matter alone; if it yields no observation, the separate cations are
    // not tried.
    if (auto bsat = bound.Reference("bsat")) return allObserved({*bsat}, observations);
    // Any of the three cations is enough, but each one that is bound must yield an observation:
    // ECa alone passes, ECa with an empty EMg does not.
    return allObserved(boundOf(bound, {"ECa", "EMg", "EK"}), observations);
  }
  if (parameter == "CNrat_0") {
    if (!bound.Exists("CNrat")) return false;
    // The pools stand in for the ratio only while CNrat is unbound, and then both must be
    // observed.
    if (auto cn = bound.Reference("CNrat")) return allObserved({*cn}, observations);
    const auto references = allBound(bound, {"Cpool", "Npool"});
    return references && allObserved(*references, observations);
  }
  if (parameter == "Cpool_0") return allObserved(boundOf(bound, {"Cpool"}), observations);
  if (parameter == "Ca_we" || parameter == "Mg_we" || parameter == "K_we")
    return allObserved(boundOf(bound, {"cBc", "pH"}), observations);
  // A parameter without a rule above is refused, so a newly calibratable one needs its own rule or
  // a place in the fixed list.
  return false;
}

CalibratableList ListCalibratableParams(const CModParamList& params, const COutParam* const* records, int count,
                                        bool extendedMode, const ObservationCounter& observations,
                                        const std::vector<std::string>& chosen) {
  CalibratableList list;
  const bool calcareous = isCalcareous(params);
  for (const auto& item : params.Items) {
    const CModParam& param = *item;
    if (!param.Calibratable) continue;
    if (std::find(chosen.begin(), chosen.end(), param.Name) != chosen.end()) continue;
    // Extended mode skips the calcareous test and the observation rules, so nothing is read and no
    // message can arise.
    if (extendedMode) {
      list.Names.push_back(param.Name);
      continue;
    }
    if ((param.Name == "lgKAlBC" || param.Name == "lgKHBC") && calcareous) continue;
    try {
      if (CanCalibrate(param.Name, records, count, observations)) list.Names.push_back(param.Name);
    } catch (const std::exception& error) {
      // Several parameters can depend on the same reference, as lgKAlBC and lgKHBC do on bsat; its
      // failure is reported once.
      if (std::find(list.Messages.begin(), list.Messages.end(), error.what()) == list.Messages.end())
        list.Messages.push_back(error.what());
    }
  }
  return list;
}

}  // namespace calib
