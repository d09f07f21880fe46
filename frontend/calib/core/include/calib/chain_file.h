#pragma once
// The chain file of a finished chain read back for the scatter graph, and the
// progress a running chain leaves in its status file.
#include <optional>
#include <string>
#include <vector>

namespace calib {

// Parameter values of the samples of one chain: 50 parameters by 100,000 samples.
class ChainSamples {
 public:
  static constexpr int kParameters = 50;
  static constexpr int kSamples = 100000;

  ChainSamples() : values_(static_cast<std::size_t>(kParameters) * kSamples, 0.f) {}
  float Value(int parameter, int sample) const { return values_[index(parameter, sample)]; }
  int Length() const { return length_; }

  // Reads the chain file for `parameters` priors; false when it cannot be opened
  // (the samples read last stay). Lines of any length; at most kSamples samples and
  // kParameters parameters; a field that holds no number leaves its slot as it was.
  bool Read(const std::string& fileName, int parameters);

 private:
  static std::size_t index(int parameter, int sample) {
    return static_cast<std::size_t>(parameter) * kSamples + static_cast<std::size_t>(sample);
  }
  std::vector<float> values_;
  int length_ = 0;
};

// The number of steps done that a status file's first line begins with; none when
// the file is missing, empty or does not begin with a number.
std::optional<int> ReadChainProgress(const std::string& statusFile);

}  // namespace calib
