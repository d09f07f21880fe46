// The library edge of the critical loads, equivalent criteria and exceedance:
// each routine copies its pointer arguments into typed values, calls the typed
// core and hands results and message back.
#include <cstddef>
#include <span>
#include <string>

#include "critload.h"
#include "critload_chemistry.h"
#include "equivcrit.h"
#include "exceed.h"
#include "kvabi/korvelp_loads.h"
#include "kvabi/message.h"

namespace {

// A blank message is 127 blanks and a NUL: callers test the first character for a blank.
void handBack(char* errmsg, const std::string& message) {
  // An empty string is the core's sign for success. Other text, such as the 'W' warning of
  // equivalentCriteria, is handed back while the results still stand; errors do not come this way,
  // as they are thrown to the guard.
  if (message.empty()) {
    kvabi::clearMessage(errmsg);
  } else {
    kvabi::setMessage(errmsg, message);
  }
}

// An axis of n steps has n + 1 nodes, so 10 steps give 11 nodes and 121 grid values. A negative
// count gives 0 instead of wrapping to a huge size, and the cast precedes the addition so the
// largest int32_t does not overflow.
std::size_t nodeCount(int32_t steps) { return steps < 0 ? 0 : static_cast<std::size_t>(steps) + 1; }

// Shared by KORVELPSMB and KORVELPEQCRT, so both see the same soil year. Everything is copied, no
// pointer may be null, and rcooPars must hold three values.
korvelp::loads::SteadyStateYear steadyStateYear(const kvabi::YearPrepRecord* yearPrep, const float* thickM,
                                                const int32_t* exchangeModel, const float* kAlBc, const float* kHBc,
                                                const float* tempC, const float* percolationMPerYr,
                                                const float* organicAcidConc, const float* rcooPars,
                                                const kvabi::IonRecord* weatheringPerM,
                                                const kvabi::IonRecord* uptake, const kvabi::IonRecord* deposition) {
  korvelp::loads::SteadyStateYear year;
  year.prep = *yearPrep;
  year.thickM = *thickM;
  year.exchangeModel = *exchangeModel;
  year.kAlBc = *kAlBc;
  year.kHBc = *kHBc;
  year.tempC = *tempC;
  year.percolationMPerYr = *percolationMPerYr;
  year.organicAcidConc = *organicAcidConc;
  year.rcooPars = {rcooPars[0], rcooPars[1], rcooPars[2]};
  year.weatheringPerM3 = *weatheringPerM;
  year.uptake = *uptake;
  year.deposition = *deposition;
  return year;
}

}  // namespace

// Without extern "C" here, because the block below already gives the routines C linkage.
#define KV_EXPORT __attribute__((visibility("default")))

extern "C" {

// The message is not blanked at the start: handBack writes it on success and the guard on failure,
// so it is settled only once the routine returns.
KV_EXPORT void KORVELPSMB(const int32_t* criterion, const float* criticalValue, const kvabi::YearPrepRecord* yearPrep,
                          const float* thickM, const float* parentCa, const int32_t* exchangeModel,
                          const float* kAlBc, const float* kHBc, const float* tempC, const float* percolationMPerYr,
                          const float* organicAcidConc, const float* rcooPars,
                          const kvabi::IonRecord* weatheringPerM, const kvabi::IonRecord* uptake,
                          const kvabi::IonRecord* deposition, const float* kNit, const float* kDenit,
                          const float* rfNit, const float* rfDenit, float* ancLeachingCrit, const float* nFixation,
                          const float* nUptake, const float* nLitterfall, const int32_t* steps, float* limitS,
                          float* limitN, float* axisA, float* axisB, float* grid, float* clMaxS, float* clMinN,
                          float* clMaxNOx, float* clMaxNH3, char* errmsg) {
  kvabi::guard(errmsg, [&] {
    korvelp::loads::CriticalLoadRequest request;
    request.criterion = *criterion;
    request.criticalValue = *criticalValue;
    request.parentCa = *parentCa;
    request.year = steadyStateYear(yearPrep, thickM, exchangeModel, kAlBc, kHBc, tempC, percolationMPerYr,
                                   organicAcidConc, rcooPars, weatheringPerM, uptake, deposition);
    // Filled by position; all seven are floats, so the order must follow the struct's members.
    request.nitrogen = {*kNit, *kDenit, *rfNit, *rfDenit, *nFixation, *nUptake, *nLitterfall};
    request.steps = *steps;
    // Zero steps give empty spans here, while nodeCount(0) alone would give one node. The core
    // thus gets no view of the caller's arrays for a step count below 1.
    const std::size_t nodes = request.steps >= 1 ? nodeCount(request.steps) : 0;
    // Binds the outputs to the caller's memory. Nothing is copied back after the call, so whatever
    // the core has written before a failure stays.
    korvelp::loads::CriticalLoadOutputs out{*ancLeachingCrit,
                                            *limitS,
                                            *limitN,
                                            std::span<float>(axisA, nodes),
                                            std::span<float>(axisB, nodes),
                                            std::span<float>(grid, nodes * nodes),
                                            *clMaxS,
                                            *clMinN,
                                            *clMaxNOx,
                                            *clMaxNH3};
    // A new search object for each call, so no search state passes from one request to the next.
    korvelp::loads::RootSearch roots;
    handBack(errmsg, korvelp::loads::criticalLoads(request, out, roots));
  });
}

// The array must have eight elements even though index 6 is not filled; that element keeps what
// the caller had there.
KV_EXPORT void KORVELPEQCRT(const int32_t* criterion, const float* criterionValue,
                            const kvabi::YearPrepRecord* yearPrep, const float* thickM, const int32_t* exchangeModel,
                            const float* kAlBc, const float* kHBc, const float* tempC,
                            const float* percolationMPerYr, const float* organicAcidConc, const float* rcooPars,
                            const kvabi::IonRecord* weatheringPerM, const kvabi::IonRecord* uptake,
                            const kvabi::IonRecord* deposition, float* equivalents, char* errmsg) {
  kvabi::guard(errmsg, [&] {
    korvelp::loads::EquivalentCriteriaRequest request;
    request.criterion = *criterion;
    request.value = *criterionValue;
    request.year = steadyStateYear(yearPrep, thickM, exchangeModel, kAlBc, kHBc, tempC, percolationMPerYr,
                                   organicAcidConc, rcooPars, weatheringPerM, uptake, deposition);
    korvelp::loads::RootSearch roots;
    handBack(errmsg, korvelp::loads::equivalentCriteria(request, std::span<float, 8>(equivalents, 8), roots));
  });
}

// An adapter from untyped pointers to the typed core. The first record is only read, while the
// second is passed as writable and may change with each evaluation; x itself is left alone. The
// compiler cannot check the record types, so their order matters.
KV_EXPORT float CHBALN_KORVEL(float* x, void* chemParRecord, void* nprocRecord) {
  return korvelp::loads::chargeBalanceAtCriticalN(*x, *static_cast<const kvabi::ChemParRecord*>(chemParRecord),
                                                  *static_cast<kvabi::NProcRecord*>(nprocRecord));
}

// Takes the same two records as CHBALN_KORVEL but evaluates the other core function, so the two
// are interchangeable for a caller that passes a function pointer.
KV_EXPORT float CHBALN_KORVELMAX(float* x, void* chemParRecord, void* nprocRecord) {
  return korvelp::loads::chargeBalanceAtCriticalNMax(*x, *static_cast<const kvabi::ChemParRecord*>(chemParRecord),
                                                     *static_cast<kvabi::NProcRecord*>(nprocRecord));
}

// Same signature as the two above, but the first record must be an HcritRecord; a ChemParRecord
// would compile and be misread.
KV_EXPORT float FHCRIT(float* x, void* hcritRecord, void* nprocRecord) {
  return korvelp::loads::criticalHEquation(*x, *static_cast<const kvabi::HcritRecord*>(hcritRecord),
                                           *static_cast<kvabi::NProcRecord*>(nprocRecord));
}

KV_EXPORT void EXCEEDKORVELP(
    const int32_t* criterion, const float* sDeposition, const float* nh3Deposition, const float* noxDeposition,
    const int32_t* steps, const float* axisA, const float* axisB, const float* grid, float* exceedanceS,
    float* exceedanceNH3, float* exceedanceNOx, char* errmsg) {
  // Every failure leaves the exceedance at zero.
  *exceedanceS = 0;
  *exceedanceNH3 = 0;
  *exceedanceNOx = 0;
  kvabi::guard(errmsg, [&] {
    // Zero steps give one node and negative steps none; either way exceedance rejects the count
    // before it reads an element.
    const std::size_t nodes = nodeCount(*steps);
    // Which arrays are read depends on the criterion. For criterion 11 only the last node of axis
    // A counts: with 0.15 there, NH3 0.10 and NOx 0.08 give an NH3 exceedance of 0.03 and zeros
    // for the rest.
    korvelp::loads::LoadFunctionGrid function{*steps, std::span<const float>(axisA, nodes),
                                              std::span<const float>(axisB, nodes),
                                              std::span<const float>(grid, nodes * nodes)};
    // The deposition is filled by position in the order S, NH3, NOx. The result is held locally
    // first, so a throw leaves the zeros set above.
    const korvelp::loads::Exceedance ex =
        korvelp::loads::exceedance(*criterion, {*sDeposition, *nh3Deposition, *noxDeposition}, function);
    *exceedanceS = ex.sulphur;
    *exceedanceNH3 = ex.nh3;
    *exceedanceNOx = ex.nox;
    handBack(errmsg, "");
  });
}

}  // extern "C"
