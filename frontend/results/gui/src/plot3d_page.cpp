/*
 * Draws the critical load function as a surface in a box and saves that drawing as SVG or BMP.
 * Scene turns the model's grid, the labels and the two viewing angles into a scene for a given
 * size, and PaintPlot3D paints it with whatever painter it gets, so the screen, the bitmap and the
 * SVG share one drawing. The slider changes View3DAngleA and asks for a repaint, and the view
 * fetches a fresh scene at each paint. Pictures to save are built in memory, and saveBytes then
 * writes them or reports the failure.
 */
#include "loads/plot3d_page.h"

#include <QBuffer>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QSlider>
#include <QSvgGenerator>
#include <QVBoxLayout>
#include <functional>

#include "femodel/korvelp_model.h"
#include "flib/file_save.h"
#include "loads/critical_load_page.h"
#include "results/critical_load_criteria.h"
#include "widgets/studio_dialogs.h"

namespace loads {

namespace {

const QColor kSurfaceBlue(0, 0, 255);
const QColor kMeshTeal(0, 128, 128);

QPointF at(const results::ScreenPoint& p) { return {p.x, p.y}; }

// Text centred on a point.
void centredText(QPainter& painter, const results::PlotText& text) {
  const QString s = QString::fromStdString(text.text);
  const QRectF box = painter.fontMetrics().boundingRect(s);
  // drawText takes the left end of the baseline, so the text moves left by half its width and down
  // by about half its ascent: an ascent of 12 puts the baseline 5 below the point.
  painter.drawText(QPointF(text.at.x - box.width() / 2, text.at.y + painter.fontMetrics().ascent() / 2.0 - 1), s);
}

}  // namespace

void PaintPlot3D(QPainter& painter, const results::Plot3DScene& scene) {
  painter.setRenderHint(QPainter::Antialiasing, true);
  const QPen frame(Qt::black, 1.5);
  // The box first, the surface over it, then the two bottom edges of the corner
  // lowest on the screen (in front of the surface's foot).
  int front = 0;
  // Screen y grows downwards, so the largest y is the lowest corner; on a tie the first one stays.
  for (int c = 1; c < 8; ++c)
    if (scene.corners[static_cast<std::size_t>(c)].y > scene.corners[static_cast<std::size_t>(front)].y) front = c;
  auto drawEdges = [&](bool touchingFront) {
    painter.setPen(frame);
    for (const auto& edge : results::kPlot3DEdges) {
      // An upright edge joins corners c and c + 4, so a difference of 4 marks it. The test relies
      // on the table listing the smaller number first.
      const bool vertical = edge[1] - edge[0] == 4;
      // Upright edges never count as touching, so they are drawn in the first pass, before the
      // surface. Each edge is drawn in exactly one of the two passes.
      const bool touches = (edge[0] == front || edge[1] == front) && !vertical;
      if (touches != touchingFront) continue;
      painter.drawLine(at(scene.corners[static_cast<std::size_t>(edge[0])]),
                       at(scene.corners[static_cast<std::size_t>(edge[1])]));
    }
  };
  drawEdges(false);

  painter.setPen(QPen(kMeshTeal, 0.5));
  // Patches are painted in the order of the scene, later ones over earlier ones, so what ends up
  // hidden depends on that order.
  for (const results::SurfacePatch& patch : scene.patches) {
    // Low parts pale, high parts the full blue.
    const double t = 0.25 + 0.75 * patch.level;
    // Level 0 gives t = 0.25 and the colour (0.75, 0.75, 1), level 1 gives t = 1 and pure blue (0,
    // 0, 1); levels are expected between 0 and 1.
    painter.setBrush(QColor::fromRgbF(static_cast<float>(1 - t), static_cast<float>(1 - t), 1.f));
    const QPointF polygon[4] = {at(patch.corners[0]), at(patch.corners[1]), at(patch.corners[2]),
                                at(patch.corners[3])};
    painter.drawPolygon(polygon, 4);
  }
  painter.setBrush(Qt::NoBrush);
  drawEdges(true);

  painter.setPen(Qt::black);
  QFont font = painter.font();
  for (const results::PlotText& label : scene.tickLabels) centredText(painter, label);
  font.setBold(true);
  painter.setFont(font);
  for (const results::PlotText& label : scene.axisLabels) centredText(painter, label);
  QFont titleFont = font;
  // A 10 point font gives a bold title of 13 points; bold is switched off again for the legend.
  titleFont.setPointSizeF(font.pointSizeF() * 1.3);
  painter.setFont(titleFont);
  centredText(painter, scene.title);
  font.setBold(false);
  painter.setFont(font);
  if (!scene.legend.text.empty()) {
    painter.setPen(QPen(kSurfaceBlue, 2));
    painter.drawLine(at(scene.legendLine), QPointF(scene.legendLine.x + 30, scene.legendLine.y));
    painter.setPen(Qt::black);
    painter.drawText(QPointF(scene.legend.at.x, scene.legend.at.y + painter.fontMetrics().ascent() / 2.0 - 1),
                     QString::fromStdString(scene.legend.text));
  }
}

// source is called at every paint, so what it captures must live as long as the view is painted.
Plot3DView::Plot3DView(SceneSource source, QWidget* parent) : QWidget(parent), source_(std::move(source)) {
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, Qt::white);
  setPalette(p);
  setMinimumSize(400, 300);
}

void Plot3DView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), Qt::white);
  PaintPlot3D(painter, source_(width(), height()));
}

Plot3DPage::Plot3DPage(results::ResultsHost& host, QWidget* page, const CriticalLoadPage* criticalLoads)
    : QObject(page), host_(host), criticalLoads_(criticalLoads) {
  auto* layout = new QVBoxLayout(page);
  PaintBox1 = new Plot3DView([this](double w, double h) { return Scene(w, h); }, page);
  PaintBox1->setObjectName("PaintBox1");
  PaintBox1->setAccessibleName("3D critical load function");
  layout->addWidget(PaintBox1, 1);
  auto* row = new QHBoxLayout;
  LabelViewAngle = new QLabel("Adjust viewing angle", page);
  LabelViewAngle->setObjectName("LabelViewAngle");
  TrackBar1 = new QSlider(Qt::Horizontal, page);
  TrackBar1->setObjectName("TrackBar1");
  TrackBar1->setRange(-90, 90);
  // Set before valueChanged is connected, so that the whole number shown here is not written back
  // to View3DAngleA.
  TrackBar1->setValue(static_cast<int>(View3DAngleA));
  TrackBar1->setTickPosition(QSlider::NoTicks);
  LabelViewAngle->setBuddy(TrackBar1);
  Button3 = new QPushButton("Save graph", page);
  Button3->setObjectName("Button3");
  row->addWidget(LabelViewAngle);
  row->addWidget(TrackBar1, 1);
  row->addWidget(Button3);
  layout->addLayout(row);
  connect(TrackBar1, &QSlider::valueChanged, this, [this] { TrackBar1Change(); });
  connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
}

results::Plot3DScene Plot3DPage::Scene(double width, double height) const {
  results::Plot3DInput in;
  const CKorvelp* model = host_.Site.Model();
  // A model object without a computed function (e.g. another site was opened) gives the frame alone.
  const bool held = model && model->NLoadFnNodes > 0;
  // Points into the model, not at a copy, so the grid must stay as it is while the scene is built.
  in.grid = held ? &model->LoadFnGrid : nullptr;
  // The axes are those of the grid held, even when another criterion is chosen since.
  const bool nitrogen = held ? results::IsNitrogenCriterion(model->LoadFnCriterion)
                             : criticalLoads_ && criticalLoads_->NCriterionMode;
  in.frame = results::Plot3DFrame(nitrogen, model ? model->LimitS : 0.0, model ? model->LimitN : 0.0);
  in.labels = results::Plot3DLabels(nitrogen);
  in.angleA = View3DAngleA;
  in.angleB = View3DAngleB;
  in.legend = held && criticalLoads_ ? criticalLoads_->LoadFunctionTitle : std::string();  // no legend for an empty frame
  in.width = width;
  in.height = height;
  return results::BuildPlot3DScene(in);
}

QImage Plot3DPage::Render(int width, int height) const {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  PaintPlot3D(painter, Scene(width, height));
  return image;
}

// update only queues a paint event, so several quick slider moves may end in one redraw.
void Plot3DPage::Draw3DCL() { PaintBox1->update(); }

void Plot3DPage::TrackBar1Change() {
  View3DAngleA = TrackBar1->value();
  Draw3DCL();
}

// Drawn in memory first and saved whole: a failed save keeps the old file and says so.
void Plot3DPage::saveSvg(const QString& fileName) const {
  QBuffer bytes;
  bytes.open(QIODevice::WriteOnly);
  QSvgGenerator svg;
  svg.setOutputDevice(&bytes);
  const QSize size = PaintBox1->size().expandedTo(QSize(400, 300));
  svg.setSize(size);
  svg.setViewBox(QRect(QPoint(0, 0), size));
  svg.setTitle("3D critical load function");
  QPainter painter;
  bool drawn = painter.begin(&svg);
  if (drawn) {
    painter.fillRect(QRect(QPoint(0, 0), size), Qt::white);
    PaintPlot3D(painter, Scene(size.width(), size.height()));
    // The generator completes the SVG text when painting ends, so end must come before the bytes
    // are read, and its result decides whether they are saved.
    drawn = painter.end();
  }
  saveBytes(fileName.toStdString(), bytes.data(), drawn);
}

// Nothing is written when drawing failed, so an existing file is left untouched.
void Plot3DPage::saveBytes(const std::string& fileName, const QByteArray& bytes, bool drawn) const {
  if (!drawn) {
    host_.Dialogs.ShowMessage("Cannot write file " + fileName);
    return;
  }
  const flib::SaveResult saved =
      flib::saveFile(fileName, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
  if (!saved.saved()) host_.Dialogs.ShowMessage("Cannot write file " + saved.describe(fileName));
}

void Plot3DPage::Button3Click() {
  try {
    const std::string name = host_.Dialogs.AskSaveFileName(host_.Files.BrowseDir(), kSaveFilter);
    if (name.empty()) return;
    const QString fileName = QString::fromStdString(name);
    // suffix gives the part after the last dot, so "graph.v2.svg" counts as ".svg"; a name without
    // a dot gives "." and ends in the kUnknownType message.
    const QString suffix = "." + QFileInfo(fileName).suffix();
    if (suffix == ".svg") {
      saveSvg(fileName);
    } else if (suffix == ".bmp") {
      const QSize size = PaintBox1->size().expandedTo(QSize(400, 300));
      QBuffer bytes;
      bytes.open(QIODevice::WriteOnly);
      const bool drawn = Render(size.width(), size.height()).save(&bytes, "BMP");
      saveBytes(name, bytes.data(), drawn);
    } else {
      host_.Dialogs.ShowMessage(kUnknownType);
    }
  } catch (const std::exception& error) {
    host_.Dialogs.ShowMessage(error.what());
  }
}

}  // namespace loads
