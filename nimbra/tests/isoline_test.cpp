// Isoline tracing on analytic surfaces.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "nimbra/isoline.h"

namespace {

using nimbra::GridView;
using nimbra::IsolineRegion;
using nimbra::IsolineRequest;
using nimbra::IsolineResult;

// A grid of (ihi - ilo + 1) x (jhi - jlo + 1) values of f(i, j).
struct Grid {
  int ilo, ihi, jlo, jhi;
  std::vector<double> values;
  Grid(int ilo_, int ihi_, int jlo_, int jhi_, const std::function<double(int, int)>& f)
      : ilo(ilo_), ihi(ihi_), jlo(jlo_), jhi(jhi_) {
    for (int j = jlo; j <= jhi; ++j)
      for (int i = ilo; i <= ihi; ++i) values.push_back(f(i, j));
  }
  GridView view() const { return {values.data(), ilo, ihi, jlo}; }
  IsolineRegion whole() const { return {ilo, ihi, jlo, jhi}; }
};

IsolineResult trace(const Grid& g, double level, IsolineRegion region, std::size_t capacity = 100000) {
  return nimbra::traceIsolines(g.view(), region, IsolineRequest{-1.0e30, 1.0e30, level, capacity, 1000});
}

IsolineResult trace(const Grid& g, double level) { return trace(g, level, g.whole()); }

TEST(Isoline, PlaneGivesOneStraightLineAtTheLevel) {
  const Grid plane(0, 100, 0, 100, [](int i, int) { return static_cast<double>(i); });
  const IsolineResult lines = trace(plane, 40.5);
  EXPECT_EQ(lines.message, "");
  ASSERT_EQ(lines.lineCount(), 1);
  ASSERT_EQ(lines.pointCount(), 101u);  // the start point and one per row of cells
  EXPECT_EQ(lines.lineEnds[1], 101);
  for (std::size_t k = 0; k < lines.pointCount(); ++k) {
    EXPECT_DOUBLE_EQ(lines.x[k], 40.5);
    EXPECT_DOUBLE_EQ(lines.y[k], static_cast<double>(k));
  }

  // A part of the grid: coordinates count from the region's corner.
  const IsolineResult part = trace(plane, 40.5, {10, 60, 20, 80});
  ASSERT_EQ(part.lineCount(), 1);
  EXPECT_EQ(part.pointCount(), 61u);
  EXPECT_DOUBLE_EQ(part.x[0], 30.5);
  EXPECT_DOUBLE_EQ(part.y.back(), 60.0);
}

TEST(Isoline, RadialPeakGivesOneClosedLineOfTheRadius) {
  const double radius = 25.0;
  const Grid peak(0, 100, 0, 100, [](int i, int j) { return 900.0 - ((i - 50.0) * (i - 50.0) + (j - 47.0) * (j - 47.0)); });
  const IsolineResult lines = trace(peak, 900.0 - radius * radius);
  EXPECT_EQ(lines.message, "");
  ASSERT_EQ(lines.lineCount(), 1);
  ASSERT_GT(lines.pointCount(), 100u);
  EXPECT_DOUBLE_EQ(lines.x.front(), lines.x.back());
  EXPECT_DOUBLE_EQ(lines.y.front(), lines.y.back());
  for (std::size_t k = 0; k < lines.pointCount(); ++k)
    EXPECT_NEAR(std::hypot(lines.x[k] - 50.0, lines.y[k] - 47.0), radius, 0.01) << k;
}

// Value of the grid, linearly interpolated along the edge the point lies on.
double valueOnEdge(const Grid& g, double x, double y) {
  const double xi = std::round(x), yi = std::round(y);
  const auto at = [&](int i, int j) { return g.view().at(i, j); };
  if (std::fabs(x - xi) < 1e-12) {
    const int j = static_cast<int>(std::floor(y));
    const double t = y - j;
    return at(static_cast<int>(xi), j) + t * (at(static_cast<int>(xi), j + 1) - at(static_cast<int>(xi), j));
  }
  EXPECT_NEAR(y, yi, 1e-12) << "point (" << x << ", " << y << ") is on no grid edge";
  const int i = static_cast<int>(std::floor(x));
  const double t = x - i;
  return at(i, static_cast<int>(yi)) + t * (at(i + 1, static_cast<int>(yi)) - at(i, static_cast<int>(yi)));
}

TEST(Isoline, EveryPointLiesOnAnEdgeAtTheLevel) {
  const Grid wavy(0, 60, 0, 40, [](int i, int j) {
    return std::sin(i * 0.21) * std::cos(j * 0.17) + 0.3 * std::sin(0.05 * i * j) + 0.01 * i;
  });
  for (double level : {-0.6, -0.2, 0.0, 0.25, 0.7}) {
    SCOPED_TRACE(level);
    const IsolineResult lines = trace(wavy, level);
    EXPECT_EQ(lines.message, "");
    ASSERT_GT(lines.lineCount(), 0);
    EXPECT_EQ(static_cast<std::size_t>(lines.lineEnds.back()), lines.pointCount());
    for (int k = 0; k < lines.lineCount(); ++k) EXPECT_LT(lines.lineEnds[k], lines.lineEnds[k + 1]);
    for (std::size_t k = 0; k < lines.pointCount(); ++k)
      ASSERT_NEAR(valueOnEdge(wavy, lines.x[k], lines.y[k]), level, 1e-7) << "point " << k;
  }
}

TEST(Isoline, FlatSurfacesAndLevelsOutsideTheRange) {
  const Grid flat(0, 10, 0, 10, [](int, int) { return 0.3; });
  EXPECT_EQ(trace(flat, 0.3).message, "xISOLINE: Function is horizontal plane!");
  EXPECT_EQ(trace(flat, 0.3).lineCount(), 0);
  const IsolineResult notAtLevel = trace(flat, 0.5);
  EXPECT_EQ(notAtLevel.message, "");
  EXPECT_EQ(notAtLevel.lineCount(), 0);

  const Grid plane(0, 10, 0, 10, [](int i, int) { return static_cast<double>(i); });
  struct Case {
    double level;
    IsolineRequest request;
  };
  for (const Case& c : {Case{11.0, {-1e30, 1e30, 11.0, 100, 10}}, Case{-1.0, {-1e30, 1e30, -1.0, 100, 10}},
                        Case{5.5, {5.5, 1e30, 5.5, 100, 10}} /* level not above the lower bound */}) {
    const IsolineResult r = nimbra::traceIsolines(plane.view(), plane.whole(), c.request);
    EXPECT_EQ(r.lineCount(), 0) << c.level;
    EXPECT_EQ(r.message, "");
  }
  EXPECT_EQ(trace(plane, 5.5, {3, 3, 0, 10}).lineCount(), 0);  // empty region
}

TEST(Isoline, GridValueAtTheLevelCountsAsJustAbove) {
  EXPECT_DOUBLE_EQ(nimbra::blur(2.0, 2.0), 2.0 * 1.00000001);
  EXPECT_EQ(nimbra::blur(0.0, 0.0), 1e-8);
  EXPECT_GT(nimbra::blur(-2.0, -2.0), -2.0);
  EXPECT_EQ(nimbra::blur(1.5, 2.0), 1.5);

  const Grid plane(0, 10, 0, 4, [](int i, int) { return static_cast<double>(i); });
  const IsolineResult lines = trace(plane, 4.0);
  ASSERT_EQ(lines.lineCount(), 1);
  for (double x : lines.x) EXPECT_NEAR(x, 4.0, 1e-6);
  for (double x : lines.x) EXPECT_LT(x, 4.0);  // between 3 and the nudged 4
}

TEST(Isoline, MissingValuesCutTheLine) {
  // The plane with a block of missing values across the line x = 4.5.
  const Grid holed(0, 10, 0, 12, [](int i, int j) { return (j >= 5 && j <= 7 && i >= 3 && i <= 6) ? 2e30 : i; });
  const IsolineResult lines = trace(holed, 4.5);
  EXPECT_EQ(lines.message, "");
  ASSERT_EQ(lines.lineCount(), 2);
  for (std::size_t k = 0; k < lines.pointCount(); ++k) {
    EXPECT_DOUBLE_EQ(lines.x[k], 4.5);
    EXPECT_TRUE(lines.y[k] <= 4.0 || lines.y[k] >= 8.0) << lines.y[k];
  }
  // Both parts start at the border (bottom row first, then top row) and end at the hole.
  EXPECT_DOUBLE_EQ(lines.y[0], 0.0);
  EXPECT_DOUBLE_EQ(lines.y[lines.lineEnds[1] - 1], 4.0);
  EXPECT_DOUBLE_EQ(lines.y[lines.lineEnds[1]], 12.0);
  EXPECT_DOUBLE_EQ(lines.y.back(), 8.0);

  // A ring cut by missing values is one line from one side of the hole to the
  // other: its start is looked for next to the missing values before the interior.
  const Grid ring(0, 40, 0, 40, [](int i, int j) {
    if (i >= 28 && i <= 32 && j >= 18 && j <= 22) return -2e30;
    return 400.0 - ((i - 20.0) * (i - 20.0) + (j - 20.0) * (j - 20.0));
  });
  const IsolineResult arc = trace(ring, 300.0);  // radius 10
  EXPECT_EQ(arc.message, "");
  ASSERT_EQ(arc.lineCount(), 1);
  for (double x : {arc.x.front(), arc.x.back()}) EXPECT_GE(x, 26.0);
  EXPECT_NE(arc.y.front() > 20.0, arc.y.back() > 20.0);  // the two sides of the hole
}

TEST(Isoline, SaddleCellsFollowTheEntrySide) {
  // Corners 1..4 = 1, 0, 1, 0: the saddle point is (0.5, 0.5).
  const nimbra::CellExit fromBottom = nimbra::hypcont(0.5, 0.0, 1, 0.5, {1.0, 0.0, 1.0, 0.0});
  EXPECT_EQ(fromBottom.exitEdge, 2);
  EXPECT_DOUBLE_EQ(fromBottom.x, 1.0);
  EXPECT_DOUBLE_EQ(fromBottom.y, 0.5);
  // Above the saddle value the line goes round the high corner of its side.
  const nimbra::CellExit fromLeft = nimbra::hypcont(0.0, 0.4, 4, 0.6, {1.0, 0.0, 1.0, 0.0});
  EXPECT_EQ(fromLeft.exitEdge, 1);
  EXPECT_DOUBLE_EQ(fromLeft.x, 0.4);

  // The cell traced whole: two lines, each cutting off one low corner.
  const Grid cell(0, 1, 0, 1, [](int i, int j) { return (i + j) % 2 == 0 ? 1.0 : 0.0; });
  const IsolineResult lines = trace(cell, 0.4);
  ASSERT_EQ(lines.lineCount(), 2);
  ASSERT_EQ(lines.pointCount(), 4u);
  const double expected[4][2] = {{0.6, 0.0}, {1.0, 0.4}, {0.4, 1.0}, {0.0, 0.6}};
  for (int k = 0; k < 4; ++k) {
    EXPECT_NEAR(lines.x[k], expected[k][0], 1e-12) << k;
    EXPECT_NEAR(lines.y[k], expected[k][1], 1e-12) << k;
  }

  const nimbra::CellExit none = nimbra::hypcont(0.5, 0.0, 1, 5.0, {1.0, 0.0, 1.0, 0.0});
  EXPECT_EQ(none.exitEdge, 5);
  EXPECT_EQ(none.message, "xhypcont: Arriving here should not happen!");
}

TEST(Isoline, MoreThanTheCapacityIsRefusedWithoutWritingBeyondIt) {
  const Grid plane(0, 100, 0, 100, [](int i, int) { return static_cast<double>(i); });
  const IsolineResult cut = trace(plane, 40.5, plane.whole(), 50);
  EXPECT_EQ(cut.message.substr(0, 1), "x");
  EXPECT_EQ(cut.pointCount(), 50u);
  EXPECT_EQ(cut.lineEnds.back(), 50);

  // Many short lines: a ridge pattern along j with one line per ridge flank.
  const Grid ridges(0, 40, 0, 4, [](int i, int) { return i % 2 == 0 ? 0.0 : 1.0; });
  const IsolineResult many =
      nimbra::traceIsolines(ridges.view(), ridges.whole(), IsolineRequest{-1e30, 1e30, 0.5, 100000, 7});
  EXPECT_EQ(many.lineCount(), 7);
  EXPECT_NE(many.message.find("more than 7 lines"), std::string::npos) << many.message;
}

}  // namespace
