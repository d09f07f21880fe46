/*
 * Writes the text output of a calibration run: a small progress file, the chain of parameter
 * values and the tables of fit statistics. Values pass through numberField, which holds them to
 * fixed widths so that columns can be read by position. A ChainFile writes its header on
 * construction and then takes records until it is closed, while the free functions open, fill and
 * close their file within one call. A failed open is ignored for the progress file but throws for
 * the chain and fit files.
 */
#include "korvelpquirra/chain_files.h"

#include <cstdio>

#include "free_format.h"
#include "kvabi/message.h"

namespace quirra {

namespace {

constexpr std::size_t kNamesPerHeaderLine = 50;

// Fixed point with `decimals` in `width` (a value that fills the field exactly
// is still written so: readers take the values by position), or, when it does
// not fit, an exponent form of the same width instead of a row of asterisks.
std::string numberField(float value, int width, int decimals, int exponentDigits) {
  char buffer[64];
  int n = std::snprintf(buffer, sizeof buffer, "%*.*f", width, decimals, static_cast<double>(value));
  // snprintf returns the length the text needs, so more than width means the value does not fit.
  // With width 14 and 8 decimals, 12345 takes exactly 14 characters and is kept, while 123456
  // needs 15 and becomes 1.234560E+05, padded to 14.
  if (n == width) return std::string(buffer, static_cast<std::size_t>(n));
  n = std::snprintf(buffer, sizeof buffer, "%*.*E", width, exponentDigits, static_cast<double>(value));
  return std::string(buffer, static_cast<std::size_t>(n));
}

}  // namespace

std::string statusFileName(const std::optional<std::string>& directory, std::int32_t chain) {
  char name[32];
  std::snprintf(name, sizeof name, "bcrunstat_%02d.tmp", static_cast<int>(chain));
  if (!directory) return name;
  // A directory of blanks only ends up as the bare name, just like an absent one; "out  " with
  // chain 3 gives "out/bcrunstat_03.tmp".
  std::string dir = *directory;
  while (!dir.empty() && (dir.back() == ' ' || dir.back() == '\t')) dir.pop_back();
  if (!dir.empty() && dir.back() != '/') dir += '/';
  return dir + name;
}

void writeStatus(const std::string& fileName, std::int32_t stepsDone) {
  // Mode "wb" empties the file first, so it holds only the latest count.
  detail::File file = detail::openFile(fileName, "wb");
  if (!file) return;  // progress only: a reader tolerates a missing status file
  if (stepsDone == 0)
    std::fputs("  0  steps done\n", file.get());
  else
    std::fprintf(file.get(), "%12d steps done\n", static_cast<int>(stepsDone));
}

std::string chainValueField(float value) { return numberField(value, 14, 8, 6); }
std::string fitValueField(float value) { return numberField(value, 10, 5, 2); }

ChainFile::ChainFile(const std::string& fileName, std::span<const std::string> parameterNames) {
  file_ = std::fopen(fileName.c_str(), "wb");
  if (!file_) throw kvabi::Failure("error opening output chain file !");
  std::string header = "! Parameters:";
  for (std::size_t i = 0; i < parameterNames.size(); ++i) {
    // Later header lines begin with "!" too, so a reader skips them as comments.
    if (i > 0 && i % kNamesPerHeaderLine == 0) header += "\n!";
    header += parameterNames[i];
    header += ' ';
  }
  header += '\n';
  std::fputs(header.c_str(), file_);
}

ChainFile::~ChainFile() { close(); }

// Clearing the pointer lets the destructor run after an explicit close without closing twice, and
// makes later writeRecord calls do nothing.
void ChainFile::close() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
}

void ChainFile::writeRecord(std::int32_t keptStep, int accepted, std::span<const float> values) {
  if (!file_) return;
  char head[32];
  // The head takes 11 characters while keptStep has at most 8 digits, so value i, counted from 0,
  // starts at offset 11 + 14 * i.
  std::snprintf(head, sizeof head, "%8d%2d ", static_cast<int>(keptStep), accepted);
  line_ = head;
  for (float v : values) line_ += chainValueField(v);
  line_ += '\n';
  std::fputs(line_.c_str(), file_);
}

namespace {

void fitLine(std::FILE* f, const std::string& name, const FitStatistics& a, const FitStatistics& b) {
  std::string line = name.substr(0, 20);
  line.resize(20, ' ');
  line += fitValueField(a.nme) + fitValueField(a.nmae) + fitValueField(a.nrmse) + "   ";
  line += fitValueField(b.nme) + fitValueField(b.nmae) + fitValueField(b.nrmse) + "\n";
  std::fputs(line.c_str(), f);
}

}  // namespace

void touchGoodnessOfFit(const std::string& fileName) {
  detail::File file = detail::openFile(fileName, "wb");
  if (!file) throw kvabi::Failure("error opening output GOF file !");
}

void writeGoodnessOfFit(const std::string& fileName, const GoodnessOfFit& fit) {
  detail::File file = detail::openFile(fileName, "wb");
  if (!file) throw kvabi::Failure("error opening output GOF file !");
  const std::string pad25(25, ' '), pad18(18, ' ');
  std::FILE* f = file.get();
  std::fputs(("!" + pad25 + "at mean of priors" + pad18 + "at MAP\n").c_str(), f);
  std::fputs(("!" + pad25 + "NME      NMAE    NRMSE         NME       NMAE       NRMSE\n").c_str(), f);
  // The names set the number of rows, so start, best and meanOverChain need an entry for each
  // name.
  for (std::size_t i = 0; i < fit.names.size(); ++i) fitLine(f, fit.names[i], fit.start[i], fit.best[i]);
  std::fputs(("!" + pad25 + "at mean of priors" + pad18 + "mean over chain\n").c_str(), f);
  std::fputs(("!" + pad25 + "NME       NMAE     NRMSE         NME       NMAE       NRMSE\n").c_str(), f);
  for (std::size_t i = 0; i < fit.names.size(); ++i)
    fitLine(f, fit.names[i], fit.start[i], fit.meanOverChain[i]);
}

}  // namespace quirra
