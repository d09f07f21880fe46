/*
 * Draws species probability isolines for one year of a soil model run, over pH and a nitrogen
 * variable or over N and S deposition. Prepare must come first: it keeps pointers to the model and
 * the vegetation object, which have to outlive their use here, and fills the year slider and the
 * species list. DrawIsolines then has the vegetation object compute the lines, reads them back
 * from it and turns each segment into a chart series. Levels and colours are kept here and edited
 * in the options dialog, which also supplies the fixed axis limits.
 */
#include "vegui/iso_lines_window.h"


#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLegendMarker>
#include <QLineEdit>
#include <QLineSeries>
#include <QPen>
#include <QPushButton>
#include <QSlider>
#include <QValueAxis>
#include <QVBoxLayout>
#include <algorithm>
#include <limits>

#include "femodel/korvelp_model.h"
#include "widgets/radio_group.h"
#include "veg/cveg.h"
#include "veg/iso_conditions.h"
#include "veg/species_selection.h"
#include "vegui/iso_options_dialog.h"

namespace veg {

namespace {

// Five significant digits are enough for the read-only fields: 1234.567 shows as 1234.6.
QString general5(double value) { return QString::number(value, 'g', 5); }

constexpr const char* kLossFractionNote =
    "In the Ndep - Sdep plane the pH follows from the site's charge balance of the year; "
    "no input gives a loss fraction of nitrogen, so all N left after removal is taken as "
    "leached as nitrate (loss fraction 0, the cautious case).";

}  // namespace

TFormIsoLines::TFormIsoLines(studio::StudioDialogs& dialogs, QWidget* parent) : QDialog(parent), dialogs_(dialogs) {
  setObjectName("FormIsoLines");
  setWindowTitle("IsoLines");
  setWindowFlags(Qt::Dialog | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint);
  // The dialog lives as long as this window, so its fields keep their content from one opening to
  // the next.
  FormIsoOptions = new TFormIsoOptions(dialogs_, this);
  buildControls();
  resize(1000, 680);
}

void TFormIsoLines::buildControls() {
  auto* columns = new QHBoxLayout(this);
  auto* left = new QVBoxLayout;

  ComboBox1 = new QComboBox(this);
  ComboBox1->setObjectName("ComboBox1");
  ComboBox1->setPlaceholderText("Select species");
  left->addWidget(ComboBox1);

  auto* yearGrid = new QGridLayout;
  TrackBar1 = new QSlider(Qt::Horizontal, this);
  TrackBar1->setObjectName("TrackBar1");
  Labelyrb = new QLabel(this);
  Labelyrb->setObjectName("Labelyrb");
  Labelyre = new QLabel(this);
  Labelyre->setObjectName("Labelyre");
  yearGrid->addWidget(Labelyrb, 0, 0);
  yearGrid->addWidget(TrackBar1, 0, 1);
  yearGrid->addWidget(Labelyre, 0, 2);
  auto* yearLabel = new QLabel("Year", this);
  EditTheYear = new QLineEdit(this);
  EditTheYear->setObjectName("EditTheYear");
  yearLabel->setBuddy(EditTheYear);
  Label2 = new QLabel("Temperature", this);
  Label2->setObjectName("Label2");
  EditTemp = new QLineEdit(this);
  EditTemp->setObjectName("EditTemp");
  Label4 = new QLabel("Precipitation (mm/yr)", this);  // the model's m/yr x 1000
  Label4->setObjectName("Label4");
  EditPrec = new QLineEdit(this);
  EditPrec->setObjectName("EditPrec");
  Label5 = new QLabel("N deposition", this);
  Label5->setObjectName("Label5");
  EditNvar = new QLineEdit(this);
  EditNvar->setObjectName("EditNvar");
  // Row 0 holds the slider; the four read-only fields follow in rows 1 to 4, each spanning the two
  // columns to the right of its label.
  int row = 1;
  for (auto [label, edit] : {std::pair{yearLabel, EditTheYear}, std::pair{Label2, EditTemp},
                             std::pair{Label4, EditPrec}, std::pair{Label5, EditNvar}}) {
    edit->setReadOnly(true);
    label->setBuddy(edit);
    yearGrid->addWidget(label, row, 0);
    yearGrid->addWidget(edit, row, 1, 1, 2);
    ++row;
  }
  left->addLayout(yearGrid);

  RadioGroupIsoType = new studio::RadioGroup(
      "RadioGroupIsoType", "Isoline type",
      {"Probabilities in pH - Ndep/CN plane", "Probabilities in Ndep - Sdep plane"}, 1, this);
  // The start choices of the radio groups are set before the signals are connected below, so they
  // start no drawing.
  RadioGroupIsoType->SetItemIndex(0);
  RadioGroupIsoType->setWhatsThis(kLossFractionNote);
  RadioGroupIsoType->setToolTip(kLossFractionNote);
  RadioGroupNpar = new studio::RadioGroup("RadioGroupNpar", "Variable N parameter for isolines",
                                          {"CN ratio", "N deposition"}, 1, this);
  RadioGroupNpar->SetItemIndex(0);
  RadioGroupProbOpt = new studio::RadioGroup(
      "RadioGroupProbOpt", "Isolines for species ",
      {"Sum of probabilities", "Average of normalized probabilities (HSI)", "Scaled HSI"}, 1, this);
  RadioGroupProbOpt->SetItemIndex(2);
  RadioGroupCutoff = new studio::RadioGroup("RadioGroupCutoff", "Cutoff ", {"Off", "On"}, 2, this);
  RadioGroupCutoff->SetItemIndex(1);
  RadioGroup1 = new studio::RadioGroup("RadioGroup1", "Axis Scaling", {"Automatic", "Fixed "}, 2, this);
  RadioGroup1->SetItemIndex(0);
  for (QWidget* w : {static_cast<QWidget*>(RadioGroupIsoType), static_cast<QWidget*>(RadioGroupNpar),
                     static_cast<QWidget*>(RadioGroupProbOpt), static_cast<QWidget*>(RadioGroupCutoff),
                     static_cast<QWidget*>(RadioGroup1)})
    left->addWidget(w);
  Label6 = new QLabel(this);
  Label6->setObjectName("Label6");
  Label6->setStyleSheet("color: red");
  left->addWidget(Label6);
  left->addStretch();

  auto* buttons = new QGridLayout;
  ButtonOptions = new QPushButton("Options", this);
  ButtonOptions->setObjectName("ButtonOptions");
  Button2 = new QPushButton("Print", this);
  Button2->setObjectName("Button2");
  Button3 = new QPushButton("Save Graph", this);
  Button3->setObjectName("Button3");
  Button1 = new QPushButton("Close", this);
  Button1->setObjectName("Button1");
  buttons->addWidget(ButtonOptions, 0, 0);
  buttons->addWidget(Button2, 0, 1);
  buttons->addWidget(Button3, 1, 0);
  buttons->addWidget(Button1, 1, 1);
  left->addLayout(buttons);
  columns->addLayout(left, 0);

  auto* chart = new QChart;
  chart->legend()->setAlignment(Qt::AlignRight);
  axisX_ = new QValueAxis(chart);
  axisY_ = new QValueAxis(chart);
  // Start ranges for the plane of C/N ratio and pH, equal to the first four limits that Prepare
  // hands to the options dialog.
  axisX_->setRange(8, 60);
  axisY_->setRange(3, 9);
  chart->addAxis(axisX_, Qt::AlignBottom);
  chart->addAxis(axisY_, Qt::AlignLeft);
  axisY_->setTitleText("pH");
  axisX_->setTitleText("C/N ratio)");
  Chart1 = new QChartView(chart, this);
  Chart1->setObjectName("Chart1");
  Chart1->setRenderHint(QPainter::Antialiasing);
  columns->addWidget(Chart1, 1);

  connect(ComboBox1, &QComboBox::currentIndexChanged, this, [this] { guarded([this] { DrawIsolines(); }); });
  connect(TrackBar1, &QSlider::valueChanged, this, [this] { guarded([this] { TrackBar1Change(); }); });
  connect(RadioGroupProbOpt, &studio::RadioGroup::itemChanged, this, [this] { guarded([this] { DrawIsolines(); }); });
  connect(RadioGroupCutoff, &studio::RadioGroup::itemChanged, this, [this] { guarded([this] { DrawIsolines(); }); });
  connect(RadioGroupIsoType, &studio::RadioGroup::itemChanged, this,
          [this] { guarded([this] { RadioGroupIsoTypeClick(); }); });
  connect(RadioGroupNpar, &studio::RadioGroup::itemChanged, this,
          [this] { guarded([this] { RadioGroupNparClick(); }); });
  connect(RadioGroup1, &studio::RadioGroup::itemChanged, this, [this] { guarded([this] { RadioGroup1Click(); }); });
  connect(ButtonOptions, &QPushButton::clicked, this, [this] { guarded([this] { ButtonOptionsClick(); }); });
  connect(Button2, &QPushButton::clicked, this, [this] {
    guarded([this] {
      if (PrintChart) PrintChart(*IsoChart());
    });
  });
  connect(Button3, &QPushButton::clicked, this, [this] {
    guarded([this] {
      if (SaveChart) SaveChart(*IsoChart());
    });
  });
  connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
}

QChart* TFormIsoLines::IsoChart() const { return Chart1->chart(); }

// Any index other than 1 counts as the pH plane.
bool TFormIsoLines::phPlane() const { return RadioGroupIsoType->ItemIndex() != 1; }

// Qt does not support exceptions that leave a slot, so a failing command ends here as a message.
// Only types derived from std::exception are caught.
void TFormIsoLines::guarded(const std::function<void()>& command) {
  try {
    command();
  } catch (const std::exception& error) {
    dialogs_.ShowMessage(error.what());
  }
}

// Ties the window to a model run and puts the controls in their start state. No species is chosen
// at the end, so the first drawing waits until the user picks one.
void TFormIsoLines::Prepare(const CKorvelp& model, CVEG& vegetation) {
  model_ = &model;
  vegetation_ = &vegetation;
  notDrawnYet_ = true;
  // Thrown to the caller, as this method does not go through guarded.
  if (!model.HasRunResults()) throw VegError("No soil model results; run model!");
  {
    // setRange can already move the slider value; the blocker keeps such changes from reaching
    // TrackBar1Change while the fields are still being filled.
    const QSignalBlocker blockTrack(TrackBar1);
    TrackBar1->setRange(model.FirstRunYear, model.LastRunYear);
    TrackBar1->setValue(model.FirstRunYear);
  }
  EditTheYear->setText(QString::asprintf("%i", model.FirstRunYear));
  Labelyrb->setText(QString::asprintf("%i", model.FirstRunYear));
  Labelyre->setText(QString::asprintf("%i", model.LastRunYear));
  const IsoYearConditions c = IsoConditionsOfYear(model, TrackBar1->value());
  EditTemp->setText(general5(c.temperature));
  EditPrec->setText(general5(c.precipitation));
  // The field shows the N variable that is not on the x axis of the pH plane: the C/N ratio when N
  // deposition varies, otherwise the N deposition. RadioGroupNparClick keeps the caption in step.
  EditNvar->setText(general5(RadioGroupNpar->ItemIndex() == 1 ? c.cnRatio : c.nDeposition));

  {
    // On a second use, clear() changes the index to -1; unblocked, that would reach DrawIsolines
    // and bring up the message about a missing species.
    const QSignalBlocker blockCombo(ComboBox1);
    ComboBox1->clear();
    clearSeries();
    // Entry 0 stands for all species and the selected ones follow in model order: with species 2
    // and 5 selected, they get entries 1 and 2. DrawIsolines passes this entry number on, not the
    // species number.
    ComboBox1->addItem("All species");
    for (int s = 0; s < vegetation.NSpecies; ++s)
      if (vegetation.Selected[static_cast<std::size_t>(s)] == 1)
        ComboBox1->addItem(QString::fromStdString(DisplayName(vegetation.SpeciesNames[static_cast<std::size_t>(s)])));
    ComboBox1->setCurrentIndex(-1);
  }
  Label6->clear();
  FormIsoOptions->SetLevelsAndColours(levels_, colours_);
  // Two sets of xMin, xMax, yMin, yMax: first for the C/N ratio on the x axis, then for N
  // deposition. They replace limits typed earlier for the pH plane; those of the deposition plane
  // stay.
  FormIsoOptions->SetAxisDefaults({8, 60, 3, 9, 0, 40, 3, 9});
  FormIsoOptions->SetNChoice(RadioGroupNpar->ItemIndex());
  FormIsoOptions->SetDepositionPlane(!phPlane());
  // "Use defaults" in the dialog goes back to the levels and colours in force at this moment.
  FormIsoOptions->SetDefaults(levels_, colours_);
  TrackBar1Change();
}

void TFormIsoLines::showYear() {
  const IsoYearConditions c = IsoConditionsOfYear(*model_, TrackBar1->value());
  EditTheYear->setText(QString::asprintf("%i", c.year));
  EditTemp->setText(general5(c.temperature));
  EditPrec->setText(general5(c.precipitation));
  EditNvar->setText(general5(RadioGroupNpar->ItemIndex() == 1 ? c.cnRatio : c.nDeposition));
}

void TFormIsoLines::TrackBar1Change() {
  // Prepare sets notDrawnYet_ and DrawIsolines clears it after computing the lines; until then a
  // call ends here without the message about a species.
  if (notDrawnYet_ || !model_) return;
  if (ComboBox1->currentIndex() < 0) {
    dialogs_.ShowMessage("No species selected ");
    return;
  }
  showYear();
  DrawIsolines();
}

void TFormIsoLines::clearSeries() {
  QChart* chart = IsoChart();
  for (QLineSeries* s : series_) {
    // removeSeries hands the ownership back to the caller, hence the delete that follows.
    chart->removeSeries(s);
    delete s;
  }
  series_.clear();
}

// Computes and draws the isolines for the chosen entry and the current settings. Without a chosen
// entry the chart stays as it is. Otherwise the old lines, title and warning go first, so a
// computation that throws leaves an empty chart and not lines that belong to other settings.
void TFormIsoLines::DrawIsolines() {
  if (!model_ || !vegetation_) return;
  const int k = ComboBox1->currentIndex();
  if (k < 0) {
    dialogs_.ShowMessage("No species selected ");
    return;
  }
  const int nChoice = RadioGroupNpar->ItemIndex(), cutoff = RadioGroupCutoff->ItemIndex();
  // The radio group counts from 0 but the probability option from 1: "Scaled HSI", index 2, is
  // passed as 3.
  const int probOption = RadioGroupProbOpt->ItemIndex() + 1, maxOption = FormIsoOptions->GetMaxChoice();
  const IsoYearConditions c = IsoConditionsOfYear(*model_, TrackBar1->value());
  QChart* chart = IsoChart();
  clearSeries();
  chart->setTitle(QString());
  Label6->clear();
  const bool ph = phPlane();
  if (ph) {
    axisY_->setTitleText("pH");
    axisX_->setTitleText(nChoice == 1 ? "N deposition (kg/ha/a)" : "C/N ratio)");
    vegetation_->ComputePhIsolines(nChoice, cutoff, probOption, maxOption, c.temperature, c.precipitation,
                                   c.nDeposition, c.cnRatio, levels_, k);
  } else {
    axisX_->setTitleText("N deposition (kg/ha/a)");
    axisY_->setTitleText("S deposition (kg/ha/a)");
    // This plane takes no N choice and no probability option; the deposition inputs of the year go
    // in instead.
    vegetation_->ComputeDepositionIsolines(cutoff, maxOption, DepositionInputsOfYear(*model_, c.year), c.cnRatio,
                                           c.temperature, c.precipitation, levels_, k);
  }
  // The result is left in the vegetation object and indexed like the combo box. at() turns a
  // missing set into an exception, which guarded reports.
  const IsolineSet& set = (ph ? vegetation_->PhIsolines : vegetation_->DepIsolines).at(static_cast<std::size_t>(k));
  std::size_t points = 0;
  for (std::size_t l = 0; l < set.levels.size(); ++l) {
    for (std::size_t s = 0; s < set.levels[l].size(); ++s) {
      const IsolineSegment& segment = set.levels[l][s];
      auto* series = new QLineSeries;
      series->setName(QString::fromStdString(vegetation_->LevelLabels.at(l)));
      QPen pen(colours_.at(l));
      pen.setWidth(2);
      series->setPen(pen);
      QList<QPointF> line;
      line.reserve(static_cast<qsizetype>(segment.x.size()));
      for (std::size_t i = 0; i < segment.x.size(); ++i) line.append(QPointF(segment.x[i], segment.y[i]));
      points += segment.x.size();
      series->replace(line);
      // The series has to be in the chart before it can be attached to the axes. The chart owns it
      // from here on; series_ only remembers it for clearSeries and automaticAxes.
      chart->addSeries(series);
      series->attachAxis(axisX_);
      series->attachAxis(axisY_);
      // A level can consist of several segments, each a series of its own with the same name. Only
      // the first keeps its legend marker, so a level in three pieces appears once. The markers
      // exist only after addSeries.
      for (QLegendMarker* marker : chart->legend()->markers(series)) marker->setVisible(s == 0);
      series_.push_back(series);
    }
  }
  chart->setTitle(QString::fromStdString(IsolineTitle(DisplayName(set.name), c.year, maxOption)));
  notDrawnYet_ = false;
  // Points are counted, not series, so that segments without points also count as nothing drawn.
  // The text holds only if the first level is the lowest.
  if (points == 0) Label6->setText("Maximum probability < " + QString::number(levels_.front()) + " !!");
  // The axes come last because automatic scaling reads the points of the new series.
  if (RadioGroup1->ItemIndex() == 1)
    fixAxes();
  else
    automaticAxes();
}

void TFormIsoLines::automaticAxes() {
  // The limits start the wrong way round so that the first point replaces both. lowest() is needed
  // for the maximum, as min() of a double is a small positive number.
  double xMin = std::numeric_limits<double>::max(), xMax = std::numeric_limits<double>::lowest();
  double yMin = xMin, yMax = xMax;
  for (QLineSeries* s : series_)
    for (const QPointF& p : s->points()) {
      xMin = std::min(xMin, p.x());
      xMax = std::max(xMax, p.x());
      yMin = std::min(yMin, p.y());
      yMax = std::max(yMax, p.y());
    }
  if (xMin > xMax) return;  // nothing drawn: the axes stay
  // An axis needs some length: if all x values are 20, the range becomes 20 to 21.
  if (xMax - xMin < 1e-9) xMax = xMin + 1.0;
  if (yMax - yMin < 1e-9) yMax = yMin + 1.0;
  axisX_->setRange(xMin, xMax);
  axisY_->setRange(yMin, yMax);
  // This rounds the range already set to even tick values, so it must follow setRange.
  axisX_->applyNiceNumbers();
  axisY_->applyNiceNumbers();
}

// The limits typed in the options dialog, which holds those of the plane shown.
void TFormIsoLines::fixAxes() {
  // All four limits are read before an axis is touched, so a text that fails to parse leaves both
  // axes unchanged.
  const IsoAxisLimits limits = FormIsoOptions->GetAxisLimits();
  axisX_->setRange(limits.xMin, limits.xMax);
  axisY_->setRange(limits.yMin, limits.yMax);
}

void TFormIsoLines::RadioGroupIsoTypeClick() {
  RadioGroupNpar->setEnabled(phPlane());
  // The dialog must know the plane before the drawing, because with fixed axes DrawIsolines takes
  // the limits from its fields.
  FormIsoOptions->SetDepositionPlane(!phPlane());
  DrawIsolines();
}

void TFormIsoLines::RadioGroupNparClick() {
  const int choice = RadioGroupNpar->ItemIndex();
  Label5->setText(choice == 1 ? "CN ratio" : "N deposition");
  // This puts the limits of the new N variable in the dialog fields; fixAxes would otherwise apply
  // those of the old one.
  FormIsoOptions->SetNChoice(choice);
  if (RadioGroup1->ItemIndex() == 1) fixAxes();
  TrackBar1Change();
}

void TFormIsoLines::RadioGroup1Click() {
  if (RadioGroup1->ItemIndex() != 1) {
    automaticAxes();
    return;
  }
  // Choosing fixed axes asks for the limits at once; closing the dialog without OK leaves the axes
  // as they are.
  if (dialogs_.ExecDialog(*FormIsoOptions) == QDialog::Accepted) fixAxes();
}

void TFormIsoLines::ButtonOptionsClick() {
  // Also refills the axis fields from the stored limits, which drops text that was typed earlier
  // but not confirmed.
  FormIsoOptions->SetNChoice(RadioGroupNpar->ItemIndex());
  const bool accepted = dialogs_.ExecDialog(*FormIsoOptions) == QDialog::Accepted;
  // A text that is not a number leaves the levels and axes in force.
  const std::vector<double> levels = FormIsoOptions->GetLevels();
  if (accepted && RadioGroup1->ItemIndex() == 1) fixAxes();
  levels_ = levels;
  colours_ = FormIsoOptions->GetColours();
  DrawIsolines();
}

void TFormIsoLines::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // With fixed axes the limits are asked for whenever the window is shown. The call needs its own
  // guarded, as an exception must not leave an event handler either.
  if (RadioGroup1->ItemIndex() == 1) guarded([this] { RadioGroup1Click(); });
}

}  // namespace veg
