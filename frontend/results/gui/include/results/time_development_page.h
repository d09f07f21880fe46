#pragma once
// The page "Time development": Chart1 .. Chart16 at the panes of GETPANES, each
// with its run lines, dashed comparison lines, observations with error bars and a
// year cursor; below them the year slider with its range labels, the comparison
// legend and the note on too many graphs. The page only shows what the results
// controller computed (GraphContent); its series are made once per chart and
// refilled with replace().
#include <QColor>
#include <QPoint>
#include <QWidget>
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "kvabi/birnel.h"
#include "results/time_development_content.h"
#include "widgets/path_label.h"

class QCheckBox;
class QChart;
class QChartView;
class QLabel;
class QLineSeries;
class QScatterSeries;
class QSlider;
class QValueAxis;

namespace results {

class ChartOverlay;
class TimeDevelopmentLegend;
class ValueAxisLabels;
class VectorMarkers;

class TimeDevelopmentPage : public QWidget {
  Q_OBJECT
 public:
  // The pane routine is asked for when the panes are laid out: the libraries are bound
  // after the page is built.
  using PaneRoutine = std::function<kvabi::GETPANES_fn*()>;
  TimeDevelopmentPage(QLabel* noResultsNote, PaneRoutine paneRoutine, QWidget* parent = nullptr);
  ~TimeDevelopmentPage() override;

  // Shows the graphs (at most 16) with the line colours of lines 1..9, the legend
  // of the comparison files drawn and the cursor at markerYear (none when <= 0).
  void ShowGraphs(std::vector<GraphContent> graphs, const std::array<QColor, 9>& lineColours,
                  const std::vector<std::string>& comparisonNames, int markerYear);
  void HideCharts();
  // Places the shown charts at the panes of GETPANES over the chart area.
  void LayoutPanes();
  // Value markers of every line at `year` (taken by year); texts right-aligned in
  // the later half of first..last.
  void PlaceValueMarkers(int year, int first, int last);
  void ClearValueMarkers();

  const std::vector<GraphContent>& Shown() const { return shown_; }
  QChartView* ChartView(int g) const { return charts_[static_cast<std::size_t>(g)].view; }
  ChartOverlay* Overlay(int g) const { return charts_[static_cast<std::size_t>(g)].overlay; }
  // The labels of chart g's value axis ("###0.###" at its ticks).
  ValueAxisLabels* ValueLabels(int g) const { return charts_[static_cast<std::size_t>(g)].valueLabels; }
  // The legend of chart g: a stroke and the title of each line.
  TimeDevelopmentLegend* Legend(int g) const { return charts_[static_cast<std::size_t>(g)].legend; }
  QLineSeries* RunSeries(int g, int k) const;
  QLineSeries* ComparisonSeries(int g, int k, int file) const;
  QScatterSeries* ObservationSeries(int g, int k) const;
  QLineSeries* CursorSeries(int g) const { return charts_[static_cast<std::size_t>(g)].cursor; }
  int PaneColumns() const { return columns_; }

  QLabel* LabelNoResYet;
  QWidget* ChartArea;
  QWidget* Panel18;
  QCheckBox* CheckBoxDispIndVal;
  QSlider* TrackBarSimYr;
  QLabel *LabelSimYear, *LabelTrackBarSimMin, *LabelTrackBarSimMax, *LabelGt16;
  QWidget* Panel16;
  std::array<QLabel*, 4> LabelComp{};
  // The comparison files' names: a deep folder gives way in the middle, the name stays.
  std::array<studio::PathLabel*, 4> LabelCompText{};

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Chart {
    QChartView* view = nullptr;
    QChart* chart = nullptr;
    QValueAxis* axisX = nullptr;
    QValueAxis* axisY = nullptr;
    QLineSeries* cursor = nullptr;
    std::array<QLineSeries*, kMaxLinesPerChart> lines{};
    std::array<std::array<QLineSeries*, kMaxDrawnComparisons>, kMaxLinesPerChart> comparison{};
    std::array<QScatterSeries*, kMaxLinesPerChart> points{};
    std::array<VectorMarkers*, kMaxLinesPerChart> symbols{};  // shapes Qt Charts has none of
    ChartOverlay* overlay = nullptr;
    ValueAxisLabels* valueLabels = nullptr;
    TimeDevelopmentLegend* legend = nullptr;
    std::optional<QPoint> panFrom;  // where a pan with the right mouse button last was
  };
  void makeChart(int g);
  void fillChart(int g, const GraphContent& graph, const std::array<QColor, 9>& lineColours, int markerYear,
                 double fontScale);
  void attach(Chart& c, QLineSeries* series);
  // The marker of line k's observations by their symbol ('x', 'o', 'n', 't', 'v').
  static void styleObservations(Chart& c, int k, char symbol, const QColor& colour);
  void applyFont(Chart& c, double fontScale) const;
  // Panning with the right mouse button, both directions; true when the event was one.
  bool pan(Chart& c, QEvent* event);

  PaneRoutine paneRoutine_;
  std::array<Chart, kMaxCharts> charts_{};
  std::vector<GraphContent> shown_;
  std::array<QColor, 9> lineColours_{};
  int columns_ = 1;
};

}  // namespace results
