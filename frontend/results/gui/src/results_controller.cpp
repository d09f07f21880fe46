/*
 * Runs the model for the open site and shows its results as time-development charts and an X-Y
 * graph, with check boxes that choose the output variables. The choice lives in the display
 * records of host_.Display, which the boxes, the settings loader and the drawing code share.
 * SetupOutputVarControls has to come before LoadDisplaySettings, which fills only boxes that
 * exist. RunModel checks the input, saves a working copy, runs the model and then calls
 * DrawTimeDevelopment. HasResults decides whether there is anything to draw, and YearCursorLocked
 * keeps the year slider quiet while its range changes.
 */
#include "results/results_controller.h"

#include <QChart>
#include <QChartView>
#include <QEvent>
#include <QPrinter>
#include <QTimer>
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

#include "output_controls.h"
#include "charts/chart_commands.h"
#include "charts/chart_toolkit.h"
#include "femodel/korvelp_model.h"
#include "femodel/mod_param.h"
#include "femodel/site_value_message.h"
#include "fetools/file_name_case.h"
#include "fetools/gentools.h"
#include "kvabi/fixed_text.h"
#include "flib/items.h"
#include "flib/colref.h"
#include "flib/site_value.h"
#include "flib/text.h"
#include "flib/text_file.h"
#include "shell/site_edits.h"
#include "results/display_settings_loader.h"
#include "results/run_results.h"
#include "results/time_development_page.h"
#include "results/xy_graph_page.h"
#include "widgets/number_text.h"
#include "widgets/radio_group.h"
#include "widgets/settings.h"
#include "widgets/shared_state.h"
#include "widgets/studio_dialogs.h"

namespace results {

using namespace controls;

namespace {

QString q(const std::string& text) { return QString::fromStdString(text); }
std::string s(const QString& text) { return text.toStdString(); }

// What a run did: stopped before the model ran (earlier results stand), failed
// in or after the model run (its results are partial), or succeeded.
enum class RunEnd { Stopped, Failed, Succeeded };

}  // namespace

ResultsController::ResultsController(ResultsHost& host, ResultsPages pages) : host_(host), pages_(pages) {
  // The colours are converted once for the charts; readOutputSettings passes on the codes
  // themselves.
  for (std::size_t k = 0; k < LineColors.size(); ++k) LineColors[k] = toQColor(CodeToColor(LineColorCodes[k]));
  buildOutputVariablesPage();
  buildOutputSettingsRows();
  buildOutputPages();
  // The filter goes in last, since a resize event makes it use the output pages.
  pages_.Window.installEventFilter(this);
}

ResultsController::~ResultsController() = default;

void ResultsController::RegisterCharts(charts::ChartCommands& commands) {
  // Asked anew at each command, so print and clear follow the tab that is in front at that moment.
  const auto xyInFront = [this] { return PageControl3->currentWidget() == TabSheetXY; };
  charts::PageCharts output;
  // A null chart tells the caller that the time-development page is in front, which has several
  // charts and no single one to act on.
  output.ChartInFront = [this, xyInFront]() -> QChart* { return xyInFront() ? XYPage->ChartXY : nullptr; };
  output.PrintPage = [this, xyInFront](QPrinter& printer) {
    if (xyInFront()) return charts::PrintChart(printer, XYPage->ChartXY);
    std::vector<QChart*> shown;
    // NGraphs comes from the last draw and may exceed the number of panes. With kMaxCharts + 3
    // graphs selected, at most kMaxCharts panes are collected, and hidden ones are skipped.
    const int n = std::min(NGraphs, kMaxCharts);
    for (int g = 0; g < kMaxCharts && static_cast<int>(shown.size()) < n; ++g)
      if (QChartView* view = Page->ChartView(g); view && !view->isHidden()) shown.push_back(view->chart());
    // The legend is printed only when its first label is in use.
    QWidget* legend = Page->LabelComp[0]->isHidden() ? nullptr : Page->Panel16;
    return charts::PrintChartPanes(printer, shown, legend, host_.Window.Routines().GETPANES);
  };
  output.Clear = [this, xyInFront] {
    if (xyInFront())
      XYPage->ClearChart();
    else
      Page->HideCharts();
  };
  commands.Register(&pages_.Fields.OutputPage, std::move(output), this);
}

// Draws the graphs after a resize if results are there but the page shows none. The event itself
// is passed on, so the window still handles it.
bool ResultsController::eventFilter(QObject* watched, QEvent* event) {
  if (watched == &pages_.Window && event->type() == QEvent::Resize && !host_.Window.Closing() &&
      host_.Window.PageInFront() == &pages_.Fields.OutputPage && ResultsShown())
    QTimer::singleShot(0, this, [this] {
      if (!host_.Window.Closing() && ResultsShown() && Page->Shown().empty()) DrawTimeDevelopment();
    });
  return QObject::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------
// Display records and the output-variable boxes

void ResultsController::AllocOutParams() {
  host_.Display.AllocRecords();
  // New records come with a new model object: no results are shown.
  sources_.Drop();
  host_.Shared.HasResults = false;
  Page->HideCharts();
  Page->ClearValueMarkers();
}

void ResultsController::SetOutputVariableCount(int count) { host_.Display.SetOutputVariableCount(count); }
void ResultsController::ForgetDisplayRecords() { host_.Display.ForgetRecords(); }
void ResultsController::ResetDisplayChanges() { host_.Display.ResetChanges(); }
std::vector<COutParam*> ResultsController::DisplayRecords() { return host_.Display.Pointers(); }
void ResultsController::ResetXYGraphAxes() { host_.Display.ResetXYAxes(); }

shell::LoadAxisSettings ResultsController::LoadAxes() const {
  return {host_.Display.AutoAxis, host_.Display.LoadAxisLimits};
}

void ResultsController::SetLoadAxes(const shell::LoadAxisSettings& axes) {
  host_.Display.AutoAxis = axes.Auto;
  host_.Display.LoadAxisLimits = axes.Limits;
}

// Boxes and markers are only ever added, then cleared and hidden for reuse. A model with fewer
// variables than the one before leaves the surplus boxes hidden, and LoadDisplaySettings shows the
// ones it needs.
void ResultsController::SetupOutputVarControls() {
  auto* grid = qobject_cast<QGridLayout*>(GroupBoxVars->layout());
  const int n = host_.Display.NOutputVars;
  while (static_cast<int>(OutputVarChecks.size()) < n) {
    const int v = static_cast<int>(OutputVarChecks.size());
    auto* box = new QCheckBox(GroupBoxVars);
    box->setObjectName(QString("CheckBoxVar%1").arg(v + 1));
    box->setProperty("index", v);
    auto* marker = new ClickLabel(kNoObservationsMarker, this, [this, v] {
      if (OnMarkerClick) OnMarkerClick(v);
    }, GroupBoxVars);
    marker->setAlignment(Qt::AlignCenter);
    marker->setFixedSize(14, 14);
    setBackground(marker, QColor(0xF0, 0xFF, 0xFF));  // FFFFF0, blue in the high byte
    marker->setObjectName(QString("LabelObsVar%1").arg(v + 1));
    // Each column of variables takes two grid columns, marker and box, and grid row 0 stays free
    // of both. Variable kBoxesPerColumn gets column 1 and row 1, so its marker is in grid column 2
    // and its box in grid column 3.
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
    // Without the blocker, clearing a checked box would reach CheckBox2Click and change the
    // display records.
    const QSignalBlocker quiet(box);
    box->setChecked(false);
    box->hide();
  }
  for (QLabel* marker : OutVarMarkers) marker->hide();
  // Counts the boxes built so far, which can be more than the current model has variables.
  NCheckBoxes = static_cast<int>(OutputVarChecks.size());
}

void ResultsController::CheckBox2Click(int variable, bool checked) {
  std::vector<COutParam*> records = host_.Display.Pointers();
  // Boxes can outnumber the records, because they are kept from one model to the next.
  if (variable < 0 || variable >= static_cast<int>(records.size())) return;
  if (checked)
    CheckOutputVariable(records, variable);
  else
    UncheckOutputVariable(records, variable);
  // One click can change how other boxes look, so they are all recoloured and not just the clicked
  // one.
  RecolourOutputVariableChecks();
}

void ResultsController::RecolourOutputVariableChecks() {
  const std::vector<COutParam*> records = host_.Display.Pointers();
  // Boxes and records can differ in number, so only the variables that have both are handled.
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
    // Setting a style sheet makes Qt restyle the widget, so it is set only when it differs.
    if (box->styleSheet() != sheet) box->setStyleSheet(sheet);
    QFont font = box->font();
    font.setUnderline(look.underlined);
    box->setFont(font);
  }
}

void ResultsController::SetMarkerText(int variable, const QString& text) {
  if (variable < 0 || variable >= static_cast<int>(OutVarMarkers.size())) return;
  const auto v = static_cast<std::size_t>(variable);
  showMarker(*OutVarMarkers[v], v < OutputVarChecks.size() ? OutputVarChecks[v]->accessibleName() : QString(), text);
}

// A screen reader hears what the marker shows, and a pointer resting on a kept line's
// marker reads what its click offers.
void ResultsController::showMarker(QLabel& marker, const QString& variable, const QString& text) {
  marker.setText(text);
  // The marker's text is its only state: the two known marker texts are recognised here, and any
  // other text counts as bound observations.
  const bool none = text == kNoObservationsMarker, kept = text == kKeptLineMarker;
  marker.setAccessibleName(variable + (none   ? " no observations"
                                       : kept ? " observation line not read"
                                              : " observations bound"));
  marker.setToolTip(kept ? "The site file's observation line for this variable is kept as it is written, but not "
                           "read: click to bind another file or to drop the line"
                         : QString());
}

// Relative to the model's reference folder when there is a model, otherwise to the folder of the
// data file.
std::string ResultsController::observationFolder() const {
  if (const CKorvelp* model = host_.Site.Model()) return model->ReferenceDir();
  return DirectoryOfPath(host_.Files.DataFile());
}

// Updates the record's observation reference from the site's parameter list, which must exist. The
// result does not say whether observations were found: true means that the line is kept in the
// site file but was not read.
bool ResultsController::resolveObservation(int v) {
  COutParam& record = *host_.Display.OutPars[static_cast<std::size_t>(v)];
  const CModParamList& list = *host_.Site.ParamList();
  // The parameter list has a fixed number of observation slots. A variable beyond them has no
  // line, so any older reference is cleared.
  if (v >= CModParamList::kObsSlots) {
    record.HasObs = false;
    record.ObsRef.clear();
    return false;
  }
  // The site judged the line when it read it (and told the user then); drawn only when read.
  const CModParamList::ObservationLine& line = list.ObsLine(v);
  // A reference of a single character counts as none.
  record.HasObs = line.Read && line.Reference.size() > 1;
  record.ObsRef = record.HasObs ? line.Reference : std::string();  // as written; read with observationFolder() beside it
  return line.KeptUnread();
}

// Brings the records, the option fields and the variable boxes in line with the saved display
// settings, or with the defaults of the model's output table if none can be read.
int ResultsController::LoadDisplaySettings() {
  std::vector<COutParam*> records = host_.Display.Pointers();
  studio::DisplaySettings settings;
  if (studio::ReadDisplaySettings(host_.Files.SettingsVersion(), records, host_.Display.NOutParams, settings)) {
    if (host_.Site.Model())
      CompleteFromOutputTable(records, host_.Site.Model()->OutVarTable.data(),
                              std::min(host_.Display.NOutParams, static_cast<int>(host_.Site.Model()->OutVarTable.size())));
    if (host_.Site.Model())
      for (std::size_t v = 0; v < records.size() && v < host_.Site.Model()->OutVarTable.size(); ++v) {
        // The axes just read are copied into the model's table too, so that the table and the
        // records agree.
        host_.Site.Model()->OutVarTable[v].axisMin = records[v]->Ymin;
        host_.Site.Model()->OutVarTable[v].axisMax = records[v]->Ymax;
        host_.Site.Model()->OutVarTable[v].intervals = records[v]->NIntervals;
      }
  } else if (host_.Site.Model()) {
    studio::DefaultDisplaySettings(records, settings, host_.Display.NOutParams, host_.Site.Model()->OutVarTable.data());
  }
  const bool gapon = host_.Window.GaponExchange();
  ApplySelectedVars(settings.SelectedVars, records, host_.Display.NMergedGraphs, gapon);

  pages_.Fields.EditPSFile->setText(q(settings.PSFile));
  // An output file name shorter than two characters counts as no file, and the header choice is
  // then disabled.
  if (settings.OutFile.size() >= 2) {
    ComboBoxHeader->setEnabled(true);
    ComboBoxHeader->setCurrentIndex(settings.DataHeader ? 1 : 0);
    pages_.Fields.EditOutFile->setText(q(settings.OutFile));
  } else {
    ComboBoxHeader->setEnabled(false);
  }
  EditOutFormat->setText(q(settings.DataFormat));
  pages_.Fields.EditCompFile->setText(q(settings.CompFile));
  ShowSiteTitle();
  const OutputOptionWords words = SplitOptionsText(settings.XOptions);
  const std::pair<QLineEdit*, const std::optional<std::string>*> options[] = {
      {EditBegEnd, &words.BegEnd}, {EditNrIntX, &words.NrIntX},   {EditNrSkip, &words.NrSkip},
      {EditAvg, &words.Avg},       {EditModule, &words.Module}, {EditLineThick, &words.LineThick}};
  for (const auto& [edit, word] : options)
    if (word->has_value()) edit->setText(q(**word));

  const int n = std::min(host_.Display.NOutputVars, static_cast<int>(OutputVarChecks.size()));
  LabelObs[0]->show();
  LabelOut[0]->show();
  for (int c = 1; c < 5; ++c) {
    // A column's captions appear only if the column holds a variable. The third column, c = 2,
    // needs more than 2 * kBoxesPerColumn variables.
    const bool shown = n > c * kBoxesPerColumn;
    LabelObs[static_cast<std::size_t>(c)]->setVisible(shown);
    LabelOut[static_cast<std::size_t>(c)]->setVisible(shown);
  }
  for (int v = 0; v < n; ++v) {
    const auto vv = static_cast<std::size_t>(v);
    const bool lineNotRead = host_.Site.ParamList() && resolveObservation(v);
    QCheckBox* box = OutputVarChecks[vv];
    const COutParam& record = *records[vv];
    box->setText(q(record.Description));
    box->setAccessibleName(q(record.Description));
    box->show();
    showMarker(*OutVarMarkers[vv], q(record.Description),
               record.HasObs ? "×" : lineNotRead ? kKeptLineMarker : kNoObservationsMarker);
    OutVarMarkers[vv]->show();
    const bool hidden = gapon && HiddenUnderGapon(record.Description);
    // A variable hidden under gapon keeps its box on the page, but disabled and unchecked.
    box->setEnabled(!hidden);
    box->setChecked(!hidden && record.DisplayPos >= 0);  // a box set to its record's state changes no position
  }
  RecolourOutputVariableChecks();
  // The references and file names may have changed, so the next draw has to fill the sources again
  // through Update.
  sources_.Drop();

  host_.Window.ShowPagesAndOutputCommands();
  return 0;
}

void ResultsController::ShowSiteTitle() {
  EditTitle->clear();
  // A title of "0" stands for no title, and the field stays empty.
  if (host_.Files.SiteTitle() == "0") return;
  // The title holds the site file's bytes: shown decoded as that file is.
  const CModParamList* list = host_.Site.ParamList();
  EditTitle->setText(q(DecodeText(host_.Files.SiteTitle(), list ? list->Encoding() : TextEncoding::Utf8)));
}

void ResultsController::ListSelectedOutputs() { XYPage->ListSelectedOutputs(); }
void ResultsController::ShowNextXVariable() { XYPage->ButtonNextXClick(); }

// ---------------------------------------------------------------------------------
// The Run command

std::vector<COutParam*> ResultsController::shownRecords() const {
  // After a load run the flag asks for the records of that run in place of the usual ones.
  return host_.Display.Pointers(host_.Display.LoadRunMode);
}

// Takes the fields as they stand now, so edits made since loading count for the run. Mode 1 is a
// load run.
RunOutputSettings ResultsController::readOutputSettings(int mode) const {
  RunOutputSettings in;
  in.loadRun = mode == 1;
  in.siteDirectory = DirectoryOfPath(host_.Files.DataFile());
  in.outFile = s(pages_.Fields.EditOutFile->text());
  in.outFormat = s(EditOutFormat->text());
  in.standardHeader = ComboBoxHeader->currentIndex() != 0;
  in.psFile = s(pages_.Fields.EditPSFile->text());
  in.compFiles = s(pages_.Fields.EditCompFile->text());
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

void ResultsController::RunSite() {
  // Asked here as well as in RunModel, so that a refusal leaves LoadRunMode untouched.
  if (!host_.Shared.Calibration.Allow(host_.Dialogs)) return;
  // Has to be cleared before RunModel, because the drawing at its end reads the flag to choose its
  // records.
  host_.Display.LoadRunMode = false;
  RunModel(0);
  host_.Window.ClearVegRun();
}

bool ResultsController::RunModel(int mode) {
  if (!host_.Shared.Calibration.Allow(host_.Dialogs)) return false;
  // This locks the year cursor, and each return below has to unlock it, or the slider would stay
  // without effect.
  SetYearSliderRange();
  // The value tells afterwards what to clear. While it is Stopped, as after a refused end year,
  // the earlier charts stay valid and are kept.
  RunEnd end = RunEnd::Stopped;
  std::string failure;
  const auto model = [this] { return host_.Site.Model(); };  // the model object of the moment
  try {
    // Checks and settings; a message here ends the command before the model runs.
    if (host_.Files.OpenedDataFile().empty()) throw RunSettingsError("No data file specified yet !");
    LabelSiteInfo->setText(EditTitle->text());
    XYPage->ChartXY->setTitle(EditTitle->text().section('\n', 0, 0));  // prints and files say which site
    // A load-tab run writes the list with its own period and deposition, not the sheet's.
    if (mode == 1)
      host_.Document.SaveWorkingCopyForLoadRun();
    else
      host_.Document.SaveWorkingCopyForRun();
    int first = 0, last = 0;
    // A value with fewer than two numbers leaves last at 0 and is refused by the next test. "1990
    // 2020" gives last = 2020 and passes.
    std::sscanf(host_.Site.ParamList()->GetValue("period").c_str(), "%d %d", &first, &last);
    if (last > 5000 || last < 1) throw RunSettingsError("End year for simulation must be between 1 and 5000 !");
    std::vector<std::string> names;
    std::string joined;
    if (host_.Site.ParamList()->ListMissing(-1, names, joined) > 0)
      throw RunSettingsError("Mandatory parameter(s) missing: " + joined);
    RecolourOutputVariableChecks();
    const MonitorBuild build = BuildMonitorSettings(readOutputSettings(mode), host_.Display.Pointers());
    // Notes are only shown; the run goes on after them.
    for (const std::string& note : build.notes) host_.Dialogs.ShowMessage(note);

    // The model run and the writers: a failure here leaves partial results.
    end = RunEnd::Failed;
    sources_.Drop();
    // A run that returns false ends here without a message from this method, and its partial
    // results are hidden.
    if (!model()->Run()) {
      showNoResults();
      YearCursorLocked = false;
      return false;
    }
    // Still counted as Failed until this returns, so an error while writing also discards the
    // results of a finished model run.
    model()->WriteMonitor(build.settings);
    end = RunEnd::Succeeded;
  } catch (const std::exception& error) {
    failure = error.what();
  }
  if (end == RunEnd::Failed) showNoResults();
  if (!failure.empty()) {
    host_.Dialogs.ShowMessage(failure);
    YearCursorLocked = false;
    return false;
  }

  // Has to be set before the calls below: DrawTimeDevelopment returns at once without it, and
  // GetDisplayRange would take the period from the parameter list and not from the model.
  host_.Shared.HasResults = true;
  pages_.Fields.LabelNoResYet->hide();
  pages_.Fields.LabelNoResYetXY->hide();
  host_.Window.EnableVegetationPage();
  ListSelectedOutputs();  // the X-Y graph
  ShowNextXVariable();
  SetYearSliderRange();  // the years of the new results
  // The page is shown first so that the panes are laid out on its real size.
  host_.Window.BringToFront(&pages_.Fields.OutputPage, true);
  PageControl3->setCurrentWidget(Page);
  if (pages_.Window.isVisible()) Page->layout()->activate();
  DrawTimeDevelopment();
  host_.Window.EnablePageCommands(&pages_.Fields.OutputPage);
  // The lock has to be off before TrackBarSimYrChange is called, which otherwise returns at once.
  YearCursorLocked = false;
  // The value markers and the slider's range labels follow the results just drawn,
  // of a normal run and of a point run alike.
  if (Page->CheckBoxDispIndVal->isChecked()) TrackBarSimYrChange();
  if (model() && !model()->RunWarning.empty()) host_.Dialogs.ShowMessage(model()->RunWarning);
  return true;
}

// Hides what is drawn as well as clearing the flag, so that no chart of a failed run stays on the
// page.
void ResultsController::showNoResults() {
  host_.Shared.HasResults = false;
  pages_.Fields.ShowNoResults();
  Page->HideCharts();
  Page->ClearValueMarkers();
}

// ---------------------------------------------------------------------------------
// Time development

void ResultsController::DrawTimeDevelopment() {
  if (!host_.Site.Model() || !host_.Shared.HasResults) return;
  try {
    const std::vector<COutParam*> records = shownRecords();
    // Kept in a member because printing uses the count later.
    NGraphs = CountGraphs(records);
    if (NGraphs == 0) {
      pages_.Fields.LabelNoResYet->setText("No Output Variables selected !");
      pages_.Fields.LabelNoResYet->show();
      Page->HideCharts();
      return;
    }
    pages_.Fields.LabelNoResYet->hide();
    Page->LabelGt16->setText(NGraphs > kMaxCharts
                                 ? QString("Too many graphs selected; only first %1 are displayed !").arg(kMaxCharts)
                                 : QString());
    // Text that cannot be parsed throws, and the handler at the end shows the message.
    const DisplayWindow display = ParseDisplayWindow(s(EditBegEnd->text()), s(EditNrSkip->text()),
                                                     s(EditModule->text()));
    std::vector<const ComparisonData*> comparisons;
    std::vector<std::string> drawnNames;
    ObservationLookup observations;
    // A load run is drawn without comparison files or observations; the lists and the lookup then
    // stay empty.
    if (!host_.Display.LoadRunMode) {
      const auto names = ComparisonFileNames(s(pages_.Fields.EditCompFile->text()), DirectoryOfPath(host_.Files.DataFile()));
      // Update returns messages about its sources. They are shown one by one and do not stop the
      // drawing.
      for (const std::string& message :
           sources_.Update(names, host_.Site.Model()->OutVarNames(), records, observationFolder(),
                           host_.Window.Routines().FREADOBSDIR))
        host_.Dialogs.ShowMessage(message);
      comparisons = sources_.Comparisons();
      drawnNames = sources_.ComparisonNames();
      observations = [this](int v) { return sources_.ObservationsOf(v); };
    }
    const CKorvelp& model = *host_.Site.Model();
    Page->ShowGraphs(BuildTimeDevelopment(records, RunResults(model), RunPeriod(model), display,
                                          comparisons, observations),
                     LineColors, drawnNames, MarkerYear);
    host_.Window.EnablePrintAndClear();
  } catch (const std::exception& error) {
    host_.Dialogs.ShowMessage(error.what());
  }
}

// Gives the first and last year for the slider: the period of the results if there are any, else
// the one in the parameter list, combined with the display window the user typed.
std::pair<int, int> ResultsController::GetDisplayRange() const {
  DisplayWindow display;
  try {
    // A bad entry is ignored here, and the default window is used. This runs on slider moves too,
    // where a message would get in the way; DrawTimeDevelopment reports the same text.
    display = ParseDisplayWindow(s(EditBegEnd->text()), "", "");
  } catch (const std::exception&) {
  }
  SimulatedPeriod period;
  if (host_.Shared.HasResults && host_.Site.Model()) {
    period = RunPeriod(*host_.Site.Model());
  } else if (host_.Site.ParamList()) {
    std::sscanf(host_.Site.ParamList()->GetValue("period").c_str(), "%d %d", &period.first, &period.last);
  }
  return DisplayYearRange(period, display);
}

void ResultsController::SetYearSliderRange() {
  // A new range can move the slider's value: at 2050, a new maximum of 2020 pulls it to 2020. The
  // lock keeps TrackBarSimYrChange from acting on that, and the caller has to release it.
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

// Writes only the two range labels and ignores the lock; the year text and the markers come from
// TrackBarSimYrChange.
void ResultsController::showDisplayRange() {
  const auto [first, last] = GetDisplayRange();
  Page->LabelTrackBarSimMin->setText(QString::number(first));
  Page->LabelTrackBarSimMax->setText(QString::number(last));
}

// Shows or hides the slider together with its labels. Switching off also removes the markers from
// the charts, as they belong to the hidden slider.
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
