/*
 * Traces the lines on which a gridded surface, taken as bilinear within each cell, reaches a given
 * level. Each cell first gets one flag per edge that the level crosses. A line is then followed
 * from cell to cell, with hypcont() choosing the exit edge and the flags of used edges cleared,
 * until no flagged start is found. Points are given in grid steps from the region's first corner,
 * and running point totals separate the lines. When room runs out or no exit is found, tracing
 * stops with a message and keeps the points so far.
 */
#include "nimbra/isoline.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace nimbra {

namespace {

// Cell coordinates of corners 1..4 (index 0..3); corner 5 is corner 1.
constexpr double kCornerX[4] = {0.0, 1.0, 1.0, 0.0};
// Together with kCornerX this goes round the cell: edge 1 is the bottom, 2 the right, 3 the top
// and 4 the left side.
constexpr double kCornerY[4] = {0.0, 0.0, 1.0, 1.0};
// Step to the neighbour across edges 1..4.
constexpr int kStepI[4] = {0, 1, 0, -1};
constexpr int kStepJ[4] = {-1, 0, 1, 0};

constexpr std::uint8_t edgeBit(int edge) { return static_cast<std::uint8_t>(1u << edge); }
constexpr int oppositeEdge(int edge) { return (edge + 1) % 4 + 1; }  // 1<->3, 2<->4

// Strict, so a corner equal to the level would count on neither of its edges; corners() passes
// values through blur() to prevent that.
bool crosses(double level, double a, double b) { return (level - a) * (level - b) < 0.0; }

struct EdgePoint {
  double x;
  double y;
};

// Point of edge k (1..4) where the bilinear cell reaches the level.
EdgePoint pointOnEdge(int edge, double level, const std::array<double, 4>& c) {
  const int a = edge - 1;
  const int b = edge % 4;
  // With corners 0.2 and 0.6 and level 0.3, t = 0.1 / 0.4 = 0.25. Equal corners take the middle,
  // which avoids a division by zero.
  const double t = (c[b] == c[a]) ? 0.5 : (level - c[a]) / (c[b] - c[a]);
  return {kCornerX[a] + t * (kCornerX[b] - kCornerX[a]), kCornerY[a] + t * (kCornerY[b] - kCornerY[a])};
}

// Good for one run, because run() moves the result out. The grid is held by reference and must
// outlive the object.
class Tracer {
 public:
  Tracer(const GridView& grid, const IsolineRegion& region, const IsolineRequest& request)
      : grid_(grid), r_(region), q_(request), cellsI_(region.i2 - region.i1), cellsJ_(region.j2 - region.j1) {}

  IsolineResult run() {
    if (!(q_.level > q_.lowerBound && q_.level < q_.upperBound) || cellsI_ <= 0 || cellsJ_ <= 0) return std::move(out_);
    double lowest = std::numeric_limits<double>::infinity();
    double highest = -std::numeric_limits<double>::infinity();
    for (int j = r_.j1; j <= r_.j2; ++j)
      for (int i = r_.i1; i <= r_.i2; ++i)
        if (!missing(i, j)) {
          lowest = std::min(lowest, grid_.at(i, j));
          highest = std::max(highest, grid_.at(i, j));
        }
    // Also taken when all points are missing, since lowest is then still infinity.
    if (q_.level < lowest || q_.level > highest) return std::move(out_);
    if (lowest == highest) {
      out_.message = kHorizontalPlaneMessage;
      return std::move(out_);
    }
    setFlags();
    while (auto start = findStart()) {
      if (!traceLine(*start)) break;
    }
    return std::move(out_);
  }

 private:
  struct Start {
    int i;
    int j;
    int edge;
  };

  bool missing(int i, int j) const {
    const double v = grid_.at(i, j);
    return v <= q_.lowerBound || v >= q_.upperBound;
  }
  std::uint8_t& flags(int i, int j) { return flags_[static_cast<std::size_t>(i - r_.i1) + cellsI_ * (j - r_.j1)]; }
  bool isCell(int i, int j) const { return i >= r_.i1 && i < r_.i2 && j >= r_.j1 && j < r_.j2; }
  bool hasFlag(int i, int j, int edge) { return isCell(i, j) && (flags(i, j) & edgeBit(edge)); }

  std::array<double, 4> corners(int i, int j) const {
    return {blur(grid_.at(i, j), q_.level), blur(grid_.at(i + 1, j), q_.level), blur(grid_.at(i + 1, j + 1), q_.level),
            blur(grid_.at(i, j + 1), q_.level)};
  }

  void setFlags() {
    flags_.assign(static_cast<std::size_t>(cellsI_) * cellsJ_, 0);
    for (int j = r_.j1; j < r_.j2; ++j)
      for (int i = r_.i1; i < r_.i2; ++i) {
        // A cell with a missing corner keeps no flags, so lines end at its edge.
        if (missing(i, j) || missing(i + 1, j) || missing(i + 1, j + 1) || missing(i, j + 1)) continue;
        const auto c = corners(i, j);
        const auto [lo, hi] = std::minmax({c[0], c[1], c[2], c[3]});
        if (!(lo < q_.level && hi > q_.level)) continue;
        std::uint8_t f = 0;
        for (int e = 1; e <= 4; ++e)
          if (crosses(q_.level, c[e - 1], c[e % 4])) f |= edgeBit(e);
        flags(i, j) = f;
      }
  }

  // The order matters: border edges come first so that an open line is followed from its end, as a
  // start in the middle would split it in two. The inner edges come last and pick up closed loops.
  std::optional<Start> findStart() {
    for (int i = r_.i1; i < r_.i2; ++i)
      if (hasFlag(i, r_.j1, 1)) return Start{i, r_.j1, 1};
    for (int j = r_.j1; j < r_.j2; ++j)
      if (hasFlag(r_.i2 - 1, j, 2)) return Start{r_.i2 - 1, j, 2};
    for (int i = r_.i1; i < r_.i2; ++i)
      if (hasFlag(i, r_.j2 - 1, 3)) return Start{i, r_.j2 - 1, 3};
    for (int j = r_.j1; j < r_.j2; ++j)
      if (hasFlag(r_.i1, j, 4)) return Start{r_.i1, j, 4};
    // Lines that begin next to a missing value.
    static constexpr int kDi[8] = {-1, 0, 1, 1, 0, -1, -2, -2};
    static constexpr int kDj[8] = {-2, -2, -1, 0, 1, 1, 0, -1};
    // Each entry is a cell just outside the four that share the missing point, with the edge
    // facing them: k = 0 is cell (i-1, j-2), whose top edge borders cell (i-1, j-1).
    static constexpr int kEdge[8] = {3, 3, 4, 4, 1, 1, 2, 2};
    for (int j = r_.j1; j <= r_.j2; ++j)
      for (int i = r_.i1; i <= r_.i2; ++i) {
        if (!missing(i, j)) continue;
        for (int k = 0; k < 8; ++k) {
          const int ci = i + kDi[k];
          const int cj = j + kDj[k];
          if (ci > r_.i1 && ci < r_.i2 && cj > r_.j1 && cj < r_.j2 && hasFlag(ci, cj, kEdge[k]))
            return Start{ci, cj, kEdge[k]};
        }
      }
    for (int j = r_.j1 + 1; j < r_.j2; ++j)
      for (int i = r_.i1; i < r_.i2; ++i)
        if (hasFlag(i, j, 1)) return Start{i, j, 1};
    for (int j = r_.j1; j < r_.j2; ++j)
      for (int i = r_.i1 + 1; i < r_.i2; ++i)
        if (hasFlag(i, j, 4)) return Start{i, j, 4};
    return std::nullopt;
  }

  // Appends a point of cell (i, j); false (with a message) when there is no room.
  bool append(int i, int j, EdgePoint p) {
    if (out_.x.size() >= q_.pointCapacity) {
      out_.message = "xISOLINE: the lines have more than " + std::to_string(q_.pointCapacity) +
                     " points; they end there.";
      return false;
    }
    out_.x.push_back(i - r_.i1 + p.x);
    out_.y.push_back(j - r_.j1 + p.y);
    out_.lineEnds.back() = static_cast<std::int32_t>(out_.x.size());
    return true;
  }

  // Follows one line from its start; false when tracing has to stop.
  bool traceLine(Start s) {
    if (static_cast<std::size_t>(out_.lineCount()) >= q_.lineCapacity) {
      out_.message = "xISOLINE: more than " + std::to_string(q_.lineCapacity) + " lines; they end there.";
      return false;
    }
    int i = s.i;
    int j = s.j;
    int entry = s.edge;
    auto c = corners(i, j);
    EdgePoint p = pointOnEdge(entry, q_.level, c);
    // Opens an empty line at the previous total, which append() then moves on: 0, 5 becomes 0, 5,
    // 5 and after the first point 0, 5, 6.
    out_.lineEnds.push_back(out_.lineEnds.back());
    if (!append(i, j, p)) return false;
    for (;;) {
      const CellExit exit = hypcont(p.x, p.y, entry, q_.level, c);
      if (exit.exitEdge > 4) {
        out_.message = exit.message;
        return false;
      }
      if (!append(i, j, {exit.x, exit.y})) return false;
      // Clears only the two edges used, so a cell with four crossings keeps the other pair for a
      // second line. This also ends a closed loop, which finds the entry flag of its first cell
      // gone.
      flags(i, j) &= static_cast<std::uint8_t>(~(edgeBit(entry) | edgeBit(exit.exitEdge)));
      const int ni = i + kStepI[exit.exitEdge - 1];
      const int nj = j + kStepJ[exit.exitEdge - 1];
      const int nextEntry = oppositeEdge(exit.exitEdge);
      // The line ends at the region's border or where the neighbour was passed already.
      if (!hasFlag(ni, nj, nextEntry)) return true;
      // The same point in the neighbour's coordinates: leaving by edge 2 at x = 1 enters the next
      // cell at x = 0.
      p = {exit.x - kStepI[exit.exitEdge - 1], exit.y - kStepJ[exit.exitEdge - 1]};
      i = ni;
      j = nj;
      entry = nextEntry;
      c = corners(i, j);
    }
  }

  const GridView& grid_;
  IsolineRegion r_;
  IsolineRequest q_;
  int cellsI_;
  int cellsJ_;
  std::vector<std::uint8_t> flags_;
  IsolineResult out_;
};

}  // namespace

IsolineResult traceIsolines(const GridView& grid, const IsolineRegion& region, const IsolineRequest& request) {
  return Tracer(grid, region, request).run();
}

// Moves a corner off the level so that no line runs exactly through a grid point: at level 2 a
// corner of 2 becomes 2.00000002, at level -2 one of -2 becomes -1.99999998.
double blur(double value, double level) {
  if (value != level) return value;
  if (value == 0.0) return 1.0e-8;
  // Just above the level for either sign.
  return value > 0.0 ? value * 1.00000001 : value * 0.99999999;
}

CellExit hypcont(double entryX, double entryY, int entryEdge, double level, const std::array<double, 4>& c) {
  const double R = c[0], S = c[1], U = c[2], V = c[3];
  const double W = S - R - U + V;
  bool candidate[5] = {false, true, true, true, true};
  candidate[entryEdge] = false;
  // A nearly plane cell has no usable saddle point, and W is too small to divide by. Otherwise
  // corners 0, 1, 0, 1 give W = 2 and a saddle at (0.5, 0.5): at level 0.4 a line entering at
  // (0.4, 0) lies left of and below it, which leaves edge 4 as the exit, at (0, 0.4). Edges 2 and
  // 3 belong to the other line through the cell.
  if (std::fabs(W) > 1.0e-7) {
    // Keep only edges with a corner in the saddle quadrant of the entry point.
    const double xs = (V - R) / W;
    const double ys = (S - R) / W;
    const bool right = entryX - xs >= 0.0;
    const bool above = entryY - ys >= 0.0;
    auto inQuadrant = [&](int corner) {
      return (kCornerX[corner] - xs >= 0.0) == right && (kCornerY[corner] - ys >= 0.0) == above;
    };
    for (int e = 1; e <= 4; ++e)
      if (candidate[e] && !inQuadrant(e - 1) && !inQuadrant(e % 4)) candidate[e] = false;
  }
  for (int e = 1; e <= 4; ++e) {
    if (candidate[e] && crosses(level, c[e - 1], c[e % 4])) {
      const EdgePoint p = pointOnEdge(e, level, c);
      return {p.x, p.y, e, {}};
    }
  }
  // Edge number 5 is the sign for traceLine() to stop with this message.
  return {entryX, entryY, 5, kNoExitMessage};
}

}  // namespace nimbra
