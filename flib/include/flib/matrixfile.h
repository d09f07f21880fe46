#pragma once
// Matrix files: a grid of values in a text file, read in two steps. First the
// file's characteristics (index offsets, extents, smallest and largest value)
// so the caller can size its arrays; then the values, turned by whole quarter
// turns, with an optional mask of cells outside the area of interest.
//
// Layouts, chosen by the format text: "i-j-val..." lines of i, j and a value
// in any order (cells no line names hold 0); "*..." one row per line read in
// free format (ni values, continuing on the next line when a line holds
// fewer); anything else a row format such as "(10f8.2)" (count, letter, width,
// decimals), each row starting on a new line. Leading lines beginning with "!"
// are comments. Lines are read up to 4093 characters; a longer data line is an
// error, never a row read out of step.
//
// Failures throw kvabi::Failure ('x' message naming the routine and the file).
#include <cstdint>
#include <span>
#include <string>

namespace flib {

struct MatrixCharacteristics {
  std::int32_t offsetI = 0;  // grid cell i = index i - offsetI
  std::int32_t offsetJ = 0;
  std::int32_t ni = 0;  // extents
  std::int32_t nj = 0;
  double minValue = 1e30;
  double maxValue = -1e30;
};

MatrixCharacteristics readMatrixCharacteristics(const std::string& fileName, const std::string& format);

// Where the turned matrix goes: ARR(a, b) at a - 1 + ld * (b - 1), the outside
// mask likewise over ld x ld cells (1 outside, 0 inside).
struct MatrixTarget {
  std::int32_t ld = 0;
  std::span<float> values;         // at least ld * (turned extent 2) cells
  std::span<std::int32_t> outside;  // ld * ld cells
};

struct TurnedMatrix {
  std::int32_t extent1 = 0;
  std::int32_t extent2 = 0;
  float cellFactor1 = 1.0f;
  float cellFactor2 = 1.0f;
};

// Quarter turns of an angle in degrees: 1 for [0, 90), 2 for [90, 180), ...,
// negative angles counted from 360 down.
std::int32_t quarterTurns(float angleDeg);

// Reads the grid described by `grid` (offsets and extents from
// readMatrixCharacteristics) turned by `angleDeg`; a blank mask file name
// leaves every cell inside.
TurnedMatrix readMatrix(const std::string& fileName, const std::string& maskFileName, const std::string& format,
                        const MatrixCharacteristics& grid, float angleDeg, float cellSizeRatio,
                        const MatrixTarget& target);

}  // namespace flib
