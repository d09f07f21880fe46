// Speed of one drawing of the 3-D critical load plot: the projection of a 32 x 32
// grid into patches in back-to-front order and their painting, with frame, labels,
// title and legend, into 800 x 600 pixels.
// Goal: one drawing well under 20 milliseconds, so that the slider turns smoothly.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <cmath>

#include "loads/plot3d_page.h"
#include "results/projection3d.h"

namespace {

// A load function's shape: S falls linearly with N up to a plateau of zero.
results::LoadGrid sampleGrid() {
  results::LoadGrid g{};
  for (std::size_t i = 1; i < results::kPlot3DGridSize; ++i) {
    g[i][0] = static_cast<float>((i - 1) * 80);
    g[0][i] = static_cast<float>((i - 1) * 80);
  }
  for (std::size_t i = 1; i < results::kPlot3DGridSize; ++i)
    for (std::size_t j = 1; j < results::kPlot3DGridSize; ++j)
      g[i][j] = std::max(0.f, 1500.f - 0.6f * (g[i][0] + g[0][j]));
  return g;
}

void DrawPlot3D(benchmark::State& state) {
  static int argc = 1;
  static char name[] = "plot3d_bench";
  static char* argv[] = {name, nullptr};
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static QApplication app(argc, argv);
  const results::LoadGrid grid = sampleGrid();
  QImage image(800, 600, QImage::Format_RGB32);
  int angle = -90;
  for (auto _ : state) {
    results::Plot3DInput in;
    in.grid = &grid;
    in.frame = results::Plot3DFrame(false, 0.24, 0.24);
    in.labels = results::Plot3DLabels(false);
    in.angleA = angle;
    in.legend = "Al/Bc=1,No seasalt corr.";
    in.width = 800;
    in.height = 600;
    image.fill(Qt::white);
    QPainter painter(&image);
    loads::PaintPlot3D(painter, results::BuildPlot3DScene(in));
    painter.end();
    benchmark::DoNotOptimize(image.constBits());
    angle = angle >= 90 ? -90 : angle + 1;
  }
}
BENCHMARK(DrawPlot3D)->Unit(benchmark::kMillisecond);

}  // namespace
