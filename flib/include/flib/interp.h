#pragma once
// Piecewise-linear interpolation in tables and year series, a clamped ramp,
// the area of a latitude-longitude cell, and plane geometry on points and
// segments up to a polyline simplification. Single precision unless stated.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace flib {

// f at x from the table (xs ascending): clamped to the first and last row.
float tableInterpolate(std::span<const float> xs, std::span<const float> fs, float x);
// x at which the table's f (rising or falling along the rows) reaches f.
float tableInverseInterpolate(std::span<const float> xs, std::span<const float> fs, float f);
// Value at `year` from values listed for ascending years, clamped at both ends.
float yearInterpolate(std::span<const std::int32_t> years, std::span<const float> values, std::int32_t year);
// y1 below x1, y2 above x2, linear in between.
float ramp(float x, float x1, float x2, float y1, float y2);

// Area on the unit sphere of the cell whose southern edge lies at latDeg,
// dlonDeg wide and dlatDeg high (all in degrees).
double cellArea(double latDeg, double dlonDeg, double dlatDeg);

struct Point {
  float x = 0.0f;
  float y = 0.0f;
};

// Foot of the perpendicular from p to the infinite line through a and b
// (a itself when a and b coincide).
Point lineFoot(Point a, Point b, Point p);
// Point of the segment a-b nearest to p.
Point segmentNearest(Point p, Point a, Point b);
// Distance of p from the segment a-b (computed in double precision).
float segmentDistance(Point p, Point a, Point b);

// Douglas-Peucker simplification without recursion: positions (0-based in
// `points`) of the vertices kept, ascending, so that every dropped point lies
// within `tol` of the kept polyline. Empty for fewer than two points and for
// a closed line reduced to its coinciding end points.
std::vector<std::size_t> simplifyPolyline(std::span<const Point> points, float tol);

}  // namespace flib
