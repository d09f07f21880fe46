#pragma once
// libMorvix.so: yearly series and observation files, column-reference
// splitting, nice axis ranges, exchange-constant conversions, the model output
// and plot writers, and the index of an output variable by model and name.
// Every argument is passed by pointer; reals are 4-byte float, integers int32_t;
// messages are 128-byte buffers (64 bytes for F_MDX) whose first character is a
// blank on success and 'x' on failure.
#include <cstddef>
#include <cstdint>

#include "kvabi/columnref.h"
#include "kvabi/korvelp.h"  // VarInfoRecord
#include "kvabi/monitor.h"
#include "kvabi/obsdef.h"

namespace kvabi {
// FREADOBS returns at most this many observations (the callers' arrays hold 800).
inline constexpr int kMaxObservations = 800;
inline constexpr std::size_t kFmdxMessageSize = 64;
}  // namespace kvabi

extern "C" {

// One yearly series from a number or a column reference over fromYear..toYear
// (within firstYear..lastYear, the years the series holds), read exactly as the
// model reads it (missing bound -998). Years outside fromYear..toYear are left
// as they are; missingValue is written where a year gets no value.
void GETVEC(const char* reference, const int32_t* firstYear, const int32_t* lastYear,
            const int32_t* fromYear, const int32_t* toYear, const int32_t* nval,
            const float* missingValue, float* series, char* errmsg);

// The observations an observation reference names (see kvabi/obsdef.h for the
// forms): count, years, values, standard deviations (0 = none), the marker kind
// ('x', 'o', 'n', 't', 'v'), the item positions of value and standard deviation.
// At most kMaxObservations are returned; more give an 'x' message. Values of
// -999 or less are missing and skipped.
void FREADOBS(const char* reference, int32_t* count, int32_t* years, float* values, float* sds,
              char* kind, int32_t* valueItem, int32_t* sdItem, char* errmsg);

// Splits a column or observation reference; the file name (blank-padded, a NUL
// in its last byte) is the part the callers use. Only the ColumnRefRecord
// fields are written.
void GETSCAFICOL(const char* reference, kvabi::ColumnRefRecord* record);

// The same three with the folder of the file the reference was read from handed
// over apart, as the first argument: a NUL-terminated text ending in "/" (or
// empty), whose characters (";", quotes, "!", TABs, blanks) are never read as the
// reference's. GETVEC, FREADOBS and GETSCAFICOL split the reference at the first
// ";" outside quotes whatever it holds; these do the same and only then put the
// folder in front of the file part, when that is relative. A completed name that
// the record of GETSCAFICOLDIR cannot hold leaves its file name blank.
void GETVECDIR(const char* directory, const char* reference, const int32_t* firstYear,
               const int32_t* lastYear, const int32_t* fromYear, const int32_t* toYear,
               const int32_t* nval, const float* missingValue, float* series, char* errmsg);
void FREADOBSDIR(const char* directory, const char* reference, int32_t* count, int32_t* years,
                 float* values, float* sds, char* kind, int32_t* valueItem, int32_t* sdItem,
                 char* errmsg);
void GETSCAFICOLDIR(const char* directory, const char* reference, kvabi::ColumnRefRecord* record);

// Rounds lower..upper outwards to convenient axis bounds. Missing values
// (-99999 or below) are ignored; a zero-width range is widened.
void GETNICEINT(const float* lower, const float* upper, float* niceLower, float* niceUpper);

// Exchange constant in model units from its base-10 logarithm, and back
// (option 1 Gaines-Thomas, any other Gapon; n the unit exponent, 3).
float EFROMLOG(const int32_t* option, const float* lgK, const int32_t* z1, const int32_t* z2,
               const int32_t* n);
float LOGFROME(const int32_t* option, const float* k, const int32_t* z1, const int32_t* z2,
               const int32_t* n);

// Writes the model output file of entry 0 when it is marked used. results holds
// one row of (lastYear - firstYear + 1) reals per output variable (row = index - 1),
// the k-th simulated year at element k - 1. A write failure is reported by the
// next MONPLOT call in its message.
void MONWRITE(const kvabi::MonitorFileRecord* outputFile, const char* siteInfo,
              const kvabi::VarInfoRecord* varTable, const int32_t* nSelected,
              const int32_t* variables, const int32_t* firstYear, const int32_t* lastYear,
              const int32_t* firstSimYear, const int32_t* lastSimYearPlus1, const int32_t* nYears,
              const float* times, const float* results);

// Writes the plot of the selected variables (with comparison files and
// observations) as PostScript into settings->psFileName when one is named.
void MONPLOT(const kvabi::MonitorSettings* settings, const char* siteInfo, const int32_t* nOutVars,
             const int32_t* nSelected, const int32_t* variables, const int32_t* one6,
             const int32_t* one7, const int32_t* integrate, const int32_t* displayPos,
             const kvabi::VarInfoRecord* varTable, const char* block2, const float* constant125,
             const char* title, const int32_t* constant0, const float* lineThickness,
             const int32_t* rgb, const int32_t* resultRows, const int32_t* integrationYears,
             const int32_t* statistic, const float* markerYear, const int32_t* zero21,
             const int32_t* firstYear, const int32_t* lastYear, const int32_t* firstSimYear,
             const int32_t* yearsSkipped, const int32_t* one26, const int32_t* nYears,
             const float* times, const float* results,
             const kvabi::MonitorFileRecord* comparisonFiles,
             const kvabi::ObsDefRecord* obsDefs, char* errmsg);

// 1-based index of the output variable `name` of the model `model` ("Korvelp"),
// 0 when the model has no such variable; a failure writes a message into the
// 64-byte buffer.
int32_t F_MDX(const char* model, const char* name, char* errmsg64);

}  // extern "C"

namespace kvabi {
using GETVEC_fn = decltype(::GETVEC);
using FREADOBS_fn = decltype(::FREADOBS);
using GETSCAFICOL_fn = decltype(::GETSCAFICOL);
using GETVECDIR_fn = decltype(::GETVECDIR);
using FREADOBSDIR_fn = decltype(::FREADOBSDIR);
using GETSCAFICOLDIR_fn = decltype(::GETSCAFICOLDIR);
using GETNICEINT_fn = decltype(::GETNICEINT);
using EFROMLOG_fn = decltype(::EFROMLOG);
using LOGFROME_fn = decltype(::LOGFROME);
using MONWRITE_fn = decltype(::MONWRITE);
using MONPLOT_fn = decltype(::MONPLOT);
using F_MDX_fn = decltype(::F_MDX);
}  // namespace kvabi
