/*
 * Runs the vegetation tab and decides when a vegetation object exists, may run and may be saved.
 * The first visit checks the soil model, creates the object and loads the default species file;
 * the run button reads the soil input again, compares the periods, runs the object and draws both
 * charts. ObjectRun tells whether the tables of the present object hold a run, and saving,
 * comparing and drawing depend on it. After a change of object, afterNewObject and
 * enableObjectCommands bring charts and buttons back in line. CreateSpeciesSelection is a separate
 * call, without which InitVeg offers no habitat selection.
 */
#include "vegui/vegetation_controller.h"

#include "veg/species_selection.h"

#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFontMetricsF>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLegend>
#include <QLegendMarker>
#include <QLineEdit>
#include <QLineSeries>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QToolButton>
#include <QValueAxis>
#include <QVBoxLayout>

#include <algorithm>
#include <filesystem>
#include <optional>

#include "charts/chart_commands.h"
#include "femodel/korvelp_model.h"
#include "widgets/radio_group.h"
#include "vegui/add_species_dialog.h"
#include "vegui/iso_lines_window.h"
#include "vegui/sel_species_dialog.h"
#include "vegui/species_selection_host.h"
#include "vegui/veg_options_dialog.h"

namespace veg {

namespace {

QString q(const std::string& text) { return QString::fromStdString(text); }

constexpr int kMaxVegYears = 1500;  // the longest period the tab takes

// A threshold as the limit edit shows it: "0.000001" rather than "1e-06".
QString thresholdText(double value) {
  // Zero and values from 1e-6 up get fixed notation: 0.0005 becomes "0.0005000000" and then
  // "0.0005". Ten decimals would cut digits from smaller values, so 1e-7 is written as "1e-07".
  if (value == 0.0 || value >= 1e-6) {
    QString text = QString::number(value, 'f', 10);
    while (text.endsWith('0')) text.chop(1);
    // The point stops the loop above, so 10 goes from "10.0000000000" to "10." and then to "10",
    // keeping its own zero.
    if (text.endsWith('.')) text.chop(1);
    return text;
  }
  return QString::number(value, 'g', 15);
}

}  // namespace

// The helpers get *host_ in their initialisers, so host_ must be declared before charts_ and
// files_.
VegetationController::VegetationController(std::unique_ptr<VegetationHost> host, studio::StudioDialogs& dialogs,
                                           studio::SharedState& shared, QWidget& page, QWidget& dialogParent)
    : host_(std::move(host)),
      dialogs_(dialogs),
      shared_(shared),
      tabPage_(page),
      dialogParent_(dialogParent),
      charts_(page_, state_, *host_, dialogs_),
      files_(page_, state_, *host_, dialogs_, charts_, [this] { afterNewObject(); },
             [this] { enableObjectCommands(); }) {
  setObjectName("VegetationController");
  // The species file of the data directory, as the settings name it unless empty or "0".
  if (const std::string stored = host_->StoredSpeciesFileName(); !stored.empty() && stored != "0")
    state_.DefaultNimbraFile = stored;
  page_.FormVegOptions = new TFormVegOptions(dialogs_, &dialogParent_);
  // A threshold stored at an earlier close seeds the dialog once at start.
  if (const std::optional<double> stored = host_->StoredThreshold(); stored && *stored >= 0.0)
    page_.FormVegOptions->EditLLCov->setText(thresholdText(*stored));
  page_.BuildPage(tabPage_);
  // Must follow BuildPage, because it connects the widgets of the finished page.
  wireControls();
  page_.FormIsoLines = new TFormIsoLines(dialogs_, &dialogParent_);
  connect(page_.SpeedButtonIsoLines, &QToolButton::clicked, this, [this] { SpeedButtonIsoLinesClick(); });
}

// Needs the page to be built, since the selection object connects to its buttons. It also installs
// the callback that InitVeg calls, so it has to run before the default species file is loaded for
// the offer to appear.
void VegetationController::CreateSpeciesSelection() {
  page_.FormSelSpecies = new TFormSelSpecies(host_->ProgramDir(), dialogs_, &dialogParent_);
  page_.FormAddSpecies = new TFormAddSpecies(dialogs_, &dialogParent_);
  speciesSelection_ =
      std::make_unique<VegetationSpeciesSelection>(*this, *page_.FormSelSpecies, *page_.FormAddSpecies, dialogs_);
}

void VegetationController::SpeedButtonIsoLinesClick() {
  if (!state_.VegModel || !host_->Model()) return;
  try {
    // The window opens only if this succeeds, so it does not appear with half-prepared data.
    page_.FormIsoLines->Prepare(*host_->Model(), *state_.VegModel);
  } catch (const std::exception& error) {
    showError(error);
    return;
  }
  dialogs_.ExecDialog(*page_.FormIsoLines);
}

VegetationController::~VegetationController() = default;

void VegetationController::wireControls() {
  connect(page_.SpeedButtonOpenVegDataFile, &QToolButton::clicked, this,
          [this] { files_.SpeedButtonOpenVegDataFileClick(); });
  connect(page_.ButtonRunVeg, &QPushButton::clicked, this, &VegetationController::ButtonRunVegClick);
  connect(page_.ButtonVegOptions, &QPushButton::clicked, this, &VegetationController::ButtonVegOptionsClick);
  connect(page_.ButtonSaveVegRes, &QPushButton::clicked, this, [this] { files_.ButtonSaveVegResClick(); });
  connect(page_.SpeedButtonOpenVegCompFile, &QToolButton::clicked, this,
          [this] { files_.SpeedButtonOpenVegCompFileClick(); });
  connect(page_.SpeedButtonSelAll, &QToolButton::clicked, this, [this] { files_.SpeedButtonSelAllClick(); });
  connect(page_.SpeedButtonDeSelAll, &QToolButton::clicked, this, [this] { files_.SpeedButtonDeSelAllClick(); });
  // This fires for changes made by code as well as by the user. While files_ changes the checks
  // itself, the sync is left to its own code.
  connect(page_.CheckListBoxSpecies, &QListWidget::itemChanged, this, [this] {
    if (!files_.Filling()) files_.SyncSpeciesSelection();
  });
  connect(page_.CheckBoxShowCompVeg, &QCheckBox::toggled, this, [this] { charts_.CheckBoxShowCompVegClick(); });
  connect(page_.RadioGroupSpecCov, &studio::RadioGroup::itemChanged, this, [this] { charts_.DrawOccurrenceCharts(); });
  connect(page_.RadioGroupScale, &studio::RadioGroup::itemChanged, this, [this] { charts_.DrawOccurrenceCharts(); });
  connect(page_.RadioGroupDivIndex, &studio::RadioGroup::itemChanged, this,
          [this] { charts_.RadioGroupDivIndexClick(); });
  connect(page_.TrackBarDivIndex, &QSlider::valueChanged, this,
          [this](int position) { charts_.TrackBarDivIndexChange(position); });
  // The lambda keeps its own copy of i, because the loop is long over when the mouse reaches a
  // line.
  for (int i = 0; i < VegetationPage::kSpeciesSeries; ++i) {
    // The species under the mouse becomes the sub-title.
    connect(page_.SpeciesSeries[i], &QLineSeries::hovered, this, [this, i](const QPointF&, bool inside) {
      if (!state_.VegModel || !state_.ObjectRun) return;
      state_.VegHintShown = inside;
      page_.ChartVEGSubTitle->setText(inside ? page_.SpeciesSeries[i]->name() : QString(" "));
    });
  }
}

// ---------------------------------------------------------------------------------
// The vegetation object

void VegetationController::CreateVegModel(const std::string& vegModelText, int years) {
  // Built aside first: if the constructor throws, the present object and its run stay as they
  // were.
  auto created = std::make_unique<CVEG>(vegModelText, years, host_->ProgramDir());
  state_.VegModel = std::move(created);
  afterNewObject();
}

void VegetationController::TabShown() {
  CKorvelp* model = host_->Model();
  if (!state_.VegTabPending || !model) return;
  // Cleared before the checks and set again on each failing way out, so a later visit retries the
  // set-up. A call that arrives in the meantime returns at once.
  state_.VegTabPending = false;
  if (!model->HasPrecip) {
    dialogs_.ShowMessage("No precipitation data in Korvel+ input file / No model run yet, cannot use NIMBRA");
    state_.VegTabPending = true;
    return;
  }
  // Both end years count, so 1500 years pass and 1501 are refused.
  const int years = model->LastSimYear - model->FirstSimYear + 1;
  if (years > kMaxVegYears) {
    // Said once for a period; a visit after the period has changed tries again.
    if (years != vegRefusedPeriod_)
      dialogs_.ShowMessage("Max. length of simulation period for vegetation (1500 years) exceeded");
    vegRefusedPeriod_ = years;
    state_.VegTabPending = true;
    return;
  }
  try {
    CreateVegModel(page_.ComboBoxVegModel->currentText().toStdString(), years);
  } catch (const std::exception& error) {
    // The tab stays to be set up on a later visit; the program goes on.
    showError(error);
    state_.VegTabPending = true;
    return;
  }
  state_.UseAllSpecies = false;
  page_.ComboBoxVegModel->setCurrentIndex(0);
  // The two parts are simply joined, so DataDir() has to end with its separator. State and edit
  // are both set before InitVeg, which reads one for the load and the other for the existence
  // test.
  state_.VegDataFile = host_->DataDir() + state_.DefaultNimbraFile;
  page_.EditVegDataFile->setText(q(state_.VegDataFile));
  InitVeg();
  // Enabled even if InitVeg has reported an error, so that another species file can be chosen.
  page_.SpeedButtonOpenVegDataFile->setEnabled(true);
}

void VegetationController::InitVeg() { files_.InitVeg(); }

double VegetationController::ProbabilityThreshold() const {
  // Without an object the answer is 1e-6, the same limit the options dialog starts with.
  return state_.VegModel ? state_.VegModel->Threshold : 1e-6;
}

void VegetationController::DeleteVegModel() {
  state_.VegModel.reset();
  // ObjectRun is not reset here; the handlers that use it test for the object first.
  enableObjectCommands();
}

void VegetationController::showError(const std::exception& error) { dialogs_.ShowMessage(error.what()); }

// Works out the buttons from the object's present state, so it can be called at any time. Saving
// and opening a comparison are only switched off here; a successful run switches them on.
void VegetationController::enableObjectCommands() {
  const bool withSpecies = state_.VegModel && state_.VegModel->NSpecies > 0;
  const bool withRun = withSpecies && state_.ObjectRun;
  page_.ButtonRunVeg->setEnabled(withSpecies);
  page_.ButtonVegOptions->setEnabled(state_.VegModel != nullptr);
  page_.SpeedButtonSelAll->setEnabled(withSpecies);
  page_.SpeedButtonDeSelAll->setEnabled(withSpecies);
  if (!withRun) {
    page_.ButtonSaveVegRes->setEnabled(false);
    page_.SpeedButtonOpenVegCompFile->setEnabled(false);
  }
  if (!state_.VegModel || !state_.VegModel->HasComparison()) {
    // Unchecking the box with its signal live would redraw both charts from within this call.
    const QSignalBlocker quiet(page_.CheckBoxShowCompVeg);
    page_.CheckBoxShowCompVeg->setChecked(false);
    page_.CheckBoxShowCompVeg->setEnabled(false);
  }
}

void VegetationController::afterNewObject() {
  // A new object has no run yet: nothing to save, compare or draw.
  state_.ObjectRun = false;
  page_.ButtonSaveVegRes->setEnabled(false);
  page_.SpeedButtonOpenVegCompFile->setEnabled(false);
  for (QLineSeries* s : page_.SpeciesSeries) s->clear();
  for (QLineSeries* s : page_.SpeciesCompSeries) s->clear();
  // Follows the clearing above, because the legend leaves out series without points.
  charts_.UpdateCoverLegend();
  charts_.ClearDiversitySeries();
  enableObjectCommands();
}

// Clears what belongs to the last site and its run. The vegetation object and its species stay, so
// the tab need not be set up again.
void VegetationController::ForgetSite() {
  state_.VegRunDone = false;
  state_.VegHintShown = false;
  page_.ChartVEGSubTitle->setText(" ");
  page_.ChartVEG->chart()->setTitle(QString());
  page_.ChartDiversity->chart()->setTitle(QString());
  // Comes before the axis fit below, which falls back to 0 to 1 only when the series are empty.
  afterNewObject();  // no run of the object: nothing to save, compare or draw
  // No scale of the last run either.
  if (!charts_.VegAxisFixed) charts_.FitLeftAxis(page_.ChartVEG->chart(), page_.VegY, 1.0);
  page_.TrackBarDivIndex->setEnabled(false);
  page_.LabelDivIndexBeg->clear();
  page_.LabelDivIndexEnd->clear();
  page_.LabelNoSoilRes->setVisible(state_.VegModel != nullptr);
}

// ---------------------------------------------------------------------------------
// Run

void VegetationController::ButtonRunVegClick() {
  // Calibration is asked last, so Allow is not called when there is nothing to run.
  if (!state_.VegModel || !host_->Model() || !shared_.Calibration.Allow(dialogs_)) return;
  CKorvelp& model = *host_->Model();
  try {
    // Saved first and then read back, so the checks below and the run work with the input of the
    // working copy.
    host_->Site().SaveWorkingCopyForRun();
    model.ReadModelInput();
  } catch (const std::exception& error) {
    showError(error);
    return;
  }
  if (!model.HasPrecip) {
    dialogs_.ShowMessage("No precipitation in Korvel+ input file; cannot run NIMBRA!");
    return;
  }
  // The results hold the rows of the last soil-model run only.
  if (!shared_.HasResults || !model.HasRunResults() || model.FirstSimYear != model.FirstRunYear ||
      model.LastSimYear != model.LastRunYear) {
    // Reached without soil results or when their years differ from the input. A soil run over 1990
    // to 2020 with an input now set to 1990 to 2030 is refused until the soil model has run again.
    page_.LabelNoSoilRes->show();
    dialogs_.ShowMessage(page_.LabelNoSoilRes->text().toStdString());  // the label alone is easily missed
    return;
  }
  page_.LabelNoSoilRes->hide();
  if (model.LastRunYear - model.FirstRunYear + 1 > kMaxVegYears) {
    dialogs_.ShowMessage("Max. length of simulation period for vegetation (1500 years) exceeded");
    return;
  }
  // The object may have been set up for other years, so it is given the years of the soil results
  // before it reads them.
  state_.VegModel->SetPeriod(model.FirstRunYear, model.LastRunYear);
  // Asked after SetPeriod: an object that holds no comparison now gets its comparison box
  // unchecked and disabled before anything is drawn.
  if (!state_.VegModel->HasComparison()) enableObjectCommands();
  // Precipitation typed in mm/yr would give an empty chart without a word.
  if (const std::string outside = state_.VegModel->PrecipitationOutsideLimits(model.Precip.data()); !outside.empty()) {
    dialogs_.ShowMessage(outside);
    return;
  }

  // Override cursors are stacked, so each way out below restores exactly once. On an error that
  // happens before the message, which then shows with the normal cursor.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  charts_.ClearDiversitySeries();
  ShowInLegend(page_.ChartDiversity->chart(), page_.CompRefYearMarker, false);
  // The selection is taken from the checks once more, so the run uses what the list shows now.
  files_.SyncSpeciesSelection();
  state_.VegModel->MaxProbOption = page_.FormVegOptions->GetMaxOption();
  try {
    state_.VegModel->RunVegetation(model);
    // Works on the tables that RunVegetation has just filled, so the order matters.
    state_.VegModel->ComputeIndices();
  } catch (const std::exception& error) {
    // The charts keep the last run; the object's tables do not, so nothing of them is saved.
    QApplication::restoreOverrideCursor();
    state_.ObjectRun = false;
    enableObjectCommands();
    showError(error);
    return;
  }
  {
    // Without this, the new range would reach TrackBarDivIndexChange after an earlier run. A bar
    // standing at 1995 and given the range 2000 to 2050 moves to 2000, and the handler would set
    // RefYearOffset to 0.
    const QSignalBlocker quiet(page_.TrackBarDivIndex);
    page_.TrackBarDivIndex->setRange(state_.VegModel->FirstYear, state_.VegModel->LastYear);
    // Turns the offset back into a year, 1980 + 15 = 1995. It follows setRange because the slider
    // keeps its value within the range it has.
    page_.TrackBarDivIndex->setValue(state_.VegModel->FirstYear + state_.VegModel->RefYearOffset);
  }
  page_.LabelDivIndexBeg->setText(QString::number(state_.VegModel->FirstYear));
  page_.LabelDivIndexEnd->setText(QString::number(state_.VegModel->LastYear));
  state_.VegRunDone = true;
  // Must be set before the two draws, which return at once while it is false.
  state_.ObjectRun = true;
  page_.ButtonSaveVegRes->setEnabled(true);
  page_.SpeedButtonOpenVegCompFile->setEnabled(true);
  charts_.DrawOccurrenceCharts();
  charts_.DrawDiversityCharts();
  QApplication::restoreOverrideCursor();
}

// ---------------------------------------------------------------------------------
// Options and the chart shown

void VegetationController::ButtonVegOptionsClick() {
  if (!page_.FormVegOptions->ShowModal()) return;
  TFormVegOptions::AxisSettings axis;
  double lowerLimit = 0.0;
  try {
    // Axis and limit are both read before anything is changed, so a failing text leaves threshold
    // and axes as they were.
    axis = page_.FormVegOptions->GetAxisSettings();
    lowerLimit = page_.FormVegOptions->GetLowerLimit();
  } catch (const std::exception& error) {
    showError(error);
    return;
  }
  // Nothing is computed again here; the charts keep their curves and only the axes change now.
  // Without an object the limit stays in the dialog, where InitVeg picks it up.
  if (state_.VegModel) state_.VegModel->Threshold = lowerLimit;
  charts_.VegAxisFixed = charts_.DivAxisFixed = !axis.automatic;
  for (auto [chart, y] :
       {std::pair{page_.ChartVEG->chart(), page_.VegY}, std::pair{page_.ChartDiversity->chart(), page_.DivY}}) {
    if (axis.automatic) {
      charts_.FitLeftAxis(chart, y, 1.0);
      continue;
    }
    // Saved because the next line overwrites it, and put back when the upper edit is blank. On an
    // axis from 0 to 0.8, a lower limit of 0.1 alone gives 0.1 to 0.8.
    const double oldMax = y->max();
    y->setMax(1000000.0);  // first, so that any lower limit fits below it
    if (axis.lower) y->setMin(*axis.lower);
    y->setMax(axis.upper ? *axis.upper : oldMax);
  }
}

VegetationController::ChartPage VegetationController::ShownChartPage() const {
  if (page_.PageControl4->currentWidget() == page_.TabSheetSpeciesCover) return ChartPage::SpeciesCover;
  if (page_.PageControl4->currentWidget() == page_.TabSheetDiversity) return ChartPage::Diversity;
  return ChartPage::None;
}

void VegetationController::RegisterCharts(charts::ChartCommands& commands) {
  // ActiveChart falls back to the occurrence chart for any sheet but the diversity one, so the
  // sheet is tested first and other sheets give no chart.
  const auto shownChart = [this] { return ShownChartPage() == ChartPage::None ? nullptr : ActiveChart(); };
  commands.Register(&tabPage_, {shownChart}, this);
}

QChart* VegetationController::ActiveChart() const {
  return page_.PageControl4->currentWidget() == page_.TabSheetDiversity ? page_.ChartDiversity->chart()
                                                                        : page_.ChartVEG->chart();
}

}  // namespace veg
