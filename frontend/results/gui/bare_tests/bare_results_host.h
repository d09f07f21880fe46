#pragma once
// A bare host for the results side: a page control with the window's pages, the
// results side's output fields built into them, test doubles of what it is handed
// and of the other sides' chart pages, and no model object, libraries or window.
#include <QAction>
#include <QChart>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>
#include <QWidget>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "charts/chart_commands.h"
#include "shell/site_edits.h"
#include "results/display_state.h"
#include "results/results_host.h"
#include "results/results_pages.h"
#include "testing/scripted_dialogs.h"
#include "widgets/radio_group.h"
#include "widgets/shared_state.h"

// What the stand-ins of the calibration's and the vegetation's pages show in front.
enum class OtherSidePage { BayesGraphs, VegetationSpeciesCover, VegetationDiversity, Other };

class BareResultsHost : public results::SiteModel,
                        public results::SiteFiles,
                        public shell::SiteEdits,
                        public results::OptionValues,
                        public results::WindowServices {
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
  bool Calibrated() const override { return calibrated; }

  // SiteEdits: the working copies are written nowhere.
  bool SaveWorkingCopyForRun() override { return true; }
  bool SaveWorkingCopyForLoadRun() override { return true; }
  void NoteParamsChanged() override {}
  void NoteObsChanged() override {}
  void NoteCalibrated() override {}

  // OptionValues: the dialog's start values.
  int GetCLYear() const override { return -1; }
  bool GetTitleInGraph() const override { return true; }
  bool GetAxisLimits(double&, double&, double&, double&) const override { return false; }
  int GetIss() const override { return 0; }
  int GetXYAxisAuto() const override { return 1; }
  void GetLimits(float& limitS, float& limitN) const override { limitS = limitN = 0.f; }

  // WindowServices
  results::ChartRoutines Routines() const override { return {}; }
  void EnablePageCommands(const QWidget*) override {}
  void CopyPeriodToOptions() override {}
  void ClearVegRun() override {}
  int FindHelpTopic(const std::string&) const override { return 0; }
  bool ShowHelpContext(int) override { return false; }
  void SetLoadChart(QChart* chart) override { loadChart = chart; }
  void SetOutputPages(QTabWidget*, QWidget*) override {}
  bool Closing() const override { return closing; }

  const QWidget* PageInFront() const override { return pages->currentWidget(); }
  void BringToFront(const QWidget* page, bool) override { pages->setCurrentWidget(const_cast<QWidget*>(page)); }
  void WhenPageChanges(QObject& receiver, std::function<void()> changed) override {
    QObject::connect(pages, &QTabWidget::currentChanged, &receiver, [changed = std::move(changed)] { changed(); });
  }
  void ShowPlot3DTab(bool shown) override { pages->setTabVisible(pages->indexOf(plot3D), shown); }
  void EnableVegetationPage() override { vegetation->setEnabled(true); }
  void ShowPagesAndOutputCommands() override { pages->show(); }
  void EnablePrintAndClear() override {}
  void ConnectCommand(Command, QObject&, std::function<void()>) override {}
  void AddToVariablesMenu(QAction& action) override { variables.addAction(&action); }
  bool GaponExchange() const override { return false; }
  void TakeBalanceFileName(const std::string& name) override { balanceFile = name; }
  QLabel* BalanceFileCaption() override { return balanceCaption; }

  // The pages the results side builds into.
  results::ResultsPages resultsPages() { return {window, *vars, fields}; }

  // The page control's page in front and the browse folder, for the chart commands.
  charts::ChartWindow chartWindow() { return {[this] { return PageInFront(); }, [this] { return browseDir; }}; }

  // The calibration's and the vegetation's chart pages as those sides would register
  // them: the chart `otherPage` says is in front.
  void RegisterOtherSides(charts::ChartCommands& commands) {
    charts::PageCharts bayes;
    bayes.ChartInFront = [this]() -> QChart* {
      if (otherPage != OtherSidePage::BayesGraphs) return nullptr;
      return cdfSelected ? &cdfChart : corrSelected ? &correlationChart : nullptr;
    };
    bayes.AwaitsClick = [this] { return otherPage == OtherSidePage::BayesGraphs; };
    commands.Register(quirra, std::move(bayes));
    commands.Register(vegetation, {[this]() -> QChart* {
      return otherPage == OtherSidePage::VegetationSpeciesCover || otherPage == OtherSidePage::VegetationDiversity
                 ? &vegetationChart
                 : nullptr;
    }});
  }

  // The window's controls.
  QWidget window;
  QTabWidget* pages = new QTabWidget(&window);
  QWidget *vars = page("TabSheetVars"), *gen = page("TabSheetGen"), *output = page("TabSheetKorvelout"),
          *criticalLoads = page("TabSheetCL"), *plot3D = page("TabSheet3DCL"), *quirra = page("TabSheetQuirra"),
          *vegetation = page("TabSheetVEG");
  results::OutputFields fields{*output, *gen};
  QLabel* balanceCaption = new QLabel("Balance file", &window);
  QMenu variables;

  // What the host hands over and answers.
  results::DisplayState display;
  bool loadingSheet = false, closing = false, calibrated = false;
  std::string browseDir = "/nowhere/";
  std::string balanceFile;
  OtherSidePage otherPage = OtherSidePage::Other;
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
    return results::ResultsHost{
        *this,
        *this,
        *this,
        *this,
        *this,
        display,
        dialogs,
        shared};
  }
};
