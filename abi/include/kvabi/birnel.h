#pragma once
// libBirnel.so: the site-input reader READINP, the sea-salt correction, the
// bicarbonate and calcite equilibrium constants, the keyword-file lister and the
// pane layout of the time-development charts. Every argument is passed by
// pointer; reals are 4-byte float, integers int32_t; messages are 128-byte
// buffers whose first character is a blank on success and 'x' on failure.
#include <cstddef>
#include <cstdint>

#include "kvabi/ion.h"
#include "kvabi/korvelp.h"  // VarInfoRecord, IndexRoutine
#include "kvabi/obsdef.h"
#include "kvabi/pardict.h"

namespace kvabi {

// Elements of READINP's exchange log-constant array (argument 22); element 13
// (1-based) is lgKHBC, element 14 lgKAlBC, the others are 0.
inline constexpr int kLgKexcCount = 14;
inline constexpr int kLgKHBCElement = 13;
inline constexpr int kLgKAlBCElement = 14;

// A file named by the site data file (READINP arguments 41 and 54): a flag and a
// NUL-terminated absolute file name; the remaining bytes are not written.
struct SiteFileRecord {
  std::int32_t used;
  char fileName[256];
  char reserved[148];
};
static_assert(sizeof(SiteFileRecord) == 408);
static_assert(offsetof(SiteFileRecord, fileName) == 4);

}  // namespace kvabi

extern "C" {

// Reads the site data file named in dict->FILES (NUL-terminated or blank-padded)
// into the dictionary and fills the site inputs. Series are indexed by calendar
// year from *firstYear to *lastYear (ion series: 9 floats per year); only the
// simulated years are written. The period must lie within *firstYear..*lastYear.
//  1 nOutVars, 2 varTable, 3 index routine (MDX), 4 dictionary, 5 firstYear,
//  6 lastYear, 7 site title (128 bytes, NUL-terminated), 8 firstSimYear,
//  9 lastSimYear, 10 values per year (1), 11 sea-salt option ("AddSO4ss"),
// 12 thick (m), 13 bulkdens, 14 Theta series, 15 pCO2fac series, 16 CEC,
// 17-19 initial ECa, EMg, EK, 20 initial bsat, 21 Excmod, 22 lgK array
// (kLgKexcCount), 23 expAl, 24 lgKAlox series, 25 Precip series (0 without),
// 26 Cpool_0, 27 CNrat_0, 28 lgKAlBC, 29 lgKHBC, 30 Clay_ct, 31 Nupeff (floats),
// 32 RCOOmod, 33 RCOOpars (3), 34 cRCOO series, 35 TempC series, 36 percol
// series, 37 number of observation definitions in use (int), 38 weathering
// (eq/m3/yr), 39 net uptake, 40 deposition (eq/m2/yr) ion series, 41 balance
// file (SiteFileRecord), 42 observation definitions (kObsDefCount records),
// 43 parentCa, 44 number of dictionary entries (int), 45 SO4admax, 46 SO4half,
// 47 PO4admax, 48 PO4half, 49-51 reserved (set to 0), 52 Clf series,
// 53 Nfix series, 54 the site data file read (SiteFileRecord), 55 message.
void READINP(const int32_t* nOutVars, const kvabi::VarInfoRecord* varTable,
             kvabi::IndexRoutine* indexRoutine, kvabi::ParDictRecord* dict,
             const int32_t* firstYear, const int32_t* lastYear, char* siteInfo,
             int32_t* firstSimYear, int32_t* lastSimYear, int32_t* nval,
             int32_t* seaSaltOption, float* thickM, float* bulkdens, float* theta,
             float* pco2fac, float* cec, float* eCa, float* eMg, float* eK, float* bsat0,
             int32_t* excmod, float* lgKexc, float* expAl, float* lgKAlox, float* precip,
             float* cpool0, float* cnrat0, float* lgKAlBC, float* lgKHBC, float* clayCt,
             float* nupeff, int32_t* rcooMod, float* rcooPars, float* cRCOO, float* tempC,
             float* percol, int32_t* nObsDefs, float* weathering, float* uptake,
             float* deposition, kvabi::SiteFileRecord* balanceFile,
             kvabi::ObsDefRecord* obsDefs, float* parentCa, int32_t* nKeys,
             float* so4admax, float* so4half, float* po4admax, float* po4half,
             int32_t* reserved49, int32_t* reserved50, int32_t* reserved51, float* clf,
             float* nfix, kvabi::SiteFileRecord* siteFile, char* errmsg);

// Sea-salt sulphate (eq/m2/yr) of one year's deposition: option 1 from its
// chloride, option 2 from its sodium, else 0. Never negative.
void SEASALTS(const int32_t* option, const kvabi::IonRecord* deposition, float* seaSaltSO4);

// [HCO3-] = FKHCO3(T) * pCO2 / [H+] with concentrations in eq/m3 and pCO2 in atm.
float FKHCO3(const float* tempC);
// Calcite (CaCO3 + H+ = Ca++ + HCO3-): [Ca++] = FKCACO3(T) * [H+] / [HCO3-], eq/m3.
float FKCACO3(const float* tempC);

// Pane layout of n <= 16 charts in an area of width x height: 17 arguments, see
// the time-development page. Panes lie inside the area and do not overlap; the
// top of pane i is lowerEdge[i] - paneHeight.
void GETPANES(const int32_t* one, const int32_t* nPanes, const float* width, const float* height,
              const float* zero5, const float* zero6, const float* margin, const float* zero8,
              const float* aspect, const float* zero10, const float* zero11, int32_t* nColumns,
              int32_t* nRows, float* leftEdge, float* lowerEdge, float* paneWidth,
              float* paneHeight);

// Reads the keyword file named in dict->FILES into the (cleared) dictionary.
void FIL2LIST(kvabi::ParDictRecord* dict);

// Looked up by the model interface, never called: both write an 'x' message
// into the caller's 128-byte buffer when called.
void SHFTPOLY(char* errmsg);
void VAL_CRIT(char* errmsg);

}  // extern "C"

namespace kvabi {
using READINP_fn = decltype(::READINP);
using SEASALTS_fn = decltype(::SEASALTS);
using FKHCO3_fn = decltype(::FKHCO3);
using FKCACO3_fn = decltype(::FKCACO3);
using GETPANES_fn = decltype(::GETPANES);
using FIL2LIST_fn = decltype(::FIL2LIST);
using SHFTPOLY_fn = decltype(::SHFTPOLY);
using VAL_CRIT_fn = decltype(::VAL_CRIT);
}  // namespace kvabi
