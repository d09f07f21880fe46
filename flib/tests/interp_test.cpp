// Table and year interpolation, ramps, cell areas and plane geometry.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "flib/interp.h"
#include "flib/interp_abi.h"

namespace {

// A table numbered from lo = 0 whose rows 1..4 are used; row 0 must be ignored.
const std::vector<float> kXs = {-100, 0, 10, 20, 30};
// The values rise over rows 1..4, so the same table also serves the inverse lookup below. The -100
// in row 0 would show in a result if that row took part.
const std::vector<float> kFs = {-100, 1, 3, 7, 8};

TEST(Interpolate, Table) {
  const std::int32_t lo = 0, i1 = 1, i2 = 4;
  struct Case {
    float x, f;
  };
  // Outside the table the end values hold: -5 gives 1 and 99 gives 8. Inside, x = 15 lies halfway
  // between rows (10, 3) and (20, 7), so f = 3 + 0.5 * 4 = 5.
  const Case cases[] = {{-5, 1}, {0, 1}, {5, 2}, {10, 3}, {15, 5}, {30, 8}, {99, 8}};
  for (const Case& c : cases) EXPECT_FLOAT_EQ(TABINTP(&lo, &i1, &i2, kXs.data(), kFs.data(), &c.x), c.f) << c.x;
}

TEST(Interpolate, InverseTableRisingAndFalling) {
  const std::int32_t lo = 0, i1 = 1, i2 = 4;
  struct Case {
    float f, x;
  };
  // Here f is given and x is wanted: 7.5 lies halfway between 7 at x = 20 and 8 at x = 30, which
  // gives 25. Values below 1 or above 8 give the x of the nearer end.
  for (const Case& c : {Case{0, 0}, Case{1, 0}, Case{2, 5}, Case{5, 15}, Case{7.5f, 25}, Case{9, 30}}) {
    EXPECT_FLOAT_EQ(TABINVINT(&lo, &i1, &i2, kXs.data(), kFs.data(), &c.f), c.x) << c.f;
  }
  // With falling values the ends swap roles: 9 is above the first value and gives x = 0, while 0
  // is below the last and gives x = 30. The 0 in row 0 would break the falling order if it were
  // read.
  const std::vector<float> falling = {0, 8, 7, 3, 1};
  for (const Case& c : {Case{9, 0}, Case{8, 0}, Case{5, 15}, Case{2, 25}, Case{0, 30}}) {
    EXPECT_FLOAT_EQ(TABINVINT(&lo, &i1, &i2, kXs.data(), falling.data(), &c.f), c.x) << c.f;
  }
}

TEST(Interpolate, YearsAndRamp) {
  const std::vector<std::int32_t> years = {1990, 2000, 2010};
  const std::vector<float> values = {10, 20, 0};
  const std::int32_t n = 3;
  struct Case {
    std::int32_t year;
    float value;
  };
  // 2005 is halfway from 20 to 0, hence 10. Years before the first or after the last take the
  // value at that end, with no extrapolation.
  for (const Case& c : {Case{1980, 10}, Case{1990, 10}, Case{1995, 15}, Case{2005, 10}, Case{2010, 0}, Case{2050, 0}}) {
    EXPECT_FLOAT_EQ(YEARINTP(&n, years.data(), values.data(), &c.year), c.value) << c.year;
  }
  struct RampCase {
    float x, x1, x2, expected;
  };
  // At x = 2 half of the way from 1 to 3 is done, so the result is 10 + 0.5 * 10 = 15. With x1 =
  // x2 there is no width to divide by and the ramp becomes a step: x = 1 still gives y1, 1.5 gives
  // y2.
  const RampCase ramps[] = {{0, 1, 3, 10}, {2, 1, 3, 15}, {4, 1, 3, 20}, {1, 1, 1, 10}, {1.5f, 1, 1, 20}};
  const float y1 = 10, y2 = 20;
  for (const RampCase& r : ramps) EXPECT_FLOAT_EQ(RAMP(&r.x, &r.x1, &r.x2, &y1, &y2), r.expected);
}

TEST(CellArea, HalfSphereAndWholeGrid) {
  // The latitude is the southern edge of the cell, not its centre: from 0 over 90 degrees the cell
  // covers half a unit sphere, 2 pi. Centred on the equator, the same cell would be larger.
  const double lat = 0, dlon = 360, dlat = 90;
  EXPECT_NEAR(CELLAREA(&lat, &dlon, &dlat), 2 * std::numbers::pi, 1e-6);
  double total = 0.0;
  // One-degree cells named by their southern edges, -90 to 89, cover the sphere once, so their
  // areas must add up to 4 pi.
  for (int south = -90; south < 90; ++south) {
    for (int west = -180; west < 180; ++west) {
      const double s = south, one = 1.0;
      total += CELLAREA(&s, &one, &one);
    }
  }
  EXPECT_NEAR(total, 4 * std::numbers::pi, 1e-6);
}

TEST(Geometry, FootsNearestPointsAndDistances) {
  struct Case {
    flib::Point p, a, b;
    float distance;
  };
  // In the first case the perpendicular foot lies within the segment. In the next two it lies
  // beyond an end, so the distance runs to that end: from (-4, 3) to (-1, 0) it is sqrt(9 + 9).
  const Case cases[] = {
      {{0, 1}, {-1, 0}, {1, 0}, 1.0f},
      {{3, 0}, {-1, 0}, {1, 0}, 2.0f},
      {{-4, 3}, {-1, 0}, {1, 0}, std::sqrt(18.0f)},
      {{3, 4}, {0, 0}, {0, 0}, 5.0f},  // a segment of one point
      {{1, 5}, {0, 0}, {0, 2}, std::sqrt(10.0f)},  // vertical segment: t from y
  };
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(SEGDIST(&c.p.x, &c.p.y, &c.a.x, &c.a.y, &c.b.x, &c.b.y), c.distance);
  }
  float fx = 0, fy = 0;
  const float x1 = 0, y1 = 0, x2 = 2, y2 = 2, px = 0, py = 2;
  LINEFOOT(&x1, &y1, &x2, &y2, &px, &py, &fx, &fy);
  EXPECT_FLOAT_EQ(fx, 1.0f);
  EXPECT_FLOAT_EQ(fy, 1.0f);
  float qx = 0, qy = 0;
  // This point lies on the extended line, so a foot on the line would be (5, 5) itself. The
  // nearest point of the segment is its end (2, 2). Note that the point comes first in this call,
  // but after the line in LINEFOOT.
  const float farX = 5, farY = 5;
  SEGNEAR(&farX, &farY, &x1, &y1, &x2, &y2, &qx, &qy);
  EXPECT_EQ(qx, 2.0f);
  EXPECT_EQ(qy, 2.0f);
}

// Runs POLYSIMP over all the points, numbered from lo, and returns the numbers of those kept. The
// index array has room for every point, as none may be dropped.
std::vector<std::int32_t> simplify(const std::vector<float>& xs, const std::vector<float>& ys, float tol,
                                   std::int32_t lo = 1) {
  const std::int32_t i1 = lo;
  // The last index is inclusive: three points numbered from 10 end at 12.
  const std::int32_t i2 = lo + static_cast<std::int32_t>(xs.size()) - 1;
  std::int32_t nkeep = -1;
  std::int32_t error = -1;
  std::vector<std::int32_t> intp(xs.size(), 0);
  POLYSIMP(&lo, &i1, &i2, xs.data(), ys.data(), &tol, &nkeep, intp.data(), &error);
  EXPECT_EQ(error, 0);
  intp.resize(static_cast<std::size_t>(nkeep));
  return intp;
}

TEST(Polyline, Examples) {
  EXPECT_EQ(simplify({0, 1, 2, 3}, {0, 1, 2, 3}, 0.01f), (std::vector<std::int32_t>{1, 4}));  // collinear
  EXPECT_EQ(simplify({0, 0.1f, 0.2f, 0.1f, 0}, {0, 0.1f, 0, -0.1f, 0}, 0.5f), (std::vector<std::int32_t>{}));  // closed
  // The middle point is 5 away from the chord between the ends, more than the tolerance of 1, so
  // it stays.
  EXPECT_EQ(simplify({0, 1, 2}, {0, 5, 0}, 1.0f), (std::vector<std::int32_t>{1, 2, 3}));
  EXPECT_EQ(simplify({0, 1, 2}, {0, 5, 0}, 1.0f, 10), (std::vector<std::int32_t>{10, 11, 12}));  // numbered from lo
  EXPECT_EQ(simplify({7}, {7}, 1.0f), (std::vector<std::int32_t>{}));

  // The range starts at 1, below the array's first index 2, and must be refused with error 1.
  const std::int32_t lo = 2, i1 = 1, i2 = 3;
  const float tol = 1.0f;
  std::int32_t nkeep = -1, error = -1, intp[3];
  const float xs[3] = {}, ys[3] = {};
  POLYSIMP(&lo, &i1, &i2, xs, ys, &tol, &nkeep, intp, &error);
  EXPECT_EQ(error, 1);
}

TEST(Polyline, DroppedPointsStayWithinTolerance) {
  std::vector<flib::Point> points;
  for (int i = 0; i <= 400; ++i) {
    const float t = static_cast<float>(i) * 0.05f;
    points.push_back({t, std::sin(t) + 0.3f * std::sin(7.0f * t)});
  }
  for (float tol : {0.001f, 0.05f, 0.3f, 2.0f}) {
    // These indices count from 0, unlike the numbers POLYSIMP returns, which start at lo.
    const auto kept = flib::simplifyPolyline(points, tol);
    ASSERT_GE(kept.size(), 2u);
    EXPECT_EQ(kept.front(), 0u);
    EXPECT_EQ(kept.back(), points.size() - 1);
    for (std::size_t k = 1; k < kept.size(); ++k) {
      // Strictly rising indices make each pair below a real stretch of the curve.
      ASSERT_LT(kept[k - 1], kept[k]);
      // Every dropped point is measured against the segment that replaces its stretch. Since both
      // ends of the curve are kept, no dropped point escapes this check.
      for (std::size_t i = kept[k - 1] + 1; i < kept[k]; ++i) {
        EXPECT_LE(flib::segmentDistance(points[i], points[kept[k - 1]], points[kept[k]]), tol)
            << "point " << i << " tol " << tol;
      }
    }
  }
}

}  // namespace
