#pragma once
// The window "Input time series": one yearly input series of the site (a
// deposition, a weathering rate, the temperature, ...) as a line over the
// simulated years, opened by a right click on a bold parameter label. The chart
// and its axes are made once and refilled for every series shown.
#include <QDialog>
#include <string>

#include "shell/neighbour_services.h"

class QChart;
class QChartView;
class QLineSeries;
class QValueAxis;

namespace results {

class TFormTS : public QDialog, public shell::InputSeriesView {
  Q_OBJECT
 public:
  explicit TFormTS(QWidget* parent = nullptr);
  // Years firstYear..lastYear of a series indexed by calendar year; the value axis
  // fixed to yMin..yMax; the first line of the title as the chart title.
  void ShowSeries(int firstYear, int lastYear, const float* seriesByYear, const std::string& title, float yMin,
                  float yMax) override;

  QChartView* ChartView() const { return view_; }
  QChart* Chart1 = nullptr;
  QLineSeries* Series1 = nullptr;
  QValueAxis *AxisX = nullptr, *AxisY = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QChartView* view_ = nullptr;
};

}  // namespace results
