// A site data file through the site-input reader (READINP's core), with the
// example site's series and observation files beside it.
#include <cstdint>
#include <cstring>
#include <vector>

#include "../fuzz_input.h"
#include "birnel/site_inputs.h"
#include "kvabi/message.h"

namespace {

// Runs the input through the site reader as site.inp, with nine yearly series, three ion series
// and an observation table to receive the values. The reader gets this lookup through the request;
// it turns a name of given length into a 1-based position, or -1 when unknown. Lengths are
// compared first, so "pH" with length 2 gives 4 and "pHx" with length 3 gives -1.
std::int32_t indexOf(const char* name, std::int32_t length) {
  static const char* const kNames[] = {"bsat", "Cpool", "CNrat", "pH", "cAl"};
  for (std::int32_t k = 0; k < 5; ++k)
    if (length == static_cast<std::int32_t>(std::strlen(kNames[k])) && std::strncmp(name, kNames[k], length) == 0)
      return k + 1;
  return -1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kvfuzz::provideExampleFiles();
  const std::string file = kvfuzz::writeInput("site.inp", kvfuzz::asText(data, size));
  constexpr std::int32_t kFirst = 0, kLast = 2500;
  // Both end years count: 2500 - 0 + 1 = 2501 elements.
  constexpr std::size_t kYears = kLast - kFirst + 1;
  static std::vector<float> series[9];
  static std::vector<kvabi::IonRecord> ions[3];
  // The vectors are static, so each call resets every element and no value of an earlier input
  // remains.
  for (auto& s : series) s.assign(kYears, 0.0f);
  for (auto& s : ions) s.assign(kYears, kvabi::IonRecord{});
  std::vector<kvabi::ObsDefRecord> obsDefs(kvabi::kObsDefCount);
  const birnel::SiteSeries out{{series[0], kFirst}, {series[1], kFirst}, {series[2], kFirst},
                               {series[3], kFirst}, {series[4], kFirst}, {series[5], kFirst},
                               {series[6], kFirst}, {series[7], kFirst}, {series[8], kFirst},
                               {ions[0], kFirst},   {ions[1], kFirst},   {ions[2], kFirst}};
  birnel::ReadRequest request;
  request.firstYear = kFirst;
  request.lastYear = kLast;
  request.nOutVars = 5;
  request.indexRoutine = &indexOf;
  try {
    const birnel::SiteFile site = birnel::readSiteFile(file);
    birnel::readSiteInputs(site, request, out, obsDefs);
  } catch (const kvabi::Failure&) {
  }
  return 0;
}
