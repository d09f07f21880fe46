#pragma once
// The constant deposition of a point clicked on the critical load chart, and the
// column data file "TLFasDep.out" that carries it into a model run: a header and a
// single row, which the model's input reader holds over every later year.
#include <optional>
#include <string>

namespace results {

inline constexpr const char* kLoadDepositionFileName = "TLFasDep.out";
inline constexpr const char* kNegativeDepositionMessage = "Clicked point gives a negative deposition !";
inline constexpr const char* kCannotWriteDepositionMessage = "Cannot open file for TLF as deposition input !";

// Deposition in eq/m2/yr.
struct LoadDeposition {
  double S = 0.0, NOx = 0.0, NH3 = 0.0;
};

// The deposition of a chart point (eq/ha/yr) on the section shown (eq/ha/yr).
// Normal mode: X is the N deposition, Y the S deposition, the section the NH3
// deposition. Nitrogen-criterion mode: X is NOx, Y NH3, the section the S deposition.
// Empty when one of the three would be negative (e.g. N below the section's NH3).
std::optional<LoadDeposition> DepositionOfPoint(double x, double y, double section, bool nitrogenMode);

// The two lines of the file, '.' as decimal separator and six decimals whatever the
// process locale: "! Yr SOxdep  NoxDep  NH3Dep" and "<year> <S> <NOx> <NH3>".
std::string DepositionFileText(int firstYear, const LoadDeposition& deposition);

// Saves `text` as `fileName` completely or not at all (flib::saveFile). Empty when
// saved; otherwise the file's name and why it failed; the target is then as it was.
std::string WriteFileWhole(const std::string& fileName, const std::string& text);

}  // namespace results
