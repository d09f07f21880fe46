#pragma once
// The vegetation tab: opens a species file into the vegetation object, keeps its
// selection in step with the check list, runs the model over the last soil-model
// run, draws the occurrence and diversity charts, saves a results file and reads
// one back as a comparison, and opens "Model Options". The computing is CVEG's;
// this class applies it to the widgets of the tab, which it builds into the page it
// is handed. What it needs of the program around it comes through VegetationHost.
#include <QObject>
#include <functional>
#include <memory>
#include <string>

#include "widgets/shared_state.h"
#include "shell/vegetation_setup.h"
#include "veg/cveg.h"
#include "vegui/vegetation_host.h"
#include "widgets/studio_dialogs.h"

class QChart;
class QChartView;
class QCheckBox;
class QComboBox;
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
class TFormAddSpecies;
class TFormSelSpecies;
}  // namespace studio

namespace veg {

class TFormVegOptions;
class TFormIsoLines;
class VegetationSpeciesSelection;

class VegetationController : public QObject, public shell::VegetationSetup {
  Q_OBJECT
 public:
  static constexpr int kSpeciesSeries = 30;
  static constexpr int kDiversitySeries = 5;

  // Builds the tab's controls into `page` (the "Vegetation" page); its dialogs are
  // children of `dialogParent`.
  VegetationController(std::unique_ptr<VegetationHost> host, studio::StudioDialogs& dialogs,
                       studio::SharedState& shared, QWidget& page, QWidget& dialogParent);
  ~VegetationController() override;

  // The species selection dialogs and their commands, made once the libraries are
  // bound; the habitat trees are filled now and kept.
  void CreateSpeciesSelection();
  VegetationHost& Host() { return *host_; }

  // VegetationSetup.
  void TabShown() override;
  void CreateVegModel(const std::string& vegModelText, int years) override;
  bool HasVegModel() const override { return VegModel != nullptr; }
  double ProbabilityThreshold() const override;
  void DeleteVegModel() override;
  void InitVeg() override;
  bool VegRun() const override { return VegRunDone; }
  void ClearVegRun() override { VegRunDone = false; }
  void ForgetSite() override;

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
  // The chart page shown ("Species Cover" or "Diversity Index") and its chart.
  ChartPage ShownChartPage() const override;
  QChart* ActiveChart() const override;

  std::unique_ptr<CVEG> VegModel;
  std::string VegCompFile;
  bool VegRunDone = false;
  std::string DefaultNimbraFile = "NIMBRA5d_20-5-2016_2s.csv.csv";  // the species file in the data directory
  std::string VegDataFile;  // the species file loaded
  bool VegTabPending = true;  // the tab is still to be set up at a visit
  bool AddSpeciesPending = true;
  bool UseAllSpecies = false;
  bool VegHintShown = false;  // the sub-title names the species under the mouse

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
  studio::TFormSelSpecies* FormSelSpecies = nullptr;  // species selection by habitat
  studio::TFormAddSpecies* FormAddSpecies = nullptr;
  QLineSeries* SpeciesSeries[kSpeciesSeries] = {};
  QLineSeries* SpeciesCompSeries[kSpeciesSeries] = {};
  QLineSeries* DiversitySeries[kDiversitySeries] = {};
  QLineSeries *RefYearMarker = nullptr, *CompRefYearMarker = nullptr;

 private:
  void buildSpeciesFileRows();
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

  std::unique_ptr<VegetationHost> host_;
  studio::StudioDialogs& dialogs_;
  studio::SharedState& shared_;
  QWidget& page_;
  QWidget& dialogParent_;
  std::unique_ptr<VegetationSpeciesSelection> speciesSelection_;
  int vegRefusedPeriod_ = 0;  // years of the period the tab last refused as too long
  QValueAxis *vegX_ = nullptr, *vegY_ = nullptr, *divX_ = nullptr, *divY_ = nullptr;
  bool vegAxisFixed_ = false, divAxisFixed_ = false;
  bool filling_ = false;
  bool objectRun_ = false;  // the current object holds a run
};

}  // namespace veg
