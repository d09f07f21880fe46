#pragma once
// TFormIsoLines, "IsoLines": lines of equal occurrence probability or habitat
// suitability of one selected species, or all of them, over pH and the C:N ratio or
// N deposition, or over N and S deposition, in a year of the last soil-model run.
// The vegetation object computes the lines; this window applies them to its chart.
#include <QColor>
#include <QDialog>
#include <functional>
#include <vector>

#include "widgets/studio_dialogs.h"

class CKorvelp;
class QChart;
class QChartView;
class QComboBox;
class QLabel;
class QLineEdit;
class QLineSeries;
class QPushButton;
class QSlider;
class QValueAxis;

namespace studio {
class RadioGroup;
}

namespace veg {

class CVEG;
class TFormIsoOptions;

class TFormIsoLines : public QDialog {
  Q_OBJECT
 public:
  static constexpr int kLevels = 7;

  TFormIsoLines(studio::StudioDialogs& dialogs, QWidget* parent = nullptr);

  // Before each opening: the objects to draw from, the years of the model's last run,
  // the selected species; nothing is drawn until a species is chosen.
  void Prepare(const CKorvelp& model, CVEG& vegetation);
  void DrawIsolines();
  void TrackBar1Change();
  void RadioGroupIsoTypeClick();
  void RadioGroupNparClick();
  void RadioGroup1Click();
  void ButtonOptionsClick();

  // The chart, for printing and saving it; `PrintChart` and `SaveChart` are what
  // "Print" and "Save Graph" run (nothing while unset).
  QChart* IsoChart() const;
  std::function<void(QChart&)> PrintChart, SaveChart;

  const std::vector<double>& Levels() const { return levels_; }
  const std::vector<QColor>& Colours() const { return colours_; }
  // The line series of the last drawing, one per level and segment.
  const std::vector<QLineSeries*>& IsoSeries() const { return series_; }

  QChartView* Chart1 = nullptr;
  QComboBox* ComboBox1 = nullptr;
  QSlider* TrackBar1 = nullptr;
  QLineEdit *EditTheYear = nullptr, *EditTemp = nullptr, *EditPrec = nullptr, *EditNvar = nullptr;
  QLabel *Labelyrb = nullptr, *Labelyre = nullptr, *Label2 = nullptr, *Label4 = nullptr, *Label5 = nullptr,
         *Label6 = nullptr;
  studio::RadioGroup *RadioGroupNpar = nullptr, *RadioGroupProbOpt = nullptr, *RadioGroupCutoff = nullptr,
                     *RadioGroup1 = nullptr, *RadioGroupIsoType = nullptr;
  QPushButton *ButtonOptions = nullptr, *Button2 = nullptr, *Button3 = nullptr, *Button1 = nullptr;
  TFormIsoOptions* FormIsoOptions = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void buildControls();
  void showYear();
  void clearSeries();
  void fixAxes();
  void automaticAxes();
  bool phPlane() const;
  // Runs a command; a failure is shown through the dialog service.
  void guarded(const std::function<void()>& command);

  studio::StudioDialogs& dialogs_;
  const CKorvelp* model_ = nullptr;
  CVEG* vegetation_ = nullptr;
  bool notDrawnYet_ = true;
  std::vector<double> levels_{0.01, 0.05, 0.1, 0.2, 0.4, 0.6, 0.8};
  std::vector<QColor> colours_{{255, 0, 0},     {200, 100, 100}, {200, 100, 0}, {250, 250, 0},
                               {150, 250, 150}, {50, 200, 50},   {10, 100, 10}};
  std::vector<QLineSeries*> series_;
  QValueAxis *axisX_ = nullptr, *axisY_ = nullptr;
};

}  // namespace veg
