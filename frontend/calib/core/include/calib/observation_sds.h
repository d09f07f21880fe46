#pragma once
// Whether the observations bound to the output variables carry the standard
// deviations that the calibration's likelihood divides by. The chain refuses an
// observation without one only after it has started; the tab asks first and says
// how to give the missing ones.
#include <functional>
#include <string>
#include <vector>

#include "kvabi/morvix.h"

struct COutParam;

namespace calib {

// How many observations a reference yields and how many of them have no standard
// deviation; throws std::runtime_error carrying the reader's message.
struct ObservationSpread {
  int Count = 0;
  int WithoutSd = 0;
};
using ObservationSpreadReader = std::function<ObservationSpread(const std::string& reference)>;

// The reader over Morvix's observation reader, for references as written whose
// files are named relative to `folder`.
ObservationSpreadReader MorvixSpreadReader(kvabi::FREADOBSDIR_fn* reader, const std::string& folder);

// A bound output variable with at least one observation without standard deviation.
struct LackingStdDev {
  std::string Variable;
  std::string Reference;  // as bound
  bool Inline = false;    // one observation typed in, not a file
};

// Every bound variable, in record order, with an observation without standard
// deviation. A reference that cannot be read throws its reader's message.
std::vector<LackingStdDev> ObservationsWithoutStdDev(const COutParam* const* records, int count,
                                                     const ObservationSpreadReader& read);

// The refusal naming each variable and how to give its standard deviations; empty
// when the list is empty.
std::string NoStdDevMessage(const std::vector<LackingStdDev>& lacking);

// What the empty list of available parameters says.
inline constexpr const char* kNoCalibratableParams =
    "No parameter of this site can be calibrated yet. The calibration compares the model with observations "
    "that have standard deviations. To bind them, open the tab \"Output variables\", click the marker \"-\" "
    "beside a variable (bsat for the exchange constants, cBc or pH for weathering, Cpool and CNrat for the "
    "carbon pools), check \"Observations (will) have standard deviations\" and create or select a file with "
    "year, value and standard deviation on each line.";

}  // namespace calib
