#include "exceed.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <span>
#include <vector>

#include "kvabi/message.h"
#include "nearest_point.h"

namespace korvelp::loads {
namespace {

// A grid value at most this share of the grid's largest value counts as 0: a
// function that ends exactly at an axis end keeps a rounding residue there.
constexpr double kZeroShare = 1e-4;

double squared(double v) { return v * v; }

// The grid values with that residue (and anything not above it) set to 0.
std::vector<double> valuesWithZeros(const LoadFunctionGrid& g) {
  double largest = 0;
  for (float v : g.values) largest = std::max(largest, static_cast<double>(v));
  const double threshold = kZeroShare * largest;
  std::vector<double> values(g.values.size());
  for (std::size_t k = 0; k < values.size(); ++k) values[k] = g.values[k] > threshold ? g.values[k] : 0.0;
  return values;
}

// How far a point may lie outside a face and still count as inside: the
// rounding of single-precision values at the magnitude of the function and the
// deposition, so that a deposition on the function is not exceeded.
double slackFor(const LoadFunctionGrid& g, std::span<const double> values, std::span<const double> target) {
  double magnitude = 0;
  for (float a : g.axisA) magnitude = std::max(magnitude, std::abs(static_cast<double>(a)));
  for (float b : g.axisB) magnitude = std::max(magnitude, std::abs(static_cast<double>(b)));
  for (double v : values) magnitude = std::max(magnitude, v);
  for (double t : target) magnitude = std::max(magnitude, t);
  return 1e-6 * magnitude;
}

// One piece of the non-exceedance region with a lower bound of its squared
// distance from the deposition, so that far pieces need no exact measure.
template <std::size_t D, std::size_t Faces>
struct Piece {
  double lowerBound = 0;
  std::array<HalfSpace<D>, Faces> faces{};
};

// The deposition minus the nearest point of the region among the pieces, each
// component at least 0; the whole deposition when the region has no point below it.
template <std::size_t D, std::size_t Faces>
Vec<D> excessOverRegion(const Vec<D>& target, std::vector<Piece<D, Faces>>& pieces, double slack) {
  std::sort(pieces.begin(), pieces.end(), [](const auto& a, const auto& b) { return a.lowerBound < b.lowerBound; });
  std::optional<Vec<D>> nearest;
  double nearestDistance = 0;
  for (const auto& piece : pieces) {
    if (nearest && piece.lowerBound >= nearestDistance) break;
    const auto p = NearestPointOfPolytope<D>(target, piece.faces, slack);
    if (!p) continue;
    double distance = 0;
    for (std::size_t c = 0; c < D; ++c) distance += squared(target[c] - (*p)[c]);
    if (!nearest || distance < nearestDistance) {
      nearest = p;
      nearestDistance = distance;
      if (distance == 0) break;
    }
  }
  Vec<D> excess = target;
  // Within the rounding slack the point may lie a hair outside [0, target]: a
  // component of the deposition that is 0 is not exceeded, none is negative.
  if (nearest)
    for (std::size_t c = 0; c < D; ++c) excess[c] = target[c] - std::clamp((*nearest)[c], 0.0, target[c]);
  return excess;
}

// Lower bound of the squared distance from the target to points of a box of
// (x, y) with value up to `top`, that lie at or below the target; -1 when the
// box has no such point.
double boxLowerBound(double x, double y, double value, double xLow, double xHigh, double yLow, double yHigh,
                     double top, double slack) {
  if (xLow > x + slack || yLow > y + slack) return -1;
  return squared(x - std::min(xHigh, x)) + squared(y - std::min(yHigh, y)) + squared(value - std::min(value, top));
}

// Criteria up to 9: the critical sulphur function over NOx (axis B) and NH3
// (axis A). The grid is made continuous by linear interpolation on the two
// triangles of each cell, split by the diagonal from node (i-1, j-1) to (i, j);
// the nitrogen domain is the union of triangles with a vertex above 0. The region
// below the function is measured in (S, NOx, NH3).
Exceedance sulphurFunctionExceedance(const DepositionEqPerM2PerYr& dep, const LoadFunctionGrid& g) {
  const int32_t n = g.steps;
  const std::vector<double> z = valuesWithZeros(g);
  const auto at = [&](int32_t i, int32_t j) { return z[static_cast<std::size_t>(i * (n + 1) + j)]; };
  if (dep.nh3 > g.axisA[n] && at(0, n) > 0) kvabi::fail("Exceed: NH3 deposition out of range for CL funtion");
  if (dep.nox > g.axisB[n] && at(n, 0) > 0) kvabi::fail("Exceed: NOx deposition out of range for CL funtion");

  // A negative deposition counts as none.
  const Vec<3> target{std::max(0.0, double{dep.sulphur}), std::max(0.0, double{dep.nox}),
                      std::max(0.0, double{dep.nh3})};
  const double slack = slackFor(g, z, target);

  struct Node {
    double x, y, f;  // NOx, NH3, critical S
  };
  std::vector<Piece<3, 8>> pieces;
  auto addTriangle = [&](const Node& p0, const Node& p1, const Node& p2) {
    if (!(p0.f > 0 || p1.f > 0 || p2.f > 0)) return;  // outside the nitrogen domain
    const double e1x = p1.x - p0.x, e1y = p1.y - p0.y, e2x = p2.x - p0.x, e2y = p2.y - p0.y;
    const double det = e1x * e2y - e1y * e2x;
    if (std::abs(det) <= 1e-300) return;  // an axis without extent
    const double bx = ((p1.f - p0.f) * e2y - (p2.f - p0.f) * e1y) / det;
    const double by = ((p2.f - p0.f) * e1x - (p1.f - p0.f) * e2x) / det;
    Piece<3, 8> piece;
    const Node* corners[] = {&p0, &p1, &p2};
    for (std::size_t k = 0; k < 3; ++k) {
      const Node& a = *corners[k];
      const Node& b = *corners[(k + 1) % 3];
      const Node& c = *corners[(k + 2) % 3];
      HalfSpace<3> edge{{0.0, b.y - a.y, -(b.x - a.x)}, 0.0};
      edge.bound = edge.normal[1] * a.x + edge.normal[2] * a.y;
      if (edge.normal[1] * c.x + edge.normal[2] * c.y > edge.bound) {
        for (double& v : edge.normal) v = -v;
        edge.bound = -edge.bound;
      }
      piece.faces[k] = edge;
    }
    piece.faces[3] = {{-1.0, 0.0, 0.0}, 0.0};                           // S' >= 0
    piece.faces[4] = {{1.0, -bx, -by}, p0.f - bx * p0.x - by * p0.y};  // S' <= f(NOx', NH3')
    piece.faces[5] = {{1.0, 0.0, 0.0}, target[0]};                     // no component above the deposition's
    piece.faces[6] = {{0.0, 1.0, 0.0}, target[1]};
    piece.faces[7] = {{0.0, 0.0, 1.0}, target[2]};
    piece.lowerBound = boxLowerBound(target[1], target[2], target[0], std::min({p0.x, p1.x, p2.x}),
                                     std::max({p0.x, p1.x, p2.x}), std::min({p0.y, p1.y, p2.y}),
                                     std::max({p0.y, p1.y, p2.y}), std::max({p0.f, p1.f, p2.f}), slack);
    if (piece.lowerBound >= 0) pieces.push_back(piece);
  };
  const auto node = [&](int32_t i, int32_t j) { return Node{g.axisB[i], g.axisA[j], at(i, j)}; };
  for (int32_t i = 1; i <= n; ++i) {
    for (int32_t j = 1; j <= n; ++j) {
      addTriangle(node(i - 1, j - 1), node(i, j - 1), node(i, j));
      addTriangle(node(i - 1, j - 1), node(i - 1, j), node(i, j));
    }
  }
  const Vec<3> excess = excessOverRegion(target, pieces, slack);
  return {static_cast<float>(excess[0]), static_cast<float>(excess[2]), static_cast<float>(excess[1])};
}

// Criterion 10: the critical NH3 function over NOx (axis A) and S (axis B),
// measured in the (NOx, NH3) plane at the deposition's S.
Exceedance nitrogenFunctionExceedance(const DepositionEqPerM2PerYr& dep, const LoadFunctionGrid& g) {
  const int32_t n = g.steps;
  if (dep.sulphur > g.axisB[n]) kvabi::fail("Exceed: S deposition out of range for CL funtion");
  const std::vector<double> z = valuesWithZeros(g);
  const auto at = [&](int32_t i, int32_t j) { return z[static_cast<std::size_t>(i * (n + 1) + j)]; };

  // The B-node e with the smallest value not below S (lowest index among equals),
  // and the weight of the node before it for interpolating in S.
  int32_t e = -1;
  for (int32_t i = 0; i <= n; ++i) {
    if (g.axisB[i] >= dep.sulphur && (e < 0 || g.axisB[i] < g.axisB[e])) e = i;
  }
  if (e < 0) kvabi::fail("Exceed: S deposition out of range for CL funtion");  // S is NaN
  const int32_t below = e > 0 ? e - 1 : 0;
  const double weightBelow =
      e == 0 ? 0.0 : (double{g.axisB[e]} - dep.sulphur) / (double{g.axisB[e]} - double{g.axisB[e - 1]});
  const auto criticalNh3 = [&](int32_t k) { return weightBelow * at(below, k) + (1 - weightBelow) * at(e, k); };

  if (dep.nox > g.axisA[n] && at(below, n) + at(e, n) > 0)
    kvabi::fail("Exceed: NOx deposition out of range for CL funtion");

  const Vec<2> target{std::max(0.0, double{dep.nox}), std::max(0.0, double{dep.nh3})};
  const double slack = slackFor(g, z, target);
  std::vector<Piece<2, 6>> pieces;
  for (int32_t k = 1; k <= n; ++k) {
    const double x0 = g.axisA[k - 1], x1 = g.axisA[k], h0 = criticalNh3(k - 1), h1 = criticalNh3(k);
    if (!(h0 > 0 || h1 > 0) || !(x1 > x0)) continue;  // outside the NOx domain, or no extent
    const double slope = (h1 - h0) / (x1 - x0);
    Piece<2, 6> piece;
    piece.faces = {HalfSpace<2>{{-1.0, 0.0}, -x0}, HalfSpace<2>{{1.0, 0.0}, x1},
                   HalfSpace<2>{{0.0, -1.0}, 0.0}, HalfSpace<2>{{-slope, 1.0}, h0 - slope * x0},
                   HalfSpace<2>{{1.0, 0.0}, target[0]}, HalfSpace<2>{{0.0, 1.0}, target[1]}};
    piece.lowerBound = boxLowerBound(target[0], 0.0, target[1], x0, x1, 0.0, 0.0, std::max(h0, h1), slack);
    if (piece.lowerBound >= 0) pieces.push_back(piece);
  }
  const Vec<2> excess = excessOverRegion(target, pieces, slack);
  Exceedance ex;
  ex.nox = static_cast<float>(excess[0]);
  ex.nh3 = static_cast<float>(excess[1]);
  return ex;
}

}  // namespace

Exceedance exceedance(int32_t criterion, const DepositionEqPerM2PerYr& deposition, const LoadFunctionGrid& grid) {
  if (grid.steps < 1) kvabi::fail("Exceed: number of steps has to be > 0!");
  // A deposition that is no number lies nowhere: it must not pass as "not exceeded".
  if (!std::isfinite(deposition.sulphur) || !std::isfinite(deposition.nh3) || !std::isfinite(deposition.nox))
    kvabi::fail("Exceed: deposition is not a finite number");
  if (criterion <= 9) return sulphurFunctionExceedance(deposition, grid);
  if (criterion == 10) return nitrogenFunctionExceedance(deposition, grid);
  if (criterion == 11) {
    // The function NH3 = CLN - NOx: everything above it counts as reduced nitrogen.
    Exceedance ex;
    ex.nh3 = std::max(0.0f, deposition.nh3 + deposition.nox - grid.axisA[grid.steps]);
    return ex;
  }
  kvabi::fail("Exceed: Unknown/unsuitable chemical criterion.");
}

}  // namespace korvelp::loads
