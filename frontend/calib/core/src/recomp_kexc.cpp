/*
 * Relates a position on a scale of kStep steps to a split of three exchange fractions, ebc, eal
 * and eh, and to the two constants that produce it. The constructor checks the inputs and derives
 * the split implied by the present constants, with the nearest position as start. AtPosition goes
 * the opposite way, from a chosen eal to the constants. The fractions add up to 1, and ebc stays
 * at its observed value.
 */
#include "calib/recomp_kexc.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace calib {

namespace {

// Arguments of the conversions: charge of the exchanging ion, charge of the base
// cations, and the unit exponent.
constexpr int32_t kAlCharge = 3, kHCharge = 1, kBcCharge = 2, kUnitExponent = 3;

}  // namespace

ExchangeTuning::ExchangeTuning(const ExchangeTuningInputs& inputs, ExchangeConversions conversions)
    : in_(inputs), conv_(conversions) {
  if (!conv_.ratioFromLog || !conv_.logFromRatio) throw std::invalid_argument("No exchange conversion routines");
  auto positive = [](float value, const char* name) {
    // Negating the comparison refuses NaN along with zero and negative values.
    if (!(value > 0.f) || !std::isfinite(value))
      throw std::invalid_argument(std::string(name) + " of the observation year must be above 0; calibrate first");
  };
  positive(in_.cH, "[H]");
  positive(in_.cAl, "[Al]");
  positive(in_.cBc, "[Bc]");
  if (!(in_.ebc > 0.f && in_.ebc < 1.f))
    throw std::invalid_argument("Observed base saturation must be between 0.0 and 1.0 (exclusive) !");
  if (!std::isfinite(in_.lgKAlBc) || !std::isfinite(in_.lgKHBc))
    throw std::invalid_argument("The exchange constants must be numbers");

  const double ebc = in_.ebc;
  // Leaves one step for eh at the top of the scale. With a step of 0.01 and ebc 0.2 the maximum
  // would be 79, so eal is 0.79 and eh 0.01. At least one position remains when ebc is close to 1.
  maximum_ = std::max(1, static_cast<int>(std::lround((1.0 - ebc - kStep) / kStep)));

  const int32_t option = in_.exchangeOption;
  const float rH = conv_.ratioFromLog(&option, &in_.lgKHBc, &kHCharge, &kBcCharge, &kUnitExponent);
  // These are the rH formulas of AtPosition solved for eh, so the two places must change together.
  const double eh = option == 1 ? std::sqrt(ebc / in_.cBc * rH) * in_.cH : ebc * rH * in_.cH / std::sqrt(in_.cBc);
  startSplit_ = {ebc, 1.0 - ebc - eh, eh, in_.lgKAlBc, in_.lgKHBc};
  // eal is a remainder and can be negative, or not finite if rH is not. Converting NaN to int is
  // undefined, so it is replaced by 1, and the clamp is done in double before the cast.
  const double position = std::isfinite(startSplit_.eal) ? std::round(startSplit_.eal / kStep) : 1.0;
  start_ = static_cast<int>(std::clamp(position, 1.0, static_cast<double>(maximum_)));
}

float ExchangeTuning::logFromRatio(float ratio, int32_t charge) const {
  const int32_t option = in_.exchangeOption;
  return conv_.logFromRatio(&option, &ratio, &charge, &kBcCharge, &kUnitExponent);
}

ExchangeSplit ExchangeTuning::AtPosition(int position) const {
  if (position < Minimum() || position > maximum_) throw std::domain_error("Position off the scale");
  ExchangeSplit split;
  split.ebc = in_.ebc;
  split.eal = position * kStep;
  // With ebc 0.2 and eal 0.5, eh is 0.3.
  split.eh = 1.0 - split.ebc - split.eal;
  const double bc = in_.cBc, al = in_.cAl, h = in_.cH, ebc = split.ebc;
  double rAl = 0.0, rH = 0.0;
  if (in_.exchangeOption == 1) {
    rAl = std::pow(split.eal / al, 2.0) * std::pow(bc / ebc, 3.0);
    rH = std::pow(split.eh / h, 2.0) * (bc / ebc);
  } else {
    rAl = std::sqrt(bc) / std::cbrt(al) * (split.eal / ebc);
    rH = std::sqrt(bc) / h * (split.eh / ebc);
  }
  split.lgKAlBc = logFromRatio(static_cast<float>(rAl), kAlCharge);
  split.lgKHBc = logFromRatio(static_cast<float>(rH), kHCharge);
  if (!std::isfinite(split.lgKAlBc) || !std::isfinite(split.lgKHBc))
    throw std::domain_error("The exchange constants of this split are not finite");
  return split;
}

}  // namespace calib
