// The 3-D critical load plot as geometry: where the frame and the grid land at the
// view angles of the slider's ends and its start, the order of the surface, the
// labels of both kinds of criterion and the empty frame of a missing function.
#include <gtest/gtest.h>

#include <cmath>

#include "results/projection3d.h"

using namespace results;

namespace {

constexpr double kWidth = 800, kHeight = 600;
const std::array<AxisRange, 3> kFrame = {AxisRange{0, 3000}, AxisRange{0, 3000}, AxisRange{0, 2000}};

// Axes 0, 100, ..., 3000 eq/ha/yr; every height 1500.
LoadGrid flatGrid() {
  // Row 0 and column 0 hold the axis values and the heights start at index 1; the corner element
  // [0][0] stays 0. Index 1 is deposition 0 and index 31 is 3000.
  LoadGrid g{};
  for (std::size_t i = 1; i < kPlot3DGridSize; ++i) {
    g[i][0] = static_cast<float>((i - 1) * 100);
    g[0][i] = static_cast<float>((i - 1) * 100);
  }
  for (std::size_t i = 1; i < kPlot3DGridSize; ++i)
    for (std::size_t j = 1; j < kPlot3DGridSize; ++j) g[i][j] = 1500.f;
  return g;
}

// The input keeps only a pointer to the grid, so the caller's grid must live until the scene is
// built. A null pointer stands for a missing function.
Plot3DInput input(double angleA, const LoadGrid* grid) {
  Plot3DInput in;
  in.grid = grid;
  in.frame = kFrame;
  in.labels = Plot3DLabels(false);
  in.angleA = angleA;
  in.angleB = 20;
  in.legend = "molar [Al]/[Bc] = 1";
  in.width = kWidth;
  in.height = kHeight;
  return in;
}

// Looks through the patches in any order, because their place in the list depends on the view
// angle. The tolerance allows for hand values rounded to three decimals.
bool hasCorner(const Plot3DScene& scene, ScreenPoint p) {
  for (const SurfacePatch& patch : scene.patches)
    for (const ScreenPoint& c : patch.corners)
      if (std::abs(c.x - p.x) < 0.01 && std::abs(c.y - p.y) < 0.01) return true;
  return false;
}

}  // namespace

// Hand computation: the plot rectangle is 80..760 x 60..570, centre (420, 315), one
// unit 510 / 3.6 pixels; corners at -1/+1 of each axis, the grid point (100, 200, 1500)
// at (-14/15, -13/15, 0.5).
TEST(Projection3D, FrameCornersAndAGridPointLandWhereTheHandComputationPutsThem) {
  // Corner 0 is the minimum of all three axes, corner 1 has the first axis at its maximum and
  // corner 7 has all three there. At -90 and 90 degrees the first axis points along the view, so
  // corners 0 and 1 share one x: 420 - 141.667 = 278.333 at -90 and 561.667 at 90.
  struct Case {
    double angle;
    ScreenPoint corner0, corner1, corner7, gridPoint;
  } cases[] = {
      {-40, {220.415, 454.095}, {437.461, 516.385}, {619.585, 175.905}, {239.792, 251.538}},
      {-90, {278.333, 399.670}, {278.333, 496.576}, {561.667, 230.330}, {297.222, 203.216}},
      {90, {561.667, 496.576}, {561.667, 399.670}, {278.333, 133.424}, {542.778, 293.661}},
  };
  const LoadGrid grid = flatGrid();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.angle);
    const Plot3DScene scene = BuildPlot3DScene(input(c.angle, &grid));
    const std::pair<int, ScreenPoint> corners[] = {{0, c.corner0}, {1, c.corner1}, {7, c.corner7}};
    for (const auto& [index, expected] : corners) {
      EXPECT_NEAR(scene.corners[static_cast<std::size_t>(index)].x, expected.x, 0.01) << index;
      EXPECT_NEAR(scene.corners[static_cast<std::size_t>(index)].y, expected.y, 0.01) << index;
    }
    EXPECT_TRUE(hasCorner(scene, c.gridPoint));
    // The 31 grid points of each axis enclose 30 steps, hence 900 patches at every angle.
    EXPECT_EQ(scene.patches.size(), 30u * 30u);
  }
}

TEST(Projection3D, AnglesAreRoundedAndPatchesComeBackToFront) {
  const LoadGrid grid = flatGrid();
  const Plot3DScene exact = BuildPlot3DScene(input(-40, &grid));
  // The angle is rounded to whole degrees, so -40.3 has to give the same picture as -40.
  const Plot3DScene rounded = BuildPlot3DScene(input(-40.3, &grid));
  EXPECT_DOUBLE_EQ(exact.corners[5].x, rounded.corners[5].x);
  // A larger depth is farther away. Patches are painted in list order, so each must be at least as
  // far as the next, or a hidden part of the surface would cover a nearer one.
  for (std::size_t k = 1; k < exact.patches.size(); ++k)
    ASSERT_GE(exact.patches[k - 1].depth, exact.patches[k].depth) << k;
  // At -40 degrees the corner of the largest first and smallest second deposition
  // faces the viewer: its patch is painted last.
  const Projection3D project(kFrame, -40, 20, kWidth, kHeight);
  const ScreenPoint front = project(3000, 0, 1500);
  const SurfacePatch& last = exact.patches.back();
  // Corner 1 of a patch has the larger first and the smaller second deposition, so in the last
  // patch it falls on (3000, 0).
  EXPECT_NEAR(last.corners[1].x, front.x, 1e-9);
  EXPECT_NEAR(last.corners[1].y, front.y, 1e-9);
  // The level is the height as a share of the third axis: 1500 / 2000 = 0.75.
  EXPECT_NEAR(last.level, 0.75, 1e-9);
}

TEST(Projection3D, LabelsAndFrameFollowTheKindOfCriterion) {
  EXPECT_EQ(Plot3DLabels(false), (std::array<std::string, 3>{"NH3dep", "NOxdep", "Sdep"}));
  EXPECT_EQ(Plot3DLabels(true), (std::array<std::string, 3>{"NOxdep", "Sdep", "NH3dep"}));
  // The first number belongs to the Sdep axis and the second to both nitrogen axes, each scaled by
  // 10000: 0.3 gives 3000 and 0.5 gives 5000. As the labels change places with the kind of
  // criterion, the 3000 moves from the third axis to the second.
  const auto chemical = Plot3DFrame(false, 0.3, 0.5);
  const auto nitrogen = Plot3DFrame(true, 0.3, 0.5);
  const double expectChemical[3] = {5000, 5000, 3000}, expectNitrogen[3] = {5000, 3000, 5000};
  for (std::size_t k = 0; k < 3; ++k) {
    EXPECT_EQ(chemical[k].min, 0);
    EXPECT_NEAR(chemical[k].max, expectChemical[k], 1e-9);
    EXPECT_NEAR(nitrogen[k].max, expectNitrogen[k], 1e-9);
  }
  const LoadGrid grid = flatGrid();
  Plot3DInput in = input(-40, &grid);
  in.labels = Plot3DLabels(true);
  const Plot3DScene scene = BuildPlot3DScene(in);
  EXPECT_EQ(scene.axisLabels[0].text, "NOxdep");
  EXPECT_EQ(scene.axisLabels[1].text, "Sdep");
  EXPECT_EQ(scene.axisLabels[2].text, "NH3dep");
  EXPECT_EQ(scene.title.text, "3D critical load function");
  EXPECT_EQ(scene.legend.text, "molar [Al]/[Bc] = 1");
  // Two labels for each axis in turn, so entry 1 is the maximum of the first axis and entry 5 that
  // of the third.
  ASSERT_EQ(scene.tickLabels.size(), 6u);
  EXPECT_EQ(scene.tickLabels[1].text, "3000");
  EXPECT_EQ(scene.tickLabels[5].text, "2000");
}

TEST(Projection3D, WithoutAFunctionOrWithAnExtentOfZeroOnlyTheFrameIsDrawn) {
  const LoadGrid grid = flatGrid();
  Plot3DInput none = input(-40, nullptr);
  EXPECT_TRUE(BuildPlot3DScene(none).patches.empty());
  Plot3DInput flat = input(-40, &grid);
  // Zero extents make every axis run from 0 to 0, and placing a value on such an axis would divide
  // by zero. The checks below make sure that no infinite or undefined coordinate reaches the frame
  // or its labels.
  flat.frame = Plot3DFrame(false, 0.0, 0.0);
  const Plot3DScene scene = BuildPlot3DScene(flat);
  EXPECT_TRUE(scene.patches.empty());
  for (const ScreenPoint& c : scene.corners) {
    EXPECT_TRUE(std::isfinite(c.x) && std::isfinite(c.y));
  }
  for (const PlotText& t : scene.axisLabels) EXPECT_TRUE(std::isfinite(t.at.x) && std::isfinite(t.at.y));
}
