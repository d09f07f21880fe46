/*
 * Turns site inputs into what the yearly chemistry needs: a record for each year from iy1 to iy2,
 * indexed from iy0, plus the exchange constants and the starting split of base saturation over Ca,
 * Mg and K.
 */
#include "korvelp/preparation.h"

#include <algorithm>
#include <cmath>

#include "flib/ion.h"

namespace korvelp {

void prepareYears(const PreparationInputs& in, std::span<kvabi::YearPrepRecord> prep) {
  for (int32_t y = in.iy1; y <= in.iy2; ++y) {
    const auto i = static_cast<std::size_t>(y - in.iy0);
    prep[i].pCO2 = 0.0004f * in.pco2fac[i];
    prep[i].expAl = in.expAl;
    // Rescales the constant from mol/l to eq/m3: with lgKAlox 8 and expAl 3 the exponent is 8 + 3
    // - 9 = 2, giving 300.
    prep[i].kGibb = 3.0f * std::pow(10.0f, in.lgKAlox[i] + 3.0f - 3.0f * in.expAl);
  }
}

void prepareExchange(const PreparationInputs& in, ExchangeSetup& ex) {
  ex.kHBC = flib::exchangeConstant(in.excmod, in.lgKHBC, 1, 2, 3);
  ex.kAlBC = flib::exchangeConstant(in.excmod, in.lgKAlBC, 3, 2, 3);
  // A negative or NaN bsat0 leaves eCa, eMg and eK as the caller set them.
  if (!(in.bsat0 >= 0)) return;
  // Split in proportion to the first year's net input of each base cation;
  // without any, to deposition plus weathering; without those either, equally.
  struct Share {
    float ca, mg, k, sum;
  };
  const auto shares = [](const kvabi::IonRecord& x) {
    Share s{std::max(0.0f, x.Ca), std::max(0.0f, x.Mg), std::max(0.0f, x.K), 0.0f};
    s.sum = s.ca + s.mg + s.k;
    return s;
  };
  const kvabi::IonRecord gross = in.deposition + in.thickM * in.weathering;
  Share s = shares(gross - in.uptake);
  if (s.sum == 0) s = shares(gross);
  if (!(s.sum > 0)) s = {1.0f, 1.0f, 1.0f, 3.0f};
  ex.eCa = in.bsat0 * s.ca / s.sum;
  ex.eMg = in.bsat0 * s.mg / s.sum;
  ex.eK = in.bsat0 * s.k / s.sum;
}

}  // namespace korvelp
