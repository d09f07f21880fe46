#pragma once
// TForm1: the main window of korvelpstudio. It loads the libraries, owns the model
// object, the parameter list and the options dialog, shows the site document
// (site::SiteDocument: file names, change flags, working copy, saving) on the
// parameter sheet, and keeps its settings. The run, results and load side
// (ResultsServices), the calibration side (CalibrationServices) and the vegetation
// side (VegetationSetup) plug in through interfaces; each capability is a controller
// of its own side, created and wired by the program's start (CreateStudioWindow) at
// the window's WindowComposition stages.
#include <QMainWindow>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "femodel/korvelp_model.h"
#include "femodel/mod_param.h"
#include "shell/neighbour_services.h"
#include "femodel/out_param.h"
#include "studio/help_browser.h"
#include "studio/library_loader.h"
#include "shell/results_commands.h"
#include "shell/vegetation_setup.h"
#include "site/site_document.h"
#include "widgets/shared_state.h"
#include "widgets/status_bar.h"
#include "widgets/studio_dialogs.h"

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QTabWidget;
class QTextBrowser;
class QTimer;
class QToolButton;
class QCloseEvent;
class QChart;

namespace studio {

class ParameterSheet;
class ParamEdit;
class ParamLabel;
class RadioGroup;
class TFormEditDataFile;
class TFormOrgAcids;
class TFormExcMod;
class TFormSAds;
class OneValueDialog;
class THelpWindow;
class TFormOpenObs;
class TFormNewObs;
class TFormEditObs;
class TFormNewDataFile;
class TFormAbout;
class TFormOptions;
class SiteCommands;

// What the program is started with.
struct StartOptions {
  std::string ProgramDir;  // libraries and html/ are looked for here; ends without "/"
  std::vector<std::string> Arguments;  // the command line after the program name
  StudioDialogs* Dialogs = nullptr;    // not owned; must outlive the window
  // Closes the window this many milliseconds after the message loop started, as
  // File, Exit would (0: never). Lets a test run the program itself to its end.
  int CloseAfterMs = 0;
};

// Makes the left-axis title of a load chart blink while the sea-salt correction is
// on: a title containing "Seasalt" turns violet in one phase and the window colour
// in the other; other titles are left alone.
void BlinkSeasaltTitle(QChart* chart, bool phase);

// A failure that ends the program at start with exit code 1 after its message.
class StartupError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class TForm1;

// The capabilities the program's start puts on the window while the window is
// built: the window calls each stage where its construction has what the stage
// needs, so that the order of construction stays the window's.
class WindowComposition {
 public:
  virtual ~WindowComposition() = default;
  // The pages, menus, tool bar and the window's dialogs exist; no library is bound yet.
  // The window has its results side from here on.
  virtual void PagesBuilt(TForm1& window) = 0;
  // The pages are shown or hidden as at start and the settings' version is known.
  virtual void ShellReady(TForm1& window) = 0;
  // The libraries, the parameter list and the model object exist.
  virtual void ModelCreated(TForm1& window) = 0;
};

class TForm1 : public QMainWindow {
  Q_OBJECT
 public:
  static constexpr const char* kVersionNumber = "5.6.3";
  static constexpr const char* kApplicationTitle = "Korvel+Studio";
  static constexpr const char* kMissingText = "Missing !";

  // Throws StartupError when a library, a routine, the parameter list or the model
  // object cannot be had. The program's start (CreateStudioWindow) passes the composition.
  TForm1(const StartOptions& options, WindowComposition& composition, QWidget* parent = nullptr);
  ~TForm1() override;

  // The site data file of the command line, opened without the open dialog.
  void OpenDataFileNamed(const std::string& fileName);

  // Menu and button handlers.
  void OpenDataFileClick();
  void NewDataFileClick();
  void SaveDataFileClick();

  // The site shown: its files, change flags, working copy and save commands.
  site::SiteDocument& Site() { return *site_; }
  // Enables the chart commands (print, clear, save graph) and the output-variable
  // commands (reorder, merge or split, graph settings) by the page shown.
  void EnablePageCommands(const QWidget* page);
  void Timer1Timer();
  void LabelClick(ParamLabel* label);
  void EditParDoubleClick(ParamEdit* edit);
  void ShowTimesSeries(ParamLabel* label);
  // Help at a context number of the help topic map; false when it has no page.
  bool ShowHelpContext(int context);
  void SpeedButtonHelpClick();
  void MIHelpClick();
  void About1Click();
  void Options1Click();
  // The help topic of a page of the main page control; empty for pages without one.
  std::string HelpTopicOfPage(const QWidget* page) const;

  // The sheet and the list. What was typed on the sheet goes into the list; the site
  // document notes whether parameters changed.
  void SheetToParamList();
  void RebuildParameterSheet();
  std::pair<std::string, std::string> GetVersionTexts() const { return {VersionText, ModelVersionText}; }
  // The critical-load year and the year range of the options dialog from "period",
  // when the dialog has no year yet.
  void CopyPeriodToOptions();

  // The neighbouring services; the window owns them. Another results side (a test's)
  // takes the place of the one before, which is handed back.
  std::unique_ptr<shell::ResultsServices> SetResultsServices(std::unique_ptr<shell::ResultsServices> services);
  void SetCalibrationServices(std::unique_ptr<shell::CalibrationServices> services);
  void SetVegetationSetup(std::unique_ptr<shell::VegetationSetup> setup);
  void SetInputSeriesView(std::unique_ptr<shell::InputSeriesView> view);
  void SetLoadPages(std::unique_ptr<shell::LoadPagesView> pages);
  shell::ResultsServices& Results() { return *results_; }
  shell::CalibrationServices& Calibration() { return *calibration_; }
  shell::VegetationSetup& Vegetation() { return *vegetation_; }
  OncePerCommandDialogs& Dialogs() { return *dialogs_; }
  // For the length of a command that reads the same files in several places: each
  // message is shown once.
  OncePerCommandDialogs::Scope EachMessageOnce() { return OncePerCommandDialogs::Scope(*dialogs_); }
  // The Run command (F9) and one model run (0 normal, 1 from a load tab).
  void MIRunModelClick() { results_->RunSite(); }
  bool RunModel(int mode) { return results_->RunModel(mode); }
  // The calibration side (the composition gives it); the window owns it.
  void SetCalibrationPages(std::unique_ptr<shell::CalibrationPages> pages);
  shell::CalibrationPages& CalibrationSide() { return *calibrationPages_; }

  // State the capabilities share (run results shown, the calibration guard).
  SharedState Shared;
  // Members shared with the run, calibration and vegetation sides.
  std::string ProgramDir;  // ends with "/"
  StudioLibraries Libs;
  std::unique_ptr<CModParamList> ParamList;
  std::unique_ptr<CKorvelp> Model;
  std::unique_ptr<HelpBrowser> Help;
  bool ExtendedMode = false;
  // Parameters marked extended are on the sheet ("-e", or a site with a catchment area).
  bool ShowsExtendedParams() const { return ShowExtendedParams; }
  // The organic acid model last chosen (RCOOmod), -2 before any choice.
  int OrganicAcidModel() const { return OrgAcidModel; }
  int IdxBsat = -1, IdxCNrat = -1, IdxCpool = -1;
  int NParamPanels = 4;
  std::string SettingsVersion;  // the settings key's version number
  bool LoadingSheet = false, Closing = false;

  // Controls (object names as the window defines them) that the sides are handed.
  QTabWidget* PageControl1 = nullptr;
  QWidget *TabSheetValues = nullptr, *TabSheetVars = nullptr, *TabSheetGen = nullptr, *TabSheetKorvelout = nullptr,
          *TabSheetCL = nullptr, *TabSheet3DCL = nullptr, *TabSheetCalibrate = nullptr, *TabSheetQuirra = nullptr,
          *TabSheetVEG = nullptr;
  QTimer* Timer1 = nullptr;
  QAction *SaveMonFile = nullptr, *ExitItem = nullptr, *MIRunModel = nullptr, *MIVariables = nullptr;
  QToolButton *SpeedButtonReorder = nullptr, *SpeedButtonSettings = nullptr, *SpeedButtonMergeOrSplit = nullptr,
              *SpeedButtonPrintGraph = nullptr, *SpeedButtonSaveGraph = nullptr, *SpeedButtonClearGraph = nullptr,
              *SpeedButtonHelp = nullptr;
  // StatusBar3 and StatusBar5 are the calibration's and the results side's; they show the site's file name too.
  StatusBar *StatusBar1 = nullptr, *StatusBar3 = nullptr, *StatusBar5 = nullptr, *StatusBarQuirra = nullptr;
  RadioGroup* RadioGroupExcmod = nullptr;
  QLabel* LabelBalanceFile = nullptr;
  QLineEdit* EditBalFile = nullptr;
  QToolButton* SpeedButtonBalFile = nullptr;
  // The critical and target load charts (the load side creates them; null until then).
  QChart* ChartCL = nullptr;
  QChart* ChartTL = nullptr;
  // Print, save and clear of the chart in front (File menu and speed buttons; the chart service).
  shell::ChartCommandsView* GraphCommands = nullptr;
  QChart* GetActiveChart(bool withMessage);
  // The pages of the output tab and its X-Y graph page (the results side creates them).
  QTabWidget* PageControl3 = nullptr;
  QWidget* TabSheetXY = nullptr;

  TFormOptions* FormOptions = nullptr;
  TFormEditDataFile* FormEditDataFile = nullptr;
  THelpWindow* HelpWindow = nullptr;
  TFormOpenObs* FormOpenObs = nullptr;
  TFormNewObs* FormNewObs = nullptr;
  TFormEditObs* FormEditObs = nullptr;
  TFormNewDataFile* FormNewDataFile = nullptr;
  std::unique_ptr<ParameterSheet> Sheet;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  // The window as the site document and the site's open and new commands see it.
  class SiteView;

  void buildMenus();
  void buildToolBar();
  void buildPages();
  void buildModelOptionsPage();
  void buildCalibrationPlaceholders();
  void connectModelOptions();
  void adsorptionClick(RadioGroup* group, const char* substance, const char* maximum, const char* half, int item);
  void bindLibraries(const std::string& libraryDirectory);
  void createParamListAndModel();
  void allocOutParamsChecked();
  // The status bars that name the site's file, one on each tab that shows one: every
  // one names the same file, whichever command opened, created or saved it.
  std::array<StatusBar*, 5> siteFileStatusBars() const;
  void setInputFileStatus(const std::string& name);
  void showDataCommands(bool enabled);
  void writeSettingsAtClose();
  bool showMessageOf(const std::exception& error);
  // The model options and the parameters they show, as the list just read gives them.
  void showOptionsOfList();
  // EditparentCa's text into "parentCa", unless it holds a decimal comma: that is refused.
  void takeParentCa();

  void PageControl1Change(int index);
  void EditParClick(ParamEdit* edit);
  // Model options.
  void ComboBoxOrgAcidsChange(int item);
  void RadioGroupExcmodClick(int item);
  void RadioGroupSAdsClick(int item);
  void RadioGroupPAdsClick(int item);
  void RadioGroupAlParsClick(int item);
  void RadioGroupAloxClick(int item);
  void RadioGroupParentCaClick(int item);
  void HideParameterPanels();
  void DisableUntilDataLoaded();
  void ResetCalibrationInputs();
  // Another site's data come: what was computed for the last site goes.
  void AfterDataFileHook();

  std::unique_ptr<OncePerCommandDialogs> dialogs_;
  std::unique_ptr<shell::ResultsServices> results_;
  std::unique_ptr<shell::CalibrationServices> calibration_;
  std::unique_ptr<shell::VegetationSetup> vegetation_;
  std::unique_ptr<shell::InputSeriesView> seriesView_;
  std::unique_ptr<shell::CalibrationPages> calibrationPages_;
  std::unique_ptr<shell::LoadPagesView> loadPages_;
  std::unique_ptr<SiteView> siteView_;
  std::unique_ptr<site::SiteDocument> site_;
  std::unique_ptr<SiteCommands> siteCommands_;
  bool textPageShown_ = false;
  bool restoringExcmod_ = false;
  int lastExcmod_ = 0;  // the exchange model last accepted since the file was opened
  bool blinkPhase_ = false;
  bool closed_ = false;

  std::string VersionSuffix;
  std::string VersionText;
  std::string ModelVersionText;
  bool ShowExtendedParams = false;
  bool ShowInitialBcCalibration = false;  // "-a"
  int OrgAcidModel = -2;
  bool ExcModFromList = false;

  QWidget *TabSheetModel = nullptr, *TabSheetValues2 = nullptr, *TabSheetTL = nullptr, *TabSheetDT = nullptr,
          *TabSheetBalances = nullptr;
  QTextBrowser* WebBrowser1 = nullptr;
  QAction *OpenDataFile = nullptr, *NewDataFile = nullptr, *SaveDataFile = nullptr, *Run = nullptr,
          *MITools = nullptr, *Options1 = nullptr, *MIHelp = nullptr, *About1 = nullptr;
  QToolButton *SpeedButtonRun = nullptr, *SpeedButtonOpen = nullptr, *SpeedButtonNew = nullptr,
              *SpeedButtonSave = nullptr;
  StatusBar *StatusBar2 = nullptr, *StatusBar4 = nullptr;
  QGroupBox* GroupBoxOrgAcids = nullptr;
  QComboBox* ComboBoxOrgAcids = nullptr;
  RadioGroup *RadioGroupSAds = nullptr, *RadioGroupPAds = nullptr, *RadioGroupAlPars = nullptr,
             *RadioGroupAlox = nullptr, *RadioGroupParentCa = nullptr;
  QLabel* LabelparentCa = nullptr;
  QLineEdit* EditparentCa = nullptr;
  TFormOrgAcids* FormOrgAcids = nullptr;
  TFormExcMod* FormExcMod = nullptr;
  TFormSAds* FormSAds = nullptr;
  OneValueDialog* FormAlApars = nullptr;
  OneValueDialog* FormAlox = nullptr;
  OneValueDialog* FormParentCa = nullptr;
  TFormAbout* FormAbout = nullptr;
};

}  // namespace studio
