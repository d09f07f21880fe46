#pragma once
// The controls of the vegetation tab and their building: the species file rows,
// the species check list with its buttons and run commands, and the two chart
// pages ("Species Cover", "Diversity Index") with their series. No command lives
// here; VegetationController wires the controls.
#include <QColor>
#include <Qt>

class QChart;
class QChartView;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QLineSeries;
class QListWidget;
class QPushButton;
class QSlider;
class QTabWidget;
class QToolButton;
class QValueAxis;
class QWidget;

namespace studio {
class RadioGroup;
}  // namespace studio

namespace veg {

class TFormAddSpecies;
class TFormIsoLines;
class TFormSelSpecies;
class TFormVegOptions;

// The colour of species series `index` (and of its comparison).
QColor SeriesColour(int index);
// Shows or hides a series in its chart's legend; the series' "inLegend" property
// says it too: markers of a chart not on screen report themselves hidden.
void ShowInLegend(QChart* chart, QLineSeries* series, bool shown);
void SetSeriesPen(QLineSeries* series, const QColor& colour, int width, Qt::PenStyle style);

struct VegetationPage {
  static constexpr int kSpeciesSeries = 30;
  static constexpr int kDiversitySeries = 5;

  // Builds the controls into `page` (the "Vegetation" page).
  void BuildPage(QWidget& page);

  // Controls (object names as the tab defines them).
  QComboBox* ComboBoxVegModel = nullptr;
  QLineEdit* EditVegDataFile = nullptr;
  QToolButton* SpeedButtonOpenVegDataFile = nullptr;
  QTabWidget* PageControl4 = nullptr;
  QWidget *TabSheetSpeciesCover = nullptr, *TabSheetDiversity = nullptr;
  QChartView *ChartVEG = nullptr, *ChartDiversity = nullptr;
  QLabel* ChartVEGSubTitle = nullptr;
  QLabel* LegendVEG = nullptr;  // the species chart's legend, below it
  studio::RadioGroup *RadioGroupSpecCov = nullptr, *RadioGroupScale = nullptr, *RadioGroupDivIndex = nullptr;
  QSlider* TrackBarDivIndex = nullptr;
  QLabel *LabelDivIndexBeg = nullptr, *LabelDivIndexEnd = nullptr, *LabelNoSoilRes = nullptr,
         *LabelSpecLoaded = nullptr;
  QPushButton *ButtonSelVeg = nullptr, *ButtonRunVeg = nullptr, *ButtonVegOptions = nullptr,
              *ButtonSaveVegRes = nullptr;
  QLineEdit* EditVegCompFile = nullptr;
  QToolButton *SpeedButtonOpenVegCompFile = nullptr, *SpeedButtonSelAll = nullptr, *SpeedButtonDeSelAll = nullptr,
              *SpeedButtonAddSpec = nullptr, *SpeedButtonSaveNimbra = nullptr, *SpeedButtonIsoLines = nullptr;
  QCheckBox* CheckBoxShowCompVeg = nullptr;
  QListWidget* CheckListBoxSpecies = nullptr;
  TFormVegOptions* FormVegOptions = nullptr;
  TFormIsoLines* FormIsoLines = nullptr;
  TFormSelSpecies* FormSelSpecies = nullptr;  // species selection by habitat
  TFormAddSpecies* FormAddSpecies = nullptr;
  QLineSeries* SpeciesSeries[kSpeciesSeries] = {};
  QLineSeries* SpeciesCompSeries[kSpeciesSeries] = {};
  QLineSeries* DiversitySeries[kDiversitySeries] = {};
  QLineSeries *RefYearMarker = nullptr, *CompRefYearMarker = nullptr;
  QValueAxis *VegX = nullptr, *VegY = nullptr, *DivX = nullptr, *DivY = nullptr;

 private:
  void buildSpeciesFileRows(QWidget& page);
  void buildPanel(QWidget& page);
  void buildCharts();
};

}  // namespace veg
