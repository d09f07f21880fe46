#pragma once
// Sea-salt sulphate of a year's deposition from a sea-salt tracer, with the
// equivalent ratios of sea water: SO4/Cl = 0.104 and SO4/Na = 0.120 (eq/eq).
#include <cstdint>

#include "kvabi/ion.h"

namespace birnel {

inline constexpr float kSeaWaterSO4PerCl = 0.104f;
inline constexpr float kSeaWaterSO4PerNa = 0.120f;

enum class SeaSaltTracer : std::int32_t { none = 0, chloride = 1, sodium = 2 };

// Sea-salt SO4 (units of the deposition) for option 1 (chloride) or 2 (sodium);
// 0 for any other option. Non-negative for non-negative tracer deposition.
float seaSaltSulphate(std::int32_t option, const kvabi::IonRecord& deposition);

}  // namespace birnel
