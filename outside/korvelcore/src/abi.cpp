// The C edge of libkorvelcore.so: copies the caller's pointers into typed values,
// calls the chemistry and writes the results and the message back.
#include <cmath>
#include <optional>
#include <span>
#include <cstring>
#include <type_traits>

#include "korvelcore/exchange.h"
#include "korvelcore/year.h"
#include "kvabi/korvelcore.h"
#include "kvabi/message.h"
#include "outside/carbonate.h"

namespace {

using namespace korvelcore;

IonArray ionsFrom(const float* record) {
  IonArray a{};
  const std::span<const float> in(record, kIonCount);
  for (std::size_t i = 0; i < kIonCount; ++i) a[i] = in[i];
  return a;
}

void writeIons(const IonArray& a, float* record) {
  const std::span<float> out(record, kIonCount);
  for (std::size_t i = 0; i < kIonCount; ++i) out[i] = static_cast<float>(a[i]);
}

// Equilibria as the root functions' chemistry record holds them.
SolutionEquilibria equilibriaOf(const kvabi::ChemParRecord& chem) {
  SolutionEquilibria eq;
  eq.khco3TimesPco2 = chem.khco3TimesPco2;
  eq.kGibb = chem.kGibb;
  eq.expAl = chem.expAl;
  eq.organicAcidConc = chem.organicAcidConc;
  eq.rcooPars = {chem.rcooPars[0], chem.rcooPars[1], chem.rcooPars[2]};
  eq.kCaCO3 = chem.kCaCO3;
  return eq;
}

const kvabi::ChemParRecord& chemOf(const void* record) { return *static_cast<const kvabi::ChemParRecord*>(record); }

// The run constants as the caller passes them every year, to the bit.
struct RunConstants {
  float parentCa, thickM, bulkDens, so4AdMax, so4Half, po4AdMax, po4Half, cec;
  int32_t excMod;
  float kAlBc, kHBc;
  float rcooPars[3];
  bool operator==(const RunConstants& o) const { return std::memcmp(this, &o, sizeof o) == 0; }
};

// What the library keeps in the caller's work record from one year of a run to
// the next; the first year of a run starts it afresh.
struct CarriedWork {
  static constexpr uint32_t kWritten = 0x4b56434fu;  // this layout, written by this library
  uint32_t written = 0;
  uint32_t rcooParsChecked = 0;  // the organic acids' pK parameters passed too
  RunConstants checked{};        // passed the checks of an earlier year
  float lastLogHydrogenChange = 0;  // ln [H+] of the last year minus that of the year before; 0: none
};
static_assert(sizeof(CarriedWork) <= sizeof(kvabi::CoreWorkRecord));
static_assert(std::is_trivially_copyable_v<CarriedWork>);

CarriedWork carriedFrom(const kvabi::CoreWorkRecord* work) {
  CarriedWork w;
  if (work) std::memcpy(static_cast<void*>(&w), work, sizeof w);
  if (w.written != CarriedWork::kWritten) w = CarriedWork{};
  return w;
}

void carryInto(const CarriedWork& w, kvabi::CoreWorkRecord* work) {
  if (work) std::memcpy(work, &w, sizeof w);
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) void KORVELCORE(
    int32_t* flags, const float* parentCa, const float* thickM, const float* bulkDensGPerCm3, const float* tempC,
    const float* percolationMPerYr, const float* theta, const float* thetaPrev, const float* so4AdMaxMeqPerKg,
    const float* so4HalfEqPerM3, const float* po4AdMaxMeqPerKg, const float* po4HalfEqPerM3,
    const float* cecMeqPerKg, const int32_t* excMod, const float* kAlBc, const float* kHBc,
    const float* organicAcidConc, const float* rcooPars, const kvabi::YearPrepRecord* yearPrep,
    const float* netEqPerM2PerYr, float* conc, float* hConc, float* alConc, float* orgConc, float* hco3Conc,
    float* ancConc, kvabi::CoreWorkRecord* work, float* eCa,
    float* eMg, float* eK, float* eAl, float* eH, char* errmsg) {
  kvabi::clearMessage(errmsg);
  kvabi::guard(errmsg, [&] {
    if (!std::isfinite(*tempC)) kvabi::fail("KORVELCORE: temperature is not a finite number");
    LayerProperties layer;
    layer.thickM = *thickM;
    layer.bulkDensGPerCm3 = *bulkDensGPerCm3;
    layer.cecMeqPerKg = *cecMeqPerKg;
    layer.theta = *theta;
    layer.thetaPrev = *thetaPrev;
    layer.so4 = {double(*bulkDensGPerCm3) * *so4AdMaxMeqPerKg * *thickM, *so4HalfEqPerM3};
    layer.po4 = {double(*bulkDensGPerCm3) * *po4AdMaxMeqPerKg * *thickM, *po4HalfEqPerM3};
    layer.calcareous = *parentCa > 0.0f;

    YearConditions cond;
    cond.percolationMPerYr = *percolationMPerYr;
    // The same single-precision product the critical-load routines put into their record.
    cond.equilibria.khco3TimesPco2 = outside::carbonate::bicarbonateConstant(*tempC) * yearPrep->pCO2;
    // Only calcite equilibrium reads the calcite constant.
    if (layer.calcareous) cond.equilibria.kCaCO3 = outside::carbonate::calciteConstant(*tempC);
    cond.equilibria.kGibb = yearPrep->kGibb;
    cond.equilibria.expAl = yearPrep->expAl;
    cond.equilibria.organicAcidConc = *organicAcidConc;
    cond.equilibria.rcooPars = {rcooPars[0], rcooPars[1], rcooPars[2]};
    cond.exchangeModel = exchangeModelFromCode(*excMod);
    cond.exchangeConstants = {*kHBc, *kAlBc};

    const IonArray net = ionsFrom(netEqPerM2PerYr);
    const bool firstYear = (*flags & 1) != 0;
    const RunConstants constants{*parentCa, *thickM, *bulkDensGPerCm3, *so4AdMaxMeqPerKg, *so4HalfEqPerM3,
                                 *po4AdMaxMeqPerKg, *po4HalfEqPerM3, *cecMeqPerKg, *excMod, *kAlBc, *kHBc,
                                 {rcooPars[0], rcooPars[1], rcooPars[2]}};
    CarriedWork carried = firstYear ? CarriedWork{} : carriedFrom(work);
    if (carried.written == CarriedWork::kWritten && carried.checked == constants) {
      cond.runConstantsChecked = true;
      cond.rcooParsChecked = carried.rcooParsChecked != 0;
    } else {
      carried.rcooParsChecked = 0;  // other constants: all of them are checked
    }
    const BaseCationFractions fractions{*eCa, *eMg, *eK};
    YearResult r;
    if (firstYear) {
      // The incoming solution of a first year is never read; a negative ECa asks for the
      // fractions of the steady state of the year's inputs.
      r = solveFirstYear(layer, cond, net, *eCa < 0.0f ? std::nullopt : std::optional(fractions));
    } else {
      // The incoming [H+] is last year's: the search for this year's starts there,
      // moved on by how far it moved the year before.
      r = solveYear(layer, cond, net, LayerState{ionsFrom(conc), fractions}, *hConc, carried.lastLogHydrogenChange);
    }
    // The change of this year, for the next one's search (a first year has none).
    const auto change = static_cast<float>(r.logHydrogenChange);
    carried.lastLogHydrogenChange = !firstYear && std::isfinite(change) ? change : 0.0f;

    writeIons(r.conc, conc);
    *hConc = static_cast<float>(r.hConc);
    *alConc = static_cast<float>(r.alConc);
    *orgConc = static_cast<float>(r.orgConc);
    *hco3Conc = static_cast<float>(r.hco3Conc);
    *ancConc = static_cast<float>(r.ancConc);
    *eCa = static_cast<float>(r.fractions.ca);
    *eMg = static_cast<float>(r.fractions.mg);
    *eK = static_cast<float>(r.fractions.k);
    *eAl = static_cast<float>(r.eAl);
    *eH = static_cast<float>(r.eH);
    if (firstYear) *flags &= ~int32_t{1};
    // Every check passed: the constants need none in the run's later years.
    carried.written = CarriedWork::kWritten;
    carried.checked = constants;
    if (cond.equilibria.organicAcidConc > 0.0) carried.rcooParsChecked = 1;
    carryInto(carried, work);
  });
}

__attribute__((visibility("default"))) float ANC_KORVEL(const float* x, const kvabi::ChemParRecord* chem,
                                                        const void* /*nproc: never read*/) {
  return static_cast<float>(equilibriaOf(*chem).anc(*x));
}

__attribute__((visibility("default"))) float FOLIVER(const float* x, const kvabi::ChemParRecord* chem) {
  return static_cast<float>(equilibriaOf(*chem).organicAnion(*x));
}

__attribute__((visibility("default"))) float CHBALKORVEL(float* x, void* chemParRecord, void* /*nprocRecord*/) {
  const kvabi::ChemParRecord& chem = chemOf(chemParRecord);
  return static_cast<float>(chem.ancTarget - equilibriaOf(chem).anc(*x));
}

__attribute__((visibility("default"))) float FCARB(float* x, void* chemParRecord, void* /*nprocRecord*/) {
  const kvabi::ChemParRecord& chem = chemOf(chemParRecord);
  const SolutionEquilibria eq = equilibriaOf(chem);
  return static_cast<float>(eq.calciteCalcium(*x) - eq.anc(*x) - chem.chargeTerm);
}

__attribute__((visibility("default"))) float FGTN(float* x, void* chemParRecord, void* /*nprocRecord*/) {
  const kvabi::ChemParRecord& chem = chemOf(chemParRecord);
  return static_cast<float>(gainesThomasBalance(*x, chem.gtHydrogenTerm, chem.gtAluminiumTerm));
}

}  // extern "C"
