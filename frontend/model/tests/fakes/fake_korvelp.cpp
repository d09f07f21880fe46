// A stand-in for libkorvelp.so: a four-variable table and routines that return
// configured messages and simple, recognisable values.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "fake_control.h"
#include "kvabi/ion.h"
#include "kvabi/korvelcore.h"
#include "kvabi/korvelp.h"

namespace {
// The position in this list is a variable's index: GETVARINFO writes its table in this order, and
// indexOf returns the position counted from one, so "bsat" is 3. The loops over the list use a
// literal 4, which has to change together with it.
const char* const kNames[] = {"ps", "Nim", "bsat", "cPO4"};

// Resolves a name passed with an explicit length, which needs no terminating NUL and may be padded
// with blanks. "Nim  " with length 5 is cut to "Nim" and gives 2. The comparison is
// case-sensitive.
[[maybe_unused]] int32_t indexOf(const char* name, int32_t length) {
  // A negative length counts as zero; cast directly it would become a huge size and the string
  // constructor would throw.
  std::string text(name, static_cast<std::size_t>(std::max(length, 0)));
  while (!text.empty() && text.back() == ' ') text.pop_back();
  for (int32_t i = 0; i < 4; ++i)
    if (text == kNames[i]) return i + 1;
  // An empty or unknown name gives -1, never 0, so a caller can tell it from the first variable.
  return -1;
}
}  // namespace

#ifndef OMIT_GETVARINFO
FAKE_EXPORT void GETVARINFO(int32_t* nmain, int32_t* nextra, kvabi::VarInfoRecord* table) {
  *nmain = 3;
  *nextra = 1;
  for (int i = 0; i < 4; ++i) {
    // Blanks the whole record first, so the text after each terminating NUL and the fields not set
    // below hold blank bytes, not what the caller's memory held.
    std::memset(&table[i], ' ', sizeof table[i]);
    std::strcpy(table[i].name, kNames[i]);
    std::strcpy(table[i].description, "fake variable");
    table[i].axisMin = 0.f;
    table[i].axisMax = 1.f;
    table[i].intervals = 5;
  }
}
#endif

#ifndef OMIT_MDX
FAKE_EXPORT int32_t MDX(const char* name, int32_t length) { return indexOf(name, length); }
#endif

#ifndef OMIT_READINPKORVELP
// The series starts at iy0, so year y goes to element y - iy0 and iyLast is included: 2000 to 2010
// fills elements 0 to 10. The other output arguments stay as the caller left them.
FAKE_EXPORT void READINPKORVELP(void*, const int32_t* iy0, const int32_t* iyLast, const int32_t*, const int32_t*,
                                const int32_t*, float* clf, float*, float*, float* knit, float*, float*, float*,
                                float*, float*, float*, float*, float*, float*, float*, float*, char* errmsg) {
  for (int32_t y = *iy0; y <= *iyLast; ++y) clf[y - *iy0] = 100.f;
  *knit = 4.f;
  // The outputs are filled before the message is written, so a configured failure still comes with
  // values and the caller has to go by the message.
  fake::writeMessage("READINPKORVELP", errmsg);
}
#endif

#ifndef OMIT_READINPAGRO
FAKE_EXPORT void READINPAGRO(void*, const int32_t* iy0, const int32_t*, const int32_t* iy1, const int32_t* iy2,
                             const int32_t*, float* fertiliser, char* errmsg) {
  // The caller passes plain floats, but they are laid out as one ion record per year. Only Ca and
  // Na are written below; the other components keep the values the caller put there.
  auto* records = reinterpret_cast<kvabi::IonRecord*>(fertiliser);
  // The years filled run from iy1 to iy2, while the offset is taken from iy0, the year of the
  // first record.
  for (int32_t y = *iy1; y <= *iy2; ++y) {
    records[y - *iy0].Ca = 1.f;
    records[y - *iy0].Na = 5.f;
  }
  fake::writeMessage("READINPAGRO", errmsg);
}
#endif

#ifndef OMIT_KORVELPPREP
FAKE_EXPORT void KORVELPPREP(const int32_t*, const int32_t*, const int32_t*, const int32_t*, const float*,
                             const float*, const float*, const int32_t*, const float*, const float*, const float*,
                             const float* deposition, const float*, const float*, float*, float*, float*, float*,
                             float* kHBC, float* kAlBC) {
  *kHBC = 0.5f;
  *kAlBC = 0.25f;
  // Keeps the fourth float of the deposition array, so a test can see whether fertiliser had been
  // added by the time of this call. The text has six decimals, as in "1.100000".
  fake::record("prep.firstYearCa", std::to_string(deposition[3]));
}
#endif

#ifndef OMIT_KORVELPRUN
FAKE_EXPORT void KORVELPRUN(const int32_t* iy0, const int32_t* iy1h, const int32_t* nrow, const int32_t* iy1,
                            const int32_t* iy2, float*, const float*, const float*, const float*, const float*,
                            const int32_t*, const float*, const float*, float*, float*, float*, const float*,
                            const float*, const float*, const float*, const float*, const float*, const float*,
                            float* cn10, float*, float*, float*, float*, const float*, const float*, const float*,
                            const float*, const float*, const float*, const float*, const float*, const float*,
                            const float*, const float*, const float*, const float*, float*, const float*,
                            const float*, const float*, const float*, const float*, const int32_t* seaSalt,
                            kvabi::IndexRoutine* index, float* results, char* errmsg) {
  // Length of one variable's row in results. With iy0 2000 and iy1h 2010 it is 11, so the variable
  // at zero-based row 1 takes elements 11 to 21.
  const int32_t n = *iy1h - *iy0 + 1;
  // The callback supplied by the caller counts from one; subtracting one gives the zero-based row.
  const int32_t nim = index("Nim", 3) - 1;
  const int32_t bsat = index("bsat", 4) - 1;
  for (int32_t k = 0; k <= *iy2 - *iy1 && nim >= 0 && nim < *nrow; ++k) {
    results[nim * n + k] = 1.f;
    // Hands back one of the cn10 inputs as a result, which lets a test read from the results what
    // the model passed in for the run.
    results[bsat * n + k] = cn10[3];
  }
  fake::record("run.seaSalt", std::to_string(*seaSalt));
  fake::writeMessage("KORVELPRUN", errmsg);
}
#endif

#ifndef OMIT_KORVELPSMB
FAKE_EXPORT void KORVELPSMB(const int32_t* criterion, const float* criticalValue, const kvabi::YearPrepRecord*,
                            const float*, const float*, const int32_t*, const float*, const float*, const float*,
                            const float*, const float*, const float*, const kvabi::IonRecord*,
                            const kvabi::IonRecord*, const kvabi::IonRecord*, const float*, const float*,
                            const float*, const float*, float*, const float*, const float*, const float*,
                            const int32_t* steps, float*, float*, float* axisA, float* axisB, float* grid,
                            float* clMaxS, float* clMinN, float*, float*, char* errmsg) {
  // The number of steps counts intervals, so each axis has one node more: 30 steps give 31 nodes
  // and 961 grid values.
  const int32_t nodes = *steps + 1;
  for (int32_t i = 0; i < nodes; ++i) {
    // The two axes have different spacing, so a caller that swaps them gets visibly wrong numbers.
    axisA[i] = 0.01f * static_cast<float>(i);
    axisB[i] = 0.02f * static_cast<float>(i);
  }
  // "smb.scale" scales the grid and the loads, so a test tells two functions apart.
  const float scale = std::stof(fake::get("smb.scale", "1"));
  // Each node gets a value proportional to its position k, so a transposed or shifted copy shows
  // up. With 31 nodes and scale 1 the last one, k = 960, is 0.096.
  for (int32_t k = 0; k < nodes * nodes; ++k) grid[k] = scale * 0.0001f * static_cast<float>(k);
  *clMaxS = scale * 99.f;
  *clMinN = scale * 0.5f;
  fake::record("smb.criterion", std::to_string(*criterion) + " " + std::to_string(*criticalValue));
  // Written after the grid and the loads, so a call that reports failure has already filled the
  // caller's buffers with new numbers.
  fake::writeMessage("KORVELPSMB", errmsg);
}
#endif

#ifndef OMIT_KORVELPEQCRT
FAKE_EXPORT void KORVELPEQCRT(const int32_t*, const float*, const kvabi::YearPrepRecord*, const float*,
                              const int32_t*, const float*, const float*, const float*, const float*, const float*,
                              const float*, const kvabi::IonRecord*, const kvabi::IonRecord*,
                              const kvabi::IonRecord*, float* equivalents, char* errmsg) {
  // Each of the eight slots holds its own index, which makes a shifted or shortened copy visible.
  for (int k = 0; k < 8; ++k) equivalents[k] = static_cast<float>(k);
  fake::writeMessage("KORVELPEQCRT", errmsg);
}
#endif

#ifndef OMIT_EXCEEDKORVELP
FAKE_EXPORT void EXCEEDKORVELP(const int32_t*, const float* sDep, const float*, const float*, const int32_t*,
                               const float*, const float*, const float*, float* exS, float*, float*, char* errmsg) {
  *exS = *sDep;
  fake::writeMessage("EXCEEDKORVELP", errmsg);
}
#endif
