#pragma once
// The core chemistry library libkorvelcore.so as its callers see it: the records
// it shares with the soil model and vegetation libraries and its six routines.
//
// Units throughout: concentrations in eq/m3, [H+] = x in eq/m3 (pH = 3 - log10 x),
// fluxes in eq/m2/yr, amounts in eq/m2, thickness in m, percolation in m/yr.
// Every argument is passed by pointer; reals are 4-byte floats, integers int32_t.
#include <cstddef>
#include <cstdint>

namespace kvabi {

// Chemistry of one simulated year, six reals per year prepared by the soil model.
// Fields 0, 1 and 4 are reserved: handed over unchanged, not read by korvelcore.
struct YearPrepRecord {
  float reserved0;
  float reserved1;
  float pCO2;   // CO2 partial pressure (atm)
  float kGibb;  // gibbsite constant: [Al] = kGibb * x^expAl, eq/m3
  float reserved4;
  float expAl;  // gibbsite exponent
};
static_assert(sizeof(YearPrepRecord) == 24);
static_assert(offsetof(YearPrepRecord, pCO2) == 8);
static_assert(offsetof(YearPrepRecord, kGibb) == 12);
static_assert(offsetof(YearPrepRecord, expAl) == 20);

// Chemistry parameters handed to the root functions as their second argument.
// Callers fill the fields their computation needs and leave the rest as they were;
// the reserved stretches are neither read nor written by korvelcore.
struct ChemParRecord {
  float khco3TimesPco2;       //   0: KHCO3(T) * pCO2, so [HCO3] = this / x (eq2/m6)
  float expAl;                //   4: gibbsite exponent
  float kGibb;                //   8: gibbsite constant
  float reserved12[5];        //  12..28
  float kCaCO3;               //  32: calcite constant KCaCO3(T): [Ca] = kCaCO3 * x / [HCO3]
  float reserved36;           //  36
  float chargeTerm;           //  40: strong-ion term of the nitrogen criterion; FCARB: the
                              //      charge left for calcite to balance ([N]crit - X)
  float ancTarget;            //  44: the ANC (eq/m3) at which CHBALKORVEL has its root
  float gtHydrogenTerm;       //  48: FGTN: sqrt(KHBC / [Bc]) * [H]
  float gtAluminiumTerm;      //  52: FGTN: sqrt(KAlBC / [Bc]) * [Al] / [Bc]
  float caPlusMg;             //  56: [Ca] + [Mg] (eq/m3)
  float parentCa;             //  60: >= 0 marks a calcareous soil in the nitrogen criterion
  float percolationMPerYr;    //  64: Q (m/yr)
  float reserved68;           //  68
  float organicAcidConc;      //  72: cRCOO, total organic-acid sites (mol/m3)
  float reserved76;           //  76
  float rcooPars[3];          //  80, 84, 88: pK = p1 + p2 pH + p3 pH^2 (monoprotic: p2 = p3 = 0)
  float reserved92[6];        //  92..112
  float nDepositionEqPerM2PerYr;  // 116: nitrogen deposition of the current grid point
  float nCritical;            // 120: [N]crit (eq/m3)
  float kNit;                 // 124
  float kDenit;               // 128
  float rfNit;                // 132
  float rfDenit;              // 136
};
static_assert(sizeof(ChemParRecord) == 140);
static_assert(offsetof(ChemParRecord, khco3TimesPco2) == 0);
static_assert(offsetof(ChemParRecord, expAl) == 4);
static_assert(offsetof(ChemParRecord, kGibb) == 8);
static_assert(offsetof(ChemParRecord, kCaCO3) == 32);
static_assert(offsetof(ChemParRecord, chargeTerm) == 40);
static_assert(offsetof(ChemParRecord, ancTarget) == 44);
static_assert(offsetof(ChemParRecord, gtHydrogenTerm) == 48);
static_assert(offsetof(ChemParRecord, gtAluminiumTerm) == 52);
static_assert(offsetof(ChemParRecord, caPlusMg) == 56);
static_assert(offsetof(ChemParRecord, parentCa) == 60);
static_assert(offsetof(ChemParRecord, percolationMPerYr) == 64);
static_assert(offsetof(ChemParRecord, organicAcidConc) == 72);
static_assert(offsetof(ChemParRecord, rcooPars) == 80);
static_assert(offsetof(ChemParRecord, nDepositionEqPerM2PerYr) == 116);
static_assert(offsetof(ChemParRecord, nCritical) == 120);
static_assert(offsetof(ChemParRecord, kNit) == 124);
static_assert(offsetof(ChemParRecord, kDenit) == 128);
static_assert(offsetof(ChemParRecord, rfNit) == 132);
static_assert(offsetof(ChemParRecord, rfDenit) == 136);

// Third argument of every root function. korvelcore never reads it (the vegetation
// library passes a single 4-byte zero); the soil model's own root functions write it.
struct NProcRecord {
  float hcritMark;            //  0: set to 1.0 by the critical-[H] root function
  float reserved4[2];         //  4, 8
  float nitrifiedFraction;    // 12
  float denitrifiedFraction;  // 16
};
static_assert(sizeof(NProcRecord) == 20);
static_assert(offsetof(NProcRecord, hcritMark) == 0);
static_assert(offsetof(NProcRecord, nitrifiedFraction) == 12);
static_assert(offsetof(NProcRecord, denitrifiedFraction) == 16);

// The work record the soil model keeps between years for korvelcore (argument 27
// of KORVELCORE). All state of a year travels in the other arguments, so korvelcore
// neither reads nor writes it; the caller only has to provide the 128 bytes.
struct CoreWorkRecord {
  float reserved[32];
};
static_assert(sizeof(CoreWorkRecord) == 128);

// Number of reals of an ion record (SO4, NO3, NH4, Ca, Mg, K, Na, Cl, PO4).
constexpr int kIonCount = 9;

}  // namespace kvabi

extern "C" {

// One year of soil-solution chemistry and cation exchange of one layer.
// net, conc: 9-real ion records (eq/m2/yr, eq/m3); rcooPars: 3 reals.
// Bit 0 of *flags marks the first year and is cleared once it is done.
// errmsg: 128 bytes; blank first character on success, 'x' and a text on failure.
void KORVELCORE(int32_t* flags, const float* parentCa, const float* thickM, const float* bulkDensGPerCm3,
                const float* tempC, const float* percolationMPerYr, const float* theta, const float* thetaPrev,
                const float* so4AdMaxMeqPerKg, const float* so4HalfEqPerM3, const float* po4AdMaxMeqPerKg,
                const float* po4HalfEqPerM3, const float* cecMeqPerKg, const int32_t* excMod, const float* kAlBc,
                const float* kHBc, const float* organicAcidConc, const float* rcooPars,
                const kvabi::YearPrepRecord* yearPrep, const float* netEqPerM2PerYr, float* conc, float* hConc,
                float* alConc, float* orgConc, float* hco3Conc, float* ancConc, kvabi::CoreWorkRecord* work,
                float* eCa, float* eMg, float* eK, float* eAl, float* eH, char* errmsg);

// ANC (eq/m3) at [H+] = *x: [HCO3] + [RCOO] - [H] - [Al]. Reads offsets 0, 4, 8, 72, 80-88;
// `nproc` is never read (it may be a single 4-byte zero).
float ANC_KORVEL(const float* x, const kvabi::ChemParRecord* chem, const void* nproc);

// Organic-anion concentration (eq/m3) at [H+] = *x. Reads offsets 72, 80-88.
float FOLIVER(const float* x, const kvabi::ChemParRecord* chem);

// The three root functions have the shape the root finders take: (x, first record,
// second record). The first record is a ChemParRecord, the second an NProcRecord,
// which korvelcore never reads.

// ancTarget (44) - ANC(x), increasing in x: negative at x = 1e-6 and positive at 10 for
// every target between ANC(10) and ANC(1e-6); the root is the [H+] at which the
// solution's ANC equals the target.
float CHBALKORVEL(float* x, void* chemParRecord, void* nprocRecord);

// Calcareous solution: [Ca](x) - ANC(x) - chargeTerm (40), [Ca] from calcite equilibrium
// (offset 32; needs khco3TimesPco2 > 0), increasing in x: negative at x = 1e-7 and
// positive at 0.1 for soil CO2 pressures and charge terms of a few eq/m3.
float FCARB(float* x, void* chemParRecord, void* nprocRecord);

// Gaines-Thomas exchange at base saturation s = *x:
// s + gtHydrogenTerm sqrt(s) + gtAluminiumTerm s^1.5 - 1; -1 at 0, >= 0 at 1.
float FGTN(float* x, void* chemParRecord, void* nprocRecord);

}  // extern "C"

namespace kvabi {
// Routine types (for DynamicLibrary::symbol<...>) and pointers to them.
using KorvelcoreFunction = decltype(KORVELCORE);
using AncKorvelFunction = decltype(ANC_KORVEL);
using FoliverFunction = decltype(FOLIVER);
using ChbalKorvelFunction = decltype(CHBALKORVEL);
using FcarbFunction = decltype(FCARB);
using FgtnFunction = decltype(FGTN);
using KorvelcoreFn = KorvelcoreFunction*;
using AncKorvelFn = AncKorvelFunction*;
using FoliverFn = FoliverFunction*;
using ChbalKorvelFn = ChbalKorvelFunction*;
using FcarbFn = FcarbFunction*;
using FgtnFn = FgtnFunction*;
}  // namespace kvabi
