#pragma once
// What the results side is handed by the program: small interfaces over what it
// shares with the window and the other capabilities (the model object, the site's
// files and document, the options, the window's pages and commands and questions),
// and the side's own display state. The pages it builds into come beside it
// (results_pages.h). The program's start implements them over the window; tests
// pass their own.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kvabi/birnel.h"
#include "kvabi/morvix.h"
#include "results/display_state.h"

class CKorvelp;
class CModParamList;
namespace shell {
class SiteEdits;
}  // namespace shell
class QAction;
class QChart;
class QLabel;
class QObject;
class QTabWidget;
class QWidget;

namespace studio {
class StudioDialogs;
struct SharedState;
}  // namespace studio

namespace results {

// One row of the parameter sheet as typed.
struct SheetRow {
  std::string Name;
  std::string Value;
  bool Modified = false;
};

// The model object and the parameter list of the site open; both are made anew for each new site.
class SiteModel {
 public:
  virtual ~SiteModel() = default;
  virtual CKorvelp* Model() = 0;  // null while there is none
  virtual CModParamList* ParamList() = 0;
  // What was typed on the parameter sheet, into the list.
  virtual void SheetToParamList() = 0;
  // The rows of the parameter sheet's panels; empty without a sheet.
  virtual std::vector<SheetRow> SheetRows() = 0;
  // The sheet is being filled from a file: what its edits signal is no user's change.
  virtual bool LoadingSheet() const = 0;
};

// The names of the site's files and folders, and the open dialog.
class SiteFiles {
 public:
  virtual ~SiteFiles() = default;
  virtual std::string DataFile() const = 0;
  virtual std::string OpenedDataFile() const = 0;
  virtual std::string BrowseDir() const = 0;
  virtual std::string SiteTitle() const = 0;
  virtual std::string SettingsVersion() const = 0;
  // Where scratch files go; ends with "/".
  virtual std::string WorkingDirectory() const = 0;
  // The open dialog; empty when cancelled.
  virtual std::string AskInputFileName(bool useLast, bool mustExist, const std::string& startDirectory,
                                       const std::string& filter) = 0;
  // Calibrated values were taken since the site was opened.
  virtual bool Calibrated() const = 0;
};

// The values of the options dialog the results side reads.
class OptionValues {
 public:
  virtual ~OptionValues() = default;
  virtual int GetCLYear() const = 0;  // -1 for an empty edit
  virtual bool GetTitleInGraph() const = 0;
  // False for automatic axes.
  virtual bool GetAxisLimits(double& xmin, double& ymin, double& ymax, double& xmax) const = 0;
  virtual int GetIss() const = 0;
  virtual int GetXYAxisAuto() const = 0;
  virtual void GetLimits(float& limitS, float& limitN) const = 0;
};

// The routines of the libraries the charts use (null before the libraries are bound).
// References are handed to Morvix as written, with the folder of their file apart.
struct ChartRoutines {
  kvabi::GETNICEINT_fn* GETNICEINT = nullptr;
  kvabi::FREADOBSDIR_fn* FREADOBSDIR = nullptr;
  kvabi::GETPANES_fn* GETPANES = nullptr;
};

// What the window does for the results side.
class WindowServices {
 public:
  virtual ~WindowServices() = default;
  virtual ChartRoutines Routines() const = 0;
  // The chart commands and output-variable commands by the page shown.
  virtual void EnablePageCommands(const QWidget* page) = 0;
  // The critical-load year and the year range of the options dialog from "period".
  virtual void CopyPeriodToOptions() = 0;
  // A soil-model run makes the vegetation run out of date.
  virtual void ClearVegRun() = 0;
  // The help topic's context number (-1: no such topic; 0 without a help topic table).
  virtual int FindHelpTopic(const std::string& topic) const = 0;
  virtual bool ShowHelpContext(int context) = 0;
  // The load chart whose title blinks while the sea-salt correction is on.
  virtual void SetLoadChart(QChart* chart) = 0;
  // The output pages (time development, X-Y graph) once the results side built them.
  virtual void SetOutputPages(QTabWidget* pages, QWidget* xyPage) = 0;

  // The window is closing: its questions are being asked.
  virtual bool Closing() const = 0;

  // The window's page in front, bringing a page to the front (quietly: without what a
  // change of page does) and following the changes of page.
  virtual const QWidget* PageInFront() const = 0;
  virtual void BringToFront(const QWidget* page, bool quietly = false) = 0;
  virtual void WhenPageChanges(QObject& receiver, std::function<void()> changed) = 0;
  // The tab of the 3-D critical-load plot.
  virtual void ShowPlot3DTab(bool shown) = 0;
  // The vegetation tab, enabled from the first run on.
  virtual void EnableVegetationPage() = 0;
  // Once a site's display settings are loaded: the pages and the tool bar's output
  // commands are shown, the arrange and chart commands disabled until a page enables them.
  virtual void ShowPagesAndOutputCommands() = 0;
  // Drawn time-development charts can be printed and cleared.
  virtual void EnablePrintAndClear() = 0;
  // The tool bar's buttons and the menu "Variables" that run the results side's commands.
  enum class Command { Reorder, MergeOrSplit, GraphSettings, ChooseBalanceFile };
  virtual void ConnectCommand(Command command, QObject& receiver, std::function<void()> handler) = 0;
  virtual void AddToVariablesMenu(QAction& action) = 0;
  // The cation exchange model of the model options: Gapon (else Gaines Thomas).
  virtual bool GaponExchange() const = 0;
  // The balance file of the model options takes a name chosen, marked changed.
  virtual void TakeBalanceFileName(const std::string& name) = 0;
  // The balance file's caption on the model options page, which opens its help topic.
  virtual QLabel* BalanceFileCaption() = 0;
};

// Everything the results side is handed, passed to each of its controllers.
struct ResultsHost {
  SiteModel& Site;
  SiteFiles& Files;
  shell::SiteEdits& Document;  // the site document: the working copy a run reads
  const OptionValues& Options;
  WindowServices& Window;
  DisplayState& Display;  // the side's own: display records, X-Y and load-chart axes, display changes
  studio::StudioDialogs& Dialogs;
  studio::SharedState& Shared;
};

}  // namespace results
