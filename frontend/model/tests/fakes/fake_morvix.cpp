// A stand-in for libMorvix.so: GETVEC fills a constant, FREADOBS returns a
// configured number of observations, the writers record what they were given.
// The entries that take the folder apart record the folder and the reference, and
// as "…reference" the file they would read (the folder in front of a relative one).
#include <cstdlib>
#include <cstring>
#include <string>

#include "fake_control.h"
#include "kvabi/morvix.h"

#ifndef OMIT_GETVEC
// Element 0 of the series stands for firstYear. Only fromYear to toYear, both included, are set to
// 7; the elements around them are left alone, so a test can check that the model asks for no year
// too many.
FAKE_EXPORT void GETVEC(const char* reference, const int32_t* firstYear, const int32_t*, const int32_t* fromYear,
                        const int32_t* toYear, const int32_t*, const float*, float* series, char* errmsg) {
  // Recorded before the message is written, so the reference can be checked even when the call is
  // set to fail.
  fake::record("getvec.reference", reference);
  for (int32_t y = *fromYear; y <= *toYear; ++y) series[y - *firstYear] = 7.f;
  fake::writeMessage("GETVEC", errmsg);
}
#endif

namespace {

// What a reader given `folder` apart reads: the folder in front of a relative reference.
std::string completed(const char* folder, const char* reference) {
  // The two parts are joined without adding a separator, so the folder has to end in "/": "/site/"
  // and "dep.txt;2" give "/site/dep.txt;2". An empty folder leaves the reference as it is.
  return reference[0] == '/' ? std::string(reference) : std::string(folder) + reference;
}

// Stores three keys under the prefix: both arguments as received, and the joined form. A test can
// thus check what was passed as well as which file it leads to.
void recordFolderApart(const std::string& prefix, const char* folder, const char* reference) {
  fake::record(prefix + ".folder", folder);
  fake::record(prefix + ".value", reference);
  fake::record(prefix + ".reference", completed(folder, reference));
}

// Shared by both observation readers, so they return the same data and obey the same "obs.count"
// and "message.FREADOBS" settings. Observation i has year 1990 + i and value 1.5 times i: number 4
// is 1994 with 6.0.
void fillObservations(int32_t* count, int32_t* years, float* values, char* kind, char* errmsg) {
  *count = std::atoi(fake::get("obs.count", "3").c_str());
  // At most 1000 entries are written, but count still reports the configured number.
  for (int32_t i = 0; i < *count && i < 1000; ++i) {
    years[i] = 1990 + i;
    values[i] = 1.5f * static_cast<float>(i);
  }
  *kind = 'o';
  fake::writeMessage("FREADOBS", errmsg);
}

}  // namespace

#ifndef OMIT_GETVECDIR
FAKE_EXPORT void GETVECDIR(const char* folder, const char* reference, const int32_t* firstYear, const int32_t*,
                           const int32_t* fromYear, const int32_t* toYear, const int32_t*, const float*, float* series,
                           char* errmsg) {
  recordFolderApart("getvec", folder, reference);
  for (int32_t y = *fromYear; y <= *toYear; ++y) series[y - *firstYear] = 7.f;
  // Uses the message key of GETVEC, so one setting controls both entries whichever of them the
  // model calls.
  fake::writeMessage("GETVEC", errmsg);
}
#endif

#ifndef OMIT_FREADOBS
// Ignores the reference and records nothing; only the entry with a separate folder leaves a trace
// of its arguments.
FAKE_EXPORT void FREADOBS(const char*, int32_t* count, int32_t* years, float* values, float*, char* kind,
                          int32_t*, int32_t*, char* errmsg) {
  fillObservations(count, years, values, kind, errmsg);
}
#endif

#ifndef OMIT_FREADOBSDIR
FAKE_EXPORT void FREADOBSDIR(const char* folder, const char* reference, int32_t* count, int32_t* years,
                             float* values, float*, char* kind, int32_t*, int32_t*, char* errmsg) {
  recordFolderApart("obs", folder, reference);
  fillObservations(count, years, values, kind, errmsg);
}
#endif

#ifndef OMIT_GETSCAFICOL
// Reports each reference as found and leaves the rest of the record as the caller set it.
FAKE_EXPORT void GETSCAFICOL(const char*, kvabi::ColumnRefRecord* record) { record->found = 1; }
#endif

#ifndef OMIT_GETSCAFICOLDIR
FAKE_EXPORT void GETSCAFICOLDIR(const char* folder, const char* reference, kvabi::ColumnRefRecord* record) {
  recordFolderApart("scaficol", folder, reference);
  record->found = 1;
}
#endif

#ifndef OMIT_EFROMLOG
// Returns the input unconverted, as LOGFROME does, so a value passes through either routine
// unchanged.
FAKE_EXPORT float EFROMLOG(const int32_t*, const float* lgK, const int32_t*, const int32_t*, const int32_t*) {
  return *lgK;
}
#endif
#ifndef OMIT_LOGFROME
FAKE_EXPORT float LOGFROME(const int32_t*, const float* k, const int32_t*, const int32_t*, const int32_t*) {
  return *k;
}
#endif

#ifndef OMIT_MONWRITE
FAKE_EXPORT void MONWRITE(const kvabi::MonitorFileRecord* file, const char*, const kvabi::VarInfoRecord*,
                          const int32_t*, const int32_t*, const int32_t*, const int32_t*, const int32_t*,
                          const int32_t* lastPlus1, const int32_t* nYears, const float* times, const float*) {
  // A file that is not marked as used is recorded as an empty name, whatever its fileName holds.
  fake::record("monwrite.file", file->used ? file->fileName : "");
  // Three values separated by blanks: the number of years, the year after the last one, and the
  // first time with six decimals, as in "11 2011 2000.500000".
  fake::record("monwrite.years", std::to_string(*nYears) + " " + std::to_string(*lastPlus1) + " " +
                                     std::to_string(times[0]));
}
#endif

#ifndef OMIT_MONPLOT
FAKE_EXPORT void MONPLOT(const kvabi::MonitorSettings* settings, const char*, const int32_t*, const int32_t*,
                         const int32_t*, const int32_t*, const int32_t*, const int32_t*, const int32_t*,
                         const kvabi::VarInfoRecord*, const char*, const float*, const char*, const int32_t*,
                         const float*, const int32_t*, const int32_t*, const int32_t*, const int32_t*, const float*,
                         const int32_t*, const int32_t*, const int32_t*, const int32_t*, const int32_t*,
                         const int32_t*, const int32_t*, const float*, const float*,
                         const kvabi::MonitorFileRecord*, const kvabi::ObsDefRecord*, char* errmsg) {
  // The cast drops the fraction, so the recorded period consists of whole years, such as "2003
  // 2008".
  fake::record("monplot.period", std::to_string(static_cast<int>(settings->plotBegin)) + " " +
                                     std::to_string(static_cast<int>(settings->plotEnd)));
  fake::writeMessage("MONPLOT", errmsg);
}
#endif

#ifndef OMIT_F_MDX
// Both names must match exactly, case included. Zero means an unknown model or variable, unlike
// the -1 that MDX returns. The index of "bsat" here, 14, differs from its 3 in the fake table, so
// a test can tell which routine answered.
FAKE_EXPORT int32_t F_MDX(const char* model, const char* name, char* errmsg64) {
  // This message buffer holds 64 bytes; with the default size of 128 the blank filling would run
  // past its end.
  fake::writeMessage("F_MDX", errmsg64, 64);
  if (std::strcmp(model, "Korvelp") != 0) return 0;
  if (std::strcmp(name, "bsat") == 0) return 14;
  if (std::strcmp(name, "ps") == 0) return 1;
  return 0;
}
#endif
