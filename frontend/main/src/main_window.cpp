#include "studio/main_window.h"

#include <QAction>
#include <QChart>
#include <QAbstractAxis>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QScreen>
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
#include <filesystem>
#include <unordered_map>

#include <unistd.h>

#include "fetools/gentools.h"
#include "studio/edit_data_file.h"
#include "studio/help_window.h"
#include "studio/obs_dialogs.h"
#include "studio/model_option_dialogs.h"
#include "studio/options_dialog.h"
#include "studio/param_sheet.h"
#include "widgets/radio_group.h"
#include "widgets/settings.h"
#include "studio/stand_ins.h"
#include "studio/tab_accessibility.h"

namespace studio {

namespace {

constexpr const char* kInputFilePrefix = " Input file: ";
constexpr const char* kAllFilesFilter = "All files (*.*)|*.*";

QString q(const std::string& text) { return QString::fromStdString(text); }

std::string trimmed(const std::string& text) { return TrimText(text); }

QLineEdit* makeEdit(const char* name, QWidget* parent) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(name);
  return edit;
}

QToolButton* makeSpeedButton(const char* name, const QString& text, const QString& hint, QWidget* parent) {
  auto* button = new QToolButton(parent);
  button->setObjectName(name);
  button->setText(text);
  button->setToolTip(hint);
  button->setToolButtonStyle(Qt::ToolButtonTextOnly);
  return button;
}

// The build date in the form "Sep 22 2017".
std::string buildDate() {
  std::string date = __DATE__;  // "Sep  2 2017" for single-digit days
  if (date.size() > 4 && date[4] == ' ') date[4] = '0';
  return date;
}

}  // namespace

// ---------------------------------------------------------------------------------
// Construction

TForm1::TForm1(const StartOptions& options, WindowComposition& composition, QWidget* parent) : QMainWindow(parent) {
  if (!options.Dialogs) throw StartupError("No dialog service");
  dialogs_ = std::make_unique<OncePerCommandDialogs>(*options.Dialogs);
  setObjectName("Form1");
  InstallTabBarAccessibility();  // hidden pages are not announced
  ProgramDir = options.ProgramDir.empty() ? std::string("./") : options.ProgramDir;
  if (ProgramDir.back() != '/') ProgramDir += '/';
  Help = std::make_unique<HelpBrowser>();

  results_ = std::make_unique<StandInResults>(*this);

  buildMenus();
  buildToolBar();
  buildPages();
  composition.PagesBuilt(*this);
  OpenDataFile->setEnabled(false);  // the first tick of Timer1 enables it

  VersionSuffix = std::string(", Version ") + kVersionNumber;
  VersionText = std::string("\nVersion ") + kVersionNumber + "\nBuilt: " + buildDate();

  // The command line: only the first argument is a switch.
  const std::string firstArgument = options.Arguments.empty() ? std::string() : options.Arguments.front();
  QString lowered = q(firstArgument).toLower();
  ShowInitialBcCalibration = lowered == "-a";
  calibrationPages_->ShowInitialBaseSaturation(ShowInitialBcCalibration);
  ExtendedMode = false;

  SettingsVersion = studio::GetVersionString(VersionText);

  // Start page.
  WebBrowser1->setSource(QUrl::fromLocalFile(q(ProgramDir + "html/korvelp_start.html")));
  WebBrowser1->show();
  WebBrowser1->raise();

  QApplication::setApplicationName(kApplicationTitle);
  setWindowTitle(q(std::string(kApplicationTitle) + VersionSuffix));
  // Room for the three columns of the parameter sheet, within the screen.
  QSize size(1280, 800);
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    size = size.boundedTo(screen->availableGeometry().size());
  resize(size);

  // Model-option controls.
  GroupBoxOrgAcids->show();
  for (QWidget* w : {static_cast<QWidget*>(RadioGroupAlPars), static_cast<QWidget*>(RadioGroupAlox),
                     static_cast<QWidget*>(RadioGroupSAds), static_cast<QWidget*>(RadioGroupPAds),
                     static_cast<QWidget*>(LabelBalanceFile), static_cast<QWidget*>(EditBalFile),
                     static_cast<QWidget*>(SpeedButtonBalFile)})
    w->hide();
  StatusBar4->SetPanelText(0, "Options for the Korvel+ model");

  for (QWidget* page : {TabSheet3DCL, TabSheetCalibrate, TabSheetTL, TabSheetDT, TabSheetBalances, TabSheetValues2})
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
  if (lowered == "-e") {
    ExtendedMode = true;
    ShowExtendedParams = true;
  }
  createParamListAndModel();
  try {
    IdxBsat = ParamList->ModelVarIndex("Korvelp", "bsat");
    IdxCNrat = ParamList->ModelVarIndex("Korvelp", "CNrat");
    IdxCpool = ParamList->ModelVarIndex("Korvelp", "Cpool");
  } catch (const std::exception&) {
    IdxBsat = IdxCNrat = IdxCpool = -1;
  }
  NOutputVars = Model->NOutVars;
  NOutParams = NOutputVars;
  composition.ModelCreated(*this);
  results_->AllocOutParams();

  // Creation handler: the help topic table.
  try {
    Help->LoadTopics(ProgramDir + "KorvelpHELP/korvelp.h");
  } catch (const std::exception& error) {
    dialogs_->ShowMessage(error.what());
  }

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
  Model.reset();
}

void TForm1::bindLibraries(const std::string& libraryDirectory) {
  if (!Libs.Load(libraryDirectory)) throw StartupError(Libs.Failure());
  char version[128];
  std::fill(std::begin(version), std::end(version), ' ');
  version[sizeof version - 1] = '\0';
  Libs.VER_KORVELP(version);
  version[sizeof version - 1] = '\0';
  ModelVersionText = trimmed(version);
}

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
  connect(SaveMonFile, &QAction::triggered, this, [this] { results_->SaveMonChangesExplicitly(); });
  file->addSeparator();
  ExitItem = file->addAction("Exit", this, &QWidget::close);
  ExitItem->setObjectName("Exit");

  QMenu* run = menuBar()->addMenu("&Run");
  run->setObjectName("Run");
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
  SpeedButtonOpen->setDefaultAction(OpenDataFile);
  SpeedButtonNew->setDefaultAction(NewDataFile);
  SpeedButtonSave->setDefaultAction(SaveDataFile);
  SpeedButtonRun->setDefaultAction(MIRunModel);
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
  layout->addWidget(WebBrowser1);
  PageControl1 = new QTabWidget(central);
  PageControl1->setObjectName("PageControl1");
  layout->addWidget(PageControl1);
  setCentralWidget(central);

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
  addPage(TabSheetTL, "TabSheetTL", "Target Loads");
  addPage(TabSheetDT, "TabSheetDT", "Delay Times");
  addPage(TabSheet3DCL, "TabSheet3DCL", "3D Critical Loads");
  addPage(TabSheetCalibrate, "TabSheetCalibrate", "Calibration");
  addPage(TabSheetQuirra, "TabSheetQuirra", "Bayesian Calibration");
  addPage(TabSheetVEG, "TabSheetVEG", "Vegetation");
  TabSheetVEG->setEnabled(false);  // the vegetation model runs on simulated soil: from the first run on
  addPage(TabSheetBalances, "TabSheetBalances", "Balances");
  connect(PageControl1, &QTabWidget::currentChanged, this, &TForm1::PageControl1Change);

  // The two pages of the parameter sheet: panels above, status bar below.
  auto sheetPage = [](QWidget* page, const char* statusName, StatusBar*& status) {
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
  Sheet = std::make_unique<ParameterSheet>(firstPanels, secondPanels, [this] {
    PageControl1->setTabVisible(PageControl1->indexOf(TabSheetValues2), true);
  });
  for (ParameterPanelPair& pair : Sheet->Pairs) {
    const bool firstPage = &pair - Sheet->Pairs.data() < 4;
    for (ParamLabel* label : pair.Labels) {
      connect(label, &ParamLabel::clicked, this, &TForm1::LabelClick);
      if (firstPage) connect(label, &ParamLabel::rightClicked, this, &TForm1::ShowTimesSeries);
    }
    for (std::size_t k = 0; k < pair.Edits.size(); ++k) {
      ParamEdit* edit = pair.Edits[k];
      ParamLabel* label = pair.Labels[k];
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
  FormExcMod = new TFormExcMod(this);
  FormSAds = new TFormSAds(this);
  FormAlApars = new TFormAlApars(*dialogs_, this);
  FormAlox = new TFormAlox(this);
  FormParentCa = new TFormParentCa(this);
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

void TForm1::buildModelOptionsPage() {
  auto* page = new QHBoxLayout(TabSheetModel);
  auto* column = new QVBoxLayout;
  page->addLayout(column);
  page->addStretch(1);
  GroupBoxOrgAcids = new QGroupBox("Organic acids", TabSheetModel);
  GroupBoxOrgAcids->setObjectName("GroupBoxOrgAcids");
  auto* org = new QFormLayout(GroupBoxOrgAcids);
  ComboBoxOrgAcids = new QComboBox(GroupBoxOrgAcids);
  ComboBoxOrgAcids->setObjectName("ComboBoxOrgAcids");
  org->addRow("Organic acid dissociation", ComboBoxOrgAcids);
  ComboBoxOrgAcids->setAccessibleName("Organic acid dissociation");  // not its current value
  column->addWidget(GroupBoxOrgAcids);

  RadioGroupExcmod = new RadioGroup("RadioGroupExcmod", "Cation Exchange model", {"Gaines Thomas", "Gapon"}, 1,
                                    TabSheetModel);
  column->addWidget(RadioGroupExcmod);
  RadioGroupParentCa = new RadioGroup("RadioGroupParentCa", "Soil type", {"Non-calcareous soil", "Calcareous soil"},
                                      1, TabSheetModel);
  column->addWidget(RadioGroupParentCa);
  auto* parent = new QWidget(TabSheetModel);
  auto* parentLayout = new QHBoxLayout(parent);
  parentLayout->setContentsMargins(0, 0, 0, 0);
  LabelparentCa = new QLabel("parentCa", parent);
  LabelparentCa->setObjectName("LabelparentCa");
  EditparentCa = makeEdit("EditparentCa", parent);
  parentLayout->addWidget(LabelparentCa);
  parentLayout->addWidget(EditparentCa);
  LabelparentCa->hide();
  EditparentCa->hide();
  column->addWidget(parent);
  RadioGroupSAds = new RadioGroup("RadioGroupSAds", "Sulphate adsorption",
                                  {"No Sulphate adsorption", "Sulphate Adsorption with Langmuir function"}, 1,
                                  TabSheetModel);
  column->addWidget(RadioGroupSAds);
  RadioGroupPAds = new RadioGroup("RadioGroupPAds", "Phosphate adsorption",
                                  {"No Phosphate adsorption", "Phosphate Adsorption with Langmuir function"}, 1,
                                  TabSheetModel);
  column->addWidget(RadioGroupPAds);
  RadioGroupAlPars = new RadioGroup("RadioGroupAlPars", "Aluminium complexation",
                                    {"No aluminium complexation", "Aluminium complexation with organic acids"}, 1,
                                    TabSheetModel);
  column->addWidget(RadioGroupAlPars);
  RadioGroupAlox = new RadioGroup("RadioGroupAlox", "Aluminium oxides",
                                  {"Infinite pool of Alox", "Finite pool of Alox at beginning of simulation"}, 1,
                                  TabSheetModel);
  column->addWidget(RadioGroupAlox);

  auto* balance = new QWidget(TabSheetModel);
  auto* balanceLayout = new QHBoxLayout(balance);
  balanceLayout->setContentsMargins(0, 0, 0, 0);
  LabelBalanceFile = new QLabel("Balance file", balance);
  LabelBalanceFile->setObjectName("LabelBalanceFile");
  EditBalFile = makeEdit("EditBalFile", balance);
  SpeedButtonBalFile = makeSpeedButton("SpeedButtonBalFile", "...", "Balance file", balance);
  SpeedButtonBalFile->setAccessibleName("Choose the balance file");
  balanceLayout->addWidget(LabelBalanceFile);
  balanceLayout->addWidget(EditBalFile);
  balanceLayout->addWidget(SpeedButtonBalFile);
  column->addWidget(balance);
  column->addStretch(1);
  StatusBar4 = new StatusBar("StatusBar4", 1, TabSheetModel);
  column->addWidget(StatusBar4);
  for (QWidget* w : {static_cast<QWidget*>(GroupBoxOrgAcids), static_cast<QWidget*>(RadioGroupExcmod),
                     static_cast<QWidget*>(RadioGroupParentCa), static_cast<QWidget*>(RadioGroupSAds),
                     static_cast<QWidget*>(RadioGroupPAds), static_cast<QWidget*>(RadioGroupAlPars),
                     static_cast<QWidget*>(RadioGroupAlox)})
    w->setMinimumWidth(420);
}

void TForm1::buildCalibrationPlaceholders() {
  auto* quirra = new QVBoxLayout(TabSheetQuirra);
  quirra->addStretch();
  StatusBarQuirra = new StatusBar("StatusBarQuirra", 2, TabSheetQuirra);
  quirra->addWidget(StatusBarQuirra);
}

// ---------------------------------------------------------------------------------
// Services

void TForm1::AllocDisplayRecords() {
  for (auto* records : {&OutPars, &OutParsPrev}) {
    records->clear();
    for (int i = 0; i < NOutParams; ++i) records->push_back(std::make_unique<COutParam>());
  }
  for (auto& record : OutPars) record->MergeGroup = -1;
  OutVarChecked.assign(static_cast<std::size_t>(NOutParams), 0);
  XYVarList.assign(static_cast<std::size_t>(NOutParams), 0);
}

void TForm1::CopyPeriodToOptions() {
  if (FormOptions->GetCLYear() != -1) return;
  SheetToParamList();
  const std::string period = ParamList ? ParamList->GetValue("period") : std::string();
  int first = 0, last = 0;
  if (period.empty() || period.rfind("Missing", 0) == 0 || std::sscanf(period.c_str(), "%d %d", &first, &last) != 2)
    first = last = 0;
  FormOptions->SetYearRange(first, last);
  FormOptions->SetCLYear(last);
}

void TForm1::SetResultsServices(std::unique_ptr<shell::ResultsServices> services) { results_ = std::move(services); }
void TForm1::SetCalibrationServices(std::unique_ptr<shell::CalibrationServices> services) {
  calibration_ = std::move(services);
}
void TForm1::SetCalibrationPages(std::unique_ptr<shell::CalibrationPages> pages) { calibrationPages_ = std::move(pages); }
void TForm1::SetVegetationSetup(std::unique_ptr<shell::VegetationSetup> setup) { vegetation_ = std::move(setup); }
void TForm1::SetInputSeriesView(std::unique_ptr<shell::InputSeriesView> view) { seriesView_ = std::move(view); }
void TForm1::SetLoadPages(std::unique_ptr<shell::LoadPagesView> pages) { loadPages_ = std::move(pages); }

std::vector<COutParam*> TForm1::OutParamPointers(bool previous) const {
  std::vector<COutParam*> records;
  for (const auto& record : previous ? OutParsPrev : OutPars) records.push_back(record.get());
  return records;
}

std::string TForm1::GetVersionString() const { return studio::GetVersionString(VersionText); }

std::string TForm1::WorkingDirectory() const {
  if (!DataDir.empty()) return scratch_.FolderFor(DataDir);
  // No data directory yet: a private scratch directory, removed with the window.
  if (!scratchDir_) scratchDir_ = std::make_unique<QTemporaryDir>(QDir::tempPath() + "/korvelpstudio-XXXXXX");
  return scratchDir_->isValid() ? scratchDir_->path().toStdString() + "/" : std::string();
}

bool TForm1::showMessageOf(const std::exception& error) {
  dialogs_->ShowMessage(error.what());
  return false;
}

// ---------------------------------------------------------------------------------
// Window state

void TForm1::DisableUntilDataLoaded() {
  PageControl1->hide();
  for (QAction* a : {Run, MIRunModel, MIVariables, MITools, SaveDataFile, SaveMonFile}) a->setEnabled(false);
  for (QToolButton* b : {SpeedButtonRun, SpeedButtonReorder, SpeedButtonSettings, SpeedButtonMergeOrSplit,
                         SpeedButtonPrintGraph, SpeedButtonSaveGraph, SpeedButtonClearGraph, SpeedButtonHelp})
    b->hide();
}

void TForm1::showDataCommands(bool enabled) {
  for (QAction* a : {Run, MIRunModel, MIVariables, MITools, SaveMonFile, SaveDataFile}) a->setEnabled(enabled);
  SpeedButtonRun->setVisible(enabled);
}

void TForm1::ResetCalibrationInputs() {
  NMergedGraphs = 0;
  DisplayOrderChanged = HeaderChanged = ParamsChanged = ObsChanged = OptionsChanged = false;
  Calibrated = OutputSettingsChanged = false;
  ExcModFromList = true;
  EditBalFile->setModified(false);
  calibrationPages_->ResetInputs();
}

void TForm1::HideParameterPanels() { Sheet->HideParameterPanels(); }

void TForm1::RebuildParameterSheet() {
  if (ParamList) Sheet->Rebuild(*ParamList, ShowExtendedParams, LoadingSheet);
}

void TForm1::SheetToParamList() {
  ParamsChanged = false;
  if (!ParamList) return;
  for (const auto& row : Sheet->ReadBack(NParamPanels)) {
    if (!row.AtDefault) {
      try {
        ParamList->SetValue(row.Name, row.Value);
      } catch (const std::exception& error) {
        dialogs_->ShowMessage(error.what());
      }
    }
    if (row.Modified) ParamsChanged = true;
  }
}

void TForm1::setInputFileStatus(const std::string& name, std::initializer_list<StatusBar*> bars) {
  for (StatusBar* bar : bars) bar->SetPanelText(0, q(kInputFilePrefix + DisplayableText(name)));
}

void TForm1::deleteScratchFiles() {
  // Only the data directory (or the folder standing in for it) holds scratch files;
  // without one nothing is deleted.
  if (DataDir.empty()) return;
  const std::string folder = WorkingDirectory();
  std::error_code ignored;
  for (const char* name : kScratchFiles) std::filesystem::remove(folder + name, ignored);
}

void TForm1::giveModelItsDirectory() {
  if (!Model) return;
  Model->DataDir = scratch_.CanUse(BrowseDir) ? BrowseDir : WorkingDirectory();
  WrittenWorkingCopies.insert(Model->DataDir + CMOD::kWorkingDataFile);  // the model writes its copy there
  noteScratchFolder(Model->DataDir, BrowseDir);
  noteScratchFolder(WorkingDirectory(), DataDir);  // the run's scratch files
}

// Working files away from the site: the status bars under the input file's name say where and why.
void TForm1::noteScratchFolder(const std::string& folder, const std::string& preferred) {
  const std::string user = scratch_.UserFolder();
  if (user.empty() || folder != user) return;
  const std::string why = ScratchLocation::HeldByAnotherProgram(preferred)
                              ? "another program works in the folder they belong in"
                              : "the folder they belong in cannot be written";
  const QString note = q("   (working files go to " + folder + ": " + why + ")");
  for (StatusBar* bar : {StatusBar1, StatusBar2, StatusBar5}) {
    const QString text = bar->PanelText(0);
    if (!text.endsWith(note)) bar->SetPanelText(0, text + note);
  }
}

void TForm1::removeWorkingCopies() {
  // Wherever a copy went: beside each site opened, and in every data directory
  // used, also one that "Save as" has since moved away from.
  std::error_code ignored;
  for (const std::string& copy : WrittenWorkingCopies) std::filesystem::remove(copy, ignored);
  WrittenWorkingCopies.clear();
}

// ---------------------------------------------------------------------------------
// Opening, creating and saving site data files

std::string TForm1::AskInputFileName(bool useLast, bool mustExist, const std::string& startDirectory,
                                     const std::string& filter) {
  const QString current = QDir::currentPath();
  // The dialog starts in the start directory, proposing the last data file (or "Korvelp.in").
  std::string proposal = startDirectory;
  if (useLast) {
    const std::string name = LastDataFileName.empty() ? std::string("Korvelp.in") : LastDataFileName;
    if (name.front() == '/' || startDirectory.empty())
      proposal = name;
    else
      proposal = startDirectory + (startDirectory.back() == '/' ? "" : "/") + name;
  }
  for (;;) {
    std::string chosen = dialogs_->AskOpenFileName(proposal, filter);
    QDir::setCurrent(current);
    // Cancelling opens nothing, not even the last data file.
    if (chosen.empty()) return {};
    if (mustExist && !std::filesystem::exists(chosen)) {
      dialogs_->ShowMessage(MissingInputFileMessage(chosen));
      continue;
    }
    return chosen;
  }
}

void TForm1::readRegistryAtFirstOpen() {
  std::string lastFile, dataDir;
  if (ReadRegistryPaths(SettingsVersion, lastFile, dataDir)) {
    DataDir = dataDir;
    LastDataFileName = lastFile;
  } else {
    DataDir.clear();
    LastDataFileName.clear();
  }
  StoredOptions options;
  options.Xmin = LoadAxisLimits[0];
  options.Ymin = LoadAxisLimits[1];
  options.Xmax = LoadAxisLimits[2];
  options.Ymax = LoadAxisLimits[3];
  ReadRegistryOptions(SettingsVersion, options);  // fallback values where nothing is stored
  AutoAxis = options.AutoAxis;
  LoadAxisLimits = {options.Xmin, options.Ymin, options.Xmax, options.Ymax};
  FormOptions->SetOptions(options);
  BrowseDir = DirectoryOfPath(LastDataFileName);
  registryRead_ = true;
}

void TForm1::OpenDataFileClick() {
  if (!Shared.Calibration.Allow(*dialogs_)) return;
  if (FirstOpen && !registryRead_) readRegistryAtFirstOpen();
  const std::string fileName = AskInputFileName(true, true, BrowseDir, kAllFilesFilter);
  if (fileName.empty()) return;
  OpenDataFileNamed(fileName);
}

void TForm1::OpenDataFileNamed(const std::string& fileName) {
  if (!Shared.Calibration.Allow(*dialogs_)) return;
  // The observation files are read for the calibration entries and for the list of
  // calibratable parameters: a failure is reported once.
  const auto once = EachMessageOnce();
  if (FirstOpen && !registryRead_) readRegistryAtFirstOpen();
  // Data on the sheet (also from "New" before the first opening) may need saving.
  const bool dataLoaded = !OpenedDataFile.empty();
  if (dataLoaded) {
    try {
      if (!AskAndSave()) return;  // the user kept the data now loaded
    } catch (const std::exception& error) {
      showMessageOf(error);
      return;
    }
  }
  results_->ShowNoResultsYet();
  if (DataDir.empty()) DataDir = DirectoryOfPath(fileName);

  if (!FirstOpen || dataLoaded) {
    ParamList.reset();
    OutPars.clear();
    OutParsPrev.clear();
    results_->ClearOutputFileNames();
    EditBalFile->clear();
    deleteScratchFiles();
    Model.reset();
    try {
      createParamListAndModel();
    } catch (const std::exception& error) {
      Model.reset();
      ParamList.reset();
      OpenedDataFile.clear();
      DataFile.clear();
      HideParameterPanels();
      DisableUntilDataLoaded();
      showMessageOf(error);
      return;
    }
    results_->AllocOutParams();
  }
  FirstOpen = false;
  ResetCalibrationInputs();

  OpenedDataFile = DataFile = fileName;
  HideParameterPanels();
  results_->SetupOutputVarControls();
  if (!loadDataFile()) return;
  results_->PeriodToOptions();

  if (FormOptions->GetIss() > 0) dialogs_->ShowMessage("Sea salt correction is on !\nUse Tools->Option to change");
  BrowseDir = DirectoryOfPath(fileName);
  giveModelItsDirectory();

  WebBrowser1->lower();
  WebBrowser1->hide();
  calibration_->FillCalibratableParams();
  try {
    Model->ReadModelInput();
  } catch (const std::exception& error) {
    showMessageOf(error);
  }
}

void TForm1::AfterDataFileHook() {
  if (loadPages_) loadPages_->ForgetSite();
  // The vegetation model runs on the new site's simulated soil: from its first run on.
  if (PageControl1->currentWidget() == TabSheetVEG) {
    const QSignalBlocker quiet(PageControl1);
    PageControl1->setCurrentWidget(TabSheetValues);
  }
  TabSheetVEG->setEnabled(false);
  if (vegetation_) vegetation_->ForgetSite();
}

bool TForm1::loadDataFile() {
  AfterDataFileHook();
  LoadingSheet = true;
  SiteTitle = "0";
  siteStamp_.Take(OpenedDataFile);  // before the reading: a change while it reads is one since the opening
  try {
    ParamList->ReadDataFile(OpenedDataFile, NOutputVars, Model->OutVarNames(), BalFileName, SiteTitle);
  } catch (const std::exception& error) {
    dialogs_->ShowMessage(error.what());
    // Nothing of the file stays: a fresh list and model, no file named as open.
    siteStamp_.Forget();
    OpenedDataFile.clear();
    DataFile.clear();
    try {
      Model.reset();
      ParamList.reset();
      createParamListAndModel();
      results_->AllocOutParams();
    } catch (const std::exception&) {
    }
    HideParameterPanels();
    DisableUntilDataLoaded();
    WebBrowser1->show();
    setInputFileStatus("", {StatusBar1, StatusBar2, StatusBar5, StatusBarQuirra});
    LoadingSheet = false;
    return false;
  }

  if (std::strtof(ParamList->GetValue("Area_c").c_str(), nullptr) > 1e-6f) ShowExtendedParams = true;

  const CModParam* rcoo = ParamList->Find("RCOOmod");
  int orgItem = -1;
  if (rcoo && !rcoo->Value.empty()) {
    orgItem = std::max(std::atoi(rcoo->Value.c_str()) + 1, -1);
    if (orgItem > 2) {
      dialogs_->ShowMessage("Invalid organic acid model; RCOO must be in [-1,0,1]");
      ParamList->SetFromFile("RCOOmod", "-1", "None");
      orgItem = 0;
    }
    RadioGroupAlPars->setEnabled(true);
  } else if (!ParamList->GetValue("cRCOO").empty()) {
    orgItem = -1;
  } else {
    orgItem = ComboBoxOrgAcids->currentIndex();
  }
  {
    const QSignalBlocker quiet(ComboBoxOrgAcids);
    ComboBoxOrgAcids->setCurrentIndex(orgItem);
  }

  RadioGroupExcmod->SetItemIndex(std::atoi(ParamList->GetValue("Excmod").c_str()) - 1);
  RadioGroupParentCa->SetItemIndex(0);
  const std::string parentCa = ParamList->GetValue("parentCa");
  if (!parentCa.empty() && std::strtof(parentCa.c_str(), nullptr) > 0.f) {
    RadioGroupParentCa->SetItemIndex(1);
    LabelparentCa->show();
    EditparentCa->show();
    EditparentCa->setText(q(parentCa));
    ParamList->Disable("parentCa");
  }
  calibrationPages_->ShowForSoil(RadioGroupParentCa->ItemIndex() == 1);
  if (!ParamList->GetValue("SO4admax").empty() || !ParamList->GetValue("SO4half").empty())
    RadioGroupSAds->SetItemIndex(1);
  if (!ParamList->GetValue("AlApars").empty()) RadioGroupAlPars->SetItemIndex(1);
  const std::string alox = ParamList->GetValue("Alox_0");
  if (!alox.empty() && std::strtof(alox.c_str(), nullptr) < 1e9f) RadioGroupAlox->SetItemIndex(1);
  if (!BalFileName.empty()) EditBalFile->setText(q(BalFileName));

  RebuildParameterSheet();
  SaveDataFile->setEnabled(true);
  results_->LoadDisplaySettings();
  EnablePageCommands(PageControl1->currentWidget());
  showDataCommands(true);
  calibration_->ShowObservations();
  results_->RefreshOutputVarChecks();
  setInputFileStatus(OpenedDataFile, {StatusBar1, StatusBar2, StatusBar5, StatusBarQuirra});
  LoadingSheet = false;
  return true;
}

void TForm1::NewDataFileClick() {
  if (!Shared.Calibration.Allow(*dialogs_)) return;
  if (!OpenedDataFile.empty()) {
    try {
      if (!AskAndSave()) return;
    } catch (const std::exception& error) {
      showMessageOf(error);
      return;
    }
    ParamList.reset();
    Model.reset();
    OutPars.clear();
    OutParsPrev.clear();
    try {
      createParamListAndModel();
    } catch (const std::exception& error) {
      OpenedDataFile.clear();
      HideParameterPanels();
      DisableUntilDataLoaded();
      showMessageOf(error);
      return;
    }
  }
  {
    const QSignalBlocker quiet(PageControl1);
    PageControl1->setCurrentWidget(TabSheetValues);
  }
  AfterDataFileHook();
  ParamList->SetValueEditable("lgKAlBC", "", true);
  ParamList->SetValueEditable("lgKHBC", "", true);
  ParamList->SetValueEditable("SO2_dep", "", true);
  ParamList->SetValueEditable("Excmod", "Gaines Thomas", false);

  LoadingSheet = true;
  RadioGroupExcmod->SetItemIndex(0);
  ResetCalibrationInputs();
  siteStamp_.Forget();
  OpenedDataFile = kNewFileName;
  results_->AllocOutParams();
  HideParameterPanels();
  results_->SetupOutputVarControls();
  RebuildParameterSheet();
  calibrationPages_->ShowForSoil(RadioGroupParentCa->ItemIndex() == 1);

  results_->LoadDisplaySettings();
  EnablePageCommands(PageControl1->currentWidget());
  showDataCommands(true);
  setInputFileStatus(kNewFileName, {StatusBar1, StatusBar3, StatusBar5});

  WebBrowser1->lower();
  WebBrowser1->hide();
  // The model object works in a directory it can write to, also before any file was opened.
  giveModelItsDirectory();
  LoadingSheet = false;
  SheetToParamList();
  // A new site starts without organic acids, whatever the file before chose.
  {
    const QSignalBlocker quiet(ComboBoxOrgAcids);
    ComboBoxOrgAcids->setCurrentIndex(0);
  }
  ComboBoxOrgAcidsChange(ComboBoxOrgAcids->currentIndex());
}

void TForm1::SaveDataFileClick() {
  try {
    SaveExplicitly();
  } catch (const std::exception& error) {
    showMessageOf(error);
  }
}

bool TForm1::SaveWorkingCopyForRun() { return saveSite(SiteSaveMode::WorkingCopyForRun); }
bool TForm1::SaveExplicitly() { return saveSite(SiteSaveMode::Explicit); }
bool TForm1::AskAndSave() { return saveSite(SiteSaveMode::AskFirst); }

bool TForm1::saveSite(SiteSaveMode mode) {
  if (!ParamList || !Model) return true;
  const bool workingCopy = mode == SiteSaveMode::WorkingCopyForRun;
  // A load-tab run saves the list with its own period and deposition, not the sheet.
  // Only its own save: the mode stays set after that run (its graphs stay shown), and
  // a later save or question must still take the sheet and write the site's file.
  const bool loadTabRunSave = LoadRunMode && workingCopy;
  if (!loadTabRunSave) SheetToParamList();
  if (EditBalFile->isModified()) ParamsChanged = true;
  WorkFileName = "korvelpdata.tmp";

  std::string target;
  if (workingCopy) {
    WorkFileName = WorkingDirectory() + "korvelpdata.tmp";
    target = WorkFileName;
    WrittenWorkingCopies.insert(target);
  } else {
    if (!ParamsChanged && !OptionsChanged && !ObsChanged) return true;
    if (mode == SiteSaveMode::AskFirst) {
      const bool onlyObservations = ObsChanged && !ParamsChanged && !OptionsChanged;
      const SaveAnswer answer = dialogs_->AskSaveDiscardCancel(
          "Save changes to data file ?",
          onlyObservations ? "Only observations changed, save anyway" : "Parameter values changed..");
      if (answer == SaveAnswer::Discard) return true;
      if (answer == SaveAnswer::Cancel) return false;
    }
    target = dialogs_->AskSaveFileName(DirectoryOfPath(DataFile), "Data files (*.*)|*.*");
    if (target.empty()) return false;
    // Another program saved the site since: its change is not overwritten unasked.
    if (siteStamp_.ChangedSince(target) &&
        !dialogs_->AskYesNo(target + " was changed by another program since it was opened. Replace it?",
                            "Save Korvel+ data file"))
      return false;
    DataFile = target;
  }

  std::string directory = DirectoryOfPath(DataFile);
  if (directory.empty()) directory = DataDir;
  ParamList->WriteDataFile(target, directory, Model->OutVarNames(), BalFileName, FormOptions->GetIss(),
                           vegetation_->VegRun(), workingCopy);

  if (!workingCopy) {
    siteStamp_.Take(target);
    ParamList->AdoptLastWrittenFile();  // messages about values name the saved file's lines
    Sheet->ClearModified(NParamPanels);
    EditBalFile->setModified(false);
    OptionsChanged = false;
    ObsChanged = false;
    ParamsChanged = false;
    setInputFileStatus(target, {StatusBar1, StatusBar2, StatusBar5});
  }
  OpenedDataFile = target;
  return true;
}

// ---------------------------------------------------------------------------------
// The sheet's handlers

void TForm1::LabelClick(ParamLabel* label) {
  const int context = Help->FindTopic(label->text().toStdString());
  if (context < 0) {
    dialogs_->ShowMessage("No such topic in help file !");
    return;
  }
  ShowHelpContext(context);
}

void TForm1::EditParClick(ParamEdit* edit) {
  if (LoadingSheet) return;
  if (edit->Colour() != EditColour::Window) edit->SetColour(EditColour::Window);
}

void TForm1::EditParDoubleClick(ParamEdit* edit) {
  if (LoadingSheet) return;
  const QString text = edit->text().trimmed();
  // A missing value names no file.
  if (text.isEmpty() || text.startsWith(QLatin1String("Missing"))) return;
  bool isNumber = false;
  text.toDouble(&isNumber);
  if (isNumber) return;
  std::string fileName = CutAtSemicolon(text.toStdString());
  if (fileName.empty() || fileName.front() != '/') fileName = BrowseDir + fileName;
  try {
    FormEditDataFile->LoadFile(fileName);
  } catch (const std::exception& error) {
    showMessageOf(error);
    return;
  }
  FormEditDataFile->exec();
  edit->setModified(true);
}

void TForm1::ShowTimesSeries(ParamLabel* label) {
  if (!label->font().bold() || !Model) return;
  if (!Shared.Calibration.Allow(*dialogs_)) return;
  const std::string name = trimmed(label->text().toStdString());
  SheetToParamList();
  // A parameter without a value has no series: a flat line at 0 would show a value it does not have.
  if (const std::string value = trimmed(ParamList->GetValue(name)); value.empty() || value.rfind("Missing", 0) == 0) {
    dialogs_->ShowMessage(name + ": no value to show");
    return;
  }
  try {
    // Read every time: a series whose reading failed shows the reader's message, not the series left in the model.
    Model->ReadModelInput();
  } catch (const std::exception& error) {
    showMessageOf(error);
    return;
  }
  CKorvelp& m = *Model;
  const std::unordered_map<std::string, CMOD::Series*> series = {
      {"Theta", &m.Theta},     {"pCO2fac", &m.pCO2fac},   {"cRCOO", &m.cRCOO},     {"TempC", &m.TempC},
      {"percol", &m.percol},   {"Ca_we", &m.Ca_we},       {"Mg_we", &m.Mg_we},     {"K_we", &m.K_we},
      {"Na_we", &m.Na_we},     {"SO2_dep", &m.SO2Dep},    {"NOx_dep", &m.NOxDep},  {"NH3_dep", &m.NH3Dep},
      {"Ca_dep", &m.Ca_dep},   {"Mg_dep", &m.Mg_dep},     {"K_dep", &m.K_dep},     {"Na_dep", &m.Na_dep},
      {"Cl_dep", &m.Cl_dep},   {"P_dep", &m.P_dep},       {"Nfix", &m.Nfix},       {"rf_miR", &m.rf_miR},
      {"rf_nit", &m.rf_nit},   {"rf_denit", &m.rf_denit}, {"Nlf", &m.Nlf},         {"Clf", &m.Clf},
      {"QIlf", &m.QIlf},       {"S_upt", &m.S_upt},       {"P_upt", &m.P_upt},     {"N_gupt", &m.N_gupt},
      {"Ca_upt", &m.Ca_upt},   {"Mg_upt", &m.Mg_upt},     {"K_upt", &m.K_upt}};
  static const std::unordered_map<std::string, std::string> fertiliser = {
      {"SO2_frt", "SO4"}, {"NOx_frt", "NO3"}, {"NH3_frt", "NH4"}, {"Ca_frt", "Ca"}, {"Mg_frt", "Mg"},
      {"K_frt", "K"},     {"Na_frt", "Na"},   {"Cl_frt", "Cl"},   {"P_frt", "PO4"}};
  const float* values = nullptr;
  if (auto it = series.find(name); it != series.end()) values = it->second->data();
  else if (auto f = fertiliser.find(name); f != fertiliser.end()) values = m.GetIonSeries(f->second);
  if (!values) return;  // no yearly series of that name ("Precip")

  const int first = std::clamp(m.FirstSimYear, 0, CMOD::kYears - 1);
  const int last = std::clamp(m.LastSimYear, first, CMOD::kYears - 1);
  const int count = last - first + 1;
  float lower = MinOfFloats(values + first, count), upper = MaxOfFloats(values + first, count);
  float niceLower = lower, niceUpper = upper;
  Libs.GETNICEINT(&lower, &upper, &niceLower, &niceUpper);
  seriesView_->ShowSeries(first, last, values, name, niceLower, niceUpper);
}

// ---------------------------------------------------------------------------------
// Tabs and timer

void TForm1::PageControl1Change(int) {
  QWidget* page = PageControl1->currentWidget();
  if (RadioGroupParentCa->ItemIndex() == 1 && ParamList) {
    // What was typed on the sheet is kept: the sheet is rebuilt from the list below.
    SheetToParamList();
    ParamList->SetValueEditable("parentCa", EditparentCa->text().toStdString(), true);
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

  if (page == TabSheetKorvelout && results_->ResultsShown()) {
    results_->DrawTimeDevelopment();
    XYIndexX = -1;
    XYIndexY = 1;
    results_->ListSelectedOutputs();
    results_->ButtonNextXClick();
  }

  if (page == TabSheetVEG) vegetation_->TabShown();
}

QChart* TForm1::GetActiveChart(bool withMessage) { return GraphCommands->GetActiveChart(withMessage); }

void TForm1::EnablePageCommands(const QWidget* page) {
  const bool xyGraph = PageControl3 && TabSheetXY && PageControl3->currentWidget() == TabSheetXY;
  const bool chartPage = page == TabSheetCL || page == TabSheetTL || page == TabSheetQuirra || page == TabSheetDT ||
                         page == TabSheetVEG || (page == TabSheetKorvelout && xyGraph);
  // The time-development charts, once drawn, are printed and cleared as a whole; saving takes one chart.
  const bool drawnCharts = page == TabSheetKorvelout && results_->ResultsShown();
  for (QToolButton* b : {SpeedButtonPrintGraph, SpeedButtonClearGraph}) b->setEnabled(chartPage || drawnCharts);
  SpeedButtonSaveGraph->setEnabled(chartPage);
  const bool varsPage = page == TabSheetVars || page == TabSheetKorvelout;
  for (QToolButton* b : {SpeedButtonReorder, SpeedButtonMergeOrSplit, SpeedButtonSettings}) b->setEnabled(varsPage);
}

void TForm1::Timer1Timer() {
  Timer1->setInterval(1000);
  QWidget* page = PageControl1->currentWidget();
  if (!textPageShown_) {
    textPageShown_ = true;
    WebBrowser1->setSource(QUrl::fromLocalFile(q(ProgramDir + "html/korvelp_text.html")));
    OpenDataFile->setEnabled(true);
    // From now on the timer runs only on the load pages (PageControl1Change starts it there).
    if (page != TabSheetTL && page != TabSheetCL) Timer1->stop();
  }
  if ((page == TabSheetTL || page == TabSheetCL) && FormOptions->GetIss() > 0) {
    BlinkSeasaltTitle(page == TabSheetTL ? ChartTL : ChartCL, blinkPhase_);
    blinkPhase_ = !blinkPhase_;
  }
}

void BlinkSeasaltTitle(QChart* chart, bool phase) {
  if (!chart) return;
  const auto axes = chart->axes(Qt::Vertical);
  for (QAbstractAxis* axis : axes) {
    if (axis->alignment() != Qt::AlignLeft || !axis->titleText().contains("Seasalt")) continue;
    axis->setTitleBrush(phase ? QColor(200, 100, 250) : QApplication::palette().color(QPalette::Window));
  }
}

// ---------------------------------------------------------------------------------
// Shutdown

void TForm1::writeSettingsAtClose() {
  bool written = false;
  try {
    const double llcov = vegetation_->HasVegModel() ? vegetation_->ProbabilityThreshold() : 1e-6;
    StoredOptions stored;  // what an edit without a number keeps: its stored value, else the fallback
    ReadRegistryOptions(SettingsVersion, stored);
    const StoredOptions options = FormOptions->CollectStoredOptions(
        stored, LoadAxisLimits[0], LoadAxisLimits[1], LoadAxisLimits[2], LoadAxisLimits[3], AutoAxis, llcov);
    written = WriteRegistryOptions(SettingsVersion, DataFile, options);
  } catch (const std::exception&) {
    written = false;
  }
  if (!written) dialogs_->ShowMessage(SettingsNotSavedMessage());
}

void TForm1::closeEvent(QCloseEvent* event) {
  if (closed_) {
    event->accept();
    return;
  }
  if (calibrationPages_->WaitingToClose()) {  // already closing, waiting for the chain
    event->ignore();
    return;
  }
  Closing = true;
  results_->SaveMonChanges();
  bool proceed = true;
  try {
    proceed = AskAndSave();
  } catch (const std::exception& error) {
    showMessageOf(error);  // the data could not be written: keep the window and its data
    proceed = false;
  }
  if (!proceed) {
    Closing = false;
    event->ignore();
    return;
  }
  // The questions first, then the wait: the chain's files are deleted below.
  calibrationPages_->WaitForChainWhileClosing();
  writeSettingsAtClose();

  ParamList.reset();
  Model.reset();
  Libs.hBirnelLib.unload();
  Libs.hMorvixLib.unload();
  Libs.hModelLib.unload();
  vegetation_->DeleteVegModel();
  OutPars.clear();
  OutParsPrev.clear();
  deleteScratchFiles();
  removeWorkingCopies();
  scratch_.ReleaseAll();  // another program may work in these folders now
  OutVarChecked.clear();
  XYVarList.clear();
  Timer1->stop();
  closed_ = true;
  event->accept();
}

}  // namespace studio
