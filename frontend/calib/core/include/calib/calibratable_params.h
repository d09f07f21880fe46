#pragma once
// Which site parameters the Bayesian calibration offers: those the model marks as
// calibratable and, outside extended mode, only when the site has observations
// that can constrain them.
#include <functional>
#include <string>
#include <vector>

#include "kvabi/morvix.h"

struct COutParam;
class CModParamList;

namespace calib {

// Number of observations an observation reference yields; throws std::runtime_error
// carrying the reader's message when the reference cannot be read.
using ObservationCounter = std::function<int(const std::string& reference)>;

// The counter over Morvix's observation reader, for references as written whose
// files are named relative to `folder`.
ObservationCounter MorvixObservationCounter(kvabi::FREADOBSDIR_fn* reader, const std::string& folder);

// Whether the observations bound to the output variables suffice to calibrate the
// parameter. A reference that cannot be read throws its reader's message.
bool CanCalibrate(const std::string& parameter, const COutParam* const* records, int count,
                  const ObservationCounter& observations);

struct CalibratableList {
  std::vector<std::string> Names;     // in the order of the parameter list
  std::vector<std::string> Messages;  // each unreadable reference's message, once
};

// The calibratable parameters of the site that are not already among `chosen`
// (names that have a prior). A parameter whose observations cannot be read is left
// out and its message collected; the others are listed all the same.
CalibratableList ListCalibratableParams(const CModParamList& params, const COutParam* const* records, int count,
                                        bool extendedMode, const ObservationCounter& observations,
                                        const std::vector<std::string>& chosen);

}  // namespace calib
