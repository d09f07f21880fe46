// The prior distribution file as the program loads it: opened as a text stream
// and matched against the parameters the site can calibrate. Every prior taken
// names a parameter that was available, and each is taken at most once.
#include <algorithm>
#include <cstdint>
#include <fstream>

#include "../fuzz_input.h"
#include "calib/prior_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::vector<std::string> kCalibratable = {"CEC", "bsat0", "Cpool0", "CNrat0", "lgKAlBc", "lgKHBc",
                                                         "pCO2fac", "thick", "bulkdens", "Nimacc"};
  const std::string file = kvfuzz::writeInput("priors.txt", kvfuzz::asText(data, size));
  std::ifstream in(file);
  std::vector<std::string> available = kCalibratable;
  const calib::PriorFileContents contents = calib::ReadPriorFile(in, available);
  if (contents.Priors.size() + available.size() != kCalibratable.size()) kvfuzz::finding("a prior taken twice");
  for (const calib::CalPar& prior : contents.Priors) {
    if (std::find(kCalibratable.begin(), kCalibratable.end(), prior.Name) == kCalibratable.end())
      kvfuzz::finding("a prior that names no calibratable parameter");
    if (std::find(available.begin(), available.end(), prior.Name) != available.end())
      kvfuzz::finding("a prior taken that is still available");
  }
  if (contents.ParameterLines < static_cast<int>(contents.Priors.size())) kvfuzz::finding("more priors than lines");
  (void)contents.Message();
  return 0;
}
