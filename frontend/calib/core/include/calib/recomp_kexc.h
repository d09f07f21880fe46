#pragma once
// Fine tuning of the exchange constants: the observed exchangeable base-cation
// fraction EBC leaves 1 - EBC to aluminium (EAl) and hydrogen (EH). From the
// calibrated constants and the soil-solution concentrations of the observation year
// the starting split is found; each EAl chosen on a scale of steps of 0.0001 gives
// back the constants lgKAlBc and lgKHBc that reproduce that split.
#include <cstdint>
#include <stdexcept>

#include "kvabi/morvix.h"

namespace calib {

struct ExchangeTuningInputs {
  int exchangeOption = 1;  // 1 Gaines-Thomas, otherwise Gapon
  float ebc = 0.f;         // observed base saturation, strictly between 0 and 1
  float lgKAlBc = 0.f;
  float lgKHBc = 0.f;
  float cH = 0.f;   // eq/m3 of the observation year, above 0
  float cAl = 0.f;  // eq/m3, above 0
  float cBc = 0.f;  // eq/m3, above 0
};

// The conversions between log constants and exchange ratios of the model object.
struct ExchangeConversions {
  kvabi::EFROMLOG_fn* ratioFromLog = nullptr;
  kvabi::LOGFROME_fn* logFromRatio = nullptr;
};

struct ExchangeSplit {
  double ebc = 0.0, eal = 0.0, eh = 0.0;
  float lgKAlBc = 0.f, lgKHBc = 0.f;
};

class ExchangeTuning {
 public:
  static constexpr double kStep = 0.0001;  // smallest step of EAl

  // Throws std::invalid_argument with the message to show for a concentration that is
  // not above 0, an EBC not strictly between 0 and 1, or a missing conversion.
  ExchangeTuning(const ExchangeTuningInputs& inputs, ExchangeConversions conversions);

  int Minimum() const { return 1; }
  int Maximum() const { return maximum_; }
  // The scale position of the split the given constants make, kept within the scale.
  int StartPosition() const { return start_; }
  // The split the given constants make, with those constants.
  const ExchangeSplit& Start() const { return startSplit_; }
  // EAl = position x 0.0001 and the constants that reproduce it; throws
  // std::domain_error for a position off the scale or constants that are not finite.
  ExchangeSplit AtPosition(int position) const;

 private:
  float logFromRatio(float ratio, int32_t charge) const;

  ExchangeTuningInputs in_;
  ExchangeConversions conv_;
  int maximum_ = 1;
  int start_ = 1;
  ExchangeSplit startSplit_;
};

}  // namespace calib
