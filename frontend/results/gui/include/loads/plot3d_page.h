#pragma once
// The tab "3D Critical Loads": the grid of the last critical load computation as a
// framed, labelled surface in PaintBox1, turned by the slider TrackBar1, and saved
// as SVG or bitmap by "Save graph". The geometry is results::BuildPlot3DScene; this
// page only paints it.
#include <QObject>
#include <QString>
#include <QWidget>
#include <functional>
#include <string>

#include "results/projection3d.h"
#include "results/results_host.h"

class QByteArray;
class QImage;
class QLabel;
class QPainter;
class QPushButton;
class QSlider;

namespace loads {

class CriticalLoadPage;

// Paints a scene: frame, surface patches, labels, title and legend.
void PaintPlot3D(QPainter& painter, const results::Plot3DScene& scene);

// The paint box: asks for the scene of its size whenever it paints.
class Plot3DView : public QWidget {
  Q_OBJECT
 public:
  using SceneSource = std::function<results::Plot3DScene(double width, double height)>;
  Plot3DView(SceneSource source, QWidget* parent);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  SceneSource source_;
};

class Plot3DPage : public QObject {
  Q_OBJECT
 public:
  static constexpr const char* kSaveFilter = "Scalable Vector Graphics|*.svg|Bitmap|*.bmp";
  static constexpr const char* kUnknownType = "Unknown file type (has to be .bmp or .svg !)";

  // Builds the controls into `page` (TabSheet3DCL).
  // `criticalLoads` (may be null) tells the axes of an empty frame.
  Plot3DPage(results::ResultsHost& host, QWidget* page, const CriticalLoadPage* criticalLoads);

  // Redraws the plot of the model object's last load function.
  void Draw3DCL();
  void TrackBar1Change();
  // "Save graph": the save dialog, then ".svg" or ".bmp" by the name's extension.
  void Button3Click();

  // The scene for an area of this size (empty frame without a load function).
  results::Plot3DScene Scene(double width, double height) const;
  // The plot drawn into an image of this size.
  QImage Render(int width, int height) const;

  // The viewing angles (degrees); the slider turns the first.
  double View3DAngleA = -40.0, View3DAngleB = 20.0;

  Plot3DView* PaintBox1 = nullptr;
  QSlider* TrackBar1 = nullptr;
  QLabel* LabelViewAngle = nullptr;
  QPushButton* Button3 = nullptr;

 private:
  void saveSvg(const QString& fileName) const;
  void saveBytes(const std::string& fileName, const QByteArray& bytes, bool drawn) const;
  results::ResultsHost& host_;
  const CriticalLoadPage* criticalLoads_;
};

}  // namespace loads
