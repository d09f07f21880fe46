/*
 * Builds the main window and ties its menus, tool bar, pages and timer to the services behind
 * them. The constructor makes the widgets, calls the composition at three stages so that the
 * results, calibration and vegetation sides can join, and binds the libraries before it makes the
 * parameter list and then the model. The Open command stays off until the first timer tick, and
 * the pages stay hidden until a site is loaded. closeEvent asks and saves while everything still
 * exists, and only then releases the model, the libraries and the scratch files.
 */
#include "widgets/named_controls.h"
#include "studio/main_window.h"

#include <QAction>
#include <QChart>
#include <QAbstractAxis>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include <unistd.h>

#include "fetools/gentools.h"
#include "studio/edit_data_file.h"
#include "studio/help_window.h"
#include "studio/obs_dialogs.h"
#include "studio/model_option_dialogs.h"
#include "studio/options_dialog.h"
#include "studio/param_sheet.h"
#include "studio/site_commands.h"
#include "site_view.h"
#include "work_area_fit.h"
#include "widgets/radio_group.h"
#include "widgets/settings.h"
#include "studio/tab_accessibility.h"

namespace studio {

namespace {

constexpr const char* kInputFilePrefix = " Input file: ";

QString q(const std::string& text) { return QString::fromStdString(text); }

std::string trimmed(const std::string& text) { return TrimText(text); }

// The build date in the form "Sep 22 2017".
std::string buildDate() {
  std::string date = __DATE__;  // "Sep  2 2017" for single-digit days
  // Index 4 is the first place of the day: "Sep  2 2017" becomes "Sep 02 2017", while "Sep 22
  // 2017" has a digit there and stays as it is.
  if (date.size() > 4 && date[4] == ' ') date[4] = '0';
  return date;
}

}  // namespace

// ---------------------------------------------------------------------------------
// Construction

TForm1::TForm1(const StartOptions& options, WindowComposition& composition, QWidget* parent) : QMainWindow(parent) {
  // Checked first, because the next line dereferences the pointer.
  if (!options.Dialogs) throw StartupError("No dialog service");
  dialogs_ = std::make_unique<OncePerCommandDialogs>(*options.Dialogs);
  // The view, the document and the commands are each handed references to objects made before
  // them, so this order must be kept.
  siteView_ = std::make_unique<SiteView>(*this);
  site_ = std::make_unique<site::SiteDocument>(*siteView_, *dialogs_);
  siteCommands_ = std::make_unique<SiteCommands>(*siteView_, *site_);
  setObjectName("Form1");
  InstallTabBarAccessibility();  // hidden pages are not announced
  ProgramDir = options.ProgramDir.empty() ? std::string("./") : options.ProgramDir;
  // File names are appended to ProgramDir directly, so it must end in a slash: "/opt/korvel"
  // becomes "/opt/korvel/". An empty directory has become "./" above.
  if (ProgramDir.back() != '/') ProgramDir += '/';
  Help = std::make_unique<HelpBrowser>();

  // The order matters: the tool bar takes over actions made with the menus, and the pages connect
  // buttons and menu entries made by both. PagesBuilt comes after all three and before
  // calibrationPages_ is first used below.
  buildMenus();
  buildToolBar();
  buildPages();
  composition.PagesBuilt(*this);
  OpenDataFile->setEnabled(false);  // the first tick of Timer1 enables it

  VersionSuffix = std::string(", Version ") + kVersionNumber;
  VersionText = std::string("\nVersion ") + kVersionNumber + "\nBuilt: " + buildDate();

  // The command line: only the first argument is a switch.
  const std::string firstArgument = options.Arguments.empty() ? std::string() : options.Arguments.front();
  // Compared in lower case, so "-A" works like "-a". Without arguments the text is empty and
  // matches no switch.
  QString lowered = q(firstArgument).toLower();
  ShowInitialBcCalibration = lowered == "-a";
  calibrationPages_->ShowInitialBaseSaturation(ShowInitialBcCalibration);
  ExtendedMode = false;

  // Set before ShellReady, at which the vegetation side is composed. At closing the stored options
  // are read and written under the same version.
  SettingsVersion = studio::GetVersionString(VersionText);

  // Start page.
  WebBrowser1->setSource(QUrl::fromLocalFile(q(ProgramDir + "html/korvelp_start.html")));
  WebBrowser1->show();
  WebBrowser1->raise();

  QApplication::setApplicationName(kApplicationTitle);
  setWindowTitle(q(std::string(kApplicationTitle) + VersionSuffix));
  // Room for the three columns of the parameter sheet, within the screen's work
  // area; once shown, within it with the window manager's frame too.
  resize(WorkAreaFit::OpeningSize(*this, QSize(1280, 800)));
  new WorkAreaFit(*this);

  // Model-option controls.
  GroupBoxOrgAcids->show();
  for (QWidget* w : {static_cast<QWidget*>(RadioGroupAlPars), static_cast<QWidget*>(RadioGroupAlox),
                     static_cast<QWidget*>(RadioGroupSAds), static_cast<QWidget*>(RadioGroupPAds),
                     static_cast<QWidget*>(LabelBalanceFile), static_cast<QWidget*>(EditBalFile),
                     static_cast<QWidget*>(SpeedButtonBalFile)})
    w->hide();
  StatusBar4->SetPanelText(0, "Options for the Korvel+ model");

  // These tabs are hidden, not removed, so they keep their index. The parameter sheet brings back
  // "Input data (2)" through the callback it gets in buildPages.
  for (QWidget* page : {TabSheet3DCL, TabSheetCalibrate, TabSheetValues2})
    PageControl1->setTabVisible(PageControl1->indexOf(page), false);
  PageControl1->setTabVisible(PageControl1->indexOf(TabSheetCL), true);
  PageControl1->setTabText(PageControl1->indexOf(TabSheetKorvelout), "Korvel+ output");

  composition.ShellReady(*this);

  ComboBoxOrgAcids->addItems({CModParamList::kOrganicAcidModels[0], CModParamList::kOrganicAcidModels[1],
                              CModParamList::kOrganicAcidModels[2]});
  {
    const QSignalBlocker quiet(ComboBoxOrgAcids);
    ComboBoxOrgAcids->setCurrentIndex(0);
  }
  {
    // Choosing the first page is not a tab change by the user. With the signal blocked,
    // PageControl1Change does not run while the window is still being made.
    const QSignalBlocker quiet(PageControl1);
    PageControl1->setCurrentWidget(TabSheetValues);
  }
  DisableUntilDataLoaded();

  const QString hint = " Click on parameter name for help, if parameter value is file double-click to edit, right "
                       "click to show time-series";
  StatusBar1->SetPanelText(1, hint);
  StatusBar2->SetPanelText(1, hint);
  StatusBar3->SetPanelText(0, " Click on text preceeding edit fields for specific help");

  // Libraries, parameter list and model object.
  bindLibraries(options.ProgramDir);
  // Applied before the model is made, because CKorvelp takes ExtendedMode in its constructor.
  if (lowered == "-e") {
    ExtendedMode = true;
    ShowExtendedParams = true;
  }
  createParamListAndModel();
  try {
    // These indices can be looked up only now that the parameter list exists. If one name is
    // unknown all three become -1, so a value of -1 does not tell which one was missing.
    IdxBsat = ParamList->ModelVarIndex("Korvelp", "bsat");
    IdxCNrat = ParamList->ModelVarIndex("Korvelp", "CNrat");
    IdxCpool = ParamList->ModelVarIndex("Korvelp", "Cpool");
  } catch (const std::exception&) {
    IdxBsat = IdxCNrat = IdxCpool = -1;
  }
  composition.ModelCreated(*this);
  // The number of output variables is known only from the finished model, so the results side gets
  // it here and not when its pages are composed.
  results_->SetOutputVariableCount(Model->NOutVars);
  results_->AllocOutParams();

  // Creation handler: the help topic table.
  try {
    // A help table that cannot be read does not stop the start. The table is then empty, so
    // FindTopic gives -1 and the Help button answers that there is no such topic.
    Help->LoadTopics(ProgramDir + "KorvelpHELP/korvelp.h");
  } catch (const std::exception& error) {
    dialogs_->ShowMessage(error.what());
  }

  // The timer can be made this late because PageControl1Change touches it only once textPageShown_
  // is set, which the first tick does.
  Timer1 = new QTimer(this);
  Timer1->setObjectName("Timer1");
  Timer1->setInterval(1000);
  connect(Timer1, &QTimer::timeout, this, &TForm1::Timer1Timer);
  Timer1->start();
}

TForm1::~TForm1() {
  calibrationPages_.reset();  // waits for a running chain
  // A window destroyed without being closed still gives back what it holds.
  ParamList.reset();
  // Members are destroyed after this body, so the list and the model are gone before Libs, from
  // whose libraries they were made. After a normal close both pointers are already null and the
  // resets do nothing.
  Model.reset();
}

// Throws StartupError with the loader's message if a library or a routine is missing, so the
// version routine below is called only when it was found.
void TForm1::bindLibraries(const std::string& libraryDirectory) {
  if (!Libs.Load(libraryDirectory)) throw StartupError(Libs.Failure());
  char version[128];
  // The buffer goes to the routine filled with blanks, so places it does not write hold spaces and
  // not chance bytes. The last place is set to null before the call and again after it, which
  // leaves at most 127 characters of text; trimming then removes the padding.
  std::fill(std::begin(version), std::end(version), ' ');
  version[sizeof version - 1] = '\0';
  Libs.VER_KORVELP(version);
  version[sizeof version - 1] = '\0';
  ModelVersionText = trimmed(version);
}

// Turns failures into StartupError. For the list only the text of a ModelError is passed on, other
// exceptions get a general message; for the model the exception's own text is used. The list must
// come first, because the model is given a plain pointer to it.
void TForm1::createParamListAndModel() {
  try {
    ParamList = std::make_unique<CModParamList>(&Libs.hMorvixLib, dialogs_.get());
  } catch (const ModelError& error) {
    throw StartupError(error.what());
  } catch (const std::exception&) {
    throw StartupError("Cannot create parameter list !");
  }
  try {
    Model = std::make_unique<CKorvelp>(Libs.hModelLib, Libs.hBirnelLib, Libs.hMorvixLib, ParamList.get(),
                                       ExtendedMode);
  } catch (const std::exception& error) {
    throw StartupError(error.what());
  }
}

void TForm1::buildMenus() {
  QMenu* file = menuBar()->addMenu("&File");
  file->setObjectName("MIFile");
  OpenDataFile = file->addAction("Open Korvel+ data file", this, &TForm1::OpenDataFileClick);
  OpenDataFile->setObjectName("OpenDataFile");
  NewDataFile = file->addAction("New Korvel+ data file", this, &TForm1::NewDataFileClick);
  NewDataFile->setObjectName("NewDataFile");
  SaveDataFile = file->addAction("Save Korvel+ data file", this, &TForm1::SaveDataFileClick);
  SaveDataFile->setObjectName("SaveDataFile");
  SaveMonFile = file->addAction("Save display settings");
  SaveMonFile->setObjectName("SaveMonFile");
  // Connected through a lambda because results_ is not set yet when the menus are built and
  // SetResultsServices may exchange it later; the lambda reads the member at each click.
  connect(SaveMonFile, &QAction::triggered, this, [this] { results_->SaveMonChangesExplicitly(); });
  file->addSeparator();
  // Exit closes the window like its frame button does, so closeEvent handles both. The composition
  // root also uses this entry as the place before which it inserts the chart commands.
  ExitItem = file->addAction("Exit", this, &QWidget::close);
  ExitItem->setObjectName("Exit");

  QMenu* run = menuBar()->addMenu("&Run");
  run->setObjectName("Run");
  // The action that stands for the menu in the menu bar: switching it off greys the whole menu.
  Run = run->menuAction();
  Run->setObjectName("RunMenu");
  MIRunModel = run->addAction("Run model");
  MIRunModel->setObjectName("MIRunModel");
  MIRunModel->setShortcut(QKeySequence(Qt::Key_F9));
  connect(MIRunModel, &QAction::triggered, this, &TForm1::MIRunModelClick);

  QMenu* variables = menuBar()->addMenu("&Variables");
  MIVariables = variables->menuAction();
  MIVariables->setObjectName("MIVariables");

  QMenu* tools = menuBar()->addMenu("&Tools");
  MITools = tools->menuAction();
  MITools->setObjectName("MITools");
  Options1 = tools->addAction("Options");
  Options1->setObjectName("Options1");

  QMenu* help = menuBar()->addMenu("&Help");
  MIHelp = help->addAction("Korvel+ help");
  MIHelp->setObjectName("MIHelp");
  About1 = help->addAction("About");
  About1->setObjectName("About1");
}

void TForm1::buildToolBar() {
  QToolBar* bar = addToolBar("Commands");
  bar->setObjectName("ToolBarCommands");
  bar->setMovable(false);
  SpeedButtonOpen = makeSpeedButton("SpeedButtonOpen", "Open", "Open Korvel+ data file", bar);
  SpeedButtonNew = makeSpeedButton("SpeedButtonNew", "New", "New Korvel+ data file", bar);
  SpeedButtonSave = makeSpeedButton("SpeedButtonSave", "Save", "Save Korvel+ data file", bar);
  SpeedButtonRun = makeSpeedButton("SpeedButtonRun", "Run", "Run Korvel+", bar);
  SpeedButtonReorder = makeSpeedButton("SpeedButtonReorder", "Reorder", "Reorder output variables", bar);
  SpeedButtonMergeOrSplit = makeSpeedButton("SpeedButtonMergeOrSplit", "Merge/Split", "Merge or split graphs", bar);
  SpeedButtonSettings = makeSpeedButton("SpeedButtonSettings", "Graph settings", "Graph settings", bar);
  SpeedButtonPrintGraph = makeSpeedButton("SpeedButtonPrintGraph", "Print", "Print graph", bar);
  SpeedButtonSaveGraph = makeSpeedButton("SpeedButtonSaveGraph", "Save graph", "Save graph", bar);
  SpeedButtonClearGraph = makeSpeedButton("SpeedButtonClearGraph", "Clear", "Clear graph", bar);
  SpeedButtonHelp = makeSpeedButton("SpeedButtonHelp", "Help", "Help", bar);
  for (QToolButton* b : {SpeedButtonOpen, SpeedButtonNew, SpeedButtonSave, SpeedButtonRun, SpeedButtonReorder,
                         SpeedButtonMergeOrSplit, SpeedButtonSettings, SpeedButtonPrintGraph, SpeedButtonSaveGraph,
                         SpeedButtonClearGraph, SpeedButtonHelp})
    bar->addWidget(b);
  // A button with a default action triggers it and follows its text, tool tip and enabled state,
  // so switching the action is enough for both the menu and the tool bar.
  SpeedButtonOpen->setDefaultAction(OpenDataFile);
  SpeedButtonNew->setDefaultAction(NewDataFile);
  SpeedButtonSave->setDefaultAction(SaveDataFile);
  SpeedButtonRun->setDefaultAction(MIRunModel);
  // The button shows the action's icon text. Without a short one Qt would derive it from the menu
  // text, such as "Open Korvel+ data file".
  OpenDataFile->setIconText("Open");
  NewDataFile->setIconText("New");
  SaveDataFile->setIconText("Save");
  MIRunModel->setIconText("Run");
}

void TForm1::buildPages() {
  auto* central = new QWidget(this);
  central->setObjectName("CentralWidget");
  auto* layout = new QVBoxLayout(central);
  layout->setContentsMargins(2, 2, 2, 2);
  WebBrowser1 = new QTextBrowser(central);
  WebBrowser1->setObjectName("WebBrowser1");
  WebBrowser1->setOpenExternalLinks(true);
  // The browser and the tabs share one column; DisableUntilDataLoaded hides the tabs, which leaves
  // the room to the start page.
  layout->addWidget(WebBrowser1);
  PageControl1 = new QTabWidget(central);
  PageControl1->setObjectName("PageControl1");
  layout->addWidget(PageControl1);
  setCentralWidget(central);

  // Takes the member pointer by reference and sets it. addTab makes the tab widget the owner of
  // the page, and the order of the calls is the order of the tabs.
  auto addPage = [this](QWidget*& page, const char* name, const QString& caption) {
    page = new QWidget;
    page->setObjectName(name);
    PageControl1->addTab(page, caption);
  };
  addPage(TabSheetModel, "TabSheetModel", "Model options");
  addPage(TabSheetValues, "TabSheetValues", "Input data");
  addPage(TabSheetValues2, "TabSheetValues2", "Input data (2)");
  addPage(TabSheetVars, "TabSheetVars", "Output variables");
  addPage(TabSheetGen, "TabSheetGen", "Output settings");
  addPage(TabSheetKorvelout, "TabSheetKorvelout", "Korvel output");
  addPage(TabSheetCL, "TabSheetCL", "Critical Loads");
  addPage(TabSheet3DCL, "TabSheet3DCL", "3D Critical Loads");
  addPage(TabSheetCalibrate, "TabSheetCalibrate", "Calibration");
  addPage(TabSheetQuirra, "TabSheetQuirra", "Bayesian Calibration");
  addPage(TabSheetVEG, "TabSheetVEG", "Vegetation");
  TabSheetVEG->setEnabled(false);  // the vegetation model runs on simulated soil: from the first run on
  // Pages the window never shows stay out of the row of tabs: a hidden tab at the row's
  // end makes the tab bar scroll wrongly once the row overflows (an empty stretch
  // before the first tab, the last tabs out of reach).
  auto keepPage = [this](QWidget*& page, const char* name) {
    page = new QWidget(this);
    page->setObjectName(name);
    page->hide();
  };
  keepPage(TabSheetTL, "TabSheetTL");
  keepPage(TabSheetDT, "TabSheetDT");
  keepPage(TabSheetBalances, "TabSheetBalances");
  // Connected only after the tabs are added: the first addTab already changes the current page,
  // and PageControl1Change reads controls that do not exist at that point.
  connect(PageControl1, &QTabWidget::currentChanged, this, &TForm1::PageControl1Change);

  // The two pages of the parameter sheet: panels above, status bar below.
  auto sheetPage = [](QWidget* page, const char* statusName, StatusBar*& status) {
    // Lays out one page, sets the caller's status bar pointer and returns the empty panel area,
    // which takes all the spare height through its stretch of 1.
    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    auto* panels = new QWidget(page);
    pageLayout->addWidget(panels, 1);
    status = new StatusBar(statusName, 2, page);
    pageLayout->addWidget(status);
    return panels;
  };
  QWidget* firstPanels = sheetPage(TabSheetValues, "StatusBar1", StatusBar1);
  QWidget* secondPanels = sheetPage(TabSheetValues2, "StatusBar2", StatusBar2);
  // The constructor hides the second page's tab; the sheet calls this function to show it.
  Sheet = std::make_unique<ParameterSheet>(firstPanels, secondPanels, [this] {
    PageControl1->setTabVisible(PageControl1->indexOf(TabSheetValues2), true);
  });
  for (ParameterPanelPair& pair : Sheet->Pairs) {
    // The address difference gives the pair's index, which works because the loop variable is a
    // reference into Pairs. Pairs 0 to 3 count as the first page, and 4 < 4 is false for the next.
    // Only on that page do labels and fields offer the time series.
    const bool firstPage = &pair - Sheet->Pairs.data() < 4;
    for (ParamLabel* label : pair.Labels) {
      connect(label, &ParamLabel::clicked, this, &TForm1::LabelClick);
      if (firstPage) connect(label, &ParamLabel::rightClicked, this, &TForm1::ShowTimesSeries);
    }
    // Fields and labels belong together by index, so a pair needs at least as many labels as
    // fields.
    for (std::size_t k = 0; k < pair.Edits.size(); ++k) {
      ParamEdit* edit = pair.Edits[k];
      ParamLabel* label = pair.Labels[k];
      // textChanged, unlike textEdited, is also emitted when the program sets the text, so
      // EditParClick has to expect calls that no typing caused. The pointers are captured by
      // value, because the loop's variables end before the first signal.
      connect(edit, &QLineEdit::textChanged, this, [this, edit] { EditParClick(edit); });
      connect(edit, &ParamEdit::doubleClicked, this, &TForm1::EditParDoubleClick);
      connect(edit, &ParamEdit::helpRequested, this, [this, label] { LabelClick(label); });
      if (firstPage) connect(edit, &ParamEdit::seriesRequested, this, [this, label] { ShowTimesSeries(label); });
    }
  }

  buildModelOptionsPage();
  buildCalibrationPlaceholders();

  FormOptions = new TFormOptions(*dialogs_, this);
  FormEditDataFile = new TFormEditDataFile(*dialogs_, this);
  FormOrgAcids = new TFormOrgAcids(*dialogs_, this);
  FormExcMod = new TFormExcMod(*dialogs_, this);
  FormSAds = new TFormSAds(*dialogs_, this);
  FormAlApars = new OneValueDialog(AlAparsQuestion(), *dialogs_, this);
  FormAlox = new OneValueDialog(AloxQuestion(), *dialogs_, this);
  FormParentCa = new OneValueDialog(ParentCaQuestion(), *dialogs_, this);
  connectModelOptions();
  HelpWindow = new THelpWindow(ProgramDir + "KorvelpHELP/pages/", this);
  FormAbout = new TFormAbout([this] { return GetVersionTexts(); }, this);
  FormOpenObs = new TFormOpenObs(this);
  FormNewObs = new TFormNewObs(this);
  FormEditObs = new TFormEditObs(this);
  FormNewDataFile = new TFormNewDataFile(*dialogs_, this);
  connect(SpeedButtonHelp, &QToolButton::clicked, this, &TForm1::SpeedButtonHelpClick);
  connect(MIHelp, &QAction::triggered, this, &TForm1::MIHelpClick);
  connect(About1, &QAction::triggered, this, &TForm1::About1Click);
  connect(Options1, &QAction::triggered, this, &TForm1::Options1Click);
}

void TForm1::buildCalibrationPlaceholders() {
  auto* quirra = new QVBoxLayout(TabSheetQuirra);
  // The stretch pushes the status bar to the lower edge of the page. The bar is needed from the
  // start, since setInputFileStatus writes to it with the others.
  quirra->addStretch();
  StatusBarQuirra = new StatusBar("StatusBarQuirra", 2, TabSheetQuirra);
  quirra->addWidget(StatusBarQuirra);
}

// ---------------------------------------------------------------------------------
// Services

void TForm1::CopyPeriodToOptions() {
  // A year of -1 stands for one not set yet. Any other value is left alone, so a year chosen in
  // the options is not overwritten by the site's period.
  if (FormOptions->GetCLYear() != -1) return;
  // Brings what was typed on the sheet into the list, so that a period just edited counts.
  SheetToParamList();
  const std::string period = ParamList ? ParamList->GetValue("period") : std::string();
  int first = 0, last = 0;
  // "1900 2100" gives the range 1900 to 2100 and the year 2100. An empty value, one that starts
  // with "Missing" or one with fewer than two numbers gives 0 and 0; both are reset because sscanf
  // has already stored the first number when the second is missing, as with "1900".
  if (period.empty() || period.rfind("Missing", 0) == 0 || std::sscanf(period.c_str(), "%d %d", &first, &last) != 2)
    first = last = 0;
  FormOptions->SetYearRange(first, last);
  FormOptions->SetCLYear(last);
}

// Hands the services held until now back to the caller, who can keep them alive or put them in
// again later.
std::unique_ptr<shell::ResultsServices> TForm1::SetResultsServices(std::unique_ptr<shell::ResultsServices> services) {
  std::swap(results_, services);
  return services;
}
// Unlike SetResultsServices, this setter and those below destroy what they replace, so references
// to the old object must be gone by then.
void TForm1::SetCalibrationServices(std::unique_ptr<shell::CalibrationServices> services) {
  calibration_ = std::move(services);
}
void TForm1::SetCalibrationPages(std::unique_ptr<shell::CalibrationPages> pages) { calibrationPages_ = std::move(pages); }
void TForm1::SetVegetationSetup(std::unique_ptr<shell::VegetationSetup> setup) { vegetation_ = std::move(setup); }
void TForm1::SetInputSeriesView(std::unique_ptr<shell::InputSeriesView> view) { seriesView_ = std::move(view); }
void TForm1::SetLoadPages(std::unique_ptr<shell::LoadPagesView> pages) { loadPages_ = std::move(pages); }

// The constant false lets a function that returns success report an error and refuse in one
// statement.
bool TForm1::showMessageOf(const std::exception& error) {
  dialogs_->ShowMessage(error.what());
  return false;
}

// ---------------------------------------------------------------------------------
// Window state

void TForm1::DisableUntilDataLoaded() {
  PageControl1->hide();
  // MIRunModel is switched as well as its menu, because the tool bar's run button has it as its
  // default action. The commands for opening and creating a file are left alone, as they are the
  // way out of this state.
  for (QAction* a : {Run, MIRunModel, MIVariables, MITools, SaveDataFile, SaveMonFile}) a->setEnabled(false);
  for (QToolButton* b : {SpeedButtonRun, SpeedButtonReorder, SpeedButtonSettings, SpeedButtonMergeOrSplit,
                         SpeedButtonPrintGraph, SpeedButtonSaveGraph, SpeedButtonClearGraph, SpeedButtonHelp})
    b->hide();
}

// Of the buttons that DisableUntilDataLoaded hides, this one shows or hides the run button alone.
void TForm1::showDataCommands(bool enabled) {
  for (QAction* a : {Run, MIRunModel, MIVariables, MITools, SaveMonFile, SaveDataFile}) a->setEnabled(enabled);
  SpeedButtonRun->setVisible(enabled);
}

// Takes the present state as the unchanged one, for more than the calibration: the display
// settings, the site document and the balance file field lose their marks of change too.
void TForm1::ResetCalibrationInputs() {
  results_->ResetDisplayChanges();
  site_->ForgetChanges();
  ExcModFromList = true;
  EditBalFile->setModified(false);
  calibrationPages_->ResetInputs();
}

void TForm1::HideParameterPanels() { Sheet->HideParameterPanels(); }

void TForm1::RebuildParameterSheet() {
  if (ParamList) Sheet->Rebuild(*ParamList, ShowExtendedParams, LoadingSheet);
}

void TForm1::SheetToParamList() { site_->TakeSheetIntoList(); }

// StatusBar4 is left out, because its first panel holds the fixed text about the model options and
// not a file name.
std::array<StatusBar*, 5> TForm1::siteFileStatusBars() const {
  return {StatusBar1, StatusBar2, StatusBar3, StatusBar5, StatusBarQuirra};
}

void TForm1::setInputFileStatus(const std::string& name) {
  for (StatusBar* bar : siteFileStatusBars()) bar->SetPanelPath(0, kInputFilePrefix, q(DisplayableText(name)));
}

// ---------------------------------------------------------------------------------
// Opening, creating and saving site data files: the site document and its commands

void TForm1::OpenDataFileClick() { siteCommands_->OpenDataFileClick(); }
void TForm1::OpenDataFileNamed(const std::string& fileName) { siteCommands_->OpenDataFileNamed(fileName); }
void TForm1::NewDataFileClick() { siteCommands_->NewDataFileClick(); }

void TForm1::AfterDataFileHook() {
  // The load pages and the vegetation setup are optional here, so both are checked before they are
  // told that the old site is gone.
  if (loadPages_) loadPages_->ForgetSite();
  // The vegetation model runs on the new site's simulated soil: from its first run on.
  if (PageControl1->currentWidget() == TabSheetVEG) {
    // The vegetation page is disabled below, so it must not stay in front. The blocked signal
    // keeps this switch from running PageControl1Change.
    const QSignalBlocker quiet(PageControl1);
    PageControl1->setCurrentWidget(TabSheetValues);
  }
  TabSheetVEG->setEnabled(false);
  if (vegetation_) vegetation_->ForgetSite();
}

void TForm1::SaveDataFileClick() {
  // An exception must not pass out of a slot into Qt's event loop, so a failed save ends as a
  // message.
  try {
    site_->SaveExplicitly();
  } catch (const std::exception& error) {
    showMessageOf(error);
  }
}

// ---------------------------------------------------------------------------------
// Tabs and timer

void TForm1::PageControl1Change(int) {
  QWidget* page = PageControl1->currentWidget();
  // Runs at each change of page while the second choice is selected, and only once there is a
  // parameter list to change.
  if (RadioGroupParentCa->ItemIndex() == 1 && ParamList) {
    // What was typed on the sheet is kept: the sheet is rebuilt from the list below.
    SheetToParamList();
    // Comes after the sheet was read, so that the older text on the sheet cannot replace the value
    // taken here. The rebuild comes last, to show parentCa disabled.
    takeParentCa();
    ParamList->SetCalcareous(true);
    ParamList->Disable("parentCa");
    RebuildParameterSheet();
  }
  // Until its first tick the timer runs whatever the page: that tick enables opening files.
  if (textPageShown_) {
    if (page == TabSheetTL || page == TabSheetCL)
      Timer1->start();
    else
      Timer1->stop();
  }
  EnablePageCommands(page);

  // The output page is brought up to date at each visit, but only when there are results to draw.
  if (page == TabSheetKorvelout && results_->ResultsShown()) {
    results_->DrawTimeDevelopment();
    results_->ResetXYGraphAxes();
    results_->ListSelectedOutputs();
    results_->ShowNextXVariable();
  }

  if (page == TabSheetVEG) vegetation_->TabShown();
}

QChart* TForm1::GetActiveChart(bool withMessage) { return GraphCommands->GetActiveChart(withMessage); }

void TForm1::EnablePageCommands(const QWidget* page) {
  // The inner tab control and its XY page may not exist yet, so both pointers are checked before
  // they are used.
  const bool xyGraph = PageControl3 && TabSheetXY && PageControl3->currentWidget() == TabSheetXY;
  const bool chartPage = page == TabSheetCL || page == TabSheetTL || page == TabSheetQuirra || page == TabSheetDT ||
                         page == TabSheetVEG || (page == TabSheetKorvelout && xyGraph);
  // The time-development charts, once drawn, are printed and cleared as a whole; saving takes one chart.
  const bool drawnCharts = page == TabSheetKorvelout && results_->ResultsShown();
  // On the output page with the XY graph in front all three chart buttons are on; with only the
  // time development drawn, print and clear are on and save is off; with no results and another
  // inner page in front, all three are off.
  for (QToolButton* b : {SpeedButtonPrintGraph, SpeedButtonClearGraph}) b->setEnabled(chartPage || drawnCharts);
  SpeedButtonSaveGraph->setEnabled(chartPage);
  const bool varsPage = page == TabSheetVars || page == TabSheetKorvelout;
  for (QToolButton* b : {SpeedButtonReorder, SpeedButtonMergeOrSplit, SpeedButtonSettings}) b->setEnabled(varsPage);
}

void TForm1::Timer1Timer() {
  Timer1->setInterval(1000);
  QWidget* page = PageControl1->currentWidget();
  // This block runs once, at the first tick: it replaces the start page by the text page and lets
  // files be opened.
  if (!textPageShown_) {
    textPageShown_ = true;
    WebBrowser1->setSource(QUrl::fromLocalFile(q(ProgramDir + "html/korvelp_text.html")));
    OpenDataFile->setEnabled(true);
    // From now on the timer runs only on the load pages (PageControl1Change starts it there).
    if (page != TabSheetTL && page != TabSheetCL) Timer1->stop();
  }
  // On a load page the title blinks only while the option's value is above 0. The phase turns over
  // at each tick, so each colour lasts about a second.
  if ((page == TabSheetTL || page == TabSheetCL) && FormOptions->GetIss() > 0) {
    BlinkSeasaltTitle(page == TabSheetTL ? ChartTL : ChartCL, blinkPhase_);
    blinkPhase_ = !blinkPhase_;
  }
}

void BlinkSeasaltTitle(QChart* chart, bool phase) {
  // A chart that has not been made is passed over.
  if (!chart) return;
  const auto axes = chart->axes(Qt::Vertical);
  for (QAbstractAxis* axis : axes) {
    if (axis->alignment() != Qt::AlignLeft || !axis->titleText().contains("Seasalt")) continue;
    // In one phase the title has a visible colour, in the other that of the window's background,
    // so that it seems to vanish without the layout moving.
    axis->setTitleBrush(phase ? QColor(200, 100, 250) : QApplication::palette().color(QPalette::Window));
  }
}

// ---------------------------------------------------------------------------------
// Shutdown

void TForm1::writeSettingsAtClose() {
  bool written = false;
  try {
    // Asks the vegetation model while it still exists, so this must run before DeleteVegModel.
    // Without a model the threshold stored is 1e-6.
    const double llcov = vegetation_->HasVegModel() ? vegetation_->ProbabilityThreshold() : 1e-6;
    StoredOptions stored;  // what an edit without a number keeps: its stored value, else the fallback
    ReadRegistryOptions(SettingsVersion, stored);
    const shell::LoadAxisSettings axes = results_->LoadAxes();
    const StoredOptions options = FormOptions->CollectStoredOptions(
        stored, axes.Limits[0], axes.Limits[1], axes.Limits[2], axes.Limits[3], axes.Auto, llcov);
    // An exception from any step above counts like a failed write: the user gets the same message
    // and closing goes on.
    written = WriteRegistryOptions(SettingsVersion, site_->DataFile, options);
  } catch (const std::exception&) {
    written = false;
  }
  if (!written) dialogs_->ShowMessage(SettingsNotSavedMessage());
}

void TForm1::closeEvent(QCloseEvent* event) {
  // A close event that comes after a completed close is accepted at once, since the model and the
  // libraries are already released and must not be used again.
  if (closed_) {
    event->accept();
    return;
  }
  if (calibrationPages_->WaitingToClose()) {  // already closing, waiting for the chain
    event->ignore();
    return;
  }
  Closing = true;
  // Done before the question about the site's data, so display changes are dealt with even if the
  // user then decides to keep the window.
  results_->SaveMonChanges();
  bool proceed = true;
  try {
    proceed = site_->AskAndSave();
  } catch (const std::exception& error) {
    showMessageOf(error);  // the data could not be written: keep the window and its data
    proceed = false;
  }
  // Refused by the user or by a failed save: nothing has been released yet, so clearing the flag
  // is enough for work to go on.
  if (!proceed) {
    Closing = false;
    event->ignore();
    return;
  }
  // The questions first, then the wait: the chain's files are deleted below.
  calibrationPages_->WaitForChainWhileClosing();
  // Reads the load axes, the vegetation threshold and the site's file name, so it has to come
  // before the releases below.
  writeSettingsAtClose();

  // The list and the model go before the libraries they were made from, because code in an
  // unloaded library can no longer be called, not even by a destructor.
  ParamList.reset();
  Model.reset();
  Libs.hBirnelLib.unload();
  Libs.hMorvixLib.unload();
  Libs.hModelLib.unload();
  vegetation_->DeleteVegModel();
  results_->ForgetDisplayRecords();
  // The files are removed while this program still holds its folders; the release comes after
  // them.
  site_->DeleteScratchFiles();
  site_->RemoveWorkingCopies();
  site_->Scratch().ReleaseAll();  // another program may work in these folders now
  Timer1->stop();
  // Set only at the end, so that a refused close can be tried again from the beginning.
  closed_ = true;
  event->accept();
}

}  // namespace studio
