#pragma once
// The run and results side of the main window: the output-variable check boxes
// and their observation markers ("Output variables"), the output settings the run
// reads ("Output settings"), the Run command (F9) in both modes and the
// time-development page of "Korvel output". The computations are the plain
// classes of results/core; this controller applies them to the widgets.
#include <QObject>
#include <QColor>
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "results/display_settings_save.h"
#include "results/results_host.h"
#include "results/results_pages.h"
#include "shell/neighbour_services.h"
#include "results/monitor_settings_builder.h"
#include "results/time_development_content.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QTabWidget;

namespace charts {
class ChartCommands;
}

namespace results {

class TimeDevelopmentPage;
class XYGraphPage;

class ResultsController : public QObject, public shell::ResultsServices {
  Q_OBJECT
 public:
  ResultsController(ResultsHost& host, ResultsPages pages);
  ~ResultsController() override;

  // ResultsServices.
  void SetOutputVariableCount(int count) override;
  void AllocOutParams() override;
  void ForgetDisplayRecords() override;
  void ResetDisplayChanges() override;
  std::vector<COutParam*> DisplayRecords() override;
  void ResetXYGraphAxes() override;
  shell::LoadAxisSettings LoadAxes() const override;
  void SetLoadAxes(const shell::LoadAxisSettings& axes) override;
  void SetupOutputVarControls() override;
  int LoadDisplaySettings() override;
  void ShowSiteTitle() override;
  void RecolourOutputVariableChecks() override;
  void SaveMonChanges() override { saveMonChanges(DisplaySaveMode::AskFirst); }
  void SaveMonChangesExplicitly() override { saveMonChanges(DisplaySaveMode::Explicit); }
  void BuildMonSelectionForRun() override { saveMonChanges(DisplaySaveMode::ForRun); }
  void DrawTimeDevelopment() override;
  void ListSelectedOutputs() override;
  void ShowNextXVariable() override;
  void RunSite() override;
  bool RunModel(int mode) override;
  void ShowNoResultsYet() override { pages_.Fields.ShowNoResults(); }
  void ClearOutputFileNames() override { pages_.Fields.ClearFileNames(); }
  bool ResultsShown() const override { return pages_.Fields.ResultsShown(); }

  // The output page for the chart commands: its time-development charts are printed
  // and cleared as a whole, its X-Y chart as the chart in front.
  void RegisterCharts(charts::ChartCommands& commands);

  // A box was ticked or unticked (by the user or by code).
  void CheckBox2Click(int variable, bool checked);
  // "Select all output variables", "Clear all output variables", "Return to previous set".
  void ButtonSellAllOutVarClick();
  void ButtonUnselOutVarClick();
  void Button1Click();
  // A line colour label was clicked: the colour dialog, then the line's colour and code.
  void LineColorClick(int line);
  // The year slider moved.
  void TrackBarSimYrChange();
  void CheckBoxDispIndValClick();
  // First and last year of the results shown (the slider's range).
  std::pair<int, int> GetDisplayRange() const;
  void SetYearSliderRange();

  // What a marker shows: no observations, and a line of the site file kept as it is
  // written but not read (its file is missing, say), which its click binds anew or drops.
  static constexpr const char* kNoObservationsMarker = "-";
  static constexpr const char* kKeptLineMarker = "!";
  // Marker texts ("-", "!", "x", "×") and the click hook for the observation binding.
  void SetMarkerText(int variable, const QString& text);
  std::function<void(int outputVariable)> OnMarkerClick;
  // Saving of the display settings (the display-settings side).
  std::function<void(DisplaySaveMode)> OnSaveMonChanges;

  // State of the run side.
  std::array<int, 9> LineColorCodes = kDefaultLineColorCodes;
  std::array<QColor, 9> LineColors{};
  int MarkerYear = 0;
  bool YearCursorLocked = false;
  int NGraphs = 0;
  int NCheckBoxes = 0;

  // Controls.
  QGroupBox* GroupBoxVars = nullptr;
  std::vector<QCheckBox*> OutputVarChecks;
  std::vector<QLabel*> OutVarMarkers;
  std::array<QLabel*, 5> LabelObs{}, LabelOut{};
  QLineEdit *EditTitle = nullptr, *EditOutFormat = nullptr, *EditBegEnd = nullptr, *EditNrIntX = nullptr,
            *EditNrSkip = nullptr, *EditAvg = nullptr, *EditModule = nullptr, *EditLineThick = nullptr;
  QComboBox* ComboBoxHeader = nullptr;
  std::array<QLabel*, 9> LineColorLabels{};
  QLabel* LabelSiteInfo = nullptr;
  QTabWidget* PageControl3 = nullptr;
  TimeDevelopmentPage* Page = nullptr;
  QWidget* TabSheetXY = nullptr;
  XYGraphPage* XYPage = nullptr;  // the page "X-Y graphs"
  const ChartSources& Sources() const { return sources_; }
  // The pages the side builds into, for its other commands.
  const ResultsPages& Pages() const { return pages_; }

 protected:
  // A resize lays the time-development charts out again, also after they were cleared.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  static void showMarker(QLabel& marker, const QString& variable, const QString& text);
  void saveMonChanges(DisplaySaveMode mode) {
    if (OnSaveMonChanges) OnSaveMonChanges(mode);
  }
  void buildOutputVariablesPage();
  void buildOutputSettingsRows();
  void saveBoxStates();
  void buildOutputPages();
  void runModel(int mode);
  void showNoResults();
  // The range labels of the value slider: the first and last year of the display.
  void showDisplayRange();
  RunOutputSettings readOutputSettings(int mode) const;
  std::vector<COutParam*> shownRecords() const;
  // The folder the site's observation references (as written) name their files relative to.
  std::string observationFolder() const;
  // The record's observations as the site judged its line; true when the site file
  // holds a line for the variable that is not read.
  bool resolveObservation(int variable);

  ResultsHost& host_;
  ResultsPages pages_;
  ChartSources sources_;
};

}  // namespace results
