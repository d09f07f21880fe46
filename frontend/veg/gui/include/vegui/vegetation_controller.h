#pragma once
// The vegetation tab: opens a species file into the vegetation object, keeps its
// selection in step with the check list, runs the model over the last soil-model
// run, draws the occurrence and diversity charts, saves a results file and reads
// one back as a comparison, and opens "Model Options". The computing is CVEG's;
// this class applies it to the widgets of the tab.
#include <QObject>
#include <functional>
#include <memory>
#include <string>

#include "studio/main_window.h"
#include "veg/cveg.h"

class QChart;
class QChartView;
class QCheckBox;
class QLabel;
class QLineEdit;
class QLineSeries;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QSlider;
class QTabWidget;
class QToolButton;
class QValueAxis;

namespace studio {
class RadioGroup;
}

namespace veg {

class TFormVegOptions;
class TFormIsoLines;

class VegetationController : public QObject, public studio::VegetationSetup {
  Q_OBJECT
 public:
  static constexpr int kSpeciesSeries = 30;
  static constexpr int kDiversitySeries = 5;

  // Builds the tab's controls into the window's "Vegetation" page.
  explicit VegetationController(studio::TForm1& window);
  ~VegetationController() override;

  // VegetationSetup.
  void CreateVegModel(const std::string& vegModelText, int years) override;
  bool HasVegModel() const override { return VegModel != nullptr; }
  double ProbabilityThreshold() const override;
  void DeleteVegModel() override;
  void InitVeg() override;
  bool VegRun() const override { return VegRunDone; }
  void ClearVegRun() override { VegRunDone = false; }

  // Step 8 of InitVeg for the default species file: shows the species selection
  // dialog, checks the chosen species in the list and returns true when the user
  // took them ("Use these plant species"). Unset: as if closed without OK.
  std::function<bool()> ShowSpeciesSelection;

  // Copies the checked species of the list into the object's selection.
  void SyncSpeciesSelection();
  void SpeedButtonOpenVegDataFileClick();
  void ButtonRunVegClick();
  void SpeedButtonSelAllClick();
  void SpeedButtonDeSelAllClick();
  void DrawOccurrenceCharts();
  // The legend below the species chart: one entry per series shown in the chart's legend.
  void UpdateCoverLegend();
  void DrawDiversityCharts();
  void DrawRefYearMarkers();
  void ClearDiversitySeries();
  void TrackBarDivIndexChange(int position);
  void RadioGroupDivIndexClick();
  void CheckBoxShowCompVegClick();
  void ButtonSaveVegResClick();
  void SpeedButtonOpenVegCompFileClick();
  void ButtonVegOptionsClick();
  // Prepares "IsoLines" with the model and vegetation objects and shows it.
  void SpeedButtonIsoLinesClick();
  // The chart of the page shown ("Species Cover" or "Diversity Index").
  QChart* ActiveChart() const;

  std::unique_ptr<CVEG> VegModel;
  std::string VegCompFile;
  bool VegRunDone = false;

  // Controls (object names as the tab defines them).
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
  QLineSeries* SpeciesSeries[kSpeciesSeries] = {};
  QLineSeries* SpeciesCompSeries[kSpeciesSeries] = {};
  QLineSeries* DiversitySeries[kDiversitySeries] = {};
  QLineSeries *RefYearMarker = nullptr, *CompRefYearMarker = nullptr;

 private:
  void buildPage();
  void buildCharts();
  void fillSpeciesList(bool checkAll);
  int copyChecksToSelection();  // the number of checked species
  void enableObjectCommands();
  void afterNewObject();
  bool comparisonShown() const;
  void showError(const std::exception& error);
  std::pair<int, int> soilPeriod() const;
  void fitLeftAxis(QChart* chart, QValueAxis* axis, double fallbackMax);

  studio::TForm1& window_;
  QValueAxis *vegX_ = nullptr, *vegY_ = nullptr, *divX_ = nullptr, *divY_ = nullptr;
  bool vegAxisFixed_ = false, divAxisFixed_ = false;
  bool filling_ = false;
  bool objectRun_ = false;  // the current object holds a run
};

}  // namespace veg
