// The extern "C" edge of libkorvelp.so for the dynamic model: each routine
// copies its pointer arguments into typed values, calls the C++ core and writes
// results and the message back. No computation lives here.
#include <algorithm>
#include <cstring>
#include <optional>
#include <span>
#include <string>

#include "korvelp/carbon_nitrogen.h"
#include "korvelp/model_inputs.h"
#include "korvelp/model_year.h"
#include "korvelp/preparation.h"
#include "korvelp/var_table.h"
#include "korvelp/version.h"
#include "korvelp/yearly_run.h"
#include "kvabi/fixed_text.h"
#include "kvabi/korvelp.h"
#include "kvabi/message.h"
#include "kvabi/birnel.h"  // SEASALTS, the sea-salt correction of the yearly run

// Exported names stay unmangled, so callers can bind to them by plain name, and default visibility
// keeps them reachable even when the library is built with hidden symbols.
#define KV_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

using kvabi::IonRecord;
using kvabi::YearPrepRecord;

// Views the caller's floats as one ion record without copying, so the pointer must reach a whole
// IonRecord laid out in the record's field order. The overload below does the same for writable
// memory, which is why an assignment to ion(conc) lands directly in the caller's array.
const IonRecord& ion(const float* record) { return *reinterpret_cast<const IonRecord*>(record); }
IonRecord& ion(float* record) { return *reinterpret_cast<IonRecord*>(record); }

// A non-owning view: the count is taken on trust from the caller's year arguments, and the memory
// must outlive the call into the core. T may be const, which keeps input series read-only.
template <class T>
std::span<T> series(T* first, std::size_t count) {
  return std::span<T>(first, count);
}

// The work record of the core chemistry, kept between model years as the
// library's own storage.
kvabi::CoreWorkRecord& coreWork() {
  // One zero-initialised record per process, shared by all callers. KORVELP copies it into its
  // state and stores it back after a successful year, so interleaving two simulations through
  // KORVELP would mix their work records.
  static kvabi::CoreWorkRecord work{};
  return work;
}

// The humus N factor of the last model year, where the next year's search
// starts (the first year of a run does not read it).
float& lastHumusNFactor() {
  // Holds -1 until the first successful KORVELP call has stored a factor. Like the work record it
  // belongs to the process, not to a site or a run.
  static float r = -1.0f;
  return r;
}

// The run constants that passed the checks of an earlier year: a caller's
// yearly loop passes the same ones every year, which are then not checked again.
std::optional<korvelp::CheckedConstants>& checkedConstants() {
  // Empty until a KORVELP call succeeds. It travels through the state, so the core decides whether
  // the stored constants match those of the current year.
  static std::optional<korvelp::CheckedConstants> checked;
  return checked;
}

// The layer's properties from the arguments both the single year and the
// yearly run take.
korvelp::LayerProperties layerProperties(const float* thickM, const float* bulkdens, const float* cec,
                                         const float* so4admax, const float* so4half, const float* po4admax,
                                         const float* po4half, const float* parentCa, const int32_t* excmod,
                                         const float* kAlBC, const float* kHBC, const float* rcooPars) {
  // Plain copies without range checks or unit conversion. Every pointer is dereferenced, so none
  // may be null, and rcooPars must hold at least as many values as the layer's array, whose size
  // sets the copy length.
  korvelp::LayerProperties layer;
  layer.thickM = *thickM;
  layer.bulkdens = *bulkdens;
  layer.cec = *cec;
  layer.so4admax = *so4admax;
  layer.so4halfEqPerM3 = *so4half;
  layer.po4admax = *po4admax;
  layer.po4halfEqPerM3 = *po4half;
  layer.parentCa = *parentCa;
  layer.excmod = *excmod;
  layer.kAlBC = *kAlBC;
  layer.kHBC = *kHBC;
  std::copy(rcooPars, rcooPars + layer.rcooPars.size(), layer.rcooPars.begin());
  return layer;
}

// Organic matter as the caller keeps it: ten pools with their C:N ratios and
// the soil's totals (the nitrogen deficit travels on its own).
korvelp::OrganicMatter organicMatter(const float* pools10, const float* cn10, float cpool, float npool,
                                     float cnrat) {
  // The deficit keeps its default here; KORVELP fills it from its own argument afterwards, while
  // KORVELPRUN has no such argument and starts from the default.
  korvelp::OrganicMatter om;
  std::copy(pools10, pools10 + korvelp::kOrganicPools, om.carbonGPerM2.begin());
  std::copy(cn10, cn10 + korvelp::kOrganicPools, om.cnRatio.begin());
  om.cpoolGPerM2 = cpool;
  om.npoolGPerM2 = npool;
  om.cnRatioSoil = cnrat;
  return om;
}

// The reverse of organicMatter, with the same ten-element arrays. It leaves out the nitrogen
// deficit as well, so a routine that returns the deficit has to write it itself.
void writeOrganicMatter(const korvelp::OrganicMatter& om, float* pools10, float* cn10, float* cpool, float* npool,
                        float* cnrat) {
  std::copy(om.carbonGPerM2.begin(), om.carbonGPerM2.end(), pools10);
  std::copy(om.cnRatio.begin(), om.cnRatio.end(), cn10);
  *cpool = om.cpoolGPerM2;
  *npool = om.npoolGPerM2;
  *cnrat = om.cnRatioSoil;
}

}  // namespace

// Each argument may be null and is then skipped, so a caller can first ask for the counts alone,
// allocate the table and call again. The table must have room for every record varInfoRecords
// returns, because its capacity is not passed.
KV_EXPORT void GETVARINFO(int32_t* nmain, int32_t* nextra, kvabi::VarInfoRecord* table) {
  if (nmain) *nmain = korvelp::kMainVariables;
  if (nextra) *nextra = korvelp::kExtraVariables;
  if (table) {
    const auto records = korvelp::varInfoRecords();
    std::memcpy(table, records.data(), sizeof(kvabi::VarInfoRecord) * records.size());
  }
}

// The name comes with an explicit length, the same form in which KORVELPRUN calls its index
// routine.
KV_EXPORT int32_t MDX(const char* name, int32_t length) { return korvelp::variableIndex(name, length); }

// Uses the same padding as the error messages, so the buffer must be as long as a message field
// and not just as long as the version text.
KV_EXPORT void VER_KORVELP(char* text) {
  if (text) kvabi::setPaddedMessage(text, korvelp::kVersionText);
}

// The series are filled in the caller's memory through views, so values written before a failure
// stay there. The held last year is not used: the series length comes from the year range and the
// values per year.
KV_EXPORT void READINPKORVELP(void* dict, const int32_t* iy0, const int32_t* /*iyLastHeld*/, const int32_t* iy1,
                              const int32_t* iy2, const int32_t* nval, float* clf, float* nlf, float* qilf,
                              float* knit, float* kdenit, float* rfMiR, float* rfNit, float* cpar30, float* cn10,
                              float* clayCt, float* rfDenit, float* frN2ONit, float* frN2ODenit, float* nfix,
                              float* nupeff, char* errmsg) {
  // Blanked first, so that text left from an earlier call cannot be mistaken for the outcome of
  // this one.
  kvabi::setPaddedMessage(errmsg, "");
  kvabi::guard(errmsg, [&] {
    const flib::SeriesSpan years{*iy0, *iy1, *iy2, *nval};
    // Tested before the series length is derived from these numbers. With iy0 = 1990, iy1 = 1990
    // passes and iy1 = 1989 fails.
    if (years.nval < 1 || years.iy1 < years.iy0) kvabi::fail("READINPKORVELP: bad year range or values per year");
    const std::size_t n = korvelp::seriesLength(years);
    // Positional initialisation: the order must follow the members of the target struct. The first
    // seven are yearly series of the common length n, the last two are fixed arrays of 30 and 10
    // values, and a swap of two series would still compile.
    korvelp::CarbonNitrogenInputTargets t{series(clf, n),     series(nlf, n),  series(qilf, n),
                                          series(rfMiR, n),   series(rfNit, n), series(rfDenit, n),
                                          series(nfix, n),    std::span<float, 30>(cpar30, 30),
                                          std::span<float, 10>(cn10, 10)};
    // These are handed over as pointers, not values, because the reader stores its results through
    // them.
    t.knit = knit;
    t.kdenit = kdenit;
    t.clayPct = clayCt;
    t.frN2ONit = frN2ONit;
    t.frN2ODenit = frN2ODenit;
    t.nupeff = nupeff;
    // Text returned by the reader is passed on without counting as a failure; an error leaves the
    // lambda as an exception instead and never gets to this line.
    kvabi::setPaddedMessage(errmsg, korvelp::readCarbonNitrogenInputs(*static_cast<kvabi::ParDictRecord*>(dict), years, t));
  });
}

KV_EXPORT void READINPAGRO(void* dict, const int32_t* iy0, const int32_t* iyLastHeld, const int32_t* iy1,
                           const int32_t* iy2, const int32_t* nval, float* fertiliser, char* errmsg) {
  kvabi::setPaddedMessage(errmsg, "");
  kvabi::guard(errmsg, [&] {
    const flib::SeriesSpan years{*iy0, *iy1, *iy2, *nval};
    if (years.nval < 1 || years.iy1 < years.iy0 || *iyLastHeld < *iy0)
      kvabi::fail("READINPAGRO: bad year range or values per year");
    // Both end years count: 1990 to 2020 gives 31 records. The check above guarantees at least
    // one, since a negative difference would turn into a huge unsigned count.
    const auto held = static_cast<std::size_t>(*iyLastHeld - *iy0 + 1);
    // One ion record per year over the held years, so here the held last year, and not iy2, sets
    // the length the caller must provide.
    kvabi::setPaddedMessage(errmsg, korvelp::readFertiliserInputs(*static_cast<kvabi::ParDictRecord*>(dict), years,
                                                     series(reinterpret_cast<IonRecord*>(fertiliser), held)));
  });
}

// Works in two stages: the exchange constants and fractions are computed on every call, the yearly
// records only when there is a valid period.
KV_EXPORT void KORVELPPREP(const int32_t* iy0, const int32_t* /*iyLastHeld*/, const int32_t* iy1,
                           const int32_t* iy2, const float* pco2fac, const float* expAl, const float* lgKAlox,
                           const int32_t* excmod, const float* lgK, const float* thickM, const float* bsat0,
                           const float* deposition, const float* weathering, const float* uptake, float* eCa,
                           float* eMg, float* eK, float* yearPrep, float* kHBC, float* kAlBC) {
  korvelp::PreparationInputs in;
  in.iy0 = *iy0;
  in.iy1 = *iy1;
  in.iy2 = *iy2;
  in.expAl = *expAl;
  in.excmod = *excmod;
  in.lgKHBC = lgK[12];   // element 13 of the site's log-constant array
  in.lgKAlBC = lgK[13];  // element 14
  in.thickM = *thickM;
  in.bsat0 = *bsat0;
  in.deposition = ion(deposition);
  in.weathering = ion(weathering);
  in.uptake = ion(uptake);
  // The two zeros are placeholders for the exchange constants that prepareExchange fills in; the
  // three fractions go in with the caller's values and come back possibly changed. All five are
  // written back before the period is tested, so an empty period still yields them.
  korvelp::ExchangeSetup ex{0, 0, *eCa, *eMg, *eK};
  korvelp::prepareExchange(in, ex);
  *kHBC = ex.kHBC;
  *kAlBC = ex.kAlBC;
  *eCa = ex.eCa;
  *eMg = ex.eMg;
  *eK = ex.eK;
  // Nothing to prepare for an empty period, or one that starts before the series.
  if (in.iy2 < in.iy1 || in.iy1 < in.iy0) return;
  // The arrays start at iy0, not at iy1: with iy0 = 1980, iy1 = 1990 and iy2 = 2000 they hold 21
  // elements and the first simulated year is at index 10. The return above ensures that n is at
  // least 1.
  const auto n = static_cast<std::size_t>(in.iy2 - in.iy0 + 1);
  in.pco2fac = series(pco2fac, n);
  in.lgKAlox = series(lgKAlox, n);
  korvelp::prepareYears(in, series(reinterpret_cast<YearPrepRecord*>(yearPrep), n));
}

KV_EXPORT void CNROTHCSTST(const float* totalC, const float* clf, const float* qilf, const float* rateFactor,
                           const float* clayPct, float* pools10, float* totalPools) {
  // The core fills a typed local array, which is then copied out. The incoming content of pools10
  // is therefore not read.
  std::array<float, korvelp::kOrganicPools> pools{};
  *totalPools = korvelp::steadyStatePools(*totalC, *clf, *qilf, *rateFactor, *clayPct, pools);
  std::copy(pools.begin(), pools.end(), pools10);
}

// Runs one model year in three steps: copy the arguments into typed values, compute, copy the
// results back. The core works on local copies, so when it throws, the caller's state keeps its
// values from before the call and only the message changes.
KV_EXPORT void KORVELP(int32_t* flag, float* yearPrep, const float* thickM, const float* bulkdens,
                       const float* theta, const float* thetaPrev, const float* cec, const float* so4admax,
                       const float* so4half, const float* po4admax, const float* po4half, const float* parentCa,
                       const int32_t* excmod, const float* kAlBC, const float* kHBC, const float* knit,
                       const float* kdenit, const float* tempC, const float* percolation, const float* cRCOO,
                       const float* rcooPars, const float* weathering, float* uptake, const float* deposition,
                       const float* rfMiR, const float* rfNit, const float* rfDenit, const float* clf,
                       const float* nlf, const float* qilf, const float* /*cpar30: reserved*/, float* cn10,
                       float* pools10, float* cpool, float* npool, float* cnrat, const float* clayCt,
                       const float* nfix, float* nDemand, const float* nupeff, const float* frN2ONit,
                       const float* frN2ODenit, float* nImmob, float* nNitrified, float* nDenitrified,
                       float* nDeficit, float* cH, float* conc, float* cAl, float* cOrg, float* cHCO3,
                       float* cANC, float* eCa, float* eMg, float* eK, float* eAl, float* eH, char* errmsg) {
  kvabi::setPaddedMessage(errmsg, "");
  kvabi::guard(errmsg, [&] {
    const korvelp::LayerProperties layer = layerProperties(thickM, bulkdens, cec, so4admax, so4half, po4admax,
                                                           po4half, parentCa, excmod, kAlBC, kHBC, rcooPars);
    // Filled by position, so the order must match the struct's members; all are plain floats and a
    // swap would go unnoticed. The same list is used in KORVELPRUN.
    korvelp::NitrogenParameters npar{*knit, *kdenit, *nupeff, *frN2ONit, *frN2ODenit, *clayCt};

    korvelp::YearDrivers year;
    year.prep = *reinterpret_cast<const YearPrepRecord*>(yearPrep);
    year.theta = *theta;
    year.thetaPrev = *thetaPrev;
    year.tempC = *tempC;
    year.percolationMPerYr = *percolation;
    year.cRCOO = *cRCOO;
    // Weathering is per m3 of soil while deposition is per m2 of surface. Nothing is converted
    // here, so the core has to bring in the layer thickness: 0.02 eq/m3 over 0.5 m equals 0.01
    // eq/m2.
    year.weatheringEqPerM3PerYr = ion(weathering);
    year.depositionEqPerM2PerYr = ion(deposition);
    year.rfMiR = *rfMiR;
    year.rfNit = *rfNit;
    year.rfDenit = *rfDenit;
    year.clfGCPerM2PerYr = *clf;
    year.nlfGNPerM2PerYr = *nlf;
    year.qilf = *qilf;
    year.nfixEqPerM2PerYr = *nfix;

    // Everything that carries over from year to year is gathered here: the caller's in-out
    // arguments plus the three values this library keeps itself.
    korvelp::SoilState state;
    state.flags = *flag;
    state.organic = organicMatter(pools10, cn10, *cpool, *npool, *cnrat);
    state.organic.nDeficitEqPerM2PerYr = *nDeficit;
    state.solution = {*cH, ion(conc), *cAl, *cOrg, *cHCO3, *cANC};
    state.exchange = {*eCa, *eMg, *eK, *eAl, *eH};
    state.nitrogen = {*nImmob, *nNitrified, *nDenitrified};
    state.work = coreWork();
    state.humusNFactor = lastHumusNFactor();
    state.checked = checkedConstants();
    // Uptake and demand are copied because the core may change them; the caller sees the changes
    // only after a successful year.
    IonRecord netUptake = ion(uptake);
    float demand = *nDemand;

    const std::string message = korvelp::computeModelYear(layer, npar, year, netUptake, demand, state);

    // Stored only after the computation returned. A failed year thus leaves the kept values as the
    // last successful one set them, and a repeated call starts from the same point.
    coreWork() = state.work;
    lastHumusNFactor() = state.humusNFactor;
    checkedConstants() = state.checked;
    *flag = state.flags;
    ion(uptake) = netUptake;
    *nDemand = demand;
    writeOrganicMatter(state.organic, pools10, cn10, cpool, npool, cnrat);
    *nDeficit = state.organic.nDeficitEqPerM2PerYr;
    *nImmob = state.nitrogen.immobilisationEqPerM2PerYr;
    *nNitrified = state.nitrogen.nitrifiedEqPerM2PerYr;
    *nDenitrified = state.nitrogen.denitrifiedEqPerM2PerYr;
    *cH = state.solution.cH;
    ion(conc) = state.solution.conc;
    *cAl = state.solution.cAl;
    *cOrg = state.solution.cOrg;
    *cHCO3 = state.solution.cHCO3;
    *cANC = state.solution.cANC;
    *eCa = state.exchange.eCa;
    *eMg = state.exchange.eMg;
    *eK = state.exchange.eK;
    *eAl = state.exchange.eAl;
    *eH = state.exchange.eH;
    kvabi::setPaddedMessage(errmsg, message);
  });
}

// Runs all years in one call on a state of its own and neither reads nor stores the values KORVELP
// keeps between calls. The final exchange fractions and organic matter return through the same
// arguments that gave the start values.
KV_EXPORT void KORVELPRUN(const int32_t* iy0, const int32_t* iy1h, const int32_t* nrow, const int32_t* iy1,
                          const int32_t* iy2, float* yearPrep, const float* thickM, const float* bulkdens,
                          const float* theta, const float* cec, const int32_t* excmod, const float* kAlBC,
                          const float* kHBC, float* eCa, float* eMg, float* eK, const float* parentCa,
                          const float* knit, const float* kdenit, const float* nlf, const float* clf,
                          const float* qilf, const float* /*cpar30: reserved*/, float* cn10, float* pools10,
                          float* cpool, float* npool, float* cnrat, const float* clayCt, const float* rfMiR,
                          const float* rfNit, const float* rfDenit, const float* frN2ONit,
                          const float* frN2ODenit, const float* nfix, const float* nupeff,
                          const float* temperature, const float* percolation, const float* cRCOO,
                          const float* rcooPars, const float* weathering, float* uptake, const float* deposition,
                          const float* so4admax, const float* so4half, const float* po4admax,
                          const float* po4half, const int32_t* seaSaltOption, kvabi::IndexRoutine* indexRoutine,
                          float* results, char* errmsg) {
  kvabi::setPaddedMessage(errmsg, "");
  kvabi::guard(errmsg, [&] {
    const korvelp::YearSpan years{*iy0, *iy1h, *iy1, *iy2};
    // An empty period is no error: the message stays blank and no output is touched, even if the
    // other arguments would fail the checks below.
    if (years.iy2 < years.iy1) return;
    // With series held for 1980 to 2020, a run from 1990 to 2020 passes and one ending in 2021
    // fails. Passing also means that at least one year is held, so the lengths below are never
    // zero or negative.
    if (years.iy1h < years.iy0 || years.iy1 < years.iy0 || years.iy2 > years.iy1h)
      kvabi::fail("Korvelrun: simulated years lie outside the years held by the series");
    // A negative count would become a huge size when cast for the output matrix below. Zero rows
    // are accepted and give an empty matrix.
    if (*nrow < 0) kvabi::fail("Korvelrun: negative number of output rows");
    if (indexRoutine == nullptr) kvabi::fail("Korvelrun: no index routine for the output variables");
    // The length of every series and the number of years in the output matrix: the held years, not
    // just the simulated ones.
    const std::size_t n = years.heldYears();

    const korvelp::LayerProperties layer = layerProperties(thickM, bulkdens, cec, so4admax, so4half, po4admax,
                                                           po4half, parentCa, excmod, kAlBC, kHBC, rcooPars);
    const korvelp::NitrogenParameters npar{*knit, *kdenit, *nupeff, *frN2ONit, *frN2ODenit, *clayCt};

    korvelp::RunSeries s;
    s.prep = series(reinterpret_cast<const YearPrepRecord*>(yearPrep), n);
    s.theta = series(theta, n);
    s.nlf = series(nlf, n);
    s.clf = series(clf, n);
    s.qilf = series(qilf, n);
    s.rfMiR = series(rfMiR, n);
    s.rfNit = series(rfNit, n);
    s.rfDenit = series(rfDenit, n);
    s.nfix = series(nfix, n);
    s.tempC = series(temperature, n);
    s.percolation = series(percolation, n);
    s.cRCOO = series(cRCOO, n);
    s.weathering = series(reinterpret_cast<const IonRecord*>(weathering), n);
    // The only writable series of the run. It views the caller's array directly, so changes made
    // before a failure remain, unlike the copied uptake in KORVELP.
    s.uptake = series(reinterpret_cast<IonRecord*>(uptake), n);
    s.deposition = series(reinterpret_cast<const IonRecord*>(deposition), n);

    korvelp::RunState state;
    state.eCa = *eCa;
    state.eMg = *eMg;
    state.eK = *eK;
    state.organic = organicMatter(pools10, cn10, *cpool, *npool, *cnrat);

    korvelp::RunSettings settings;
    settings.seaSaltOption = *seaSaltOption;
    // Adapts the pointer-based routine to a call by value. The result starts at 0, so it is
    // defined even if the routine does not set it.
    settings.seaSalt = [](int32_t option, const IonRecord& d) {
      float s = 0;
      SEASALTS(&option, &d, &s);
      return s;
    };
    // A string_view need not end in a NUL, so the length is passed along. The pointer is captured
    // by value and was tested for null above.
    settings.rowOf = [indexRoutine](std::string_view name) {
      return static_cast<int>(indexRoutine(name.data(), static_cast<int32_t>(name.size())));
    };
    // The cast comes before the multiplication, so the product is formed in size_t: 60 rows over
    // 41 held years need room for 2460 floats. The core writes straight into the caller's array.
    korvelp::OutputMatrix out{series(results, static_cast<std::size_t>(*nrow) * n), *nrow, n};

    const std::string message = korvelp::runYears(years, layer, npar, s, state, settings, out);

    *eCa = state.eCa;
    *eMg = state.eMg;
    *eK = state.eK;
    // Reached only when the run did not throw; after a failure the fractions and organic matter
    // keep their start values, although uptake and results may be partly written.
    writeOrganicMatter(state.organic, pools10, cn10, cpool, npool, cnrat);
    kvabi::setPaddedMessage(errmsg, message);
  });
}
