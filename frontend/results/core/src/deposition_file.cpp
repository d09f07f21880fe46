/*
 * Converts a point picked in the critical load plane into the three depositions, and these into
 * the text of a one-year deposition file. Points are in eq/ha, the file is in eq/m2;
 * DepositionOfPoint converts, so DepositionFileText must get its result unscaled.
 */
#include "results/deposition_file.h"

#include <charconv>
#include <cstdio>

#include "flib/file_save.h"

namespace results {

namespace {

constexpr double kEqPerHaToEqPerM2 = 1e-4;

std::string fixedSix(double value) {
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
  std::string text(buffer, result.ptr);
  if (text.rfind("-0.000000", 0) == 0 && text.size() == 9) text.erase(0, 1);  // as printf would not show -0
  return text;
}

}  // namespace

// Outside nitrogen mode x is total nitrogen and the section is its NH3 share: x 1500, y 800,
// section 600 give S 800, NOx 900, NH3 600 before scaling. An x of 500 would make NOx -100 and
// gives nullopt.
std::optional<LoadDeposition> DepositionOfPoint(double x, double y, double section, bool nitrogenMode) {
  LoadDeposition d;
  if (nitrogenMode) {
    d = {section, x, y};
  } else {
    d = {y, x - section, section};
  }
  if (d.S < 0.0 || d.NOx < 0.0 || d.NH3 < 0.0) return std::nullopt;
  d.S *= kEqPerHaToEqPerM2;
  d.NOx *= kEqPerHaToEqPerM2;
  d.NH3 *= kEqPerHaToEqPerM2;
  return d;
}

std::string DepositionFileText(int firstYear, const LoadDeposition& deposition) {
  return "! Yr SOxdep  NoxDep  NH3Dep\n" + std::to_string(firstYear) + " " + fixedSix(deposition.S) + " " +
         fixedSix(deposition.NOx) + " " + fixedSix(deposition.NH3) + "\n";
}

std::string WriteFileWhole(const std::string& fileName, const std::string& text) {
  const flib::SaveResult saved = flib::saveFile(fileName, text);
  return saved.saved() ? std::string() : saved.describe(fileName);
}

}  // namespace results
