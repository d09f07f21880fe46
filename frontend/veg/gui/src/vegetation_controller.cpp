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

#include "femodel/korvelp_model.h"
#include "charts/axis_labels.h"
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

const QColor kSeriesColours[VegetationController::kSpeciesSeries] = {
    {0, 0, 255},     {50, 150, 10},   {250, 10, 50},   {200, 100, 250}, {200, 100, 50},  {0, 0, 128},
    {128, 128, 0},   {128, 0, 0},     {0, 128, 128},   {192, 192, 192}, {128, 128, 128}, {153, 153, 255},
    {153, 51, 102},  {255, 255, 12},  {204, 255, 255}, {102, 0, 102},   {255, 128, 128}, {0, 102, 204},
    {204, 204, 255}, {0, 0, 0},       {255, 0, 255},   {255, 255, 0},   {0, 255, 255},   {128, 0, 128},
    {128, 0, 0},     {0, 128, 0},     {0, 0, 255},     {0, 204, 255},   {204, 255, 255}, {204, 255, 204}};

// The series' "inLegend" property says it too: markers of a chart not on screen
// report themselves hidden.
void showInLegend(QChart* chart, QLineSeries* series, bool shown) {
  for (QLegendMarker* marker : chart->legend()->markers(series)) marker->setVisible(shown);
  series->setProperty("inLegend", shown);
}

void setPen(QLineSeries* series, const QColor& colour, int width, Qt::PenStyle style) {
  QPen pen(colour);
  pen.setWidth(width);
  pen.setStyle(style);
  series->setPen(pen);
}

QToolButton* speedButton(const char* name, const QString& text, const QString& hint, QWidget* parent) {
  auto* button = new QToolButton(parent);
  button->setObjectName(name);
  button->setText(text);
  button->setToolTip(hint);
  button->setAccessibleName(hint);
  return button;
}

// Keeps a chart's title whole at any width: a line wider than the chart is broken
// after its "; " parts (Qt Charts would cut it). The breaks it makes are "<br/>", so
// the title as set comes back by dropping them.
class TitleFit : public QObject {
 public:
  explicit TitleFit(QChartView* view) : QObject(view), view_(view) { view->viewport()->installEventFilter(this); }

  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint || event->type() == QEvent::Resize) fit();
    return false;
  }

 private:
  void fit() {
    QChart* chart = view_->chart();
    const QString title = chart->title();
    QString whole = title;
    whole.replace(";<br/>", "; ");
    const QFontMetricsF metrics(chart->titleFont());
    const qreal width = chart->size().width() - chart->margins().left() - chart->margins().right() - 20;
    QStringList shown;
    for (const QString& line : whole.split("<br>")) {
      QString broken, current;
      bool first = true;
      for (const QString& part : line.split("; ")) {
        if (first) {
          current = part;
          first = false;
        } else if (metrics.horizontalAdvance(current + "; " + part) > width) {
          broken += current + ";<br/>";
          current = part;
        } else {
          current += "; " + part;
        }
      }
      shown << broken + current;
    }
    const QString fitted = shown.join("<br>");
    if (fitted != title) chart->setTitle(fitted);
  }

  QChartView* view_;
};

// A year axis labels whole years; an axis narrower than its ticks (an empty chart)
// gets the decimals that keep its tick values apart.
void keepTicksApart(QValueAxis* axis) {
  auto relabel = [axis] {
    const double step = (axis->max() - axis->min()) / std::max(1, axis->tickCount() - 1);
    const QString format = QString("%.%1f").arg(charts::DecimalsForStep(step, 0));
    if (axis->labelFormat() != format) axis->setLabelFormat(format);
  };
  QObject::connect(axis, &QValueAxis::rangeChanged, axis, relabel);
  QObject::connect(axis, &QValueAxis::tickCountChanged, axis, relabel);
  relabel();
}

QChartView* chartView(const char* name, QWidget* parent) {
  auto* view = new QChartView(new QChart, parent);
  view->setObjectName(name);
  view->chart()->setBackgroundBrush(Qt::white);
  view->chart()->legend()->setAlignment(Qt::AlignBottom);
  view->setRenderHint(QPainter::Antialiasing);
  view->setMinimumSize(560, 380);
  new TitleFit(view);
  QFont font = view->chart()->titleFont();
  font.setPointSize(14);
  view->chart()->setTitleFont(font);
  QFont legend = view->chart()->legend()->font();
  legend.setPointSize(12);
  view->chart()->legend()->setFont(legend);
  return view;
}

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
    : host_(std::move(host)), dialogs_(dialogs), shared_(shared), page_(page), dialogParent_(dialogParent) {
  setObjectName("VegetationController");
  // The species file of the data directory, as the settings name it unless empty or "0".
  if (const std::string stored = host_->StoredSpeciesFileName(); !stored.empty() && stored != "0")
    DefaultNimbraFile = stored;
  FormVegOptions = new TFormVegOptions(dialogs_, &dialogParent_);
  // A threshold stored at an earlier close seeds the dialog once at start.
  if (const std::optional<double> stored = host_->StoredThreshold(); stored && *stored >= 0.0)
    FormVegOptions->EditLLCov->setText(thresholdText(*stored));
  buildSpeciesFileRows();
  buildPage();
  buildCharts();
  FormIsoLines = new TFormIsoLines(dialogs_, &dialogParent_);
  connect(SpeedButtonIsoLines, &QToolButton::clicked, this, [this] { SpeedButtonIsoLinesClick(); });
}

void VegetationController::CreateSpeciesSelection() {
  FormSelSpecies = new studio::TFormSelSpecies(host_->ProgramDir(), dialogs_, &dialogParent_);
  FormAddSpecies = new studio::TFormAddSpecies(dialogs_, &dialogParent_);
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

// ---------------------------------------------------------------------------------
// The page

void VegetationController::buildSpeciesFileRows() {
  auto* rows = new QFormLayout(&page_);
  ComboBoxVegModel = new QComboBox(&page_);
  ComboBoxVegModel->setObjectName("ComboBoxVegModel");
  ComboBoxVegModel->addItem("NIMBRA");
  EditVegDataFile = new QLineEdit(&page_);
  EditVegDataFile->setObjectName("EditVegDataFile");
  SpeedButtonOpenVegDataFile = new QToolButton(&page_);
  SpeedButtonOpenVegDataFile->setObjectName("SpeedButtonOpenVegDataFile");
  SpeedButtonOpenVegDataFile->setText("...");
  SpeedButtonOpenVegDataFile->setToolTip("Open species file");
  SpeedButtonOpenVegDataFile->setToolButtonStyle(Qt::ToolButtonTextOnly);
  SpeedButtonOpenVegDataFile->setAccessibleName("Choose the species file");
  SpeedButtonOpenVegDataFile->setEnabled(false);
  rows->addRow("Vegetation model", ComboBoxVegModel);
  ComboBoxVegModel->setAccessibleName("Vegetation model");
  rows->addRow("Species file", EditVegDataFile);
  rows->addRow(SpeedButtonOpenVegDataFile);
}

void VegetationController::buildPage() {
  QWidget* tab = &page_;
  auto* panel = new QWidget(tab);
  panel->setObjectName("PanelVeg");
  auto* columns = new QHBoxLayout(panel);
  columns->setContentsMargins(0, 0, 0, 0);

  // Left: species, their buttons and the run commands.
  auto* left = new QVBoxLayout;
  LabelNoSoilRes = new QLabel("No soil model results; run model!", panel);
  LabelNoSoilRes->setObjectName("LabelNoSoilRes");
  LabelNoSoilRes->setStyleSheet("color: red");
  LabelNoSoilRes->hide();
  LabelSpecLoaded = new QLabel(panel);
  LabelSpecLoaded->setObjectName("LabelSpecLoaded");
  LabelSpecLoaded->hide();
  auto* speciesButtons = new QHBoxLayout;
  SpeedButtonSelAll = speedButton("SpeedButtonSelAll", "All", "Select all species", panel);
  SpeedButtonDeSelAll = speedButton("SpeedButtonDeSelAll", "None", "Unselect all species", panel);
  SpeedButtonAddSpec = speedButton("SpeedButtonAddSpec", "Add", "Add species", panel);
  SpeedButtonSaveNimbra = speedButton("SpeedButtonSaveNimbra", "Save", "Save selection to NIMBRA file", panel);
  SpeedButtonIsoLines = speedButton("SpeedButtonIsoLines", "Iso", "Show probability isolines", panel);
  for (QToolButton* b : {SpeedButtonSelAll, SpeedButtonDeSelAll, SpeedButtonAddSpec, SpeedButtonSaveNimbra,
                         SpeedButtonIsoLines})
    speciesButtons->addWidget(b);
  speciesButtons->addStretch();
  for (QToolButton* b : {SpeedButtonSaveNimbra, SpeedButtonIsoLines}) b->hide();
  ButtonSelVeg = new QPushButton("Select vegetation type", panel);
  ButtonSelVeg->setObjectName("ButtonSelVeg");
  ButtonSelVeg->hide();
  CheckListBoxSpecies = new QListWidget(panel);
  CheckListBoxSpecies->setObjectName("CheckListBoxSpecies");
  CheckListBoxSpecies->setAccessibleName("Species");
  CheckListBoxSpecies->setMinimumWidth(230);
  ButtonRunVeg = new QPushButton("Run Model", panel);
  ButtonRunVeg->setObjectName("ButtonRunVeg");
  ButtonVegOptions = new QPushButton("Options", panel);
  ButtonVegOptions->setObjectName("ButtonVegOptions");
  ButtonSaveVegRes = new QPushButton("Save results", panel);
  ButtonSaveVegRes->setObjectName("ButtonSaveVegRes");
  auto* comparisonRow = new QHBoxLayout;
  EditVegCompFile = new QLineEdit(panel);
  EditVegCompFile->setObjectName("EditVegCompFile");
  EditVegCompFile->setReadOnly(true);
  auto* comparisonLabel = new QLabel("Comparison file", panel);
  comparisonLabel->setBuddy(EditVegCompFile);
  SpeedButtonOpenVegCompFile = speedButton("SpeedButtonOpenVegCompFile", "...", "Open comparison file", panel);
  comparisonRow->addWidget(EditVegCompFile);
  comparisonRow->addWidget(SpeedButtonOpenVegCompFile);
  CheckBoxShowCompVeg = new QCheckBox("Show comparison", panel);
  CheckBoxShowCompVeg->setObjectName("CheckBoxShowCompVeg");

  left->addWidget(LabelNoSoilRes);
  left->addWidget(LabelSpecLoaded);
  left->addLayout(speciesButtons);
  left->addWidget(ButtonSelVeg);
  left->addWidget(CheckListBoxSpecies, 1);
  left->addWidget(ButtonRunVeg);
  left->addWidget(ButtonVegOptions);
  left->addWidget(ButtonSaveVegRes);
  left->addWidget(comparisonLabel);
  left->addLayout(comparisonRow);
  left->addWidget(CheckBoxShowCompVeg);
  columns->addLayout(left);

  // Right: the two chart pages.
  PageControl4 = new QTabWidget(panel);
  PageControl4->setObjectName("PageControl4");
  TabSheetSpeciesCover = new QWidget;
  TabSheetSpeciesCover->setObjectName("TabSheetSpeciesCover");
  TabSheetDiversity = new QWidget;
  TabSheetDiversity->setObjectName("TabSheetDiversity");
  PageControl4->addTab(TabSheetSpeciesCover, "Species Cover");
  PageControl4->addTab(TabSheetDiversity, "Diversity Index");

  auto* cover = new QVBoxLayout(TabSheetSpeciesCover);
  ChartVEGSubTitle = new QLabel(" ", TabSheetSpeciesCover);
  ChartVEGSubTitle->setObjectName("ChartVEGSubTitle");
  ChartVEGSubTitle->setAlignment(Qt::AlignCenter);
  ChartVEG = chartView("ChartVEG", TabSheetSpeciesCover);
  // The legend below the curves at 12 point, wrapped into as many rows as thirty
  // species names need: the chart's own legend keeps them to one row and cuts the names.
  ChartVEG->chart()->legend()->hide();
  LegendVEG = new QLabel(TabSheetSpeciesCover);
  LegendVEG->setObjectName("LegendVEG");
  LegendVEG->setWordWrap(true);
  LegendVEG->setTextFormat(Qt::RichText);
  {
    QFont font = LegendVEG->font();
    font.setPointSize(12);
    LegendVEG->setFont(font);
  }
  LegendVEG->hide();
  auto* coverChoices = new QHBoxLayout;
  RadioGroupSpecCov =
      new studio::RadioGroup("RadioGroupSpecCov", "Show cover for", {"Species", "Species Groups", "Average"}, 3,
                             TabSheetSpeciesCover);
  RadioGroupSpecCov->SetItemIndex(0);
  RadioGroupScale =
      new studio::RadioGroup("RadioGroupScale", "Scale species strenghts to 100%", {"yes", "no"}, 2, TabSheetSpeciesCover);
  RadioGroupScale->SetItemIndex(1);
  RadioGroupScale->setEnabled(false);
  coverChoices->addWidget(RadioGroupSpecCov);
  coverChoices->addWidget(RadioGroupScale);
  cover->addWidget(ChartVEGSubTitle);
  cover->addWidget(ChartVEG, 1);
  cover->addWidget(LegendVEG);
  cover->addLayout(coverChoices);

  auto* diversity = new QVBoxLayout(TabSheetDiversity);
  ChartDiversity = chartView("ChartDiversity", TabSheetDiversity);
  RadioGroupDivIndex = new studio::RadioGroup("RadioGroupDivIndex", "Select Index for display",
                                              {"Bray-Curtis Index", "Habitat Suitability Index"}, 2, TabSheetDiversity);
  RadioGroupDivIndex->SetItemIndex(1);
  auto* track = new QHBoxLayout;
  LabelDivIndexBeg = new QLabel(TabSheetDiversity);
  LabelDivIndexBeg->setObjectName("LabelDivIndexBeg");
  LabelDivIndexEnd = new QLabel(TabSheetDiversity);
  LabelDivIndexEnd->setObjectName("LabelDivIndexEnd");
  TrackBarDivIndex = new QSlider(Qt::Horizontal, TabSheetDiversity);
  TrackBarDivIndex->setObjectName("TrackBarDivIndex");
  TrackBarDivIndex->setAccessibleName("Reference year of the Bray-Curtis index");
  TrackBarDivIndex->setEnabled(false);
  track->addWidget(LabelDivIndexBeg);
  track->addWidget(TrackBarDivIndex, 1);
  track->addWidget(LabelDivIndexEnd);
  diversity->addWidget(ChartDiversity, 1);
  diversity->addLayout(track);
  diversity->addWidget(RadioGroupDivIndex);
  columns->addWidget(PageControl4, 1);

  if (auto* form = qobject_cast<QFormLayout*>(tab->layout()))
    form->addRow(panel);
  else if (tab->layout())
    tab->layout()->addWidget(panel);

  // Until a vegetation object with species exists, its commands stay off.
  for (QWidget* w : {static_cast<QWidget*>(ButtonRunVeg), static_cast<QWidget*>(ButtonVegOptions),
                     static_cast<QWidget*>(ButtonSaveVegRes), static_cast<QWidget*>(SpeedButtonOpenVegCompFile),
                     static_cast<QWidget*>(CheckBoxShowCompVeg), static_cast<QWidget*>(SpeedButtonSelAll),
                     static_cast<QWidget*>(SpeedButtonDeSelAll)})
    w->setEnabled(false);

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
    if (!filling_) SyncSpeciesSelection();
  });
  connect(CheckBoxShowCompVeg, &QCheckBox::toggled, this, &VegetationController::CheckBoxShowCompVegClick);
  connect(RadioGroupSpecCov, &studio::RadioGroup::itemChanged, this, &VegetationController::DrawOccurrenceCharts);
  connect(RadioGroupScale, &studio::RadioGroup::itemChanged, this, &VegetationController::DrawOccurrenceCharts);
  connect(RadioGroupDivIndex, &studio::RadioGroup::itemChanged, this, &VegetationController::RadioGroupDivIndexClick);
  connect(TrackBarDivIndex, &QSlider::valueChanged, this, &VegetationController::TrackBarDivIndexChange);
}

void VegetationController::buildCharts() {
  QChart* veg = ChartVEG->chart();
  vegX_ = new QValueAxis;
  keepTicksApart(vegX_);
  vegY_ = new QValueAxis;
  vegY_->setRange(0.0, 1.0);
  vegY_->setTitleText("Ocurrance Probability");
  veg->addAxis(vegX_, Qt::AlignBottom);
  veg->addAxis(vegY_, Qt::AlignLeft);
  for (int i = 0; i < kSpeciesSeries; ++i) {
    // Added alternately, as the chart's series order shows.
    for (auto* slot : {&SpeciesSeries[i], &SpeciesCompSeries[i]}) {
      *slot = new QLineSeries(veg);
      veg->addSeries(*slot);
      (*slot)->attachAxis(vegX_);
      (*slot)->attachAxis(vegY_);
      showInLegend(veg, *slot, false);
    }
    setPen(SpeciesSeries[i], kSeriesColours[i], 2, Qt::SolidLine);
    setPen(SpeciesCompSeries[i], kSeriesColours[i], 2, Qt::DashLine);
    // The species under the mouse becomes the sub-title.
    connect(SpeciesSeries[i], &QLineSeries::hovered, this, [this, i](const QPointF&, bool inside) {
      if (!VegModel || !objectRun_) return;
      VegHintShown = inside;
      ChartVEGSubTitle->setText(inside ? SpeciesSeries[i]->name() : QString(" "));
    });
  }

  QChart* div = ChartDiversity->chart();
  divX_ = new QValueAxis;
  keepTicksApart(divX_);
  divY_ = new QValueAxis;
  divY_->setRange(0.0, 1.0);
  div->addAxis(divX_, Qt::AlignBottom);
  div->addAxis(divY_, Qt::AlignLeft);
  for (int i = 0; i < kDiversitySeries; ++i) {
    DiversitySeries[i] = new QLineSeries(div);
    setPen(DiversitySeries[i], kSeriesColours[i], 2, Qt::SolidLine);
  }
  RefYearMarker = new QLineSeries(div);
  setPen(RefYearMarker, Qt::blue, 1, Qt::SolidLine);
  RefYearMarker->setPointsVisible(true);
  RefYearMarker->setPointLabelsFormat("@xPoint");
  RefYearMarker->setPointLabelsVisible(true);
  RefYearMarker->setName("Reference year");
  CompRefYearMarker = new QLineSeries(div);
  setPen(CompRefYearMarker, QColor(0, 128, 128), 1, Qt::SolidLine);
  CompRefYearMarker->setName("Reference year (comparison)");
  for (QLineSeries* s : DiversitySeries) div->addSeries(s);
  div->addSeries(RefYearMarker);
  div->addSeries(CompRefYearMarker);
  for (QAbstractSeries* s : div->series()) {
    s->attachAxis(divX_);
    s->attachAxis(divY_);
    showInLegend(div, static_cast<QLineSeries*>(s), false);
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

double VegetationController::ProbabilityThreshold() const { return VegModel ? VegModel->Threshold : 1e-6; }

void VegetationController::DeleteVegModel() {
  VegModel.reset();
  enableObjectCommands();
}

std::pair<int, int> VegetationController::soilPeriod() const {
  const CKorvelp& model = *host_->Model();
  if (model.HasRunResults()) return {model.FirstRunYear, model.LastRunYear};
  return {model.FirstSimYear, model.LastSimYear};
}

void VegetationController::showError(const std::exception& error) { dialogs_.ShowMessage(error.what()); }

void VegetationController::enableObjectCommands() {
  const bool withSpecies = VegModel && VegModel->NSpecies > 0;
  const bool withRun = withSpecies && objectRun_;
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
  objectRun_ = false;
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
  if (!vegAxisFixed_) fitLeftAxis(ChartVEG->chart(), vegY_, 1.0);  // no scale of the last run either
  TrackBarDivIndex->setEnabled(false);
  LabelDivIndexBeg->clear();
  LabelDivIndexEnd->clear();
  LabelNoSoilRes->setVisible(VegModel != nullptr);
}

void VegetationController::fillSpeciesList(bool checkAll) {
  filling_ = true;
  CheckListBoxSpecies->clear();
  for (const std::string& name : VegModel->SpeciesNames) {
    auto* item = new QListWidgetItem(q(DisplayName(name)), CheckListBoxSpecies);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(checkAll ? Qt::Checked : Qt::Unchecked);
  }
  filling_ = false;
}

void VegetationController::InitVeg() {
  const std::string fileName = EditVegDataFile->text().toStdString();
  if (!std::filesystem::exists(fileName)) {
    dialogs_.ShowMessage("NIMBRA/VEG data file not found!");
    return;
  }
  if (!VegModel || !host_->Model()) return;
  for (QWidget* w : {static_cast<QWidget*>(SpeedButtonIsoLines), static_cast<QWidget*>(SpeedButtonSaveNimbra),
                     static_cast<QWidget*>(ButtonSelVeg)}) {
    w->show();
    w->setEnabled(true);
  }
  CheckListBoxSpecies->clear();
  ButtonRunVeg->setEnabled(false);
  const auto [first, last] = soilPeriod();
  try {
    VegModel->InitSpecies(first, last, VegDataFile);
  } catch (const std::exception& error) {
    showError(error);
    enableObjectCommands();
    return;
  }
  FormVegOptions->Prepare();
  try {
    VegModel->Threshold = FormVegOptions->GetLowerLimit();
  } catch (const std::exception& error) {
    showError(error);
  }
  // Step 8: the default species file offers the species selection dialog first.
  auto lowered = [](std::string text) {
    const auto b = text.find_first_not_of(' '), e = text.find_last_not_of(' ');
    text = b == std::string::npos ? std::string() : text.substr(b, e - b + 1);
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
  };
  const bool defaultFile =
      lowered(std::filesystem::path(VegDataFile).filename().string()) == lowered(DefaultNimbraFile);
  fillSpeciesList(false);
  bool chosen = false;
  if (defaultFile && ShowSpeciesSelection) chosen = ShowSpeciesSelection();
  // Every species is checked whatever the answer to "Use all species from this file":
  // an empty selection leaves a run with nothing to show.
  if (!chosen) fillSpeciesList(true);
  // A chosen habitat has said how many of its species were selected; that stays.
  if (!chosen) LabelSpecLoaded->setText(QString("%1 species loaded !").arg(VegModel->NSpecies));
  LabelSpecLoaded->show();
  ButtonVegOptions->setEnabled(true);
  copyChecksToSelection();
  RadioGroupScale->SetItemIndex(1);
  RadioGroupScale->setEnabled(false);
  enableObjectCommands();
  LabelNoSoilRes->setVisible(!host_->Model()->HasRunResults());
}

int VegetationController::copyChecksToSelection() {
  if (!VegModel) return 0;
  VegModel->ClearSelection();
  int checked = 0;
  for (int i = 0; i < CheckListBoxSpecies->count(); ++i) {
    const QListWidgetItem* item = CheckListBoxSpecies->item(i);
    if (item->checkState() != Qt::Checked) continue;
    VegModel->SelectSpecies(item->text().trimmed().left(63).toStdString());
    ++checked;
  }
  return checked;
}

void VegetationController::SyncSpeciesSelection() {
  if (!VegModel) return;
  const int checked = copyChecksToSelection();
  LabelSpecLoaded->setText(QString("%1 species loaded;  %2 selected").arg(VegModel->NSpecies).arg(checked));
}

void VegetationController::SpeedButtonSelAllClick() {
  filling_ = true;
  for (int i = 0; i < CheckListBoxSpecies->count(); ++i) CheckListBoxSpecies->item(i)->setCheckState(Qt::Checked);
  filling_ = false;
  SyncSpeciesSelection();
}

void VegetationController::SpeedButtonDeSelAllClick() {
  filling_ = true;
  for (int i = 0; i < CheckListBoxSpecies->count(); ++i) CheckListBoxSpecies->item(i)->setCheckState(Qt::Unchecked);
  filling_ = false;
  SyncSpeciesSelection();
}

void VegetationController::SpeedButtonOpenVegDataFileClick() {
  const std::string chosen =
      dialogs_.AskOpenFileName(host_->DataDir(), "Species files (*.csv)|*.csv|All files (*.*)|*.*");
  if (chosen.empty() || !host_->Model()) return;
  const auto [first, last] = soilPeriod();
  const int years = last - first + 1;
  if (years > kMaxVegYears) {
    dialogs_.ShowMessage("Max. length of simulation period for vegetation (1500 years) exceeded");
    return;
  }
  // The current object stays until the new one is built and holds the new species.
  std::unique_ptr<CVEG> candidate;
  try {
    candidate = std::make_unique<CVEG>(ComboBoxVegModel->currentText().toStdString(), years,
                                       host_->ProgramDir());
    candidate->InitSpecies(first, last, chosen);
  } catch (const std::exception& error) {
    showError(error);
    return;
  }
  UseAllSpecies = dialogs_.AskYesNo("Use all species from this file", "Species selection");
  if (VegModel) candidate->Threshold = VegModel->Threshold;
  VegModel = std::move(candidate);
  VegDataFile = chosen;
  EditVegDataFile->setText(q(chosen));
  VegCompFile.clear();
  EditVegCompFile->clear();
  afterNewObject();
  InitVeg();
}

// ---------------------------------------------------------------------------------
// Run

void VegetationController::ButtonRunVegClick() {
  if (!VegModel || !host_->Model() || !shared_.Calibration.Allow(dialogs_)) return;
  CKorvelp& model = *host_->Model();
  try {
    host_->SaveSiteForRun();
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
  showInLegend(ChartDiversity->chart(), CompRefYearMarker, false);
  SyncSpeciesSelection();
  VegModel->MaxProbOption = FormVegOptions->GetMaxOption();
  try {
    VegModel->RunVegetation(model);
    VegModel->ComputeIndices();
  } catch (const std::exception& error) {
    // The charts keep the last run; the object's tables do not, so nothing of them is saved.
    QApplication::restoreOverrideCursor();
    objectRun_ = false;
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
  objectRun_ = true;
  ButtonSaveVegRes->setEnabled(true);
  SpeedButtonOpenVegCompFile->setEnabled(true);
  DrawOccurrenceCharts();
  DrawDiversityCharts();
  QApplication::restoreOverrideCursor();
}

// ---------------------------------------------------------------------------------
// Charts

bool VegetationController::comparisonShown() const {
  return VegModel && VegModel->HasComparison() && CheckBoxShowCompVeg->isEnabled() && CheckBoxShowCompVeg->isChecked();
}

void VegetationController::fitLeftAxis(QChart* chart, QValueAxis* axis, double fallbackMax) {
  double low = 0.0, high = 0.0;
  bool any = false;
  for (QAbstractSeries* abstract : chart->series()) {
    auto* series = static_cast<QLineSeries*>(abstract);
    for (const QPointF& p : series->points()) {
      low = any ? std::min(low, p.y()) : p.y();
      high = any ? std::max(high, p.y()) : p.y();
      any = true;
    }
  }
  if (!any) {
    axis->setRange(0.0, fallbackMax);
    return;
  }
  const double pad = (high - low) * 0.05;
  axis->setRange(std::max(0.0, low - pad), high + pad);
}

void VegetationController::UpdateCoverLegend() {
  QStringList entries;
  for (QAbstractSeries* abstract : ChartVEG->chart()->series()) {
    auto* series = qobject_cast<QLineSeries*>(abstract);
    if (!series || !series->property("inLegend").toBool() || series->points().isEmpty()) continue;
    const bool dashed = series->pen().style() == Qt::DashLine;
    entries << QString("<span style=\"color:%1\">%2</span>&nbsp;%3")
                   .arg(series->pen().color().name(), dashed ? "&#9472; &#9472;" : "&#9473;&#9473;&#9473;",
                        series->name().toHtmlEscaped().replace(' ', "&nbsp;"));
  }
  LegendVEG->setText(entries.join("&nbsp;&nbsp; "));
  LegendVEG->setVisible(!entries.isEmpty());
}

void VegetationController::DrawOccurrenceCharts() {
  if (!VegModel || !objectRun_) return;
  QChart* chart = ChartVEG->chart();
  const CVEG& v = *VegModel;
  const int c = RadioGroupSpecCov->ItemIndex();
  for (int i = 0; i < kSpeciesSeries; ++i) {
    for (QLineSeries* s : {SpeciesSeries[i], SpeciesCompSeries[i]}) {
      s->clear();
      showInLegend(chart, s, false);
    }
    setPen(SpeciesSeries[i], kSeriesColours[i], 2, Qt::SolidLine);
    setPen(SpeciesCompSeries[i], kSeriesColours[i], 2, Qt::DashLine);
  }
  QFont axisFont = vegY_->titleFont();
  axisFont.setPointSize(12);
  vegY_->setTitleFont(axisFont);
  vegX_->setTitleFont(axisFont);
  chart->setTitle(QString());
  vegY_->setTitleText(c == 0 ? "Ocurrance Probability" : "Average Ocurrance Probability");
  vegX_->setRange(v.FirstYear, v.LastYear);
  const bool compare = comparisonShown();
  const VegComparison& comparison = v.Comparison();
  auto fillComparison = [&](QLineSeries* series, const QString& name, const std::vector<double>& values) {
    series->setName(name + "(comparison)");
    showInLegend(chart, series, true);
    QList<QPointF> points;
    for (int r = 0; r < v.Years() && r < static_cast<int>(values.size()); ++r)
      points.append(QPointF(v.FirstYear + r, values[static_cast<std::size_t>(r)]));
    series->replace(points);
  };

  bool more = false;
  if (c == 0) {
    QString title = QString::fromLatin1(host_->Model()->SiteInfo.data()).trimmed();
    const std::vector<int> drawn = v.SpeciesToDraw(kSpeciesSeries, more);
    for (std::size_t m = 0; m < drawn.size(); ++m) {
      const int s = drawn[m];
      QLineSeries* series = SpeciesSeries[m];
      const std::string& fileName = v.SpeciesNames[static_cast<std::size_t>(s)];
      series->setName(q(DisplayName(fileName)));
      showInLegend(chart, series, true);
      QList<QPointF> points;
      for (int r = 0; r < v.Years(); ++r) points.append(QPointF(v.FirstYear + r, v.Prob(r, s)));
      series->replace(points);
      const int k = compare ? v.FindCompSpecies(fileName) : -1;
      if (k >= 0) fillComparison(SpeciesCompSeries[m], series->name(), comparison.species[static_cast<std::size_t>(k)].byYear);
    }
    if (more) title += "<br>; shown are the most important 30 species only !";  // a second line
    chart->setTitle(title);
  } else if (c == 1) {
    const std::vector<int> groups = v.GroupSlots();
    for (std::size_t m = 0; m < groups.size() && m < static_cast<std::size_t>(kSpeciesSeries); ++m) {
      const int j = groups[m];
      QLineSeries* series = SpeciesSeries[m];
      const QString name = q(v.GroupName(j));
      series->setName(QString("%1(%2)").arg(name).arg(v.GroupSize[static_cast<std::size_t>(j)]));
      showInLegend(chart, series, true);
      QList<QPointF> points;
      for (int r = 0; r < v.Years(); ++r)
        if (v.GroupProb(r, j) > 0.0) points.append(QPointF(v.FirstYear + r, v.GroupProb(r, j)));
      series->replace(points);
      const int k = compare ? v.FindCompGroup(name.toStdString()) : -1;
      if (k >= 0) fillComparison(SpeciesCompSeries[m], name, comparison.groups[static_cast<std::size_t>(k)].byYear);
    }
  } else {
    QLineSeries* series = SpeciesSeries[0];
    series->setName("Average Occurrence Probability");
    showInLegend(chart, series, true);
    QList<QPointF> points;
    for (int r = 0; r < v.Years(); ++r)
      if (v.AverageProbByYear[static_cast<std::size_t>(r)] > 0.0)
        points.append(QPointF(v.FirstYear + r, v.AverageProbByYear[static_cast<std::size_t>(r)]));
    series->replace(points);
  }
  if (!vegAxisFixed_) fitLeftAxis(chart, vegY_, 1.0);
  if (!more && vegY_->max() < 0.001) {
    vegAxisFixed_ = true;
    vegY_->setRange(0.0, 1.0);
    FormVegOptions->SetAxisSettings(false, 1.0, 0.0);
  }
  UpdateCoverLegend();
}

void VegetationController::ClearDiversitySeries() {
  QChart* chart = ChartDiversity->chart();
  for (QLineSeries* s : DiversitySeries) {
    s->clear();
    showInLegend(chart, s, false);
  }
  RefYearMarker->clear();
  showInLegend(chart, RefYearMarker, false);
  CompRefYearMarker->clear();
}

void VegetationController::DrawDiversityCharts() {
  if (!VegModel || !objectRun_) return;
  const CVEG& v = *VegModel;
  QChart* chart = ChartDiversity->chart();
  chart->setTitle(QString());
  QFont axisFont = divY_->titleFont();
  axisFont.setPointSize(12);
  divY_->setTitleFont(axisFont);
  divX_->setTitleFont(axisFont);
  ClearDiversitySeries();
  divY_->setRange(0.0, 1.0);
  divX_->setRange(v.FirstYear, v.LastYear);
  const int d = RadioGroupDivIndex->ItemIndex();
  const bool hsi = d == 1;
  QLineSeries* series = DiversitySeries[0];
  series->setName(hsi ? "Habitat Suitability Index" : "Bray-Curtis Index");
  TrackBarDivIndex->setEnabled(!hsi);
  const int used = hsi ? v.HsiCount : v.BrayCurtisCount;
  const QString site = QString::fromLatin1(host_->Model()->SiteInfo.data()).trimmed();
  chart->setTitle(used > 0 ? QString("%1; Number of species used: %2").arg(site).arg(used)
                           : QString("NO SPECIES ABOVE OCCURENCE TRESHOLD!!"));
  showInLegend(chart, series, true);
  const std::vector<double>& values = hsi ? v.HabitatSuitabilityByYear : v.BrayCurtisByYear;
  QList<QPointF> points;
  for (int r = 0; r < v.Years(); ++r) points.append(QPointF(v.FirstYear + r, values[static_cast<std::size_t>(r)]));
  series->replace(points);

  if (comparisonShown()) {
    if (!v.SelectionMatchesComparison()) {
      dialogs_.ShowMessage(
          "No comparison possible for diversity indices: lists with used species do not match !!");
      CheckBoxShowCompVeg->setChecked(false);  // its handler redraws both charts without the comparison
      return;
    }
    QLineSeries* comparison = DiversitySeries[1];
    comparison->setName(hsi ? "Habitat Suitability Index (comparison)" : "Bray-Curtis Index (comparison)");
    setPen(comparison, QColor(0, 128, 128), 2, Qt::DashLine);
    const std::vector<double>& compared =
        hsi ? v.Comparison().habitatSuitability : v.Comparison().brayCurtis;
    QList<QPointF> comparedPoints;
    for (int r = 0; r < v.Years() && r < static_cast<int>(compared.size()); ++r)
      comparedPoints.append(QPointF(v.FirstYear + r, compared[static_cast<std::size_t>(r)]));
    comparison->replace(comparedPoints);
    showInLegend(chart, comparison, true);
  }
  if (!hsi) DrawRefYearMarkers();
}

void VegetationController::DrawRefYearMarkers() {
  RefYearMarker->clear();
  const int p = TrackBarDivIndex->value();
  RefYearMarker->append(p, 0.0);
  RefYearMarker->append(p, 1.0);
  RefYearMarker->setVisible(true);
  if (comparisonShown()) {
    CompRefYearMarker->clear();
    const int year = VegModel->Comparison().refYear;
    CompRefYearMarker->append(year, 0.0);
    CompRefYearMarker->append(year, 1.0);
    // Labelled like the run's own line, with the track bar's year.
    CompRefYearMarker->setPointLabelsFormat(QString::number(p));
    CompRefYearMarker->setPointLabelsVisible(true);
  }
}

void VegetationController::TrackBarDivIndexChange(int position) {
  if (!VegModel || !objectRun_) return;
  VegModel->RefYearOffset = position - TrackBarDivIndex->minimum();
  VegModel->ComputeIndices();
  DrawDiversityCharts();
}

void VegetationController::RadioGroupDivIndexClick() {
  RefYearMarker->setVisible(false);
  DrawDiversityCharts();
}

void VegetationController::CheckBoxShowCompVegClick() {
  DrawOccurrenceCharts();
  DrawDiversityCharts();
}

// ---------------------------------------------------------------------------------
// Files and options

void VegetationController::ButtonSaveVegResClick() {
  if (!VegModel || !objectRun_) return;
  const std::string name =
      dialogs_.AskSaveFileName(host_->BrowseDir(), "Vegetation results (*.veg)|*.veg|All files (*.*)|*.*");
  if (name.empty()) return;
  try {
    VegModel->WriteVegResults(name, FormVegOptions->GetFileOutputOption() == 1);
  } catch (const std::exception& error) {
    showError(error);
  }
}

void VegetationController::SpeedButtonOpenVegCompFileClick() {
  if (!VegModel || !objectRun_) return;
  const std::string name =
      dialogs_.AskOpenFileName(host_->BrowseDir(), "Vegetation results (*.veg)|*.veg|All files (*.*)|*.*");
  if (name.empty()) return;
  try {
    VegModel->ReadVegComparison(name);  // a failing file leaves the comparison as it was
  } catch (const std::exception& error) {
    showError(error);
    return;
  }
  VegCompFile = name;
  EditVegCompFile->setText(q(name));
  CheckBoxShowCompVeg->setEnabled(true);
  DrawOccurrenceCharts();
  DrawDiversityCharts();
}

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
  vegAxisFixed_ = divAxisFixed_ = !axis.automatic;
  for (auto [chart, y] : {std::pair{ChartVEG->chart(), vegY_}, std::pair{ChartDiversity->chart(), divY_}}) {
    if (axis.automatic) {
      fitLeftAxis(chart, y, 1.0);
      continue;
    }
    const double oldMax = y->max();
    y->setMax(1000000.0);  // first, so that any lower limit fits below it
    if (axis.lower) y->setMin(*axis.lower);
    y->setMax(axis.upper ? *axis.upper : oldMax);
  }
}

shell::VegetationSetup::ChartPage VegetationController::ShownChartPage() const {
  if (PageControl4->currentWidget() == TabSheetSpeciesCover) return ChartPage::SpeciesCover;
  if (PageControl4->currentWidget() == TabSheetDiversity) return ChartPage::Diversity;
  return ChartPage::None;
}

QChart* VegetationController::ActiveChart() const {
  return PageControl4->currentWidget() == TabSheetDiversity ? ChartDiversity->chart() : ChartVEG->chart();
}

}  // namespace veg
