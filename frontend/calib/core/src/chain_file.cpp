/*
 * Reads what a chain writes to disk: its sampled parameter values, cut from fixed-width records
 * into the sample store, and its progress, the number at the start of the status file.
 */
#include "calib/chain_file.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "flib/text_file.h"

namespace calib {

namespace {

// A record: an 8-character step number, a 2-character acceptance flag and a blank,
// then one 14-character field per parameter.
constexpr std::size_t kFirstField = 11;
constexpr std::size_t kFieldWidth = 14;

}  // namespace

bool ChainSamples::Read(const std::string& fileName, int parameters) {
  std::ifstream in(fileName);
  if (!in) return false;
  const int n = std::clamp(parameters, 0, kParameters);
  int samples = 0;
  std::string line;
  while (samples < kSamples && flib::readTextLine(in, line)) {
    if (!line.empty() && line.front() == '!') continue;
    // Fields are cut by position, so the third parameter starts at offset 11 + 2 x 14 = 39 and
    // touching numbers stay apart. A short record or unreadable field leaves the stored values
    // unchanged, yet the record still counts as a sample.
    for (int p = 0; p < n; ++p) {
      const std::size_t offset = kFirstField + kFieldWidth * static_cast<std::size_t>(p);
      if (offset >= line.size()) break;
      const std::string field = line.substr(offset, kFieldWidth);
      float value = 0.f;
      if (std::sscanf(field.c_str(), "%f", &value) == 1) values_[index(p, samples)] = value;
    }
    ++samples;
  }
  length_ = samples;
  return true;
}

// Gives no value when the file cannot be opened, has no line, or its first line does not start
// with an integer.
std::optional<int> ReadChainProgress(const std::string& statusFile) {
  std::ifstream in(statusFile);
  if (!in) return std::nullopt;
  std::string line;
  if (!flib::readTextLine(in, line)) return std::nullopt;
  int steps = 0;
  if (std::sscanf(line.c_str(), "%d", &steps) != 1) return std::nullopt;
  return steps;
}

}  // namespace calib
