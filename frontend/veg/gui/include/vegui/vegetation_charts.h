#pragma once
// The vegetation tab's charts: the occurrence of the species (or groups, or their
// average) over the years with the comparison file's curves, and the diversity
// index with its reference year. They draw what the vegetation object's last run
// holds.
#include <QObject>

class QChart;
class QValueAxis;

namespace studio {
class StudioDialogs;
}  // namespace studio

namespace veg {

class VegetationHost;
struct VegetationPage;
struct VegetationState;

class VegetationCharts {
 public:
  VegetationCharts(VegetationPage& page, VegetationState& state, VegetationHost& host,
                   studio::StudioDialogs& dialogs);

  void DrawOccurrenceCharts();
  // The legend below the species chart: one entry per series shown in the chart's legend.
  void UpdateCoverLegend();
  void DrawDiversityCharts();
  void DrawRefYearMarkers();
  void ClearDiversitySeries();
  void TrackBarDivIndexChange(int position);
  void RadioGroupDivIndexClick();
  void CheckBoxShowCompVegClick();
  // The left axis around the chart's points, 0 .. `fallbackMax` without any.
  void FitLeftAxis(QChart* chart, QValueAxis* axis, double fallbackMax);

  bool VegAxisFixed = false, DivAxisFixed = false;  // "Model Options" fixed the left axis

 private:
  bool comparisonShown() const;

  VegetationPage& page_;
  VegetationState& state_;
  VegetationHost& host_;
  studio::StudioDialogs& dialogs_;
};

}  // namespace veg
