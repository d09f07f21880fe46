#pragma once
// "Print Graph", "Save Graph" and "Clear Graph" (File menu and speed buttons) on
// the chart of the page in front: the critical-load chart, the X-Y chart, the
// selected result chart of the Bayesian calibration or the chart of the vegetation
// page shown; the time-development page prints all its charts in their pane layout
// and is cleared as a whole (a resize of the window then draws it again).
#include <QObject>

#include "results/results_host.h"
#include "results/active_chart.h"

class QAction;
class QChart;

namespace loads {
class CriticalLoadPage;
}

namespace results {

class ResultsController;

class ChartCommands : public QObject {
  Q_OBJECT
 public:
  // `criticalLoads` (may be null): the load page whose chart the commands act on.
  ChartCommands(ResultsHost& host, ResultsController& results, loads::CriticalLoadPage* criticalLoads);

  // The chart of the page in front; null when there is none (with the message on
  // the Bayesian result page without a selected chart when withMessage is set).
  QChart* GetActiveChart(bool withMessage);
  ChartPage PageInFront() const;
  void PrintGraph1Click();
  void SaveGraph1Click();
  void ClearGraph1Click();
  // Print and save one chart of a window of its own (the isolines), as the commands do.
  void PrintOneChart(QChart& chart);
  void SaveOneChart(QChart& chart);

  QAction *PrintGraph1 = nullptr, *SaveGraph1 = nullptr, *ClearGraph1 = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  ResultsHost& host_;
  ResultsController& results_;
  loads::CriticalLoadPage* criticalLoads_;
};

}  // namespace results
