/*
 * Fills the carbon, nitrogen and fertiliser inputs of a model run from a parameter record, passing
 * a default with each read. Both readers blank the shared error text, wrap the record in a
 * dictionary, read key by key into the caller's storage and return the error text at the end. No
 * read is checked on its own, so the caller has to look at the returned text.
 */
#include "korvelp/model_inputs.h"

#include <algorithm>
#include <vector>

namespace korvelp {

// A negative length counts as zero; cast without the clamp it would turn into a huge size.
std::size_t seriesLength(const flib::SeriesSpan& years) {
  return static_cast<std::size_t>(std::max<std::int32_t>(0, years.lengthFromFirstIndex()));
}

std::string readCarbonNitrogenInputs(kvabi::ParDictRecord& record, const flib::SeriesSpan& years,
                                     const CarbonNitrogenInputTargets& t) {
  flib::blankErrorMessage();
  flib::ParDict dict(record);
  // Keys count from 1 and the array from 0, so Cpar_1 lands in cpar[0].
  for (int n = 1; n <= kReservedCarbonParams; ++n) dict.getReal("Cpar_" + std::to_string(n), t.cpar[n - 1], 0.0f);
  for (int n = 1; n <= kPoolRatios; ++n) dict.getReal("CN_" + std::to_string(n), t.cn[n - 1], 10.0f);
  dict.getReal("knit", *t.knit, 4.0f);
  dict.getReal("kdenit", *t.kdenit, 4.0f);
  dict.getReal("fr_N2O_nit", *t.frN2ONit, 0.0f);
  dict.getReal("fr_N2O_denit", *t.frN2ODenit, 0.0f);
  dict.getSeries("Nfix", years, t.nfix, 0.0f);
  dict.getSeries("rf_miR", years, t.rfMiR, 1.0f);
  dict.getSeries("rf_nit", years, t.rfNit, 1.0f);
  dict.getSeries("rf_denit", years, t.rfDenit, 0.1f);
  dict.getReal("Nupeff", *t.nupeff, 0.92f);
  dict.getSeries("Clf", years, t.clf, 0.0f);
  dict.getSeries("Nlf", years, t.nlf, 0.0f);
  dict.getSeries("QIlf", years, t.qilf, 0.25f);
  dict.getReal("Clay_ct", *t.clayPct, 0.0f);
  return flib::errorMessage();
}

std::string readFertiliserInputs(kvabi::ParDictRecord& record, const flib::SeriesSpan& years,
                                 std::span<kvabi::IonRecord> fertiliser) {
  flib::blankErrorMessage();
  flib::ParDict dict(record);
  struct Key {
    const char* name;
    float kvabi::IonRecord::*component;
  };
  static constexpr Key kKeys[] = {
      {"SO2_frt", &kvabi::IonRecord::SO4}, {"NOx_frt", &kvabi::IonRecord::NO3}, {"NH3_frt", &kvabi::IonRecord::NH4},
      {"Ca_frt", &kvabi::IonRecord::Ca},   {"Mg_frt", &kvabi::IonRecord::Mg},   {"K_frt", &kvabi::IonRecord::K},
      {"Na_frt", &kvabi::IonRecord::Na},   {"Cl_frt", &kvabi::IonRecord::Cl},   {"P_frt", &kvabi::IonRecord::PO4},
  };
  // The getter may write past the held years only with several values per
  // year; the working series has room for that, only held years go back.
  std::vector<float> work(std::max(fertiliser.size(), seriesLength(years)), 0.0f);
  for (const Key& key : kKeys) {
    // One buffer serves the keys in turn. Loading the component's present values first keeps the
    // previous key's numbers from being copied into a year that the getter leaves untouched.
    for (std::size_t i = 0; i < fertiliser.size(); ++i) work[i] = fertiliser[i].*key.component;
    dict.getSeries(key.name, years, work, 0.0f);
    for (std::size_t i = 0; i < fertiliser.size(); ++i) fertiliser[i].*key.component = work[i];
  }
  return flib::errorMessage();
}

}  // namespace korvelp
