#pragma once
// Preparation of a run: the chemistry record of every simulated year (CO2
// pressure, gibbsite constant and exponent), the exchange constants in model
// units, and the split of a given initial base saturation over Ca, Mg and K.
#include <cstdint>
#include <span>

#include "kvabi/ion.h"
#include "kvabi/korvelcore.h"

namespace korvelp {

struct PreparationInputs {
  int32_t iy0 = 0, iy1 = 0, iy2 = 0;    // series from iy0; iy1..iy2 simulated
  std::span<const float> pco2fac;        // from iy0
  std::span<const float> lgKAlox;        // from iy0: log10 of the gibbsite constant
  float expAl = 3;
  int32_t excmod = 1;                    // 1 Gaines-Thomas, other values Gapon
  float lgKHBC = 0, lgKAlBC = 0;
  float thickM = 0;
  float bsat0 = -1;                      // negative: not given
  kvabi::IonRecord deposition{}, weathering{}, uptake{};  // of the first simulated year
};

struct ExchangeSetup {
  float kHBC = 0, kAlBC = 0;
  float eCa = -1, eMg = -1, eK = -1;     // in: as given; out: split of bsat0 when given
};

// Writes fields 2, 3 and 5 of the records of iy1..iy2 (records held from iy0).
void prepareYears(const PreparationInputs& in, std::span<kvabi::YearPrepRecord> prep);
void prepareExchange(const PreparationInputs& in, ExchangeSetup& exchange);

}  // namespace korvelp
