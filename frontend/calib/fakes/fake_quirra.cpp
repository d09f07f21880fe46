// Stand-in calibration libraries for the tests of the calibration tab:
// FAKE_NOROUTINE exports no chain routine, FAKE_REFUSE refuses every prior list,
// FAKE_QUICK runs a tiny "chain" over the parameter list without any model;
// FAKE_LOW does the same and reports an acceptance of 0.5 percent.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "kvabi/quirra.h"

#if !defined(FAKE_NOROUTINE)
namespace {

// Acts as the calibration library, with a macro choosing the behaviour of each build. The chain
// routine first blanks the message and fills both matrices with -1, then either writes a refusal
// or reads the parameter names and produces a status file, a chain file and result records. Values
// follow from the parameter's index, so tests can predict them. A message left blank means
// success, and the text ends within 128 bytes including the null.
void setMessage(char* errmsg, const std::string& text) {
  std::memset(errmsg, ' ', 127);
  std::memcpy(errmsg, text.data(), text.size() < 127 ? text.size() : 127);
  errmsg[127] = '\0';
}

}  // namespace
#endif

extern "C" {

#if !defined(FAKE_NOROUTINE)
__attribute__((visibility("default"))) void KORVELPQUIRRA(
    const int32_t* chain, const char*, const char* parameterList, const char* chainFile, const int32_t* steps,
    const char*, const float*, const float*, const int32_t*, kvabi::CalResultRecord* results, float* acceptance,
    float* correlation, float* covariance, char* errmsg, const char* statusDirectory) {
  setMessage(errmsg, "");
  // Both matrices are 80 by 80 whatever the number of parameters, so entries without a parameter
  // stay at -1. The covariance is not filled any further.
  for (int i = 0; i < 6400; ++i) correlation[i] = covariance[i] = -1.f;
#if defined(FAKE_REFUSE)
  (void)chain, (void)parameterList, (void)chainFile, (void)steps, (void)results, (void)acceptance;
  (void)statusDirectory;
  setMessage(errmsg, "xPrior of the first parameter refused");
#else
  std::vector<std::string> names;
  std::ifstream list(parameterList);
  std::string line;
  while (std::getline(list, line)) {
    std::istringstream items(line);
    std::string name;
    // Only the first word of a line is used, and a blank line adds no parameter.
    if (items >> name) names.push_back(name);
  }
  const int n = static_cast<int>(names.size());
  char status[64];
  std::snprintf(status, sizeof status, "bcrunstat_%02d.tmp", *chain);
  // Reports all steps as done at once; the stream closes here, so the count can be read as soon as
  // the call returns.
  std::ofstream(std::string(statusDirectory) + status) << "  " << *steps << " steps done\n";
  std::ofstream out(chainFile);
  out << "! Parameters:";
  for (const auto& name : names) out << name << ' ';
  out << '\n';
  for (int step = 1; step <= 10; ++step) {
    char record[32];
    // A record opens with 11 characters: the step in 8, a 1 in 2 and a blank. Each value then
    // takes 14, so parameter 1 at step 3 is 1.30000000.
    std::snprintf(record, sizeof record, "%8d%2d ", step, 1);
    out << record;
    for (int p = 0; p < n; ++p) {
      char value[32];
      std::snprintf(value, sizeof value, "%14.8f", p + 0.1 * step);
      out << value;
    }
    out << '\n';
  }
  for (int p = 0; p < n; ++p) {
    kvabi::CalResultRecord& r = results[p];
    // Names are padded with blanks to 31 characters and longer ones are cut, which leaves the last
    // byte for the null.
    std::memset(r.name, ' ', 31);
    std::memcpy(r.name, names[p].data(), names[p].size() < 31 ? names[p].size() : 31);
    r.name[31] = '\0';
    r.valueAtBest = p + 0.5f;
    // For parameter 1 the percentiles run from 1.01 to 2.00 in steps of 0.01.
    for (int k = 0; k < 100; ++k) r.percentiles[k] = p + 0.01f * (k + 1);
    r.keptStates = 10;
    for (int q = 0; q < n; ++q) correlation[p + 80 * q] = p == q ? 1.f : 0.25f;
  }
#if defined(FAKE_LOW)
  *acceptance = 0.5f;
#else
  *acceptance = 42.f;
#endif
#endif
}
#endif

// Exported in every build, so the one without a chain routine is still a library that loads. The
// buffer needs room for five bytes.
__attribute__((visibility("default"))) void VER_QUIRRA(char* text) { std::strcpy(text, "fake"); }
}
