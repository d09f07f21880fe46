#pragma once
// The soil model library libkorvelp.so as callers see it: the output-variable
// record and the exported routines of the dynamic model (tables, inputs,
// preparation, one model year, the yearly run). Every argument is passed by
// pointer; reals are 4-byte float, integers 4-byte int32_t. The critical-load
// routines of the same library are declared in kvabi/korvelp_loads.h.
#include <cstddef>
#include <cstdint>

namespace kvabi {

// One entry of the output-variable table: 84 bytes, copied byte for byte.
// name and description are NUL-terminated and blank-padded after the NUL;
// a name of exactly 8 characters has no NUL.
struct VarInfoRecord {
  char name[8];
  char description[64];
  float axisMin;
  float axisMax;
  int32_t intervals;
};
static_assert(sizeof(VarInfoRecord) == 84);
static_assert(offsetof(VarInfoRecord, name) == 0);
static_assert(offsetof(VarInfoRecord, description) == 8);
static_assert(offsetof(VarInfoRecord, axisMin) == 72);
static_assert(offsetof(VarInfoRecord, axisMax) == 76);
static_assert(offsetof(VarInfoRecord, intervals) == 80);

inline constexpr int kMainOutputVariables = 51;
inline constexpr int kExtraOutputVariables = 6;
inline constexpr int kOutputVariables = 57;

// Index routine of the yearly run: an output-variable name and its length
// (by value) to a 1-based row, -1 for an unknown name. MDX has this form.
using IndexRoutine = int32_t(const char* name, int32_t length);

}  // namespace kvabi

extern "C" {

// Output-variable table (nmain = 51, nextra = 6, table: 57 records = 4788 bytes).
void GETVARINFO(int32_t* nmain, int32_t* nextra, kvabi::VarInfoRecord* table);
// 1-based index of an output variable by name, or -1.
int32_t MDX(const char* name, int32_t length);
// Version text into a 128-byte buffer, NUL-terminated.
void VER_KORVELP(char* text);

// Carbon-nitrogen and nitrogen-process inputs from the parameter dictionary.
// dict is a kvabi::ParDictRecord (kvabi/pardict.h).
void READINPKORVELP(void* dict, const int32_t* iy0, const int32_t* iyLastHeld, const int32_t* iy1,
                    const int32_t* iy2, const int32_t* nval, float* clf, float* nlf, float* qilf,
                    float* knit, float* kdenit, float* rfMiR, float* rfNit, float* cpar30,
                    float* cn10, float* clayCt, float* rfDenit, float* frN2ONit,
                    float* frN2ODenit, float* nfix, float* nupeff, char* errmsg);
// Fertiliser ion-record series (9 reals per year from iy0) from the dictionary.
void READINPAGRO(void* dict, const int32_t* iy0, const int32_t* iyLastHeld, const int32_t* iy1,
                 const int32_t* iy2, const int32_t* nval, float* fertiliser, char* errmsg);

// Yearly preparation: YearPrepRecord series (6 reals per year from iy0), the
// exchange constants in model units and the initial exchangeable fractions.
// deposition, weathering and uptake are the ion records of the first simulated year.
void KORVELPPREP(const int32_t* iy0, const int32_t* iyLastHeld, const int32_t* iy1,
                 const int32_t* iy2, const float* pco2fac, const float* expAl,
                 const float* lgKAlox, const int32_t* excmod, const float* lgK,
                 const float* thickM, const float* bsat0, const float* deposition,
                 const float* weathering, const float* uptake, float* eCa, float* eMg,
                 float* eK, float* yearPrep, float* kHBC, float* kAlBC);

// Steady-state organic pools for a constant litterfall.
void CNROTHCSTST(const float* totalC, const float* clf, const float* qilf, const float* rateFactor,
                 const float* clayPct, float* pools10, float* totalPools);

// One model year (58 arguments). Bit 0 of *flag marks the first simulated year
// (callers set the flag to -1 once; the core chemistry clears the bit). errmsg:
// blank first character on success; otherwise the year failed and its
// solution state is left as it was: the carbon-nitrogen module's own texts
// ("Initial Cpool is too small compared to first year Clf", "too many
// iterations") carry no kind letter, every other failure begins with 'x'.
// *nDeficit comes back negative when the year's N uptake could not be met.
void KORVELP(int32_t* flag, float* yearPrep, const float* thickM, const float* bulkdens,
             const float* theta, const float* thetaPrev, const float* cec,
             const float* so4admax, const float* so4half, const float* po4admax,
             const float* po4half, const float* parentCa, const int32_t* excmod,
             const float* kAlBC, const float* kHBC, const float* knit, const float* kdenit,
             const float* tempC, const float* percolation, const float* cRCOO,
             const float* rcooPars, const float* weathering, float* uptake,
             const float* deposition, const float* rfMiR, const float* rfNit,
             const float* rfDenit, const float* clf, const float* nlf, const float* qilf,
             const float* cpar30, float* cn10, float* pools10, float* cpool, float* npool,
             float* cnrat, const float* clayCt, const float* nfix, float* nDemand,
             const float* nupeff, const float* frN2ONit, const float* frN2ODenit,
             float* nImmob, float* nNitrified, float* nDenitrified, float* nDeficit,
             float* cH, float* conc, float* cAl, float* cOrg, float* cHCO3, float* cANC,
             float* eCa, float* eMg, float* eK, float* eAl, float* eH, char* errmsg);

// The yearly run (51 arguments) into an nrow x n output matrix (n = iy1h - iy0
// + 1; row r, k-th simulated year at results[(r - 1) * n + k - 1]); the row of
// every output variable comes from indexRoutine (pass MDX), asked once per run.
// errmsg: blank on success; "warning: too little N available" (first character
// 'w') when the N uptake could not be met in some year, with every year
// computed and stored; otherwise the failure that ended the run (a model-year
// failure with 'x' names the year), the earlier years stored.
void KORVELPRUN(const int32_t* iy0, const int32_t* iy1h, const int32_t* nrow,
                const int32_t* iy1, const int32_t* iy2, float* yearPrep, const float* thickM,
                const float* bulkdens, const float* theta, const float* cec,
                const int32_t* excmod, const float* kAlBC, const float* kHBC, float* eCa,
                float* eMg, float* eK, const float* parentCa, const float* knit,
                const float* kdenit, const float* nlf, const float* clf, const float* qilf,
                const float* cpar30, float* cn10, float* pools10, float* cpool, float* npool,
                float* cnrat, const float* clayCt, const float* rfMiR, const float* rfNit,
                const float* rfDenit, const float* frN2ONit, const float* frN2ODenit,
                const float* nfix, const float* nupeff, const float* temperature,
                const float* percolation, const float* cRCOO, const float* rcooPars,
                const float* weathering, float* uptake, const float* deposition,
                const float* so4admax, const float* so4half, const float* po4admax,
                const float* po4half, const int32_t* seaSaltOption,
                kvabi::IndexRoutine* indexRoutine, float* results, char* errmsg);

}  // extern "C"

namespace kvabi {
using GETVARINFO_fn = decltype(::GETVARINFO);
using MDX_fn = decltype(::MDX);
using VER_KORVELP_fn = decltype(::VER_KORVELP);
using READINPKORVELP_fn = decltype(::READINPKORVELP);
using READINPAGRO_fn = decltype(::READINPAGRO);
using KORVELPPREP_fn = decltype(::KORVELPPREP);
using CNROTHCSTST_fn = decltype(::CNROTHCSTST);
using KORVELP_fn = decltype(::KORVELP);
using KORVELPRUN_fn = decltype(::KORVELPRUN);
}  // namespace kvabi
