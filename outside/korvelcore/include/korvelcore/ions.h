#pragma once
// The nine ions of the soil solution in the order every ion record keeps them.
#include <array>
#include <cstddef>

namespace korvelcore {

enum Ion : std::size_t { SO4 = 0, NO3, NH4, Ca, Mg, K, Na, Cl, PO4, kIonCount };

// Values per ion, in record order (eq/m3, eq/m2 or eq/m2/yr as the name says).
using IonArray = std::array<double, kIonCount>;

inline constexpr std::array<Ion, 3> kBaseCations = {Ca, Mg, K};

// Cations minus anions of the strong ions: Ca + Mg + K + Na - Cl - SO4 - NO3 + NH4 - PO4.
inline double chargeBalance(const IonArray& c) {
  return c[Ca] + c[Mg] + c[K] + c[Na] - c[Cl] - c[SO4] - c[NO3] + c[NH4] - c[PO4];
}

}  // namespace korvelcore
