#pragma once
// The 3-D critical load plot as plain geometry: the grid of the last critical load
// computation (axes in row 0 and column 0, heights inside) projected at two view
// angles into an area of pixels, as a box frame, surface patches in back-to-front
// order, axis and tick labels, title and legend. A painter only draws the scene.
//
// Projection: each axis is scaled to [-1, 1] over its frame range (a range of zero
// width maps to 0), turned by the first angle A about the vertical axis and tilted
// by the second angle B (degrees, rounded to integers):
//   u = x cos A - y sin A,  d = x sin A + y cos A,
//   v = z cos B + d sin B,  depth = d cos B - z sin B (larger is farther).
// The plot rectangle spans 10 % to 95 % of width and height; its centre is the
// origin, and one unit is min(rectangle width, height) / 3.6 pixels, so the whole
// box fits at every angle; screen Y grows downwards.
#include <array>
#include <string>
#include <vector>

namespace results {

inline constexpr int kPlot3DGridSize = 32;
using LoadGrid = std::array<std::array<float, kPlot3DGridSize>, kPlot3DGridSize>;

struct ScreenPoint {
  double x = 0.0, y = 0.0;
};

struct AxisRange {
  double min = 0.0, max = 0.0;
};

class Projection3D {
 public:
  // `frame`: first axis, second axis, height.
  Projection3D(const std::array<AxisRange, 3>& frame, double angleA, double angleB, double width, double height);
  ScreenPoint operator()(double first, double second, double height) const;
  double Depth(double first, double second, double height) const;
  double Scale() const { return scale_; }
  ScreenPoint Centre() const { return centre_; }

 private:
  std::array<double, 3> normalised(double first, double second, double height) const;
  std::array<AxisRange, 3> frame_;
  double cosA_, sinA_, cosB_, sinB_;
  double scale_;
  ScreenPoint centre_;
};

struct SurfacePatch {
  std::array<ScreenPoint, 4> corners;
  double depth = 0.0;  // mean depth of the corners
  double level = 0.0;  // mean height within the frame, 0 to 1
};

struct PlotText {
  std::string text;
  ScreenPoint at;  // centre of the text
};

struct Plot3DScene {
  // Box corners: bit 0 first axis at max, bit 1 second axis at max, bit 2 height at max.
  std::array<ScreenPoint, 8> corners;
  std::vector<SurfacePatch> patches;  // back to front
  std::array<PlotText, 3> axisLabels;  // first axis, second axis, height
  std::vector<PlotText> tickLabels;    // the ends of each axis
  PlotText title;
  PlotText legend;         // the legend's text, starting at `legend.at`
  ScreenPoint legendLine;  // left end of the legend's sample line (30 pixels long) before it
};

// The box edges as pairs of corner indices.
inline constexpr std::array<std::array<int, 2>, 12> kPlot3DEdges = {{
    {0, 1}, {2, 3}, {4, 5}, {6, 7}, {0, 2}, {1, 3}, {4, 6}, {5, 7}, {0, 4}, {1, 5}, {2, 6}, {3, 7}}};

struct Plot3DInput {
  const LoadGrid* grid = nullptr;  // null: the frame alone
  std::array<AxisRange, 3> frame;
  std::array<std::string, 3> labels;
  double angleA = -40.0, angleB = 20.0;
  std::string title = "3D critical load function";
  std::string legend;
  double width = 0.0, height = 0.0;
};

// The axis labels: "NH3dep", "NOxdep", "Sdep" for a chemical criterion;
// "NOxdep", "Sdep", "NH3dep" for a nitrogen criterion.
std::array<std::string, 3> Plot3DLabels(bool nitrogenCriterion);
// The frame from the extents of the computation (eq/m2/yr) in eq/ha/yr.
std::array<AxisRange, 3> Plot3DFrame(bool nitrogenCriterion, double limitS, double limitN);

// The scene; a missing grid or a frame range of zero width gives the frame alone.
Plot3DScene BuildPlot3DScene(const Plot3DInput& input);

}  // namespace results
