/*
 * Multiplies the deposition of the chosen tracer by its sea-water ratio: a chloride deposition of
 * 2 gives 0.208.
 */
#include "birnel/sea_salt.h"

namespace birnel {

float seaSaltSulphate(std::int32_t option, const kvabi::IonRecord& deposition) {
  switch (static_cast<SeaSaltTracer>(option)) {
    case SeaSaltTracer::chloride:
      return kSeaWaterSO4PerCl * deposition.Cl;
    case SeaSaltTracer::sodium:
      return kSeaWaterSO4PerNa * deposition.Na;
    default:
      return 0.0f;
  }
}

}  // namespace birnel
