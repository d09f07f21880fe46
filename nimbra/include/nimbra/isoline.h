#pragma once
// Lines of equal value of a function given on a regular grid: a marching-squares
// tracer that follows the level from cell to cell, with the bilinear surface of a
// cell deciding which edge a line leaves by when a cell is crossed four times.
//
// Grid layout: element (i, j) at (i - ilo) + (ihi - ilo + 1) * (j - jlo).
// Cell (i, j) has corners 1 (i, j), 2 (i+1, j), 3 (i+1, j+1), 4 (i, j+1); edge k
// runs from corner k to corner k+1: 1 bottom, 2 right, 3 top, 4 left.
// A value <= lower bound or >= upper bound is missing.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace nimbra {

struct GridView {
  const double* values = nullptr;
  int ilo = 0;
  int ihi = 0;
  int jlo = 0;
  double at(int i, int j) const {
    return values[static_cast<std::ptrdiff_t>(i - ilo) + static_cast<std::ptrdiff_t>(ihi - ilo + 1) * (j - jlo)];
  }
};

struct IsolineRegion {
  int i1 = 0;
  int i2 = 0;
  int j1 = 0;
  int j2 = 0;
};

struct IsolineRequest {
  double lowerBound = -1.0e30;  // values at or beyond the bounds are missing
  double upperBound = 1.0e30;
  double level = 0.0;
  std::size_t pointCapacity = 0;  // room for points (x and y each)
  std::size_t lineCapacity = 0;   // room for lines (line ends hold one more)
};

// Lines found: line k (from 0) holds points lineEnds[k] .. lineEnds[k+1]-1.
// Coordinates are in grid units relative to the region's corner (i1, j1).
// A message (first character 'x') leaves the lines found up to then.
struct IsolineResult {
  std::vector<std::int32_t> lineEnds{0};
  std::vector<double> x;
  std::vector<double> y;
  std::string message;
  std::int32_t lineCount() const { return static_cast<std::int32_t>(lineEnds.size()) - 1; }
  std::size_t pointCount() const { return x.size(); }
};

// ISOLINE
IsolineResult traceIsolines(const GridView& grid, const IsolineRegion& region, const IsolineRequest& request);

// BLUR: a grid value equal to the level, moved just off it (1e-8 when both are 0).
double blur(double value, double level);

// HYPCONT: where the level leaves a cell entered at (entryX, entryY) on edge entryEdge.
// corners: nudged values of corners 1..4. exitEdge 5 and a message when no
// edge qualifies.
struct CellExit {
  double x = 0.0;
  double y = 0.0;
  int exitEdge = 5;
  std::string message;
};
CellExit hypcont(double entryX, double entryY, int entryEdge, double level, const std::array<double, 4>& corners);

inline constexpr const char* kHorizontalPlaneMessage = "xISOLINE: Function is horizontal plane!";
inline constexpr const char* kNoExitMessage = "xhypcont: Arriving here should not happen!";

}  // namespace nimbra
