#include "results/results_controller.h"

#include <QChart>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSlider>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "fetools/gentools.h"
#include "results/display_settings_loader.h"
#include "results/run_results.h"
#include "results/time_development_page.h"
#include "results/xy_graph_page.h"
#include "studio/main_window.h"
#include "studio/options_dialog.h"
#include "widgets/radio_group.h"
#include "studio/settings.h"

namespace results {

namespace {

constexpr const char* kNoResultsNote = "No Results Yet ; run the model !";
constexpr int kBoxesPerColumn = 24;

QString q(const std::string& text) { return QString::fromStdString(text); }
std::string s(const QString& text) { return text.toStdString(); }

QColor toQColor(const Rgb& c) { return QColor(c.Red, c.Green, c.Blue); }

// A label that reports a left click (observation markers, line colours).
class ClickLabel : public QLabel {
 public:
  // `owner` is the object the click goes to; once it is gone a click does nothing.
  ClickLabel(const QString& text, QObject* owner, std::function<void()> onClick, QWidget* parent)
      : QLabel(text, parent), owner_(owner), onClick_(std::move(onClick)) {
    setFocusPolicy(Qt::StrongFocus);  // reached by Tab, pressed by Space or Return
  }

 protected:
  void mousePressEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton) click();
  }
  void keyPressEvent(QKeyEvent* event) override {
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return)
      click();
    else
      QLabel::keyPressEvent(event);
  }

 private:
  void click() {
    if (owner_ && onClick_) onClick_();
  }
  QPointer<QObject> owner_;
  std::function<void()> onClick_;
};

void setBackground(QWidget* widget, const QColor& colour) {
  widget->setAutoFillBackground(true);
  QPalette palette = widget->palette();
  palette.setColor(QPalette::Window, colour);
  palette.setColor(QPalette::WindowText, colour.lightness() < 110 ? Qt::white : Qt::black);  // readable on it
  widget->setPalette(palette);
}

// What a run did: stopped before the model ran (earlier results stand), failed
// in or after the model run (its results are partial), or succeeded.
enum class RunEnd { Stopped, Failed, Succeeded };

}  // namespace

ResultsController::ResultsController(studio::TForm1& window) : window_(window) {
  for (std::size_t k = 0; k < LineColors.size(); ++k) LineColors[k] = toQColor(CodeToColor(LineColorCodes[k]));
  buildOutputVariablesPage();
  buildOutputSettingsRows();
  buildOutputPages();
}

ResultsController::~ResultsController() = default;

// ---------------------------------------------------------------------------------
// Pages

void ResultsController::buildOutputVariablesPage() {
  auto* layout = new QVBoxLayout(window_.TabSheetVars);
  auto* scroll = new QScrollArea(window_.TabSheetVars);
  scroll->setWidgetResizable(true);
  GroupBoxVars = new QGroupBox("Output variables", scroll);
  GroupBoxVars->setObjectName("GroupBoxVars");
  auto* grid = new QGridLayout(GroupBoxVars);
  grid->setHorizontalSpacing(4);
  grid->setVerticalSpacing(1);
  for (int c = 0; c < 5; ++c) {
    const auto cc = static_cast<std::size_t>(c);
    LabelObs[cc] = new QLabel("Observations", GroupBoxVars);
    LabelObs[cc]->setObjectName(QString("LabelObs%1").arg(c + 1));
    LabelOut[cc] = new QLabel("Output variables", GroupBoxVars);
    LabelOut[cc]->setObjectName(QString("LabelOut%1").arg(c + 1));
    grid->addWidget(LabelObs[cc], 0, 2 * c);
    grid->addWidget(LabelOut[cc], 0, 2 * c + 1);
    LabelObs[cc]->hide();
    LabelOut[cc]->hide();
  }
  grid->setRowStretch(kBoxesPerColumn + 1, 1);
  grid->setColumnStretch(10, 1);
  scroll->setWidget(GroupBoxVars);
  layout->addWidget(scroll, 1);

  auto* selection = new QGroupBox("Select/Unselect all variables", window_.TabSheetVars);
  selection->setObjectName("GroupBoxSelectAll");
  auto* buttons = new QHBoxLayout(selection);
  auto button = [&](const char* name, const QString& caption, void (ResultsController::*handler)()) {
    auto* b = new QPushButton(caption, selection);
    b->setObjectName(name);
    connect(b, &QPushButton::clicked, this, handler);
    buttons->addWidget(b);
  };
  button("ButtonSellAllOutVar", "Select all output variables", &ResultsController::ButtonSellAllOutVarClick);
  button("ButtonUnselOutVar", "Clear all output variables", &ResultsController::ButtonUnselOutVarClick);
  button("Button1", "Return to previous set", &ResultsController::Button1Click);
  buttons->addStretch(1);
  layout->addWidget(selection);
}

void ResultsController::saveBoxStates() {
  window_.OutVarChecked.assign(OutputVarChecks.size(), 0);
  for (std::size_t v = 0; v < OutputVarChecks.size(); ++v)
    if (OutputVarChecks[v]->isVisible() || OutputVarChecks[v]->isVisibleTo(GroupBoxVars))
      window_.OutVarChecked[v] = OutputVarChecks[v]->isChecked() ? 1 : 0;
}

void ResultsController::ButtonSellAllOutVarClick() {
  saveBoxStates();
  for (QCheckBox* box : OutputVarChecks)
    if (box->isVisibleTo(GroupBoxVars) && box->isEnabled()) box->setChecked(true);
}

void ResultsController::ButtonUnselOutVarClick() {
  saveBoxStates();
  for (QCheckBox* box : OutputVarChecks)
    if (box->isVisibleTo(GroupBoxVars)) box->setChecked(false);
}

void ResultsController::Button1Click() {
  const auto& saved = window_.OutVarChecked;
  if (std::none_of(saved.begin(), saved.end(), [](int state) { return state == 1; })) return;
  for (std::size_t v = 0; v < OutputVarChecks.size() && v < saved.size(); ++v)
    OutputVarChecks[v]->setChecked(saved[v] == 1);
}

void ResultsController::LineColorClick(int line) {
  const auto k = static_cast<std::size_t>(line);
  QColor colour = LineColorLabels[k]->palette().color(QPalette::Window);
  int red = colour.red(), green = colour.green(), blue = colour.blue();
  window_.Dialogs().AskColor(red, green, blue);  // Cancel keeps the colour
  colour = QColor(red, green, blue);
  setBackground(LineColorLabels[k], colour);
  LineColors[k] = colour;
  LineColorCodes[k] = ColorToCode({red, green, blue});
}

void ResultsController::buildOutputSettingsRows() {
  auto* form = qobject_cast<QFormLayout*>(window_.TabSheetGen->layout());
  auto edit = [&](QLineEdit*& target, const char* name, const QString& caption, const QString& text) {
    target = new QLineEdit(text, window_.TabSheetGen);
    target->setObjectName(name);
    form->addRow(caption, target);
  };
  ComboBoxHeader = new QComboBox(window_.TabSheetGen);
  ComboBoxHeader->setObjectName("ComboBoxHeader");
  ComboBoxHeader->addItems({"No header", "Standard header"});
  ComboBoxHeader->setEnabled(false);
  form->addRow("Header in output file", ComboBoxHeader);
  edit(EditOutFormat, "EditOutFormat", "Output format", "");
  edit(EditTitle, "EditTitle", "Title", "");
  edit(EditBegEnd, "EditBegEnd", "Begin and end of display", "0 0");
  edit(EditNrIntX, "EditNrIntX", "Number of intervals on the X axis", "5");
  edit(EditNrSkip, "EditNrSkip", "Number of years skipped", "0");
  edit(EditAvg, "EditAvg", "Statistics", "-2");
  edit(EditModule, "EditModule", "Integration period (years)", "100000");
  edit(EditLineThick, "EditLineThick", "Line thickness", "1");
  auto* colours = new QWidget(window_.TabSheetGen);
  auto* row = new QHBoxLayout(colours);
  row->setContentsMargins(0, 0, 0, 0);
  for (std::size_t k = 0; k < LineColorLabels.size(); ++k) {
    QLabel* label = new ClickLabel(QString::number(k + 1), this, [this, k] { LineColorClick(static_cast<int>(k)); }, colours);
    label->setObjectName(QString("LabelCol%1").arg(142 + k));
    label->setProperty("Tag", static_cast<int>(k));
    label->setFixedSize(24, 16);
    label->setAlignment(Qt::AlignCenter);
    setBackground(label, LineColors[k]);
    label->setAccessibleName(QString("Colour of line %1").arg(k + 1));
    row->addWidget(label);
    LineColorLabels[k] = label;
  }
  row->addStretch(1);
  form->addRow("Line colours", colours);
}

void ResultsController::buildOutputPages() {
  auto* out = qobject_cast<QVBoxLayout*>(window_.TabSheetKorvelout->layout());
  out->removeWidget(window_.LabelNoResYet);
  out->removeWidget(window_.LabelNoResYetXY);
  for (int i = out->count() - 1; i >= 0; --i)
    if (out->itemAt(i)->spacerItem()) delete out->takeAt(i);
  PageControl3 = new QTabWidget(window_.TabSheetKorvelout);
  PageControl3->setObjectName("PageControl3");
  out->insertWidget(0, PageControl3, 1);

  Page = new TimeDevelopmentPage(window_.LabelNoResYet, window_.Libs.GETPANES, PageControl3);
  LabelSiteInfo = new QLabel(Page);
  LabelSiteInfo->setObjectName("LabelSiteInfo");
  qobject_cast<QVBoxLayout*>(Page->layout())->insertWidget(0, LabelSiteInfo);
  PageControl3->addTab(Page, "Time development");

  XYPage = new XYGraphPage(window_, window_.LabelNoResYetXY, [this] {
    return ParseDisplayWindow(s(EditBegEnd->text()), s(EditNrSkip->text()), "");
  }, PageControl3);
  TabSheetXY = XYPage;
  PageControl3->addTab(TabSheetXY, "X-Y graphs");
  window_.PageControl3 = PageControl3;
  window_.TabSheetXY = TabSheetXY;
  for (QLabel* note : {window_.LabelNoResYet, window_.LabelNoResYetXY}) {
    note->setStyleSheet("color: maroon; font-size: 16pt;");
    note->show();
  }

  connect(Page->TrackBarSimYr, &QSlider::valueChanged, this, [this] { TrackBarSimYrChange(); });
  connect(Page->CheckBoxDispIndVal, &QCheckBox::toggled, this, [this] { CheckBoxDispIndValClick(); });
  connect(PageControl3, &QTabWidget::currentChanged, this,
          [this] { window_.EnablePageCommands(window_.PageControl1->currentWidget()); });
}

// ---------------------------------------------------------------------------------
// Display records and the output-variable boxes

void ResultsController::AllocOutParams() {
  window_.AllocDisplayRecords();
  // New records come with a new model object: no results are shown.
  sources_.Drop();
  window_.Shared.HasResults = false;
  Page->HideCharts();
  Page->ClearValueMarkers();
}

void ResultsController::SetupOutputVarControls() {
  auto* grid = qobject_cast<QGridLayout*>(GroupBoxVars->layout());
  const int n = window_.NOutputVars;
  while (static_cast<int>(OutputVarChecks.size()) < n) {
    const int v = static_cast<int>(OutputVarChecks.size());
    auto* box = new QCheckBox(GroupBoxVars);
    box->setObjectName(QString("CheckBoxVar%1").arg(v + 1));
    box->setProperty("index", v);
    auto* marker = new ClickLabel("-", this, [this, v] {
      if (OnMarkerClick) OnMarkerClick(v);
    }, GroupBoxVars);
    marker->setAlignment(Qt::AlignCenter);
    marker->setFixedSize(14, 14);
    setBackground(marker, QColor(0xF0, 0xFF, 0xFF));  // FFFFF0, blue in the high byte
    marker->setObjectName(QString("LabelObsVar%1").arg(v + 1));
    const int column = v / kBoxesPerColumn, row = v % kBoxesPerColumn + 1;
    grid->addWidget(marker, row, 2 * column);
    grid->addWidget(box, row, 2 * column + 1);
    connect(box, &QCheckBox::toggled, this, [this, v](bool checked) { CheckBox2Click(v, checked); });
    OutputVarChecks.push_back(box);
    OutVarMarkers.push_back(marker);
  }
  for (QLabel* caption : LabelObs) caption->hide();
  for (QLabel* caption : LabelOut) caption->hide();
  for (QCheckBox* box : OutputVarChecks) {
    const QSignalBlocker quiet(box);
    box->setChecked(false);
    box->hide();
  }
  for (QLabel* marker : OutVarMarkers) marker->hide();
  NCheckBoxes = static_cast<int>(OutputVarChecks.size());
}

void ResultsController::CheckBox2Click(int variable, bool checked) {
  std::vector<COutParam*> records = window_.OutParamPointers();
  if (variable < 0 || variable >= static_cast<int>(records.size())) return;
  if (checked)
    CheckOutputVariable(records, variable);
  else
    UncheckOutputVariable(records, variable);
  RefreshOutputVarChecks();
}

void ResultsController::RefreshOutputVarChecks() {
  const std::vector<COutParam*> records = window_.OutParamPointers();
  const int n = std::min(static_cast<int>(records.size()), static_cast<int>(OutputVarChecks.size()));
  std::vector<bool> checked;
  for (int v = 0; v < n; ++v) checked.push_back(OutputVarChecks[static_cast<std::size_t>(v)]->isChecked());
  const std::vector<COutParam*> shown(records.begin(), records.begin() + n);
  const std::vector<OutputVarLook> looks = OutputVarLooks(shown, checked);
  for (int v = 0; v < n; ++v) {
    QCheckBox* box = OutputVarChecks[static_cast<std::size_t>(v)];
    const OutputVarLook& look = looks[static_cast<std::size_t>(v)];
    // The group colour behind the box; the button-face colour otherwise.
    const QString sheet = look.coloured ? QString("QCheckBox { background-color: %1; }").arg(toQColor(look.colour).name())
                                        : QString();
    if (box->styleSheet() != sheet) box->setStyleSheet(sheet);
    QFont font = box->font();
    font.setUnderline(look.underlined);
    box->setFont(font);
  }
}

void ResultsController::SetMarkerText(int variable, const QString& text) {
  if (variable >= 0 && variable < static_cast<int>(OutVarMarkers.size()))
    OutVarMarkers[static_cast<std::size_t>(variable)]->setText(text);
}

void ResultsController::resolveObservation(int v) {
  COutParam& record = *window_.OutPars[static_cast<std::size_t>(v)];
  std::string obs = v < static_cast<int>(window_.ParamList->ObsFiles.size())
                        ? window_.ParamList->ObsFiles[static_cast<std::size_t>(v)]
                        : std::string();
  record.HasObs = obs.size() > 1;
  if (!record.HasObs) {
    record.ObsRef.clear();
    return;
  }
  if (!IsNumber(obs)) {
    const std::string directory = DirectoryOfPath(window_.DataFile);
    MakeAbsolutePath(obs, directory);
    kvabi::ColumnRefRecord columns{};
    window_.Libs.GETSCAFICOL(obs.c_str(), &columns);
    std::string file(columns.fileName, sizeof columns.fileName);
    file = TrimText(file.substr(0, file.find('\0')));
    MakeAbsolutePath(file, directory);
    // The name's bytes as they are (not through QString): a folder whose name is not
    // UTF-8 holds its observation files too. "file/x" names the file with the marker
    // kind of its observations.
    const auto isFile = [](const std::string& name) {
      std::error_code error;
      return std::filesystem::is_regular_file(name, error);
    };
    bool found = isFile(file);
    if (!found && file.size() > 2 && file[file.size() - 2] == '/') found = isFile(file.substr(0, file.size() - 2));
    if (!found) {
      window_.Dialogs().ShowMessage("Cannot find observation file: " + file + "\nObservation file ignored !");
      window_.ParamList->ObsFiles[static_cast<std::size_t>(v)].clear();
      record.HasObs = false;
      obs.clear();
    }
  }
  record.ObsRef = obs;
}

int ResultsController::LoadDisplaySettings() {
  std::vector<COutParam*> records = window_.OutParamPointers();
  studio::DisplaySettings settings;
  if (studio::ReadDisplaySettings(window_.SettingsVersion, records, window_.NOutParams, settings)) {
    if (window_.Model)
      CompleteFromOutputTable(records, window_.Model->OutVarTable.data(),
                              std::min(window_.NOutParams, static_cast<int>(window_.Model->OutVarTable.size())));
    if (window_.Model)
      for (std::size_t v = 0; v < records.size() && v < window_.Model->OutVarTable.size(); ++v) {
        window_.Model->OutVarTable[v].axisMin = records[v]->Ymin;
        window_.Model->OutVarTable[v].axisMax = records[v]->Ymax;
        window_.Model->OutVarTable[v].intervals = records[v]->NIntervals;
      }
  } else if (window_.Model) {
    studio::DefaultDisplaySettings(records, settings, window_.NOutParams, window_.Model->OutVarTable.data());
  }
  const bool gapon = window_.RadioGroupExcmod->ItemIndex() == 1;
  ApplySelectedVars(settings.SelectedVars, records, window_.NMergedGraphs, gapon);

  window_.EditPSFile->setText(q(settings.PSFile));
  if (settings.OutFile.size() >= 2) {
    ComboBoxHeader->setEnabled(true);
    ComboBoxHeader->setCurrentIndex(settings.DataHeader ? 1 : 0);
    window_.EditOutFile->setText(q(settings.OutFile));
  } else {
    ComboBoxHeader->setEnabled(false);
  }
  EditOutFormat->setText(q(settings.DataFormat));
  window_.EditCompFile->setText(q(settings.CompFile));
  EditTitle->clear();
  if (window_.SiteTitle != "0") EditTitle->setText(q(window_.SiteTitle));
  const OutputOptionWords words = SplitOptionsText(settings.XOptions);
  const std::pair<QLineEdit*, const std::optional<std::string>*> options[] = {
      {EditBegEnd, &words.BegEnd}, {EditNrIntX, &words.NrIntX},   {EditNrSkip, &words.NrSkip},
      {EditAvg, &words.Avg},       {EditModule, &words.Module}, {EditLineThick, &words.LineThick}};
  for (const auto& [edit, word] : options)
    if (word->has_value()) edit->setText(q(**word));

  const int n = std::min(window_.NOutputVars, static_cast<int>(OutputVarChecks.size()));
  LabelObs[0]->show();
  LabelOut[0]->show();
  for (int c = 1; c < 5; ++c) {
    const bool shown = n > c * kBoxesPerColumn;
    LabelObs[static_cast<std::size_t>(c)]->setVisible(shown);
    LabelOut[static_cast<std::size_t>(c)]->setVisible(shown);
  }
  for (int v = 0; v < n; ++v) {
    const auto vv = static_cast<std::size_t>(v);
    if (window_.ParamList) resolveObservation(v);
    QCheckBox* box = OutputVarChecks[vv];
    const COutParam& record = *records[vv];
    box->setText(q(record.Description));
    box->setAccessibleName(q(record.Description));
    box->show();
    OutVarMarkers[vv]->setText(record.HasObs ? "×" : "-");
    OutVarMarkers[vv]->setAccessibleName(q(record.Description) + (record.HasObs ? " observations bound" : " no observations"));
    OutVarMarkers[vv]->show();
    const bool hidden = gapon && HiddenUnderGapon(record.Description);
    box->setEnabled(!hidden);
    box->setChecked(!hidden && record.DisplayPos >= 0);  // a box set to its record's state changes no position
  }
  RefreshOutputVarChecks();
  sources_.Drop();

  window_.PageControl1->show();
  for (QToolButton* b : {window_.SpeedButtonReorder, window_.SpeedButtonSettings, window_.SpeedButtonMergeOrSplit,
                         window_.SpeedButtonPrintGraph, window_.SpeedButtonSaveGraph, window_.SpeedButtonClearGraph,
                         window_.SpeedButtonHelp})
    b->show();
  for (QToolButton* b : {window_.SpeedButtonReorder, window_.SpeedButtonMergeOrSplit, window_.SpeedButtonPrintGraph,
                         window_.SpeedButtonSaveGraph, window_.SpeedButtonClearGraph})
    b->setEnabled(false);
  return 0;
}

void ResultsController::PeriodToOptions() { window_.CopyPeriodToOptions(); }

void ResultsController::ListSelectedOutputs() { XYPage->ListSelectedOutputs(); }
void ResultsController::ButtonNextXClick() { XYPage->ButtonNextXClick(); }

// ---------------------------------------------------------------------------------
// The Run command

std::vector<COutParam*> ResultsController::shownRecords() const {
  return window_.OutParamPointers(window_.LoadRunMode);
}

RunOutputSettings ResultsController::readOutputSettings(int mode) const {
  RunOutputSettings in;
  in.loadRun = mode == 1;
  in.siteDirectory = DirectoryOfPath(window_.DataFile);
  in.outFile = s(window_.EditOutFile->text());
  in.outFormat = s(EditOutFormat->text());
  in.standardHeader = ComboBoxHeader->currentIndex() != 0;
  in.psFile = s(window_.EditPSFile->text());
  in.compFiles = s(window_.EditCompFile->text());
  in.begEnd = s(EditBegEnd->text());
  in.nrIntX = s(EditNrIntX->text());
  in.nrSkip = s(EditNrSkip->text());
  in.integrationYears = studio::TextToInt(EditModule->text());
  in.statistic = studio::TextToInt(EditAvg->text());
  in.lineThickness = static_cast<float>(studio::TextToDouble(EditLineThick->text()));
  in.lineColorCodes = LineColorCodes;
  in.markerYear = MarkerYear;
  return in;
}

void ResultsController::MIRunModelClick() {
  if (!window_.Shared.Calibration.Allow(window_.Dialogs())) return;
  window_.LoadRunMode = false;
  RunModel(0);
  window_.Vegetation().ClearVegRun();
  if (Page->TrackBarSimYr->isVisible()) TrackBarSimYrChange();
}

bool ResultsController::RunModel(int mode) {
  if (!window_.Shared.Calibration.Allow(window_.Dialogs())) return false;
  SetYearSliderRange();
  RunEnd end = RunEnd::Stopped;
  std::string failure;
  auto& model = window_.Model;
  try {
    // Checks and settings; a message here ends the command before the model runs.
    if (window_.OpenedDataFile.empty()) throw RunSettingsError("No data file specified yet !");
    LabelSiteInfo->setText(EditTitle->text());
    XYPage->ChartXY->setTitle(EditTitle->text().section('\n', 0, 0));  // prints and files say which site
    window_.SaveForRun = true;
    window_.SaveDataChanges();
    int first = 0, last = 0;
    std::sscanf(window_.ParamList->GetValue("period").c_str(), "%d %d", &first, &last);
    if (last > 5000 || last < 1) throw RunSettingsError("End year for simulation must be between 1 and 5000 !");
    std::vector<std::string> names;
    std::string joined;
    if (window_.ParamList->ListMissing(-1, names, joined) > 0)
      throw RunSettingsError("Mandatory parameter(s) missing: " + joined);
    RefreshOutputVarChecks();
    const MonitorBuild build = BuildMonitorSettings(readOutputSettings(mode), window_.OutParamPointers());
    for (const std::string& note : build.notes) window_.Dialogs().ShowMessage(note);

    // The model run and the writers: a failure here leaves partial results.
    end = RunEnd::Failed;
    sources_.Drop();
    if (!model->Run()) {
      showNoResults();
      YearCursorLocked = false;
      return false;
    }
    model->WriteMonitor(build.settings);
    end = RunEnd::Succeeded;
  } catch (const std::exception& error) {
    failure = error.what();
  }
  if (end == RunEnd::Failed) showNoResults();
  if (!failure.empty()) {
    window_.Dialogs().ShowMessage(failure);
    YearCursorLocked = false;
    return false;
  }

  window_.Shared.HasResults = true;
  window_.LabelNoResYet->hide();
  window_.LabelNoResYetXY->hide();
  window_.TabSheetVEG->setEnabled(true);
  ListSelectedOutputs();  // the X-Y graph
  ButtonNextXClick();
  SetYearSliderRange();  // the years of the new results
  {
    // The page is shown first so that the panes are laid out on its real size.
    const QSignalBlocker quiet(window_.PageControl1);
    window_.PageControl1->setCurrentWidget(window_.TabSheetKorvelout);
  }
  PageControl3->setCurrentWidget(Page);
  if (window_.isVisible()) Page->layout()->activate();
  DrawTimeDevelopment();
  window_.EnablePageCommands(window_.TabSheetKorvelout);
  YearCursorLocked = false;
  if (Page->CheckBoxDispIndVal->isChecked()) showDisplayRange();  // the run's years, also of a point run
  if (model && !model->RunWarning.empty()) window_.Dialogs().ShowMessage(model->RunWarning);
  return true;
}

void ResultsController::showNoResults() {
  window_.Shared.HasResults = false;
  window_.LabelNoResYet->setText(kNoResultsNote);
  window_.LabelNoResYet->show();
  window_.LabelNoResYetXY->show();
  Page->HideCharts();
  Page->ClearValueMarkers();
}

// ---------------------------------------------------------------------------------
// Time development

void ResultsController::DrawTimeDevelopment() {
  if (!window_.Model || !window_.Shared.HasResults) return;
  try {
    const std::vector<COutParam*> records = shownRecords();
    NGraphs = CountGraphs(records);
    if (NGraphs == 0) {
      window_.LabelNoResYet->setText("No Output Variables selected !");
      window_.LabelNoResYet->show();
      Page->HideCharts();
      return;
    }
    window_.LabelNoResYet->hide();
    Page->LabelGt16->setText(NGraphs > kMaxCharts
                                 ? QString("Too many graphs selected; only first %1 are displayed !").arg(kMaxCharts)
                                 : QString());
    const DisplayWindow display = ParseDisplayWindow(s(EditBegEnd->text()), s(EditNrSkip->text()),
                                                     s(EditModule->text()));
    std::vector<const ComparisonData*> comparisons;
    std::vector<std::string> drawnNames;
    ObservationLookup observations;
    if (!window_.LoadRunMode) {
      const auto names = ComparisonFileNames(s(window_.EditCompFile->text()), DirectoryOfPath(window_.DataFile));
      for (const std::string& message :
           sources_.Update(names, window_.Model->OutVarNames(), records, window_.Libs.FREADOBS))
        window_.Dialogs().ShowMessage(message);
      comparisons = sources_.Comparisons();
      drawnNames = sources_.ComparisonNames();
      observations = [this](int v) { return sources_.ObservationsOf(v); };
    }
    const CKorvelp& model = *window_.Model;
    Page->ShowGraphs(BuildTimeDevelopment(records, RunResults(model), RunPeriod(model), display,
                                          comparisons, observations),
                     LineColors, drawnNames, MarkerYear);
    window_.SpeedButtonPrintGraph->setEnabled(true);
    window_.SpeedButtonClearGraph->setEnabled(true);
  } catch (const std::exception& error) {
    window_.Dialogs().ShowMessage(error.what());
  }
}

std::pair<int, int> ResultsController::GetDisplayRange() const {
  DisplayWindow display;
  try {
    display = ParseDisplayWindow(s(EditBegEnd->text()), "", "");
  } catch (const std::exception&) {
  }
  SimulatedPeriod period;
  if (window_.Shared.HasResults && window_.Model) {
    period = RunPeriod(*window_.Model);
  } else if (window_.ParamList) {
    std::sscanf(window_.ParamList->GetValue("period").c_str(), "%d %d", &period.first, &period.last);
  }
  return DisplayYearRange(period, display);
}

void ResultsController::SetYearSliderRange() {
  YearCursorLocked = true;
  const auto [first, last] = GetDisplayRange();
  Page->TrackBarSimYr->setMaximum(last);
  Page->TrackBarSimYr->setMinimum(first);
}

void ResultsController::TrackBarSimYrChange() {
  if (YearCursorLocked) return;
  const auto [first, last] = GetDisplayRange();
  Page->LabelTrackBarSimMin->setText(QString::number(first));
  Page->LabelTrackBarSimMax->setText(QString::number(last));
  Page->LabelSimYear->setText(QString("Year: %1").arg(Page->TrackBarSimYr->value()));
  Page->PlaceValueMarkers(Page->TrackBarSimYr->value(), first, last);
}

void ResultsController::showDisplayRange() {
  const auto [first, last] = GetDisplayRange();
  Page->LabelTrackBarSimMin->setText(QString::number(first));
  Page->LabelTrackBarSimMax->setText(QString::number(last));
}

void ResultsController::CheckBoxDispIndValClick() {
  const bool checked = Page->CheckBoxDispIndVal->isChecked();
  for (QWidget* w : {static_cast<QWidget*>(Page->TrackBarSimYr), static_cast<QWidget*>(Page->LabelTrackBarSimMin),
                     static_cast<QWidget*>(Page->LabelTrackBarSimMax), static_cast<QWidget*>(Page->LabelSimYear)})
    w->setVisible(checked);
  if (checked) {
    showDisplayRange();
  } else {
    Page->ClearValueMarkers();
  }
}

}  // namespace results
