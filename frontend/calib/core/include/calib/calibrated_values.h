#pragma once
// The calibrated values file: per parameter the value at the best state of the
// chain and seven percentiles, then the correlation matrix.
#include <string>
#include <vector>

#include "kvabi/quirra.h"

namespace calib {

// `correlation` is column by column with leading dimension `leading`.
std::string CalibratedValuesText(const std::vector<kvabi::CalResultRecord>& results, const float* correlation,
                                 int leading);

// The parameter name of a result record without its padding.
std::string ResultName(const kvabi::CalResultRecord& record);

}  // namespace calib
