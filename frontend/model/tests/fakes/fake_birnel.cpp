// A stand-in for libBirnel.so: READINP fills a fixed site over the years
// 2000..2010 (or the period set with FAKE_SET("period", "first last")).
#include <cstdio>
#include <cstring>
#include <string>

#include "fake_control.h"
#include "kvabi/birnel.h"

#ifndef OMIT_READINP
// Parameters without a name are left untouched, so the caller keeps whatever it had put there.
FAKE_EXPORT void READINP(const int32_t*, const kvabi::VarInfoRecord*, kvabi::IndexRoutine*,
                         kvabi::ParDictRecord* dict, const int32_t* firstYear, const int32_t*, char* siteInfo,
                         int32_t* firstSimYear, int32_t* lastSimYear, int32_t* nval, int32_t*, float* thickM,
                         float*, float*, float*, float*, float*, float*, float*, float*, int32_t*, float*, float*,
                         float*, float*, float*, float*, float*, float*, float*, float*, int32_t*, float*, float*,
                         float*, float*, int32_t*, float* weathering, float* uptake, float* deposition,
                         kvabi::SiteFileRecord*, kvabi::ObsDefRecord*, float* parentCa, int32_t*, float*, float*,
                         float*, float*, int32_t*, int32_t*, int32_t*, float*, float*, kvabi::SiteFileRecord*,
                         char* errmsg) {
  fake::record("readinp.file", dict->FILES);
  fake::record("readinp.model", dict->MODEL);
  int first = 2000, last = 2010;
  // A number that cannot be parsed keeps its default: "2005" alone gives 2005 to 2010.
  std::sscanf(fake::get("period", "2000 2010").c_str(), "%d %d", &first, &last);
  *firstSimYear = first;
  *lastSimYear = last;
  *nval = 1;
  *thickM = 0.5f;
  *parentCa = -1.f;
  std::strcpy(siteInfo, "Fake site");
  // The flat float arrays are filled as one record of nine values per year.
  auto* we = reinterpret_cast<kvabi::IonRecord*>(weathering);
  auto* upt = reinterpret_cast<kvabi::IonRecord*>(uptake);
  auto* dep = reinterpret_cast<kvabi::IonRecord*>(deposition);
  // Records are counted from the caller's first year: with 1990, the year 2000 goes to index 10. A
  // period that begins before that year ends the loop at once, so nothing is written at a negative
  // index.
  for (int y = first; y <= last && y >= *firstYear && y <= 5000; ++y) {
    const int i = y - *firstYear;
    dep[i] = kvabi::IonRecord{0.2f, 0.05f, 0.04f, 0.1f, 0.f, 0.f, 0.02f, 0.03f, 0.f};
    we[i] = kvabi::IonRecord{0.f, 0.f, 0.f, 0.2f, 0.f, 0.f, 0.04f, 0.f, 0.f};
    upt[i] = kvabi::IonRecord{0.f, 0.3f, 0.2f, 0.05f, 0.f, 0.f, 0.f, 0.f, 0.f};
  }
  // Comes last, so a message set by a test arrives together with filled results.
  fake::writeMessage("READINP", errmsg);
}
#endif

#ifndef OMIT_SEASALTS
FAKE_EXPORT void SEASALTS(const int32_t*, const kvabi::IonRecord*, float* s) { *s = 0.f; }
#endif
#ifndef OMIT_SHFTPOLY
// Writes just the first character; the rest of the buffer stays as the caller left it.
FAKE_EXPORT void SHFTPOLY(char* errmsg) { errmsg[0] = 'x'; }
#endif
#ifndef OMIT_VAL_CRIT
FAKE_EXPORT void VAL_CRIT(char* errmsg) { errmsg[0] = 'x'; }
#endif
