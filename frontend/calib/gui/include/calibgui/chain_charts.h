#pragma once
// The charts of a chain's results: the page "Graphs" (the posterior histogram of
// one parameter with its prior, the scatter graph of two parameters' samples) with
// the buttons that step through the parameters, and the page "Correlation" with
// the correlation grid. They draw what ChainResults holds.
#include <QChartView>
#include <QObject>
#include <array>

class QAreaSeries;
class QChart;
class QLineSeries;
class QPushButton;
class QScatterSeries;
class QTabWidget;
class QTableWidget;
class QValueAxis;

namespace calib {
struct CalPar;
}  // namespace calib

namespace calibgui {

struct ChainResults;

// A chart view that reports a click on its chart.
class ClickableChartView : public QChartView {
  Q_OBJECT
 public:
  using QChartView::QChartView;
 signals:
  void clicked();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
};

class ChainCharts : public QObject {
  Q_OBJECT
 public:
  ChainCharts(const ChainResults& results, QObject* parent);

  // Adds the pages "Graphs" and "Correlation" to `pages`.
  void Build(QTabWidget& pages);
  void DrawCdfGraph();
  void DrawPriorCurve(const calib::CalPar& prior);
  void DrawScatterGraph();
  void FillCorrelationGrids();
  // Another site: the charts and the grid go empty and step from the first parameter.
  void Clear();
  void ButtonNextCDFClick();
  void ButtonPreviousClick();
  void ButtonNextScatClick();
  void ButtonPrevScatClick();
  // A click on a chart selects it for the chart commands (print, save, copy).
  void ChartQuirraCDFClick();
  void ChartQuirraCorrClick();

  bool CdfChartSelected = false;
  bool CorrChartSelected = false;
  int CdfParam = 0;   // the parameter of the histogram and the scatter graph's X axis
  int ScatParam = 0;  // the parameter of the scatter graph's Y axis

  QWidget *TabSheetGraphs = nullptr, *TabSheetCorrelation = nullptr;
  QPushButton *ButtonPrevious = nullptr, *ButtonNextCDF = nullptr, *ButtonPrevScat = nullptr,
              *ButtonNextScat = nullptr;
  ClickableChartView *ChartQuirraCDFView = nullptr, *ChartQuirraCorrView = nullptr;
  QChart *ChartQuirraCDF = nullptr, *ChartQuirraCorr = nullptr;
  QAreaSeries* Series43 = nullptr;  // the histogram
  QLineSeries* Series45 = nullptr;  // the prior
  std::array<QScatterSeries*, 5> Series44{};  // the samples, one series per fifth of the chain
  QTableWidget* StringGridCor = nullptr;

 private:
  void buildGraphsPage(QTabWidget& pages);
  // The parameter `index` one step (+1 or -1) on through the priors shown, then `draw`.
  void stepThroughPriors(int& index, int step, void (ChainCharts::*draw)());
  void buildCorrelationPage(QTabWidget& pages);

  const ChainResults& results_;
  QValueAxis *cdfX_ = nullptr, *cdfY_ = nullptr, *corrX_ = nullptr, *corrY_ = nullptr;
  QLineSeries* histogramOutline_ = nullptr;
};

}  // namespace calibgui
