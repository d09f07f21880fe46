/*
 * Offers stateless numeric helpers: lookups in tables, a linear ramp, the area of a
 * latitude-longitude cell, and plane geometry for thinning polylines. The lookups use the shorter
 * of their two spans, return 0 for an empty table and hold the end values outside its range. The
 * geometry builds up in steps, from lineFoot through segmentNearest and segmentDistance to
 * simplifyPolyline, which returns indices and not points.
 */
#include "flib/interp.h"

#include <algorithm>
#include <cmath>

namespace flib {

float tableInterpolate(std::span<const float> xs, std::span<const float> fs, float x) {
  const std::size_t n = std::min(xs.size(), fs.size());
  if (n == 0) return 0.0f;
  if (x <= xs[0]) return fs[0];
  for (std::size_t i = 1; i < n; ++i) {
    // Rows must ascend in x. The strict test then never picks an interval of zero width, since a
    // repeated x would already have matched one row earlier.
    if (x < xs[i]) {
      const float slope = (fs[i] - fs[i - 1]) / (xs[i] - xs[i - 1]);
      return fs[i - 1] + slope * (x - xs[i - 1]);
    }
  }
  return fs[n - 1];
}

float tableInverseInterpolate(std::span<const float> xs, std::span<const float> fs, float f) {
  const std::size_t n = std::min(xs.size(), fs.size());
  if (n == 0) return 0.0f;
  const bool rising = fs[0] <= fs[n - 1];
  if (rising ? f <= fs[0] : f >= fs[0]) return xs[0];
  for (std::size_t i = 1; i < n; ++i) {
    // The first row past f: for a falling table the mirror of the rising rule.
    if (rising ? f < fs[i] : f > fs[i]) {
      // For xs 0, 1, 2 and falling fs 9, 5, 1, f = 3 stops at i = 2: the slope is -0.25 and the
      // result 1 + 0.5 = 1.5.
      const float slope = (xs[i] - xs[i - 1]) / (fs[i] - fs[i - 1]);
      return xs[i - 1] + slope * (f - fs[i - 1]);
    }
  }
  return xs[n - 1];
}

float yearInterpolate(std::span<const std::int32_t> years, std::span<const float> values, std::int32_t year) {
  const std::size_t n = std::min(years.size(), values.size());
  if (n == 0) return 0.0f;
  if (year <= years[0]) return values[0];
  if (year >= years[n - 1]) return values[n - 1];
  for (std::size_t i = 1; i < n; ++i) {
    if (year < years[i]) {
      // The year differences are taken as integers and then converted: values 1 in 2000 and 3 in
      // 2010 give 1 + 5 * 2 / 10 = 2 for 2005.
      return values[i - 1] + static_cast<float>(year - years[i - 1]) * (values[i] - values[i - 1]) /
                                 static_cast<float>(years[i] - years[i - 1]);
    }
  }
  return values[n - 1];
}

float ramp(float x, float x1, float x2, float y1, float y2) {
  // When x1 equals x2 these two tests settle every ordinary x, giving a step from y1 to y2 with no
  // division by zero.
  if (x <= x1) return y1;
  if (x >= x2) return y2;
  return y1 + (y2 - y1) * (x - x1) / (x2 - x1);
}

double cellArea(double latDeg, double dlonDeg, double dlatDeg) {
  // pi/180 as single precision holds it: areas match those of the stored grids.
  constexpr double k = 0.017453293005625408;
  // The area is for a sphere of radius 1, so scale it by the radius squared. The cell extends from
  // latDeg to latDeg + dlatDeg.
  return dlonDeg * k * (std::sin((latDeg + dlatDeg) * k) - std::sin(latDeg * k));
}

Point lineFoot(Point a, Point b, Point p) {
  const float dx = b.x - a.x;
  const float dy = b.y - a.y;
  const float c = dx * dx + dy * dy;
  if (c == 0.0f) return a;
  const float d = dx * p.x + dy * p.y;
  const float e = dy * a.x - dx * a.y;
  // Solves for the point on the line with p's projection d: a (0,1), b (2,1), p (1,5) give c = 4,
  // d = 2, e = -2 and the foot (1,1).
  return {(dx * d + dy * e) / c, (dy * d - dx * e) / c};
}

Point segmentNearest(Point p, Point a, Point b) {
  if (a.x == b.x && a.y == b.y) return a;
  const Point foot = lineFoot(a, b, p);
  // The position along the segment, 0 at a and 1 at b, is measured in x unless the segment is
  // vertical, where x would divide by zero.
  const float t = (a.x != b.x) ? (foot.x - a.x) / (b.x - a.x) : (foot.y - a.y) / (b.y - a.y);
  if (t > 1.0f) return b;
  if (t < 0.0f) return a;
  return foot;  // 0 <= t <= 1, or t not a number
}

float segmentDistance(Point p, Point a, Point b) {
  const Point q = segmentNearest(p, a, b);
  const double dx = static_cast<double>(p.x) - q.x;
  const double dy = static_cast<double>(p.y) - q.y;
  return static_cast<float>(std::sqrt(dx * dx + dy * dy));
}

std::vector<std::size_t> simplifyPolyline(std::span<const Point> points, float tol) {
  if (points.size() < 2) return {};
  const std::size_t last = points.size() - 1;
  std::vector<std::size_t> keep = {0, last};
  std::size_t i = 1;  // keep[i - 1] and keep[i] are the kept neighbours examined
  for (;;) {
    const std::size_t a = keep[i - 1];
    const std::size_t b = keep[i];
    if (b == a + 1) {
      if (b == last) break;
      ++i;
      continue;
    }
    float farthest = 0.0f;
    std::size_t farthestAt = a + 1;  // taken when tol < 0 and every point lies on the chord
    for (std::size_t k = a + 1; k < b; ++k) {
      const float d = segmentDistance(points[k], points[a], points[b]);
      if (d > farthest) {
        farthest = d;
        farthestAt = k;
      }
    }
    // A point exactly at the tolerance is dropped. After an insertion the pair at i is the shorter
    // stretch from a to the new point, so stretches are settled from left to right and the indices
    // stay ascending.
    if (farthest > tol) {
      keep.insert(keep.begin() + static_cast<std::ptrdiff_t>(i), farthestAt);  // examine the same i again
    } else {
      if (i + 1 >= keep.size()) break;
      ++i;
    }
  }
  // A closed outline whose inner points all fell within the tolerance has shrunk to a single spot,
  // so nothing is returned for it.
  if (keep.size() == 2 && points[0].x == points[last].x && points[0].y == points[last].y) keep.clear();
  return keep;
}

}  // namespace flib
