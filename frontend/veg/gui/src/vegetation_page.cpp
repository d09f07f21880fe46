/*
 * Builds the controls and the two charts of the vegetation page and leaves them in their starting
 * state. BuildPage lays out the species file rows, then the panel with the species list and the
 * chart tabs, then gives both charts their axes and series. The series are made up front without
 * points or legend entries, so later code fills, styles and shows them through the page's members,
 * SetSeriesPen and ShowInLegend. Two event filters, one for chart titles and one for the cover
 * legend, refit their text as sizes change. No button or choice is connected to an action here.
 */
#include "vegui/vegetation_page.h"

#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFontMetricsF>
#include <QFormLayout>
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
#include <QTextDocument>
#include <QToolButton>
#include <QValueAxis>
#include <QVBoxLayout>

#include <algorithm>

#include "charts/axis_labels.h"
#include "widgets/radio_group.h"

namespace veg {

namespace {

// One colour for each species series, by index. Some repeat: 0 and 26, 7 and 24, 14 and 28 are
// equal pairs, so a colour alone does not identify a species. A larger kSpeciesSeries needs more
// entries here, since the missing ones would be invalid colours.
const QColor kSeriesColours[VegetationPage::kSpeciesSeries] = {
    {0, 0, 255},     {50, 150, 10},   {250, 10, 50},   {200, 100, 250}, {200, 100, 50},  {0, 0, 128},
    {128, 128, 0},   {128, 0, 0},     {0, 128, 128},   {192, 192, 192}, {128, 128, 128}, {153, 153, 255},
    {153, 51, 102},  {255, 255, 12},  {204, 255, 255}, {102, 0, 102},   {255, 128, 128}, {0, 102, 204},
    {204, 204, 255}, {0, 0, 0},       {255, 0, 255},   {255, 255, 0},   {0, 255, 255},   {128, 0, 128},
    {128, 0, 0},     {0, 128, 0},     {0, 0, 255},     {0, 204, 255},   {204, 255, 255}, {204, 255, 204}};

// The hint also becomes the accessible name, because a text such as "..." tells a screen reader
// nothing. The parent owns the button.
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
  // The filter sits on the viewport because a graphics view receives its paint and resize events
  // there. The view is the parent and deletes the filter with itself.
  explicit TitleFit(QChartView* view) : QObject(view), view_(view) { view->viewport()->installEventFilter(this); }

  // Paint is watched as well as resize, so a title set while the size stays the same is fitted
  // too. Returning false lets the event go on to the view.
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint || event->type() == QEvent::Resize) fit();
    return false;
  }

 private:
  // Starts from the unbroken title each time, so a wider chart gets its lines joined again. With
  // room for "A; B" but not for "A; B; C", the title becomes "A; B;<br/>C"; the next pass joins it
  // to "A; B; C", breaks it at the same place and changes nothing.
  void fit() {
    QChart* chart = view_->chart();
    const QString title = chart->title();
    QString whole = title;
    // The spelling tells the two kinds of break apart: "<br/>" was put in here and is removed,
    // while "<br>" belongs to the title and is kept by the split and join below. A title set with
    // "<br/>" after a semicolon would lose that break.
    whole.replace(";<br/>", "; ");
    const QFontMetricsF metrics(chart->titleFont());
    const qreal width = chart->size().width() - chart->margins().left() - chart->margins().right() - 20;
    QStringList shown;
    for (const QString& line : whole.split("<br>")) {
      QString broken, current;
      bool first = true;
      // A break falls between parts and not inside one, so a single part wider than the chart
      // stays whole on its line.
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
    // Needed to come to rest: fit runs during painting, and setting an equal title each time could
    // ask for one repaint after another.
    if (fitted != title) chart->setTitle(fitted);
  }

  QChartView* view_;
};

// A year axis labels whole years; an axis narrower than its ticks (an empty chart)
// gets the decimals that keep its tick values apart.
void keepTicksApart(QValueAxis* axis) {
  // The distance between ticks decides the format: 0 to 1 with 5 ticks gives 1 / 4 = 0.25, and if
  // DecimalsForStep answers 2 the format is "%.2f". The max keeps an axis with a single tick from
  // dividing by zero.
  auto relabel = [axis] {
    const double step = (axis->max() - axis->min()) / std::max(1, axis->tickCount() - 1);
    const QString format = QString("%.%1f").arg(charts::DecimalsForStep(step, 0));
    if (axis->labelFormat() != format) axis->setLabelFormat(format);
  };
  QObject::connect(axis, &QValueAxis::rangeChanged, axis, relabel);
  QObject::connect(axis, &QValueAxis::tickCountChanged, axis, relabel);
  // The signals report changes only, so the range the axis has now is handled here.
  relabel();
}

// Keeps the species cover legend to a quarter of its page's height, so that the chart
// above it keeps room for its axes: the legend is drawn at 12 point where that fits,
// else at the largest size down to 8 point that does.
class LegendFit : public QObject {
 public:
  // The legend owns the filter, but the events watched are the page's, since the room depends on
  // the page's height.
  LegendFit(QLabel* legend, QWidget* page) : QObject(legend), legend_(legend), page_(page) {
    page->installEventFilter(this);
  }

  // LayoutRequest reaches the page when a child's wanted size changes, for example after a new
  // legend text, so the font is refitted without a resize.
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest) fit();
    return false;
  }

 private:
  // On a page 600 pixels high the room is 150: sizes 12, 11, 10 and 9 are measured in turn and the
  // first whose wrapped text is at most 150 high is taken. If none fits, the loop ends at 8, which
  // is used without being measured, so a very long legend can still exceed the quarter.
  void fit() {
    const int width = legend_->width() > 0 ? legend_->width() : page_->width();
    const int room = page_->height() / 4;
    // Measured on a document of the label's text, so that the label changes (and lays
    // its page out anew) only once, when its size is to change.
    QTextDocument text;
    text.setHtml(legend_->text());
    text.setTextWidth(width);
    text.setDocumentMargin(0);
    QFont font = legend_->font();
    int points = kLargest;
    for (; points > kSmallest; --points) {
      font.setPointSize(points);
      text.setDefaultFont(font);
      if (text.size().height() <= room) break;
    }
    font.setPointSize(points);
    // Setting the font makes the page lay out again and so calls fit again; the comparison ends
    // that round once the size is settled.
    if (legend_->font() != font) legend_->setFont(font);
  }

  static constexpr int kLargest = 12;
  static constexpr int kSmallest = 8;
  QLabel* legend_;
  QWidget* page_;
};

// Makes a view with the look both charts share. The view takes ownership of its chart, and the
// parent owns the view.
QChartView* chartView(const char* name, QWidget* parent) {
  auto* view = new QChartView(new QChart, parent);
  view->setObjectName(name);
  view->chart()->setBackgroundBrush(Qt::white);
  view->chart()->legend()->setAlignment(Qt::AlignBottom);
  view->setRenderHint(QPainter::Antialiasing);
  // Low enough that the cover chart, its legend of thirty names and the choices below
  // fit a 1024x768 window: a layout given less than its controls' minimum lays them over one another.
  view->setMinimumSize(560, 300);
  // No pointer is kept because the view owns the filter. The fonts may be set afterwards, since
  // fit reads the title font at each event.
  new TitleFit(view);
  QFont font = view->chart()->titleFont();
  font.setPointSize(14);
  view->chart()->setTitleFont(font);
  QFont legend = view->chart()->legend()->font();
  legend.setPointSize(12);
  view->chart()->legend()->setFont(legend);
  return view;
}

}  // namespace

// The index must lie between 0 and kSpeciesSeries - 1; it is not checked.
QColor SeriesColour(int index) { return kSeriesColours[index]; }

// The series must already be in the chart, as it has no legend marker before that and only the
// property would be set. The property keeps the choice readable from the series itself, even where
// the chart's own legend is hidden.
void ShowInLegend(QChart* chart, QLineSeries* series, bool shown) {
  for (QLegendMarker* marker : chart->legend()->markers(series)) marker->setVisible(shown);
  series->setProperty("inLegend", shown);
}

// Starts from a new pen, so nothing of the former one, such as its dashes, carries over.
void SetSeriesPen(QLineSeries* series, const QColor& colour, int width, Qt::PenStyle style) {
  QPen pen(colour);
  pen.setWidth(width);
  pen.setStyle(style);
  series->setPen(pen);
}

// The order matters: buildPanel places its panel in the layout that buildSpeciesFileRows installs,
// and buildCharts uses the chart views that buildPanel creates. Meant to run once for a page,
// since each run creates a new set of controls.
void VegetationPage::BuildPage(QWidget& page) {
  buildSpeciesFileRows(page);
  buildPanel(page);
  buildCharts();
}

void VegetationPage::buildSpeciesFileRows(QWidget& page) {
  // Constructed with the page, the form becomes the page's layout, which is where buildPanel finds
  // it.
  auto* rows = new QFormLayout(&page);
  ComboBoxVegModel = new QComboBox(&page);
  ComboBoxVegModel->setObjectName("ComboBoxVegModel");
  ComboBoxVegModel->addItem("NIMBRA");
  EditVegDataFile = new QLineEdit(&page);
  EditVegDataFile->setObjectName("EditVegDataFile");
  SpeedButtonOpenVegDataFile = new QToolButton(&page);
  SpeedButtonOpenVegDataFile->setObjectName("SpeedButtonOpenVegDataFile");
  SpeedButtonOpenVegDataFile->setText("...");
  SpeedButtonOpenVegDataFile->setToolTip("Open species file");
  SpeedButtonOpenVegDataFile->setToolButtonStyle(Qt::ToolButtonTextOnly);
  SpeedButtonOpenVegDataFile->setAccessibleName("Choose the species file");
  // Starts disabled, while the file name beside it can be edited from the start.
  SpeedButtonOpenVegDataFile->setEnabled(false);
  rows->addRow("Vegetation model", ComboBoxVegModel);
  ComboBoxVegModel->setAccessibleName("Vegetation model");
  // The file's button beside its name: on a row of its own it would take the charts'
  // room on a screen 768 pixels high.
  auto* fileRow = new QHBoxLayout;
  fileRow->addWidget(EditVegDataFile, 1);
  fileRow->addWidget(SpeedButtonOpenVegDataFile);
  auto* fileLabel = new QLabel("Species file", &page);
  // Set by hand because the row's field is a layout: a form layout links a label to its field by
  // itself only when the field is a widget.
  fileLabel->setBuddy(EditVegDataFile);
  rows->addRow(fileLabel, fileRow);
}

// Builds two columns: the species controls on the left, and on the right the chart tabs, which
// take the spare width through their stretch of 1.
void VegetationPage::buildPanel(QWidget& page) {
  QWidget* tab = &page;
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
  // Hidden controls take no room in the layout, so the row closes up until these two are shown.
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
  // Read-only, so the name changes through code and not by typing.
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
  // The list has the column's only stretch and so takes the spare height.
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
  // Made without a parent because addTab hands the page to the tab widget.
  TabSheetSpeciesCover = new QWidget;
  TabSheetSpeciesCover->setObjectName("TabSheetSpeciesCover");
  TabSheetDiversity = new QWidget;
  TabSheetDiversity->setObjectName("TabSheetDiversity");
  PageControl4->addTab(TabSheetSpeciesCover, "Species Cover");
  PageControl4->addTab(TabSheetDiversity, "Diversity Index");

  auto* cover = new QVBoxLayout(TabSheetSpeciesCover);
  // The blank gives the label the height of a line, so the chart below need not shrink when a
  // subtitle is set.
  ChartVEGSubTitle = new QLabel(" ", TabSheetSpeciesCover);
  ChartVEGSubTitle->setObjectName("ChartVEGSubTitle");
  ChartVEGSubTitle->setAlignment(Qt::AlignCenter);
  ChartVEG = chartView("ChartVEG", TabSheetSpeciesCover);
  // The legend below the curves at 12 point (smaller in a small window), wrapped into as many
  // rows as thirty species names need: the chart's own legend keeps them to one row and cuts the names.
  ChartVEG->chart()->legend()->hide();
  LegendVEG = new QLabel(TabSheetSpeciesCover);
  LegendVEG->setObjectName("LegendVEG");
  LegendVEG->setWordWrap(true);
  // Fixed to rich text so that the label reads its text as HTML, as LegendFit does when it
  // measures it.
  LegendVEG->setTextFormat(Qt::RichText);
  {
    QFont font = LegendVEG->font();
    font.setPointSize(12);
    LegendVEG->setFont(font);
  }
  LegendVEG->hide();
  new LegendFit(LegendVEG, TabSheetSpeciesCover);
  auto* coverChoices = new QHBoxLayout;
  RadioGroupSpecCov =
      new studio::RadioGroup("RadioGroupSpecCov", "Show cover for", {"Species", "Species Groups", "Average"}, 3,
                             TabSheetSpeciesCover);
  RadioGroupSpecCov->SetItemIndex(0);
  RadioGroupScale =
      new studio::RadioGroup("RadioGroupScale", "Scale species strenghts to 100%", {"yes", "no"}, 2, TabSheetSpeciesCover);
  // Index 1 is "no", so covers start unscaled, and the choice starts disabled.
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
  // Index 1 is the Habitat Suitability Index. The slider below picks the reference year of the
  // other index, which is why it starts disabled.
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

  // After buildSpeciesFileRows the first branch applies, and the panel becomes a row across both
  // form columns. Another kind of layout takes it as an ordinary widget; on a page without a
  // layout it would be a child that nothing positions.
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

}

// The charts take ownership of the axes and series added here, so the members only point at them.
// The year axes get no range here, whereas both vertical axes run from 0 to 1.
void VegetationPage::buildCharts() {
  QChart* veg = ChartVEG->chart();
  VegX = new QValueAxis;
  keepTicksApart(VegX);
  VegY = new QValueAxis;
  VegY->setRange(0.0, 1.0);
  VegY->setTitleText("Ocurrance Probability");
  veg->addAxis(VegX, Qt::AlignBottom);
  veg->addAxis(VegY, Qt::AlignLeft);
  for (int i = 0; i < kSpeciesSeries; ++i) {
    // Added alternately, as the chart's series order shows.
    for (auto* slot : {&SpeciesSeries[i], &SpeciesCompSeries[i]}) {
      *slot = new QLineSeries(veg);
      // Must come before the three calls below: a series can be attached only to axes of the chart
      // it is in, and its legend marker exists only once it is added. Species i stands at position
      // 2 * i in the chart's list and its comparison at 2 * i + 1, so species 3 has positions 6
      // and 7.
      veg->addSeries(*slot);
      (*slot)->attachAxis(VegX);
      (*slot)->attachAxis(VegY);
      ShowInLegend(veg, *slot, false);
    }
    SetSeriesPen(SpeciesSeries[i], SeriesColour(i), 2, Qt::SolidLine);
    // Same colour as the species' own curve; the dashes alone tell the comparison apart.
    SetSeriesPen(SpeciesCompSeries[i], SeriesColour(i), 2, Qt::DashLine);
  }

  QChart* div = ChartDiversity->chart();
  DivX = new QValueAxis;
  keepTicksApart(DivX);
  DivY = new QValueAxis;
  DivY->setRange(0.0, 1.0);
  div->addAxis(DivX, Qt::AlignBottom);
  div->addAxis(DivY, Qt::AlignLeft);
  for (int i = 0; i < kDiversitySeries; ++i) {
    DiversitySeries[i] = new QLineSeries(div);
    SetSeriesPen(DiversitySeries[i], SeriesColour(i), 2, Qt::SolidLine);
  }
  RefYearMarker = new QLineSeries(div);
  SetSeriesPen(RefYearMarker, Qt::blue, 1, Qt::SolidLine);
  RefYearMarker->setPointsVisible(true);
  // Labels each point of the marker with its x value, which is the year on this axis.
  RefYearMarker->setPointLabelsFormat("@xPoint");
  RefYearMarker->setPointLabelsVisible(true);
  RefYearMarker->setName("Reference year");
  CompRefYearMarker = new QLineSeries(div);
  SetSeriesPen(CompRefYearMarker, QColor(0, 128, 128), 1, Qt::SolidLine);
  CompRefYearMarker->setName("Reference year (comparison)");
  // Added first, so DiversitySeries[i] stands at position i in the chart's list and the two
  // markers follow.
  for (QLineSeries* s : DiversitySeries) div->addSeries(s);
  div->addSeries(RefYearMarker);
  div->addSeries(CompRefYearMarker);
  // Runs after all series are added so that one loop reaches the index curves and both markers.
  for (QAbstractSeries* s : div->series()) {
    s->attachAxis(DivX);
    s->attachAxis(DivY);
    // The cast holds because this chart is given nothing but line series above; adding another
    // kind would need a check here.
    ShowInLegend(div, static_cast<QLineSeries*>(s), false);
  }
}

}  // namespace veg
