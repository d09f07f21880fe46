// The results side on the window: what it is handed (its host, over the window's
// shared objects), the input series window, the load pages, the run and output
// controller with its chart commands, output files, saving of the display settings
// and the menu "Variables".
#include <QObject>
#include <QTabWidget>
#include <memory>

#include "calibgui/bayes_calibration.h"
#include "calibgui/calibration_side.h"
#include "composition.h"
#include "loads/critical_load_page.h"
#include "loads/load_timedev.h"
#include "loads/plot3d_page.h"
#include "results/arrange_commands.h"
#include "results/chart_commands.h"
#include "results/display_settings_save_controller.h"
#include "results/input_series_window.h"
#include "results/output_files_controller.h"
#include "results/results_controller.h"
#include "results/results_host.h"
#include "studio/main_window.h"
#include "studio/options_dialog.h"
#include "studio/param_sheet.h"

namespace studio {

namespace {

// The results side's host over the window, with the side's display state; a child of
// the window, so it lives as long as the pages.
class WindowResultsHost : public QObject,
                          public results::SiteModel,
                          public results::SiteFiles,
                          public results::OptionValues,
                          public results::WindowServices,
                          public results::OtherChartPages {
 public:
  explicit WindowResultsHost(Composition& composition) : WindowResultsHost(composition.Window, composition) {}
  WindowResultsHost(TForm1& window, Composition& composition)
      : QObject(&window),
        window_(window),
        composition_(composition),
        host_{controlsOf(window),
              *this,
              *this,
              *this,
              *this,
              display_,
              *this,
              window.Dialogs(),
              window.Shared} {}

  results::ResultsHost& Host() { return host_; }
  results::DisplayState& Display() { return display_; }

  // SiteModel
  CKorvelp* Model() override { return window_.Model.get(); }
  CModParamList* ParamList() override { return window_.ParamList.get(); }
  void SheetToParamList() override { window_.SheetToParamList(); }
  std::vector<results::SheetRow> SheetRows() override {
    std::vector<results::SheetRow> rows;
    if (!window_.Sheet) return rows;
    for (const auto& row : window_.Sheet->ReadBack(window_.NParamPanels))
      rows.push_back({row.Name, row.Value, row.Modified});
    return rows;
  }
  bool LoadingSheet() const override { return window_.LoadingSheet; }

  // SiteFiles
  std::string DataFile() const override { return window_.Site().DataFile; }
  std::string OpenedDataFile() const override { return window_.Site().OpenedDataFile; }
  std::string BrowseDir() const override { return window_.Site().BrowseDir; }
  std::string SiteTitle() const override { return window_.Site().SiteTitle; }
  std::string SettingsVersion() const override { return window_.SettingsVersion; }
  std::string WorkingDirectory() const override { return window_.Site().WorkingDirectory(); }
  std::string AskInputFileName(bool useLast, bool mustExist, const std::string& startDirectory,
                               const std::string& filter) override {
    return window_.Site().AskInputFileName(useLast, mustExist, startDirectory, filter);
  }
  bool SaveWorkingCopyForRun() override { return window_.Site().SaveWorkingCopyForRun(); }
  bool SaveWorkingCopyForLoadRun() override { return window_.Site().SaveWorkingCopyForLoadRun(); }
  bool Calibrated() const override { return window_.Site().Calibrated; }

  // OptionValues
  int GetCLYear() const override { return window_.FormOptions->GetCLYear(); }
  bool GetTitleInGraph() const override { return window_.FormOptions->GetTitleInGraph(); }
  bool GetAxisLimits(double& xmin, double& ymin, double& ymax, double& xmax) const override {
    return window_.FormOptions->GetAxisLimits(xmin, ymin, ymax, xmax);
  }
  int GetIss() const override { return window_.FormOptions->GetIss(); }
  int GetXYAxisAuto() const override { return window_.FormOptions->GetXYAxisAuto(); }
  void GetLimits(float& limitS, float& limitN) const override { window_.FormOptions->GetLimits(limitS, limitN); }

  // WindowServices
  results::ChartRoutines Routines() const override {
    const StudioLibraries& libs = window_.Libs;
    return {libs.GETNICEINT, libs.GETSCAFICOL, libs.FREADOBS, libs.GETPANES};
  }
  shell::ResultsServices& Results() override { return window_.Results(); }
  void EnablePageCommands(const QWidget* page) override { window_.EnablePageCommands(page); }
  void CopyPeriodToOptions() override { window_.CopyPeriodToOptions(); }
  void ClearVegRun() override { window_.Vegetation().ClearVegRun(); }
  int FindHelpTopic(const std::string& topic) const override {
    return window_.Help ? window_.Help->FindTopic(topic) : 0;
  }
  bool ShowHelpContext(int context) override { return window_.ShowHelpContext(context); }
  QTimer* BlinkTimer() override { return window_.Timer1; }
  void SetLoadChart(QChart* chart) override { window_.ChartCL = chart; }
  QChart* LoadChart() const override { return window_.ChartCL; }
  void SetOutputPages(QTabWidget* pages, QWidget* xyPage) override {
    window_.PageControl3 = pages;
    window_.TabSheetXY = xyPage;
  }
  bool Closing() const override { return window_.Closing; }

  // OtherChartPages: the Bayesian calibration's result charts and the vegetation charts.
  results::ChartPage PageOf(const QWidget* page) const override {
    if (page == window_.TabSheetQuirra) {
      const calibgui::BayesCalibration& bayes = bayesTab();
      return bayes.PageControl2 && bayes.PageControl2->currentWidget() == bayes.TabSheetGraphs
                 ? results::ChartPage::BayesGraphs
                 : results::ChartPage::Other;
    }
    if (page == window_.TabSheetVEG) {
      switch (window_.Vegetation().ShownChartPage()) {
        case shell::VegetationSetup::ChartPage::SpeciesCover:
          return results::ChartPage::VegetationSpeciesCover;
        case shell::VegetationSetup::ChartPage::Diversity:
          return results::ChartPage::VegetationDiversity;
        case shell::VegetationSetup::ChartPage::None:
          break;
      }
    }
    return results::ChartPage::Other;
  }
  bool CdfChartSelected() const override { return bayesTab().CdfChartSelected; }
  bool CorrChartSelected() const override { return bayesTab().CorrChartSelected; }
  QChart* ChartOf(results::ChartKind kind) const override {
    switch (kind) {
      case results::ChartKind::BayesCdf:
        return bayesTab().ChartQuirraCDF;
      case results::ChartKind::BayesCorrelation:
        return bayesTab().ChartQuirraCorr;
      case results::ChartKind::VegetationCover:
      case results::ChartKind::VegetationDiversity:
        return window_.Vegetation().ActiveChart();
      default:
        return nullptr;
    }
  }

 private:
  const calibgui::BayesCalibration& bayesTab() const { return composition_.Calibration->Bayes(); }

  static results::WindowControls controlsOf(TForm1& w) {
    results::WindowControls c;
    c.Window = &w;
    c.PageControl1 = w.PageControl1;
    c.TabSheetVars = w.TabSheetVars;
    c.TabSheetGen = w.TabSheetGen;
    c.TabSheetKorvelout = w.TabSheetKorvelout;
    c.TabSheetCL = w.TabSheetCL;
    c.TabSheet3DCL = w.TabSheet3DCL;
    c.TabSheetQuirra = w.TabSheetQuirra;
    c.TabSheetVEG = w.TabSheetVEG;
    c.LabelNoResYet = w.LabelNoResYet;
    c.LabelNoResYetXY = w.LabelNoResYetXY;
    c.LabelBalanceFile = w.LabelBalanceFile;
    c.EditOutFile = w.EditOutFile;
    c.EditCompFile = w.EditCompFile;
    c.EditPSFile = w.EditPSFile;
    c.EditBalFile = w.EditBalFile;
    c.SpeedButtonReorder = w.SpeedButtonReorder;
    c.SpeedButtonSettings = w.SpeedButtonSettings;
    c.SpeedButtonMergeOrSplit = w.SpeedButtonMergeOrSplit;
    c.SpeedButtonPrintGraph = w.SpeedButtonPrintGraph;
    c.SpeedButtonSaveGraph = w.SpeedButtonSaveGraph;
    c.SpeedButtonClearGraph = w.SpeedButtonClearGraph;
    c.SpeedButtonHelp = w.SpeedButtonHelp;
    c.SpeedButtonBalFile = w.SpeedButtonBalFile;
    c.ExitItem = w.ExitItem;
    c.MIVariables = w.MIVariables;
    c.RadioGroupExcmod = w.RadioGroupExcmod;
    return c;
  }
  TForm1& window_;
  Composition& composition_;
  results::DisplayState display_;
  results::ResultsHost host_;
};

// The window's view of the chart commands; a child of the window, as the commands are.
class WindowChartCommands : public QObject, public shell::ChartCommandsView {
 public:
  WindowChartCommands(TForm1& window, results::ChartCommands& commands) : QObject(&window), commands_(commands) {}
  QChart* GetActiveChart(bool withMessage) override { return commands_.GetActiveChart(withMessage); }
  void PrintOneChart(QChart& chart) override { commands_.PrintOneChart(chart); }
  void SaveOneChart(QChart& chart) override { commands_.SaveOneChart(chart); }

 private:
  results::ChartCommands& commands_;
};

// The window's view of the critical-load page, a child of its tab.
class LoadPages : public shell::LoadPagesView {
 public:
  explicit LoadPages(loads::CriticalLoadPage& criticalLoads) : criticalLoads_(criticalLoads) {}
  void ForgetSite() override { criticalLoads_.ForgetSite(); }
  void ApplyAxisSettings() override { criticalLoads_.ApplyAxisSettings(); }

 private:
  loads::CriticalLoadPage& criticalLoads_;
};

// The window "Input time series" shown modally through the dialog service; a child of the window.
class InputSeriesDialog : public shell::InputSeriesView {
 public:
  InputSeriesDialog(results::TFormTS& form, StudioDialogs& dialogs) : form_(form), dialogs_(dialogs) {}
  void ShowSeries(int firstYear, int lastYear, const float* seriesByYear, const std::string& title, float yMin,
                  float yMax) override {
    form_.ShowSeries(firstYear, lastYear, seriesByYear, title, yMin, yMax);
    dialogs_.ExecDialog(form_);
  }

 private:
  results::TFormTS& form_;
  StudioDialogs& dialogs_;
};

}  // namespace

void ComposeResultsPages(Composition& composition) {
  TForm1& window = composition.Window;
  auto* resultsHost = new WindowResultsHost(composition);
  results::ResultsHost& host = resultsHost->Host();
  composition.ResultsHost = &host;
  composition.Display = &resultsHost->Display();
  window.SetInputSeriesView(std::make_unique<InputSeriesDialog>(*new results::TFormTS(&window), window.Dialogs()));
  auto* criticalLoads = new loads::CriticalLoadPage(host, window.TabSheetCL);
  auto* plot = new loads::Plot3DPage(host, window.TabSheet3DCL, criticalLoads);
  criticalLoads->Redraw3D = [plot] { plot->Draw3DCL(); };
  composition.PointRun = new loads::PointTimeDevelopment(host, *criticalLoads);  // owned by the critical-load page
  window.SetLoadPages(std::make_unique<LoadPages>(*criticalLoads));
  composition.CriticalLoads = criticalLoads;
}

void ComposeResults(Composition& composition) {
  TForm1& window = composition.Window;
  results::ResultsHost& host = *composition.ResultsHost;
  auto controller = std::make_unique<results::ResultsController>(host);
  results::ResultsController& shown = *controller;
  composition.Results = &shown;
  composition.PointRun->SetRunSide(&shown);
  auto* commands = new results::ChartCommands(host, shown, composition.CriticalLoads);
  composition.ChartCommands = commands;
  window.GraphCommands = new WindowChartCommands(window, *commands);
  // The file fields, the saving of the display settings and the menu "Variables".
  new results::OutputFilesController(host, shown);
  auto* displaySave = new results::DisplaySettingsSaveController(host, shown);
  shown.OnSaveMonChanges = [displaySave](results::DisplaySaveMode mode) { displaySave->SaveMonChanges(mode); };
  new results::ArrangeCommands(host, shown);
  window.SetResultsServices(std::move(controller));
}

}  // namespace studio
