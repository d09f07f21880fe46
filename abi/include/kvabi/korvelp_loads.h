#pragma once
// Critical loads, equivalent criteria and exceedance of libkorvelp.so as callers
// see them: the routines' prototypes, their function-pointer types and the record
// of the critical-[H] root function.
//
// Units: deposition and fluxes in eq/m2/yr, concentrations in eq/m3, percolation
// in m/yr, thickness in m, [H] = x in eq/m3 (pH = 3 - log10 x). Every argument is
// passed by pointer; reals are 4-byte floats, integers int32_t.
//
// Criteria: 1 molar Al/Bc, 2 [Al], 3 base saturation, 4 pH, 5 [ANC], 6 molar Bc/H,
// 7 Al leaching (eq/m2/yr), 8 molar Al/Ca, 10 [N] (eq/m3), 11 N availability
// (eq/m2/yr); there is no criterion 9.
//
// Messages (128 bytes, NUL-terminated): first character blank = none, 'x' error,
// 'w' warning with complete results, 'E' failed root search; 'W' a root search that
// ran out of iterations (results complete, computed with the last estimate).
// After 'E' and 'W' follow the root function's label (characters 2 to 11) and the
// root finder's text from character 12.
#include <cstddef>
#include <cstdint>

#include "kvabi/ion.h"
#include "kvabi/korvelcore.h"

namespace kvabi {

// Coefficients of FHCRIT: a x^n + b x - c.
struct HcritRecord {
  float a;
  float b;
  float c;
  float n;
};
static_assert(sizeof(HcritRecord) == 16);
static_assert(offsetof(HcritRecord, a) == 0);
static_assert(offsetof(HcritRecord, b) == 4);
static_assert(offsetof(HcritRecord, c) == 8);
static_assert(offsetof(HcritRecord, n) == 12);

// Number of axis nodes of a load function of n steps is n + 1, the grid (n + 1)^2;
// the program uses n = 30.
constexpr int32_t kLoadFunctionSteps = 30;

}  // namespace kvabi

extern "C" {

// Critical loads and the critical load function of one year for one criterion.
// Criteria 1-8: axis A = NH3 deposition, axis B = NOx deposition, grid = critical S.
// Criteria 10, 11: axis A = NOx deposition, axis B = S deposition, grid = critical NH3.
// Grid value of B-node i and A-node j at i * (n + 1) + j.
void KORVELPSMB(const int32_t* criterion, const float* criticalValue, const kvabi::YearPrepRecord* yearPrep,
                const float* thickM, const float* parentCa, const int32_t* exchangeModel, const float* kAlBc,
                const float* kHBc, const float* tempC, const float* percolationMPerYr, const float* organicAcidConc,
                const float* rcooPars, const kvabi::IonRecord* weatheringPerM, const kvabi::IonRecord* uptake,
                const kvabi::IonRecord* deposition, const float* kNit, const float* kDenit, const float* rfNit,
                const float* rfDenit, float* ancLeachingCrit, const float* nFixation, const float* nUptake,
                const float* nLitterfall, const int32_t* steps, float* limitS, float* limitN, float* axisA,
                float* axisB, float* grid, float* clMaxS, float* clMinN, float* clMaxNOx, float* clMaxNH3,
                char* errmsg);

// The values of criteria 1-6 and 8 that hold in the same steady-state soil solution
// as the given criterion (1-6 or 8). equivalents: 8 reals; position 7 is not written.
void KORVELPEQCRT(const int32_t* criterion, const float* criterionValue, const kvabi::YearPrepRecord* yearPrep,
                  const float* thickM, const int32_t* exchangeModel, const float* kAlBc, const float* kHBc,
                  const float* tempC, const float* percolationMPerYr, const float* organicAcidConc,
                  const float* rcooPars, const kvabi::IonRecord* weatheringPerM, const kvabi::IonRecord* uptake,
                  const kvabi::IonRecord* deposition, float* equivalents, char* errmsg);

// Exceedance of a load function of KORVELPSMB (axes and grid as it returned them)
// by a deposition of sulphur, reduced (NH3) and oxidised (NOx) nitrogen.
void EXCEEDKORVELP(const int32_t* criterion, const float* sDeposition, const float* nh3Deposition,
                   const float* noxDeposition, const int32_t* steps, const float* axisA, const float* axisB,
                   const float* grid, float* exceedanceS, float* exceedanceNH3, float* exceedanceNOx, char* errmsg);

// Root functions of the nitrogen criterion and of the critical [H]; x = [H] in eq/m3.
// chemParRecord: kvabi::ChemParRecord, nprocRecord: kvabi::NProcRecord (written),
// hcritRecord: kvabi::HcritRecord.
float CHBALN_KORVEL(float* x, void* chemParRecord, void* nprocRecord);
float CHBALN_KORVELMAX(float* x, void* chemParRecord, void* nprocRecord);
float FHCRIT(float* x, void* hcritRecord, void* nprocRecord);

}  // extern "C"

namespace kvabi {
using KorvelpSmbFunction = decltype(KORVELPSMB);
using KorvelpEqcrtFunction = decltype(KORVELPEQCRT);
using ExceedKorvelpFunction = decltype(EXCEEDKORVELP);
using ChbalnKorvelFunction = decltype(CHBALN_KORVEL);
using ChbalnKorvelMaxFunction = decltype(CHBALN_KORVELMAX);
using FhcritFunction = decltype(FHCRIT);
using KorvelpSmbFn = KorvelpSmbFunction*;
using KorvelpEqcrtFn = KorvelpEqcrtFunction*;
using ExceedKorvelpFn = ExceedKorvelpFunction*;
using ChbalnKorvelFn = ChbalnKorvelFunction*;
using ChbalnKorvelMaxFn = ChbalnKorvelMaxFunction*;
using FhcritFn = FhcritFunction*;
}  // namespace kvabi
