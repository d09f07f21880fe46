// The results side on the window: what it is handed (its host, over the window's
// shared objects and the site document, and the pages it builds into), the input
// series window, the load pages, the run and output controller, output files,
// saving of the display settings and the menu "Variables".
#include <QAction>
#include <QMenu>
#include <QObject>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QToolButton>
#include <memory>

#include "charts/chart_commands.h"
#include "composition.h"
#include "loads/critical_load_page.h"
#include "loads/load_timedev.h"
#include "loads/plot3d_page.h"
#include "results/arrange_commands.h"
#include "results/display_settings_save_controller.h"
#include "results/input_series_window.h"
#include "results/output_files_controller.h"
#include "results/results_controller.h"
#include "results/results_host.h"
#include "results/results_pages.h"
#include "studio/main_window.h"
#include "studio/options_dialog.h"
#include "studio/param_sheet.h"
#include "widgets/radio_group.h"

namespace studio {

namespace {

// The results side's host over the window, with the side's display state; a child of
// the window, so it lives as long as the pages.
class WindowResultsHost : public QObject,
                          public results::SiteModel,
                          public results::SiteFiles,
                          public results::OptionValues,
                          public results::WindowServices {
 public:
  // Gives the results side a single object for reaching the window: the host passes this object as
  // four interfaces, next to the site document, display state, dialogs and shared state. The
  // interfaces are abstract, so the host refers to this object and does not copy it. Site, dialogs
  // and shared state are fetched once, here, and must already exist; the model object, parameter
  // list and sheet are looked up at each call and may come later or be replaced.
  explicit WindowResultsHost(TForm1& window)
      : QObject(&window),
        window_(window),
        host_{*this,
              *this,
              window.Site(),
              *this,
              *this,
              display_,
              window.Dialogs(),
              window.Shared} {}

  results::ResultsHost& Host() { return host_; }
  results::DisplayState& Display() { return display_; }

  // SiteModel
  CKorvelp* Model() override { return window_.Model.get(); }
  CModParamList* ParamList() override { return window_.ParamList.get(); }
  void SheetToParamList() override { window_.SheetToParamList(); }
  // Reads the sheet against the parameter list; without either of them the result is empty. Rows
  // with an Unwritable text are left out, so three rows of which one is unwritable give two, and a
  // position in the result is not a row number of the sheet.
  std::vector<results::SheetRow> SheetRows() override {
    std::vector<results::SheetRow> rows;
    if (!window_.Sheet || !window_.ParamList) return rows;
    for (const auto& row : window_.Sheet->ReadBack(*window_.ParamList, window_.NParamPanels))
      if (row.Unwritable.empty()) rows.push_back({row.Name, row.Value, row.Modified});  // the others were told and not taken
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
  bool Calibrated() const override { return window_.Site().Calibrated(); }

  // OptionValues
  int GetCLYear() const override { return window_.FormOptions->GetCLYear(); }
  bool GetTitleInGraph() const override { return window_.FormOptions->GetTitleInGraph(); }
  // Mind the order xmin, ymin, ymax, xmax: all four are doubles, so a swapped pair would still
  // compile.
  bool GetAxisLimits(double& xmin, double& ymin, double& ymax, double& xmax) const override {
    return window_.FormOptions->GetAxisLimits(xmin, ymin, ymax, xmax);
  }
  int GetIss() const override { return window_.FormOptions->GetIss(); }
  int GetXYAxisAuto() const override { return window_.FormOptions->GetXYAxisAuto(); }
  void GetLimits(float& limitS, float& limitN) const override { window_.FormOptions->GetLimits(limitS, limitN); }

  // WindowServices
  results::ChartRoutines Routines() const override {
    const StudioLibraries& libs = window_.Libs;
    // Filled by position, so the order must follow the fields of ChartRoutines.
    return {libs.GETNICEINT, libs.FREADOBSDIR, libs.GETPANES};
  }
  void EnablePageCommands(const QWidget* page) override { window_.EnablePageCommands(page); }
  void CopyPeriodToOptions() override { window_.CopyPeriodToOptions(); }
  void ClearVegRun() override { window_.Vegetation().ClearVegRun(); }
  int FindHelpTopic(const std::string& topic) const override {
    // Without a help object the answer is 0, as a number and not as an error.
    return window_.Help ? window_.Help->FindTopic(topic) : 0;
  }
  bool ShowHelpContext(int context) override { return window_.ShowHelpContext(context); }
  void SetLoadChart(QChart* chart) override { window_.ChartCL = chart; }
  void SetOutputPages(QTabWidget* pages, QWidget* xyPage) override {
    window_.PageControl3 = pages;
    window_.TabSheetXY = xyPage;
  }
  bool Closing() const override { return window_.Closing; }

  const QWidget* PageInFront() const override { return window_.PageControl1->currentWidget(); }
  void BringToFront(const QWidget* page, bool quietly) override {
    // A blocker on a null pointer does nothing. With `quietly` the page still changes, but
    // currentChanged is not sent, so handlers set by WhenPageChanges do not run; signals resume on
    // return.
    const QSignalBlocker quiet(quietly ? window_.PageControl1 : nullptr);
    // Callers hold pages as const pointers, as PageInFront returns them, while Qt wants a
    // non-const one; the cast only bridges that.
    window_.PageControl1->setCurrentWidget(const_cast<QWidget*>(page));
  }
  void WhenPageChanges(QObject& receiver, std::function<void()> changed) override {
    // The receiver is the connection's context, so the handler is dropped when the receiver is
    // destroyed. The new index is not passed on; a handler can ask PageInFront.
    connect(window_.PageControl1, &QTabWidget::currentChanged, &receiver,
            [changed = std::move(changed)] { changed(); });
  }
  void ShowPlot3DTab(bool shown) override {
    // The tab is looked up by its page, so it does not depend on the order of the tabs.
    window_.PageControl1->setTabVisible(window_.PageControl1->indexOf(window_.TabSheet3DCL), shown);
  }
  void EnableVegetationPage() override { window_.TabSheetVEG->setEnabled(true); }
  void ShowPagesAndOutputCommands() override {
    window_.PageControl1->show();
    for (QToolButton* b : {window_.SpeedButtonReorder, window_.SpeedButtonSettings, window_.SpeedButtonMergeOrSplit,
                           window_.SpeedButtonPrintGraph, window_.SpeedButtonSaveGraph, window_.SpeedButtonClearGraph,
                           window_.SpeedButtonHelp})
      b->show();
    // Five of the seven buttons just shown start disabled; the settings and help buttons keep the
    // state they had.
    for (QToolButton* b : {window_.SpeedButtonReorder, window_.SpeedButtonMergeOrSplit, window_.SpeedButtonPrintGraph,
                           window_.SpeedButtonSaveGraph, window_.SpeedButtonClearGraph})
      b->setEnabled(false);
  }
  // Enables two of the buttons ShowPagesAndOutputCommands disabled; reorder, merge or split, and
  // save stay as they are.
  void EnablePrintAndClear() override {
    window_.SpeedButtonPrintGraph->setEnabled(true);
    window_.SpeedButtonClearGraph->setEnabled(true);
  }
  void ConnectCommand(Command command, QObject& receiver, std::function<void()> handler) override {
    // Any command other than the first three falls through to the balance file button, so a new
    // command needs its own branch here.
    QToolButton* button = command == Command::Reorder         ? window_.SpeedButtonReorder
                          : command == Command::MergeOrSplit  ? window_.SpeedButtonMergeOrSplit
                          : command == Command::GraphSettings ? window_.SpeedButtonSettings
                                                              : window_.SpeedButtonBalFile;
    // The connection ends with the receiver. Connecting the same command twice makes one click run
    // both handlers.
    connect(button, &QToolButton::clicked, &receiver, [handler = std::move(handler)] { handler(); });
  }
  // The menu does not take ownership, so the action must be kept alive by its creator.
  void AddToVariablesMenu(QAction& action) override { window_.MIVariables->menu()->addAction(&action); }
  // Index 1 is Gapon exchange; any other index, also that of no selection, gives false.
  bool GaponExchange() const override { return window_.RadioGroupExcmod->ItemIndex() == 1; }
  void TakeBalanceFileName(const std::string& name) override {
    window_.EditBalFile->setText(QString::fromStdString(name));
    // Must follow setText, which clears the modified flag; in the other order the new name would
    // look unedited.
    window_.EditBalFile->setModified(true);
  }
  QLabel* BalanceFileCaption() override { return window_.LabelBalanceFile; }

 private:
  TForm1& window_;
  // Declared before host_ because members are built in this order and host_ is initialised with
  // it.
  results::DisplayState display_;
  results::ResultsHost host_;
};

// The window's view of the critical-load page, a child of its tab.
class LoadPages : public shell::LoadPagesView {
 public:
  explicit LoadPages(loads::CriticalLoadPage& criticalLoads) : criticalLoads_(criticalLoads) {}
  void ForgetSite() override { criticalLoads_.ForgetSite(); }
  void ApplyAxisSettings() override { criticalLoads_.ApplyAxisSettings(); }

 private:
  // Not owned: the page belongs to its tab, and this view only passes calls on.
  loads::CriticalLoadPage& criticalLoads_;
};

// The window "Input time series" shown modally through the dialog service; a child of the window.
class InputSeriesDialog : public shell::InputSeriesView {
 public:
  InputSeriesDialog(results::TFormTS& form, StudioDialogs& dialogs) : form_(form), dialogs_(dialogs) {}
  void ShowSeries(int firstYear, int lastYear, const float* seriesByYear, const std::string& title, float yMin,
                  float yMax) override {
    // The form is filled before it is shown. The dialog's result code is dropped, since the window
    // only displays.
    form_.ShowSeries(firstYear, lastYear, seriesByYear, title, yMin, yMax);
    dialogs_.ExecDialog(form_);
  }

 private:
  results::TFormTS& form_;
  StudioDialogs& dialogs_;
};

}  // namespace

// Builds the results side from the bottom up: fields, host, load pages, controller, then the
// helpers that need the controller. The chart commands must already be in the composition. Most
// objects made with plain new get a parent or owner that deletes them.
void ComposeResults(Composition& composition) {
  TForm1& window = composition.Window;
  charts::ChartCommands& commands = *composition.ChartCommands;
  // The side's own fields first, where the window's pages expect them.
  auto* fields = new results::OutputFields(*window.TabSheetKorvelout, *window.TabSheetGen);
  window.StatusBar5 = fields->StatusBar5;  // shows the site's file name too
  auto* resultsHost = new WindowResultsHost(window);
  results::ResultsHost& host = resultsHost->Host();
  composition.OutputFields = fields;
  composition.Display = &resultsHost->Display();
  window.SetInputSeriesView(std::make_unique<InputSeriesDialog>(*new results::TFormTS(&window), window.Dialogs()));
  // Made first of the load pages, because the 3D plot and the point run both take it.
  auto* criticalLoads = new loads::CriticalLoadPage(host, window.TabSheetCL);
  criticalLoads->RegisterCharts(commands);
  auto* plot = new loads::Plot3DPage(host, window.TabSheet3DCL, criticalLoads);
  // Closes the circle between the two pages: the plot got the critical-load page when it was made,
  // and the page can now ask the plot to redraw.
  criticalLoads->Redraw3D = [plot] { plot->Draw3DCL(); };
  auto* pointRun = new loads::PointTimeDevelopment(host, *criticalLoads);  // owned by the critical-load page
  window.SetLoadPages(std::make_unique<LoadPages>(*criticalLoads));

  // The run and output controller, which reads the model object only when it acts.
  auto controller =
      std::make_unique<results::ResultsController>(host, results::ResultsPages{window, *window.TabSheetVars, *fields});
  // This reference outlives the move at the end, which empties `controller` but leaves the object
  // where it is.
  results::ResultsController& shown = *controller;
  composition.Results = &shown;
  // The point run was made before the controller existed, so it receives it here.
  pointRun->SetRunSide(&shown);
  shown.RegisterCharts(commands);
  // The file fields, the saving of the display settings and the menu "Variables".
  new results::OutputFilesController(host, shown);
  auto* displaySave = new results::DisplaySettingsSaveController(host, shown);
  // The controller does not know the saving class; it calls this hook, which passes the mode on.
  shown.OnSaveMonChanges = [displaySave](results::DisplaySaveMode mode) { displaySave->SaveMonChanges(mode); };
  new results::ArrangeCommands(host, shown);
  // Comes last, so the window receives a controller whose charts, files and saving are already
  // connected.
  window.SetResultsServices(std::move(controller));
}

}  // namespace studio
