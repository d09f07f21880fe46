/*
 * Turns a load surface over two axes into a flat drawing list: box corners, labels and coloured
 * patches in pixels. Projection3D scales each axis to the range -1 to 1, turns the box by two
 * angles and gives both the screen point and the depth of a point. BuildPlot3DScene projects the
 * eight corners first, uses their depths and positions to choose the edges to label, and then adds
 * the surface patches from far to near.
 */
#include "results/projection3d.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace results {

namespace {

constexpr double kPi = 3.14159265358979323846;
// The box runs from -1 to 1 on each axis, so its diagonal is about 3.46; 3.6 units across let it
// fit at every angle.
constexpr double kUnitsAcross = 3.6;
constexpr double kLabelOffset = 28.0;  // pixels from the edge, away from the centre
constexpr double kTickOffset = 14.0;

// Angles are rounded to whole degrees first: 29.6 draws as 30.
double radians(double degrees) { return std::round(degrees) * kPi / 180.0; }

bool hasWidth(const AxisRange& r) { return std::isfinite(r.min) && std::isfinite(r.max) && r.max > r.min; }

std::string number(double value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%g", value);
  return buffer;
}

ScreenPoint midpoint(ScreenPoint a, ScreenPoint b) { return {(a.x + b.x) / 2, (a.y + b.y) / 2}; }

// `p` moved `distance` pixels away from `centre`.
ScreenPoint awayFrom(ScreenPoint centre, ScreenPoint p, double distance) {
  const double dx = p.x - centre.x, dy = p.y - centre.y;
  const double length = std::hypot(dx, dy);
  // A point on the centre has no direction to move in, so it goes straight down instead of
  // dividing by zero.
  if (length < 1e-9) return {p.x, p.y + distance};
  return {p.x + dx / length * distance, p.y + dy / length * distance};
}

}  // namespace

Projection3D::Projection3D(const std::array<AxisRange, 3>& frame, double angleA, double angleB, double width,
                           double height)
    : frame_(frame),
      cosA_(std::cos(radians(angleA))),
      sinA_(std::sin(radians(angleA))),
      cosB_(std::cos(radians(angleB))),
      sinB_(std::sin(radians(angleB))) {
  const double left = 0.10 * width, right = 0.95 * width, top = 0.10 * height, bottom = 0.95 * height;
  // The smaller side sets one scale for both directions, so the box is not stretched: 400 by 400
  // pixels leaves 340, or about 94 pixels per unit.
  scale_ = std::min(right - left, bottom - top) / kUnitsAcross;
  centre_ = {(left + right) / 2, (top + bottom) / 2};
}

// The range's minimum becomes -1 and its maximum 1: 50 in 0 to 200 gives -0.5. A range without
// width gives 0, the middle, which avoids a division by zero. Values outside the range are not
// clamped here.
std::array<double, 3> Projection3D::normalised(double first, double second, double height) const {
  const double values[3] = {first, second, height};
  std::array<double, 3> n{};
  for (std::size_t k = 0; k < 3; ++k)
    n[k] = hasWidth(frame_[k]) ? 2.0 * (values[k] - frame_[k].min) / (frame_[k].max - frame_[k].min) - 1.0 : 0.0;
  return n;
}

ScreenPoint Projection3D::operator()(double first, double second, double height) const {
  const auto [x, y, z] = normalised(first, second, height);
  // A turn by angle A about the height axis, followed by a tilt by angle B. There is no
  // perspective, so distance does not change size. With both angles 0, the first axis runs right,
  // the height runs up and the second axis points away from the viewer.
  const double u = x * cosA_ - y * sinA_;
  const double d = x * sinA_ + y * cosA_;
  const double v = z * cosB_ + d * sinB_;
  // Minus, because pixels count downwards.
  return {centre_.x + scale_ * u, centre_.y - scale_ * v};
}

double Projection3D::Depth(double first, double second, double height) const {
  const auto [x, y, z] = normalised(first, second, height);
  const double d = x * sinA_ + y * cosA_;
  // The third direction of the same rotation as in operator(), larger for points farther away; the
  // two formulas must be changed together.
  return d * cosB_ - z * sinB_;
}

std::array<std::string, 3> Plot3DLabels(bool nitrogenCriterion) {
  if (nitrogenCriterion) return {"NOxdep", "Sdep", "NH3dep"};
  return {"NH3dep", "NOxdep", "Sdep"};
}

std::array<AxisRange, 3> Plot3DFrame(bool nitrogenCriterion, double limitS, double limitN) {
  // The limits are multiplied by 1e4 to match the axes; the order of the ranges must follow the
  // labels from Plot3DLabels.
  const double s = limitS * 1e4, n = limitN * 1e4;
  if (nitrogenCriterion) return {AxisRange{0, n}, AxisRange{0, s}, AxisRange{0, n}};
  return {AxisRange{0, n}, AxisRange{0, n}, AxisRange{0, s}};
}

Plot3DScene BuildPlot3DScene(const Plot3DInput& in) {
  const Projection3D project(in.frame, in.angleA, in.angleB, in.width, in.height);
  const auto& f = in.frame;
  Plot3DScene scene;
  std::array<double, 8> depth{};
  // The bits of the corner number choose minimum or maximum: 1 for the first axis, 2 for the
  // second, 4 for the height. Corner 5 thus has the first axis and the height at their maximum.
  for (int c = 0; c < 8; ++c) {
    const double a = (c & 1) ? f[0].max : f[0].min, b = (c & 2) ? f[1].max : f[1].min,
                 h = (c & 4) ? f[2].max : f[2].min;
    scene.corners[static_cast<std::size_t>(c)] = project(a, b, h);
    depth[static_cast<std::size_t>(c)] = project.Depth(a, b, h);
  }

  // Each axis is labelled along the bottom edge (or, for the height, the vertical
  // edge) nearest to the viewer, outside the box.
  const ScreenPoint centre = project.Centre();
  auto nearest = [&](std::initializer_list<std::array<int, 2>> edges) {
    std::array<int, 2> best = *edges.begin();
    double bestDepth = 1e300;
    for (const auto& e : edges) {
      const double d = depth[static_cast<std::size_t>(e[0])] + depth[static_cast<std::size_t>(e[1])];
      // The margin keeps the first edge on a tie, so rounding noise does not make the labels jump.
      if (d < bestDepth - 1e-12) {
        bestDepth = d;
        best = e;
      }
    }
    return best;
  };
  // The height is labelled on a vertical edge at the side, not the one in front.
  auto leftmost = [&] {
    std::array<int, 2> best{0, 4};
    // Corners c and c + 4 differ only in height, so each pair is a vertical edge, and comparing
    // the lower corners is enough.
    for (int c = 0; c < 4; ++c)
      if (scene.corners[static_cast<std::size_t>(c)].x < scene.corners[static_cast<std::size_t>(best[0])].x - 1e-9)
        best = {c, c + 4};
    return best;
  };
  // The pairs follow from the corner bits: 0-1 and 2-3 run along the first axis, 0-2 and 1-3 along
  // the second, all at the lowest height.
  const std::array<std::array<int, 2>, 3> labelled = {nearest({{0, 1}, {2, 3}}), nearest({{0, 2}, {1, 3}}), leftmost()};
  for (std::size_t k = 0; k < 3; ++k) {
    const ScreenPoint from = scene.corners[static_cast<std::size_t>(labelled[k][0])];
    const ScreenPoint to = scene.corners[static_cast<std::size_t>(labelled[k][1])];
    scene.axisLabels[k] = {in.labels[k], awayFrom(centre, midpoint(from, to), kLabelOffset)};
    // The lower corner number comes first in each pair, so from is the minimum end of the axis and
    // to the maximum end.
    scene.tickLabels.push_back({number(f[k].min), awayFrom(centre, from, kTickOffset)});
    scene.tickLabels.push_back({number(f[k].max), awayFrom(centre, to, kTickOffset)});
  }
  // Two axes may end at the same corner: the later tick goes below the earlier one.
  for (std::size_t k = 1; k < scene.tickLabels.size(); ++k)
    for (std::size_t e = 0; e < k; ++e) {
      ScreenPoint& at = scene.tickLabels[k].at;
      const ScreenPoint& earlier = scene.tickLabels[e].at;
      if (std::abs(at.x - earlier.x) < 40 && std::abs(at.y - earlier.y) < 12) at.y = earlier.y + 14;
    }
  scene.title = {in.title, {in.width / 2, 0.04 * in.height}};
  scene.legendLine = {0.62 * in.width, 0.10 * in.height};
  scene.legend = {in.legend, {0.62 * in.width + 36.0, 0.10 * in.height}};

  // Without a grid, or with a flat axis, the scene is still returned with its box and labels. Past
  // this test heightSpan is above zero and can be divided by.
  const bool drawable = in.grid && hasWidth(f[0]) && hasWidth(f[1]) && hasWidth(f[2]);
  if (!drawable) return scene;
  const LoadGrid& g = *in.grid;
  const double heightSpan = f[2].max - f[2].min;
  constexpr std::size_t n = kPlot3DGridSize;
  // Row 0 and column 0 of the grid hold the axis values, which leaves n - 1 points each way and n
  // - 2 cells between them.
  scene.patches.reserve((n - 2) * (n - 2));
  for (std::size_t i = 1; i + 1 < n; ++i) {
    for (std::size_t j = 1; j + 1 < n; ++j) {
      SurfacePatch patch;
      // The corners go round the cell; row by row they would form a crossed shape.
      const std::size_t rows[4] = {i, i + 1, i + 1, i}, columns[4] = {j, j, j + 1, j + 1};
      for (std::size_t c = 0; c < 4; ++c) {
        const double a = g[rows[c]][0], b = g[0][columns[c]];
        // Heights beyond the frame are flattened onto its floor or ceiling, which also keeps level
        // between 0 and 1.
        const double h = std::clamp(static_cast<double>(g[rows[c]][columns[c]]), f[2].min, f[2].max);
        patch.corners[c] = project(a, b, h);
        // Depth and level are averages of the four corners, a quarter added at a time.
        patch.depth += project.Depth(a, b, h) / 4;
        patch.level += (h - f[2].min) / heightSpan / 4;
      }
      scene.patches.push_back(patch);
    }
  }
  // Far patches come first, so that nearer ones painted later cover them; equal depths keep their
  // grid order.
  std::stable_sort(scene.patches.begin(), scene.patches.end(),
                   [](const SurfacePatch& p, const SurfacePatch& q) { return p.depth > q.depth; });
  return scene;
}

}  // namespace results
