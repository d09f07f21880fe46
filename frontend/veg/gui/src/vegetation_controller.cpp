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
  if (value == 0.0 || value >= 1e-6) {
    QString text = QString::number(value, 'f', 10);
    while (text.endsWith('0')) text.chop(1);
    if (text.endsWith('.')) text.chop(1);
    return text;
  }
  return QString::number(value, 'g', 15);
}

}  // namespace

VegetationController::VegetationController(std::unique_ptr<VegetationHost> host, studio::StudioDialogs& dialogs,
                                           studio::SharedState& shared, QWidget& page, QWidget& dialogParent)
    : host_(std::move(host)),
      dialogs_(dialogs),
      shared_(shared),
      page_(page),
      dialogParent_(dialogParent),
      charts_(*this, *this, *host_, dialogs_),
      files_(*this, *this, *host_, dialogs_, charts_, [this] { afterNewObject(); }, [this] { enableObjectCommands(); }) {
  setObjectName("VegetationController");
  // The species file of the data directory, as the settings name it unless empty or "0".
  if (const std::string stored = host_->StoredSpeciesFileName(); !stored.empty() && stored != "0")
    DefaultNimbraFile = stored;
  FormVegOptions = new TFormVegOptions(dialogs_, &dialogParent_);
  // A threshold stored at an earlier close seeds the dialog once at start.
  if (const std::optional<double> stored = host_->StoredThreshold(); stored && *stored >= 0.0)
    FormVegOptions->EditLLCov->setText(thresholdText(*stored));
  BuildPage(page_);
  wireControls();
  FormIsoLines = new TFormIsoLines(dialogs_, &dialogParent_);
  connect(SpeedButtonIsoLines, &QToolButton::clicked, this, [this] { SpeedButtonIsoLinesClick(); });
}

void VegetationController::CreateSpeciesSelection() {
  FormSelSpecies = new TFormSelSpecies(host_->ProgramDir(), dialogs_, &dialogParent_);
  FormAddSpecies = new TFormAddSpecies(dialogs_, &dialogParent_);
  speciesSelection_ = std::make_unique<VegetationSpeciesSelection>(*this, *FormSelSpecies, *FormAddSpecies, dialogs_);
}

void VegetationController::SpeedButtonIsoLinesClick() {
  if (!VegModel || !host_->Model()) return;
  try {
    FormIsoLines->Prepare(*host_->Model(), *VegModel);
  } catch (const std::exception& error) {
    showError(error);
    return;
  }
  dialogs_.ExecDialog(*FormIsoLines);
}

VegetationController::~VegetationController() = default;

void VegetationController::wireControls() {
  connect(SpeedButtonOpenVegDataFile, &QToolButton::clicked, this,
          &VegetationController::SpeedButtonOpenVegDataFileClick);
  connect(ButtonRunVeg, &QPushButton::clicked, this, &VegetationController::ButtonRunVegClick);
  connect(ButtonVegOptions, &QPushButton::clicked, this, &VegetationController::ButtonVegOptionsClick);
  connect(ButtonSaveVegRes, &QPushButton::clicked, this, &VegetationController::ButtonSaveVegResClick);
  connect(SpeedButtonOpenVegCompFile, &QToolButton::clicked, this,
          &VegetationController::SpeedButtonOpenVegCompFileClick);
  connect(SpeedButtonSelAll, &QToolButton::clicked, this, &VegetationController::SpeedButtonSelAllClick);
  connect(SpeedButtonDeSelAll, &QToolButton::clicked, this, &VegetationController::SpeedButtonDeSelAllClick);
  connect(CheckListBoxSpecies, &QListWidget::itemChanged, this, [this] {
    if (!files_.Filling()) SyncSpeciesSelection();
  });
  connect(CheckBoxShowCompVeg, &QCheckBox::toggled, this, &VegetationController::CheckBoxShowCompVegClick);
  connect(RadioGroupSpecCov, &studio::RadioGroup::itemChanged, this, &VegetationController::DrawOccurrenceCharts);
  connect(RadioGroupScale, &studio::RadioGroup::itemChanged, this, &VegetationController::DrawOccurrenceCharts);
  connect(RadioGroupDivIndex, &studio::RadioGroup::itemChanged, this, &VegetationController::RadioGroupDivIndexClick);
  connect(TrackBarDivIndex, &QSlider::valueChanged, this, &VegetationController::TrackBarDivIndexChange);
  for (int i = 0; i < kSpeciesSeries; ++i) {
    // The species under the mouse becomes the sub-title.
    connect(SpeciesSeries[i], &QLineSeries::hovered, this, [this, i](const QPointF&, bool inside) {
      if (!VegModel || !ObjectRun) return;
      VegHintShown = inside;
      ChartVEGSubTitle->setText(inside ? SpeciesSeries[i]->name() : QString(" "));
    });
  }
}

// ---------------------------------------------------------------------------------
// The vegetation object

void VegetationController::CreateVegModel(const std::string& vegModelText, int years) {
  auto created = std::make_unique<CVEG>(vegModelText, years, host_->ProgramDir());
  VegModel = std::move(created);
  afterNewObject();
}

void VegetationController::TabShown() {
  CKorvelp* model = host_->Model();
  if (!VegTabPending || !model) return;
  VegTabPending = false;
  if (!model->HasPrecip) {
    dialogs_.ShowMessage("No precipitation data in Korvel+ input file / No model run yet, cannot use NIMBRA");
    VegTabPending = true;
    return;
  }
  const int years = model->LastSimYear - model->FirstSimYear + 1;
  if (years > kMaxVegYears) {
    // Said once for a period; a visit after the period has changed tries again.
    if (years != vegRefusedPeriod_)
      dialogs_.ShowMessage("Max. length of simulation period for vegetation (1500 years) exceeded");
    vegRefusedPeriod_ = years;
    VegTabPending = true;
    return;
  }
  try {
    CreateVegModel(ComboBoxVegModel->currentText().toStdString(), years);
  } catch (const std::exception& error) {
    // The tab stays to be set up on a later visit; the program goes on.
    showError(error);
    VegTabPending = true;
    return;
  }
  UseAllSpecies = false;
  ComboBoxVegModel->setCurrentIndex(0);
  VegDataFile = host_->DataDir() + DefaultNimbraFile;
  EditVegDataFile->setText(q(VegDataFile));
  InitVeg();
  SpeedButtonOpenVegDataFile->setEnabled(true);
}

void VegetationController::InitVeg() { files_.InitVeg(); }

double VegetationController::ProbabilityThreshold() const { return VegModel ? VegModel->Threshold : 1e-6; }

void VegetationController::DeleteVegModel() {
  VegModel.reset();
  enableObjectCommands();
}

void VegetationController::showError(const std::exception& error) { dialogs_.ShowMessage(error.what()); }

void VegetationController::enableObjectCommands() {
  const bool withSpecies = VegModel && VegModel->NSpecies > 0;
  const bool withRun = withSpecies && ObjectRun;
  ButtonRunVeg->setEnabled(withSpecies);
  ButtonVegOptions->setEnabled(VegModel != nullptr);
  SpeedButtonSelAll->setEnabled(withSpecies);
  SpeedButtonDeSelAll->setEnabled(withSpecies);
  if (!withRun) {
    ButtonSaveVegRes->setEnabled(false);
    SpeedButtonOpenVegCompFile->setEnabled(false);
  }
  if (!VegModel || !VegModel->HasComparison()) {
    const QSignalBlocker quiet(CheckBoxShowCompVeg);
    CheckBoxShowCompVeg->setChecked(false);
    CheckBoxShowCompVeg->setEnabled(false);
  }
}

void VegetationController::afterNewObject() {
  // A new object has no run yet: nothing to save, compare or draw.
  ObjectRun = false;
  ButtonSaveVegRes->setEnabled(false);
  SpeedButtonOpenVegCompFile->setEnabled(false);
  for (QLineSeries* s : SpeciesSeries) s->clear();
  for (QLineSeries* s : SpeciesCompSeries) s->clear();
  UpdateCoverLegend();
  ClearDiversitySeries();
  enableObjectCommands();
}

void VegetationController::ForgetSite() {
  VegRunDone = false;
  VegHintShown = false;
  ChartVEGSubTitle->setText(" ");
  ChartVEG->chart()->setTitle(QString());
  ChartDiversity->chart()->setTitle(QString());
  afterNewObject();  // no run of the object: nothing to save, compare or draw
  if (!charts_.VegAxisFixed) charts_.FitLeftAxis(ChartVEG->chart(), VegY, 1.0);  // no scale of the last run either
  TrackBarDivIndex->setEnabled(false);
  LabelDivIndexBeg->clear();
  LabelDivIndexEnd->clear();
  LabelNoSoilRes->setVisible(VegModel != nullptr);
}

// ---------------------------------------------------------------------------------
// Run

void VegetationController::ButtonRunVegClick() {
  if (!VegModel || !host_->Model() || !shared_.Calibration.Allow(dialogs_)) return;
  CKorvelp& model = *host_->Model();
  try {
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
    LabelNoSoilRes->show();
    dialogs_.ShowMessage(LabelNoSoilRes->text().toStdString());  // the label alone is easily missed
    return;
  }
  LabelNoSoilRes->hide();
  if (model.LastRunYear - model.FirstRunYear + 1 > kMaxVegYears) {
    dialogs_.ShowMessage("Max. length of simulation period for vegetation (1500 years) exceeded");
    return;
  }
  VegModel->SetPeriod(model.FirstRunYear, model.LastRunYear);
  if (!VegModel->HasComparison()) enableObjectCommands();
  // Precipitation typed in mm/yr would give an empty chart without a word.
  if (const std::string outside = VegModel->PrecipitationOutsideLimits(model.Precip.data()); !outside.empty()) {
    dialogs_.ShowMessage(outside);
    return;
  }

  QApplication::setOverrideCursor(Qt::WaitCursor);
  ClearDiversitySeries();
  ShowInLegend(ChartDiversity->chart(), CompRefYearMarker, false);
  SyncSpeciesSelection();
  VegModel->MaxProbOption = FormVegOptions->GetMaxOption();
  try {
    VegModel->RunVegetation(model);
    VegModel->ComputeIndices();
  } catch (const std::exception& error) {
    // The charts keep the last run; the object's tables do not, so nothing of them is saved.
    QApplication::restoreOverrideCursor();
    ObjectRun = false;
    enableObjectCommands();
    showError(error);
    return;
  }
  {
    const QSignalBlocker quiet(TrackBarDivIndex);
    TrackBarDivIndex->setRange(VegModel->FirstYear, VegModel->LastYear);
    TrackBarDivIndex->setValue(VegModel->FirstYear + VegModel->RefYearOffset);
  }
  LabelDivIndexBeg->setText(QString::number(VegModel->FirstYear));
  LabelDivIndexEnd->setText(QString::number(VegModel->LastYear));
  VegRunDone = true;
  ObjectRun = true;
  ButtonSaveVegRes->setEnabled(true);
  SpeedButtonOpenVegCompFile->setEnabled(true);
  DrawOccurrenceCharts();
  DrawDiversityCharts();
  QApplication::restoreOverrideCursor();
}

// ---------------------------------------------------------------------------------
// Options and the chart shown

void VegetationController::ButtonVegOptionsClick() {
  if (!FormVegOptions->ShowModal()) return;
  TFormVegOptions::AxisSettings axis;
  double lowerLimit = 0.0;
  try {
    axis = FormVegOptions->GetAxisSettings();
    lowerLimit = FormVegOptions->GetLowerLimit();
  } catch (const std::exception& error) {
    showError(error);
    return;
  }
  if (VegModel) VegModel->Threshold = lowerLimit;
  charts_.VegAxisFixed = charts_.DivAxisFixed = !axis.automatic;
  for (auto [chart, y] : {std::pair{ChartVEG->chart(), VegY}, std::pair{ChartDiversity->chart(), DivY}}) {
    if (axis.automatic) {
      charts_.FitLeftAxis(chart, y, 1.0);
      continue;
    }
    const double oldMax = y->max();
    y->setMax(1000000.0);  // first, so that any lower limit fits below it
    if (axis.lower) y->setMin(*axis.lower);
    y->setMax(axis.upper ? *axis.upper : oldMax);
  }
}

VegetationController::ChartPage VegetationController::ShownChartPage() const {
  if (PageControl4->currentWidget() == TabSheetSpeciesCover) return ChartPage::SpeciesCover;
  if (PageControl4->currentWidget() == TabSheetDiversity) return ChartPage::Diversity;
  return ChartPage::None;
}

void VegetationController::RegisterCharts(charts::ChartCommands& commands) {
  const auto shownChart = [this] { return ShownChartPage() == ChartPage::None ? nullptr : ActiveChart(); };
  commands.Register(&page_, {shownChart}, this);
}

QChart* VegetationController::ActiveChart() const {
  return PageControl4->currentWidget() == TabSheetDiversity ? ChartDiversity->chart() : ChartVEG->chart();
}

}  // namespace veg
