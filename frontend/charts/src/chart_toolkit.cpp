/*
 * Charts are drawn through one routine, RenderChart, whether the target is a printer page, an SVG
 * or a bitmap. The print functions open a painter on the device and report whether it could begin
 * and end. SaveChart draws into a memory buffer and hands the finished bytes to flib::saveFile, so
 * a failed drawing never reaches the target file.
 */
#include "charts/chart_toolkit.h"

#include <QBuffer>
#include <QChart>
#include <QGraphicsScene>
#include <QImage>
#include <QPainter>
#include <QSvgGenerator>
#include <QWidget>
#include <array>
#include <algorithm>

#include "flib/file_save.h"
#include "charts/chart_file_kind.h"

namespace charts {

namespace {

// A chart not laid out yet has an empty size, which would give an image without pixels; 640 by 480
// stands in for it.
QSize chartSize(QChart* chart) {
  const QSize size = chart->size().toSize();
  return size.isEmpty() ? QSize(640, 480) : size;
}

}  // namespace

void RenderChart(QPainter& painter, QChart* chart, const QRectF& target) {
  if (!chart) return;
  if (QGraphicsScene* scene = chart->scene()) {
    // Only the chart's own rectangle is rendered, because the scene may hold other items.
    scene->render(&painter, target, chart->sceneBoundingRect());
    return;
  }
  // A chart in no view: a scene of its own for the drawing.
  QGraphicsScene scene;
  scene.addItem(chart);
  scene.render(&painter, target, chart->sceneBoundingRect());
  // A scene deletes the items it still holds when it is destroyed. Taking the chart out returns it
  // to the caller alive.
  scene.removeItem(chart);
}

bool PrintChart(QPaintDevice& device, QChart* chart) {
  QPainter painter;
  if (!chart || !painter.begin(&device)) return false;
  RenderChart(painter, chart, painter.viewport());
  return painter.end();
}

bool PrintChartPanes(QPaintDevice& device, const std::vector<QChart*>& charts, QWidget* legend,
                     kvabi::GETPANES_fn* getPanes) {
  QPainter painter;
  if (!getPanes || !painter.begin(&device)) return false;
  const QRect page = painter.viewport();
  // Limited to 16, the length of the left and lower arrays that getPanes fills; charts after the
  // sixteenth are not drawn.
  const int32_t one = 1, panes = static_cast<int32_t>(std::min<std::size_t>(charts.size(), 16));
  if (panes > 0) {
    const float width = static_cast<float>(page.width()), height = static_cast<float>(page.height());
    const float zero = 0.f, margin = 0.05f, aspect = 1.618f;
    int32_t columns = 1, rows = 1;
    std::array<float, 16> left{}, lower{};
    float paneWidth = 0.f, paneHeight = 0.f;
    // Every argument goes by address, so the constants need variables of their own.
    getPanes(&one, &panes, &width, &height, &zero, &zero, &margin, &zero, &aspect, &zero, &zero, &columns, &rows,
             left.data(), lower.data(), &paneWidth, &paneHeight);
    for (int i = 0; i < panes; ++i) {
      const auto k = static_cast<std::size_t>(i);
      // The lower value is the pane's bottom edge with y growing downwards: lower 300 and height
      // 200 give top 100.
      const int x = static_cast<int>(left[k]), top = static_cast<int>(lower[k] - paneHeight);
      const QRect target(QPoint(x, top), QPoint(static_cast<int>(left[k] + paneWidth), static_cast<int>(lower[k])));
      RenderChart(painter, charts[k], target);
    }
  }
  // The legend last, so that no chart background covers it.
  if (legend) legend->render(&painter, QPoint(5, 5), QRegion(), QWidget::DrawChildren);
  return painter.end();
}

std::string SaveChart(QChart* chart, const std::string& fileName) {
  const SaveKind kind = SaveKindOf(fileName);
  if (kind == SaveKind::Unknown) return kUnknownFileType;
  const std::string cannotWrite = "Cannot write file " + fileName + " !";
  if (!chart) return cannotWrite;
  // Drawn in memory first: the file is saved whole, or the old one stays.
  QBuffer file;
  // The buffer must be open before either writer uses it as its device.
  file.open(QIODevice::WriteOnly);
  const QSize size = chartSize(chart);
  bool written = false;
  if (kind == SaveKind::Svg) {
    QSvgGenerator svg;
    svg.setOutputDevice(&file);
    svg.setSize(size);
    svg.setViewBox(QRect(QPoint(0, 0), size));
    QPainter painter;
    if (painter.begin(&svg)) {
      RenderChart(painter, chart, QRectF(QPointF(0, 0), size));
      written = painter.end();
    }
  } else {
    QImage image(size, QImage::Format_RGB32);
    // A new QImage has undefined pixels, so what the chart leaves unpainted would otherwise be
    // random.
    image.fill(Qt::white);
    {
      // The inner block ends the painter before the image is encoded.
      QPainter painter(&image);
      RenderChart(painter, chart, QRectF(QPointF(0, 0), size));
    }
    written = image.save(&file, "BMP");
  }
  if (!written) return cannotWrite;
  const QByteArray& bytes = file.data();
  // The view borrows the buffer's bytes, which live until this function returns.
  const flib::SaveResult saved =
      flib::saveFile(fileName, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
  return saved.saved() ? std::string() : "Cannot write file " + saved.describe(fileName) + " !";
}

}  // namespace charts
