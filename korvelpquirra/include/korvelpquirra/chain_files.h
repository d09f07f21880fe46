#pragma once
// The text files a chain leaves: the status file the front end polls for its
// progress bar, the chain file of kept states and the goodness-of-fit file.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "korvelpquirra/likelihood.h"

namespace quirra {

// "<dir>/bcrunstat_NN.tmp" (a "/" added unless the directory ends in one), or
// "bcrunstat_NN.tmp" in the current directory without a directory.
std::string statusFileName(const std::optional<std::string>& directory, std::int32_t chain);

// Replaces the status file by one line: "  0  steps done" for step 0, else the
// step number right-aligned in 12 characters and " steps done".
void writeStatus(const std::string& fileName, std::int32_t stepsDone);

// A chain value in 14 characters: fixed point with 8 decimals, or an exponent
// form of the same width for a value whose fixed form does not fit.
std::string chainValueField(float value);
// A goodness-of-fit value in 10 characters: 5 decimals, or an exponent form.
std::string fitValueField(float value);

// One kept state per line: step (8), accepted flag (2), a blank, the values (14 each).
class ChainFile {
 public:
  // Opens (replaces) the file and writes the header of parameter names, 50 to a
  // line. Throws "error opening output chain file !" when it cannot be opened.
  ChainFile(const std::string& fileName, std::span<const std::string> parameterNames);
  ~ChainFile();
  ChainFile(const ChainFile&) = delete;
  ChainFile& operator=(const ChainFile&) = delete;
  void writeRecord(std::int32_t keptStep, int accepted, std::span<const float> values);
  void close();

 private:
  std::FILE* file_ = nullptr;
  std::string line_;
};

struct GoodnessOfFit {
  std::vector<std::string> names;   // observed variables
  std::vector<FitStatistics> start, best, meanOverChain;
};
// Writes the two tables of the goodness-of-fit file (replacing it). Throws
// "error opening output GOF file !" when the file cannot be opened.
void writeGoodnessOfFit(const std::string& fileName, const GoodnessOfFit& fit);
// Only checks that the file can be written (before the chain runs).
void touchGoodnessOfFit(const std::string& fileName);

}  // namespace quirra
