#pragma once
// The page "X-Y graphs" of the output tab: ChartXY with the trajectory of one
// displayed output variable against another (Series47) and the point of the year
// chosen with TrackBarXY (Series48); the step buttons, and the animation by Timer3
// with its play, pause and stop buttons and its speed. The rules are XYSelection's
// and the free functions of results/xy_graph.h; the page applies them.
#include <QWidget>
#include <functional>

#include "results/results_host.h"
#include "results/xy_graph.h"

class QChart;
class QChartView;
class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QScatterSeries;
class QSlider;
class QSpinBox;
class QTimer;
class QToolButton;
class QValueAxis;

namespace results {

class VectorMarkers;

class XYGraphPage : public QWidget {
  Q_OBJECT
 public:
  // `displayWindow` reads "Begin and end of display" and "Number of years skipped".
  XYGraphPage(ResultsHost& host, QLabel* noResultsNote, std::function<DisplayWindow()> displayWindow,
              QWidget* parent = nullptr);

  // Lists the displayed variables; with fewer than two the chart is hidden and the
  // panel says so, otherwise the chart is shown and the slider takes the simulated years.
  void ListSelectedOutputs();
  void ButtonNextXClick();
  void ButtonPreviousXClick();
  void ButtonNextYClick();
  void ButtonPreviousYClick();
  void TrackBarXYChange();
  void Timer3Timer();
  void SpeedButtonPlayXYClick();
  void SpeedButtonPauseXYClick();
  void SpeedButtonStopXYClick();
  void UpDown1Click();
  // Empties ChartXY (the clear command).
  void ClearChart();

  const XYSelection& Selection() const { return selection_; }

  QWidget* Panel15;
  QLabel* LabelNoResYetXY;
  QPushButton *ButtonPreviousY, *ButtonNextY, *ButtonPreviousX, *ButtonNextX;
  QChartView* ChartXYView;
  QChart* ChartXY;
  QScatterSeries *Series47, *Series48;
  VectorMarkers* YearCross;  // the diagonal cross of Series48's point
  QValueAxis *AxisX, *AxisY;
  QGroupBox *GroupBox11, *GroupBox9;
  QToolButton *SpeedButtonPlayXY, *SpeedButtonStopXY, *SpeedButtonPauseXY;
  QSpinBox* UpDown1;
  QProgressBar* ProgressBarXYSpeed;
  QSlider* TrackBarXY;
  QTimer* Timer3;

 private:
  // Runs a step with the window's positions and draws the pairs it shows.
  void step(const std::function<std::vector<XYPair>(XYSelection&)>& move);
  void showPair(const XYPair& pair);
  std::vector<COutParam*> records() const;
  bool validPair(const XYPair& pair) const;
  SimulatedPeriod period() const;
  void applyAxis(QValueAxis* axis, const XYAxisScale& scale, const std::vector<double>& values);
  // A label format under which ticks `step` apart never read the same.
  static void keepTicksApart(QValueAxis* axis, double step);
  void markState(QToolButton* active);

  ResultsHost& host_;
  std::function<DisplayWindow()> displayWindow_;
  XYSelection selection_;
};

}  // namespace results
