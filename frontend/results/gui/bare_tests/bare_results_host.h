#pragma once
// A bare host for the results side: the controls of a window as the results side
// expects them (page control, pages, output file fields, speed buttons), test
// doubles of what it is handed, and no model object, libraries or window.
#include <QAction>
#include <QChart>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidget>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "shell/neighbour_services.h"
#include "results/display_state.h"
#include "results/results_host.h"
#include "testing/scripted_dialogs.h"
#include "widgets/radio_group.h"
#include "widgets/shared_state.h"

// A run side that does nothing.
class IdleResults : public shell::ResultsServices {
 public:
  void SetOutputVariableCount(int) override {}
  void AllocOutParams() override {}
  void ForgetDisplayRecords() override {}
  void ResetDisplayChanges() override {}
  std::vector<COutParam*> DisplayRecords() override { return {}; }
  void ResetXYGraphAxes() override {}
  shell::LoadAxisSettings LoadAxes() const override { return {}; }
  void SetLoadAxes(const shell::LoadAxisSettings&) override {}
  void SetupOutputVarControls() override {}
  int LoadDisplaySettings() override { return 0; }
  void RefreshOutputVarChecks() override {}
  void SaveMonChanges() override {}
  void SaveMonChangesExplicitly() override {}
  void BuildMonSelectionForRun() override {}
  void PeriodToOptions() override {}
  void DrawTimeDevelopment() override {}
  void ListSelectedOutputs() override {}
  void ButtonNextXClick() override {}
};

class BareResultsHost : public results::SiteModel,
                        public results::SiteFiles,
                        public results::OptionValues,
                        public results::WindowServices,
                        public results::OtherChartPages {
 public:
  BareResultsHost() : host(makeHost()) {}

  // SiteModel: no site is open.
  CKorvelp* Model() override { return nullptr; }
  CModParamList* ParamList() override { return nullptr; }
  void SheetToParamList() override {}
  std::vector<results::SheetRow> SheetRows() override { return {}; }
  bool LoadingSheet() const override { return loadingSheet; }

  // SiteFiles
  std::string DataFile() const override { return browseDir + "site.inp"; }
  std::string OpenedDataFile() const override { return {}; }
  std::string BrowseDir() const override { return browseDir; }
  std::string SiteTitle() const override { return "0"; }
  std::string SettingsVersion() const override { return "5.6.3"; }
  std::string WorkingDirectory() const override { return browseDir; }
  std::string AskInputFileName(bool, bool, const std::string&, const std::string&) override { return {}; }
  bool SaveWorkingCopyForRun() override { return true; }
  bool SaveWorkingCopyForLoadRun() override { return true; }
  bool Calibrated() const override { return calibrated; }

  // OptionValues: the dialog's start values.
  int GetCLYear() const override { return -1; }
  bool GetTitleInGraph() const override { return true; }
  bool GetAxisLimits(double&, double&, double&, double&) const override { return false; }
  int GetIss() const override { return 0; }
  int GetXYAxisAuto() const override { return 1; }
  void GetLimits(float& limitS, float& limitN) const override { limitS = limitN = 0.f; }

  // WindowServices
  results::ChartRoutines Routines() const override { return {}; }
  shell::ResultsServices& Results() override { return idle_; }
  void EnablePageCommands(const QWidget*) override {}
  void CopyPeriodToOptions() override {}
  void ClearVegRun() override {}
  int FindHelpTopic(const std::string&) const override { return 0; }
  bool ShowHelpContext(int) override { return false; }
  QTimer* BlinkTimer() override { return nullptr; }
  void SetLoadChart(QChart* chart) override { loadChart = chart; }
  QChart* LoadChart() const override { return loadChart; }
  void SetOutputPages(QTabWidget*, QWidget*) override {}
  bool Closing() const override { return closing; }

  // OtherChartPages: what the calibration and vegetation pages would answer.
  results::ChartPage PageOf(const QWidget*) const override { return otherPage; }
  bool CdfChartSelected() const override { return cdfSelected; }
  bool CorrChartSelected() const override { return corrSelected; }
  QChart* ChartOf(results::ChartKind kind) const override {
    switch (kind) {
      case results::ChartKind::BayesCdf:
        return &cdfChart;
      case results::ChartKind::BayesCorrelation:
        return &correlationChart;
      case results::ChartKind::VegetationCover:
      case results::ChartKind::VegetationDiversity:
        return &vegetationChart;
      default:
        return nullptr;
    }
  }

  // The window's controls.
  QWidget window;
  QTabWidget* pages = new QTabWidget(&window);
  QWidget *vars = page("TabSheetVars"), *gen = page("TabSheetGen"), *output = page("TabSheetKorvelout"),
          *criticalLoads = page("TabSheetCL"), *plot3D = page("TabSheet3DCL"), *quirra = page("TabSheetQuirra"),
          *vegetation = page("TabSheetVEG");
  QLabel* noResults = new QLabel("No Results Yet ; run the model !", output);
  QLabel* noResultsXY = new QLabel("No Results Yet; Run the Model (F9) !", output);
  QLabel* balanceCaption = new QLabel("Balance file", &window);
  QLineEdit *outFile = new QLineEdit(gen), *compFile = new QLineEdit(gen), *psFile = new QLineEdit(gen),
            *balFile = new QLineEdit(&window);
  std::array<QToolButton*, 8> buttons = {new QToolButton(&window), new QToolButton(&window),
                                         new QToolButton(&window), new QToolButton(&window),
                                         new QToolButton(&window), new QToolButton(&window),
                                         new QToolButton(&window), new QToolButton(&window)};
  QAction* exitItem = new QAction("Exit", &window);
  QAction* variables = new QAction("Variables", &window);
  studio::RadioGroup* exchangeModel =
      new studio::RadioGroup("RadioGroupExcmod", "Cation Exchange model", {"Gaines Thomas", "Gapon"}, 1, &window);

  // What the host hands over and answers.
  results::DisplayState display;
  bool loadingSheet = false, closing = false, calibrated = false;
  std::string browseDir = "/nowhere/";
  results::ChartPage otherPage = results::ChartPage::Other;
  bool cdfSelected = false, corrSelected = false;
  mutable QChart cdfChart, correlationChart, vegetationChart;
  QChart* loadChart = nullptr;
  ScriptedDialogs dialogs;
  studio::SharedState shared;
  results::ResultsHost host;

 private:
  QWidget* page(const char* name) {
    auto* widget = new QWidget;
    widget->setObjectName(name);
    pages->addTab(widget, name);
    return widget;
  }

  results::ResultsHost makeHost() {
    new QVBoxLayout(output);
    output->layout()->addWidget(noResults);
    output->layout()->addWidget(noResultsXY);
    auto* form = new QFormLayout(gen);
    form->addRow("Output file", outFile);
    form->addRow("Comparison files", compFile);
    form->addRow("PostScript file", psFile);
    results::WindowControls c;
    c.Window = &window;
    c.PageControl1 = pages;
    c.TabSheetVars = vars;
    c.TabSheetGen = gen;
    c.TabSheetKorvelout = output;
    c.TabSheetCL = criticalLoads;
    c.TabSheet3DCL = plot3D;
    c.TabSheetQuirra = quirra;
    c.TabSheetVEG = vegetation;
    c.LabelNoResYet = noResults;
    c.LabelNoResYetXY = noResultsXY;
    c.LabelBalanceFile = balanceCaption;
    c.EditOutFile = outFile;
    c.EditCompFile = compFile;
    c.EditPSFile = psFile;
    c.EditBalFile = balFile;
    c.SpeedButtonReorder = buttons[0];
    c.SpeedButtonSettings = buttons[1];
    c.SpeedButtonMergeOrSplit = buttons[2];
    c.SpeedButtonPrintGraph = buttons[3];
    c.SpeedButtonSaveGraph = buttons[4];
    c.SpeedButtonClearGraph = buttons[5];
    c.SpeedButtonHelp = buttons[6];
    c.SpeedButtonBalFile = buttons[7];
    c.ExitItem = exitItem;
    c.MIVariables = variables;
    c.RadioGroupExcmod = exchangeModel;
    return results::ResultsHost{
        c,
        *this,
        *this,
        *this,
        *this,
        display,
        *this,
        dialogs,
        shared};
  }

  IdleResults idle_;
};
