// The prior distribution file as the program loads it: opened as a stream of
// bytes and matched against the parameters the site can calibrate. Every prior
// taken names a parameter that was available, each is taken at most once, every
// value taken is finite, and a refused file gives none.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>

#include "../fuzz_input.h"
#include "calib/prior_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::vector<std::string> kCalibratable = {"CEC", "bsat0", "Cpool0", "CNrat0", "lgKAlBc", "lgKHBc",
                                                         "pCO2fac", "thick", "bulkdens", "Nimacc"};
  const std::string file = kvfuzz::writeInput("priors.txt", kvfuzz::asText(data, size));
  std::ifstream in(file, std::ios::binary);
  std::vector<std::string> available = kCalibratable;
  const calib::PriorFileContents contents = calib::ReadPriorFile(in, file, available);
  if (contents.Priors.size() + available.size() != kCalibratable.size()) kvfuzz::finding("a prior taken twice");
  for (const calib::CalPar& prior : contents.Priors) {
    if (std::find(kCalibratable.begin(), kCalibratable.end(), prior.Name) == kCalibratable.end())
      kvfuzz::finding("a prior that names no calibratable parameter");
    if (std::find(available.begin(), available.end(), prior.Name) != available.end())
      kvfuzz::finding("a prior taken that is still available");
  }
  if (contents.ParameterLines < static_cast<int>(contents.Priors.size())) kvfuzz::finding("more priors than lines");
  if (!contents.Refusal.empty() && !contents.Priors.empty()) kvfuzz::finding("a refused file that gives priors");
  for (const calib::CalPar& prior : contents.Priors)
    for (double value : {prior.Minimum, prior.Maximum, prior.Mean, prior.StdDev})
      if (!std::isfinite(value)) kvfuzz::finding("a prior value not finite");
  (void)contents.Message();
  return 0;
}
