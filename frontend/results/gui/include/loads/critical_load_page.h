#pragma once
// The tab "Critical Loads": the critical load function of one criterion as a line of
// ChartCL (up to 15 lines collect for comparison), its critical loads in
// StringGridCL, the sections stepped by "Increase CL(NH3)", the site's yearly
// deposition with a year slider and the exceedance, clicks that mark a point of the
// plane, and the equivalent criteria. The computing lives in the model object and in
// the plain classes of results/; this class applies them to the controls.
#include <QList>
#include <QObject>
#include <QPointF>
#include <array>
#include <exception>
#include <functional>
#include <string>

#include "results/load_chart_state.h"
#include "results/results_host.h"

class QChart;
class QChartView;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QLineSeries;
class QPushButton;
class QScatterSeries;
class QSlider;
class QTableWidget;
class QValueAxis;
class QWidget;

namespace studio {
class RadioGroup;
}  // namespace studio
namespace charts {
class ChartCommands;
}  // namespace charts

namespace loads {

class ChartFoot;

class CriticalLoadPage : public QObject {
  Q_OBJECT
 public:
  static constexpr int kCriteria = 9;
  static constexpr const char* kTooManyLines = "too many lines; clear graph !";
  static constexpr const char* kEndOfRange = "At end of CL range";
  static constexpr int kTableRows = 7;
  static constexpr const char* kNormalBottomTitle = "N deposition (eq/ha/yr)";
  static constexpr const char* kNormalLeftTitle = "S deposition (eq/ha/yr)";
  static constexpr const char* kNitrogenBottomTitle = "NOx deposition (eq/ha/yr)";
  static constexpr const char* kNitrogenLeftTitle = "NH3 deposition (eq/ha/yr)";

  // Builds the controls into `page` (TabSheetCL) and shows the window its chart.
  CriticalLoadPage(results::ResultsHost& host, QWidget* page);
  // The page's load chart for the chart commands.
  void RegisterCharts(charts::ChartCommands& commands);

  // Commands (each passes the calibration guard first and shows its failures).
  void ButtonRecompCLClick();
  // 0: ran to the end or the model object failed (shown); -1: stopped before computing.
  int CompLoadFunctionAndPlot();
  void RadioGroupClick(int item);
  void EditCritClick(int editIndex);
  void ButtonNextNH3Click();
  void CheckBoxShowDepClick();
  void TrackBarDepYrChange();
  void TabSheetCLEnter();
  // A click at a position of the chart (chart coordinates, pixels).
  void ChartTLClickBackground(QPointF position);
  void ButtonEqCritCLClick();
  // Empties ChartCL and forgets its lines ("Clear Graph" and a change of criterion).
  void ClearLoadChart();
  // Another site was opened or created: nothing of the last site's function stays
  // (chart, table, deposition, clicked point); the 3-D tab is hidden and the time
  // development waits for a new function and a new click.
  void ForgetSite();
  // Back to the first section of the load function: NH3Index 0 and its fixed
  // deposition in EditCLval ("Clear Graph" does this on every page).
  void ResetSection();

  // Reads criterion number and critical value of the chosen item;
  // throws "No critical value specified !" or the conversion message.
  void SetCriterion();
  // Rows 4 and 5 of the table: the exceedance of the slider's year, or empty. A
  // year whose deposition the function refuses leaves them empty with the reason
  // beside the table, and its failure is returned (null when there is none).
  std::exception_ptr ShowExceedance();
  // The axes of ChartCL as the window's axis settings say: the fixed ranges of
  // LoadAxisLimits, or automatic (fitted to the lines and deposition drawn).
  void ApplyAxisSettings();

  // What the page keeps about its chart.
  int CLLineCount = 0;
  int LoadNodeCount = 0;
  bool NCriterionMode = false;
  bool ShowDeposition = false;
  int DepositionYear = 0;
  results::LoadAxisRange AxisRange;  // the automatic range, kept with fixed axes too
  // The criterion (1-based number) and critical value of the last computation.
  int Criterion = 1;
  float CritValue = 1.f;
  // The section of the load function shown ("Next NH3").
  int NH3Index = 0;
  // The point last clicked on the chart (N and S deposition); -1 when none.
  double TlfNodeX = -1.0, TlfNodeY = -1.0;
  // The title of the last computed line.
  std::string LoadFunctionTitle;
  // Redraws the 3-D plot once a function was computed.
  std::function<void()> Redraw3D;

  // Controls (object names as the window defines them).
  studio::RadioGroup* RadioGroupCL = nullptr;
  std::array<QLineEdit*, kCriteria> CritEdits{};
  QPushButton *ButtonRecompCL = nullptr, *ButtonEqCritCL = nullptr, *ButtonNextNH3 = nullptr,
              *ButtonShowTimeDevKorvelp = nullptr;
  QLabel* Label165 = nullptr;
  QLineEdit* EditCLval = nullptr;
  QTableWidget* StringGridCL = nullptr;
  QGroupBox* GroupBoxDep = nullptr;
  QCheckBox* CheckBoxShowDep = nullptr;
  QSlider* TrackBarDepYr = nullptr;
  QLabel* LabelDepYr = nullptr;
  QLabel* LabelExceedanceRefused = nullptr;  // beside the table: why rows 4 and 5 are empty
  ChartFoot* ChartCLFoot = nullptr;
  QChart* ChartCL = nullptr;
  QChartView* ChartView = nullptr;
  QValueAxis *AxisN = nullptr, *AxisS = nullptr;  // bottom and left
  std::array<QLineSeries*, results::kMaxLoadLines> LineSeries{};
  QScatterSeries *SeriesClminN = nullptr, *SeriesDep = nullptr, *SeriesCurDep = nullptr, *SeriesCLNPoints = nullptr;

 private:
  void buildControls(QWidget* page);
  void buildChart();
  bool allowed();
  // Runs a command after the calibration guard; an exception becomes a message box.
  void guarded(const std::function<void()>& command);
  void showLoadError(const std::exception& error);
  std::string readSheetChanges();
  // The nodes of the model's current curve in eq/ha/yr.
  QList<QPointF> shownNodes() const;
  void drawLine(int index, const std::string& title);
  void fillTable();
  void setCell(int row, int column, const QString& text);
  void emptyExceedance(const QString& reason);
  void applyAxes(const results::AxisSpan& x, const results::AxisSpan& y);
  results::NiceInterval niceInterval() const;
  void showInLegend(QLineSeries* series, bool shown);

  results::ResultsHost& host_;
  QWidget* page_;
};

}  // namespace loads
