#pragma once
// What the window asks of the results side beyond the runs (ResultsServices): the
// chart commands of the File menu and the tool bar, and the load pages. Interfaces
// only; the results side implements them and the program's start installs them.
class QChart;

namespace shell {

// Print, save and clear the chart of the page in front, and print or save a chart
// of a window of its own as those commands do.
class ChartCommandsView {
 public:
  virtual ~ChartCommandsView() = default;
  // The chart of the page in front; null when there is none.
  virtual QChart* GetActiveChart(bool withMessage) = 0;
  virtual void PrintOneChart(QChart& chart) = 0;
  virtual void SaveOneChart(QChart& chart) = 0;
};

// The critical-load pages: what they computed belongs to the site they were computed for.
class LoadPagesView {
 public:
  virtual ~LoadPagesView() = default;
  // Another site's data come: the load chart, its table and its clicked point go.
  virtual void ForgetSite() = 0;
  // The load chart shown takes the axis limits of the options now.
  virtual void ApplyAxisSettings() = 0;
};

}  // namespace shell
