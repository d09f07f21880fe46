#pragma once
// One value per major ion of the soil solution, always in this order:
// SO4, NO3, NH4, Ca, Mg, K, Na, Cl, PO4 (charge equivalents: fluxes in eq/m2/yr,
// weathering in eq/m3/yr, concentrations in eq/m3, amounts in eq/m2).
// A year series of records is a plain array of 9 floats per year, so ion j
// (1..9) of year y in a series starting at year y0 is float 9(y - y0) + j.
#include <cstddef>

namespace kvabi {

struct IonRecord {
  float SO4;
  float NO3;
  float NH4;
  float Ca;
  float Mg;
  float K;
  float Na;
  float Cl;
  float PO4;
};

static_assert(sizeof(IonRecord) == 36);
static_assert(offsetof(IonRecord, SO4) == 0);
static_assert(offsetof(IonRecord, NO3) == 4);
static_assert(offsetof(IonRecord, NH4) == 8);
static_assert(offsetof(IonRecord, Ca) == 12);
static_assert(offsetof(IonRecord, Mg) == 16);
static_assert(offsetof(IonRecord, K) == 20);
static_assert(offsetof(IonRecord, Na) == 24);
static_assert(offsetof(IonRecord, Cl) == 28);
static_assert(offsetof(IonRecord, PO4) == 32);

}  // namespace kvabi
