// The controls of the tab "Critical Loads" and the chart ChartCL with its series.
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLegendMarker>
#include <QLineEdit>
#include <QLineSeries>
#include <QMouseEvent>
#include <QPushButton>
#include <QScatterSeries>
#include <QScrollBar>
#include <QSlider>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QValueAxis>
#include <functional>

#include "loads/chart_foot.h"
#include "loads/critical_load_page.h"
#include "results/critical_load_criteria.h"
#include "results/vector_markers.h"
#include "widgets/column_scroll_area.h"
#include "widgets/radio_group.h"

namespace loads {

namespace {

// The chart view reports presses on the chart in chart coordinates.
class LoadChartView : public QChartView {
 public:
  LoadChartView(QChart* chart, std::function<void(QPointF)> onClick, QWidget* parent)
      : QChartView(chart, parent), onClick_(std::move(onClick)) {}

 protected:
  // Maps the press from the view to the scene and on to the chart, the coordinates in which
  // plotArea is given. Other buttons are not reported, and the base class still handles every
  // press.
  void mousePressEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton) onClick_(chart()->mapFromScene(mapToScene(event->position().toPoint())));
    QChartView::mousePressEvent(event);
  }

 private:
  std::function<void(QPointF)> onClick_;
};

// Clicks on a criterion edit (the edit's own text stays).
class ClickFilter : public QObject {
 public:
  // The filter is created with the watched edit as its parent and is deleted together with it.
  ClickFilter(std::function<void()> onClick, QObject* parent) : QObject(parent), onClick_(std::move(onClick)) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::MouseButtonPress) onClick_();
    // The event is passed on rather than consumed, so the edit still gets its focus and cursor
    // from the click.
    return QObject::eventFilter(watched, event);
  }

 private:
  std::function<void()> onClick_;
};

}  // namespace

// Creates the chart, its two axes and every series the page uses. Later code refills, recolours
// and hides these series but does not add or remove any, so the stored pointers stay usable.
void CriticalLoadPage::buildChart() {
  ChartCL = new QChart;
  ChartCL->setObjectName("ChartCL");
  ChartCL->setTitle("Critical Load function");
  ChartCL->legend()->setAlignment(Qt::AlignBottom);
  AxisN = new QValueAxis(ChartCL);
  AxisN->setObjectName("ChartCLBottomAxis");
  AxisN->setTitleText(kNormalBottomTitle);
  AxisS = new QValueAxis(ChartCL);
  AxisS->setObjectName("ChartCLLeftAxis");
  AxisS->setTitleText(kNormalLeftTitle);
  ChartCL->addAxis(AxisN, Qt::AlignBottom);
  ChartCL->addAxis(AxisS, Qt::AlignLeft);
  // The same range that ClearLoadChart falls back to when no deposition is shown.
  AxisN->setRange(0, 500);
  AxisS->setRange(0, 500);

  auto attach = [this](QXYSeries* series) {
    // A series must belong to the chart before an axis of that chart can be attached to it.
    ChartCL->addSeries(series);
    series->attachAxis(AxisN);
    series->attachAxis(AxisS);
  };
  for (std::size_t k = 0; k < LineSeries.size(); ++k) {
    auto* line = new QLineSeries;
    line->setObjectName(QString("Series%1").arg(k + 1));
    line->setColor(Qt::red);
    line->setPointsVisible(true);
    line->setPointLabelsVisible(false);
    LineSeries[k] = line;
    attach(line);
    // The legend entry exists only once the series has been added, so it can be hidden only after
    // attach. drawLine shows it again when the series holds a line.
    showInLegend(line, false);
  }
  // The name serves both as the object name and as the legend text. Fill and border get the same
  // colour.
  auto scatter = [&](const char* name, QScatterSeries::MarkerShape shape, const QColor& colour, double size) {
    auto* series = new QScatterSeries;
    series->setObjectName(name);
    series->setName(name);
    series->setMarkerShape(shape);
    series->setColor(colour);
    series->setBorderColor(colour);
    series->setMarkerSize(size);
    attach(series);
    return series;
  };
  SeriesClminN = scatter("ClminN", QScatterSeries::MarkerShapeRectangle, Qt::blue, 8);
  SeriesDep = scatter("Ndep, Sdep", QScatterSeries::MarkerShapeRectangle, QColor(153, 153, 153), 9);
  // Qt's scatter shapes include no cross, so a separate marker object is set up for this series,
  // with the same grey and size as the series itself.
  new results::VectorMarkers(ChartCL, SeriesDep, results::VectorMarkers::Shape::Cross, QColor(153, 153, 153), 9);
  SeriesCurDep = scatter("SeriesCurDep", QScatterSeries::MarkerShapeCircle, Qt::green, 11);
  SeriesCLNPoints = scatter("CLNPoints", QScatterSeries::MarkerShapeTriangle, QColor(128, 0, 0), 9);
  SeriesCLNPoints->setBrush(Qt::NoBrush);
  ChartCLFoot = new ChartFoot(ChartCL);
  // Nothing is plotted yet, so the scatter series start hidden; CheckBoxShowDepClick and chart
  // clicks bring the deposition points into view.
  for (QScatterSeries* s : {SeriesClminN, SeriesDep, SeriesCurDep, SeriesCLNPoints}) {
    s->setVisible(false);
    for (QLegendMarker* marker : ChartCL->legend()->markers(s)) marker->setVisible(false);
  }
}

// Builds the control column on the left and the chart view on the right, and connects their
// signals. The page's methods use these widgets without null checks, so all of them must exist
// before a handler runs.
void CriticalLoadPage::buildControls(QWidget* page) {
  auto* layout = new QHBoxLayout(page);
  // The controls scroll where the page is lower than they are (a screen 768 pixels
  // high); they never scroll sideways.
  auto* scroll = new studio::ColumnScrollArea("ScrollBoxCLControls", page);
  auto* left = new QWidget(scroll);
  left->setObjectName("PanelCLControls");
  left->setMaximumWidth(430);
  auto* column = new QVBoxLayout(left);
  column->setContentsMargins(0, 0, 0, 0);

  // The criteria, each with the edit of its critical value beside it.
  QStringList items;
  // The order of this table becomes the order of the radio items, and the loop below gives edit k
  // the name of entry k. SetCriterion depends on this match.
  for (const results::CriterionItem& item : results::kCriterionItems) items << item.Text;
  auto* criteria = new QWidget(left);
  auto* criteriaLayout = new QHBoxLayout(criteria);
  criteriaLayout->setContentsMargins(0, 0, 0, 0);
  RadioGroupCL = new studio::RadioGroup("RadioGroupCL", "Criterion and value", items, 1, criteria);
  criteriaLayout->addWidget(RadioGroupCL, 1);
  auto* edits = new QWidget(criteria);
  auto* editColumn = new QVBoxLayout(edits);
  editColumn->setContentsMargins(0, 22, 0, 6);
  for (std::size_t k = 0; k < CritEdits.size(); ++k) {
    auto* edit = new QLineEdit(edits);
    edit->setObjectName(results::kCriterionItems[k].EditName);
    edit->setAccessibleName(results::kCriterionItems[k].Text);
    edit->setMaximumWidth(80);
    editColumn->addWidget(edit);
    CritEdits[k] = edit;
    // Every criterion edit but EditCaAl empties the others when clicked.
    if (k != 5)
      edit->installEventFilter(new ClickFilter([this, k] { EditCritClick(static_cast<int>(k)); }, edit));
  }
  criteriaLayout->addWidget(edits);
  column->addWidget(criteria);
  // Selected before the signal is connected. Otherwise RadioGroupClick could run here and use the
  // chart table, the deposition box and buttons that are created only further down.
  RadioGroupCL->SetItemIndex(0);
  QObject::connect(RadioGroupCL, &studio::RadioGroup::itemChanged, this, [this](int item) { RadioGroupClick(item); });

  // Takes the member pointer by reference, so that the new button is stored in the page as well as
  // added to the column.
  auto button = [&](QPushButton*& target, const char* name, const char* caption) {
    target = new QPushButton(caption, left);
    target->setObjectName(name);
    column->addWidget(target);
  };
  button(ButtonRecompCL, "ButtonRecompCL", "(Re)compute Critical Load function");
  button(ButtonEqCritCL, "ButtonEqCritCL", "Compute equivalent criteria");
  QObject::connect(ButtonRecompCL, &QPushButton::clicked, this, [this] { ButtonRecompCLClick(); });
  QObject::connect(ButtonEqCritCL, &QPushButton::clicked, this, [this] { ButtonEqCritCLClick(); });

  auto* section = new QWidget(left);
  auto* sectionRow = new QHBoxLayout(section);
  sectionRow->setContentsMargins(0, 0, 0, 0);
  ButtonNextNH3 = new QPushButton("Increase CL(NH3)", section);
  ButtonNextNH3->setObjectName("ButtonNextNH3");
  Label165 = new QLabel("CL(NH3)", section);
  Label165->setObjectName("Label165");
  EditCLval = new QLineEdit(section);
  EditCLval->setObjectName("EditCLval");
  // The field only displays the value of the current section; ButtonNextNH3Click, a computation or
  // a clear changes it.
  EditCLval->setReadOnly(true);
  Label165->setBuddy(EditCLval);
  sectionRow->addWidget(ButtonNextNH3);
  sectionRow->addWidget(Label165);
  sectionRow->addWidget(EditCLval);
  column->addWidget(section);
  QObject::connect(ButtonNextNH3, &QPushButton::clicked, this, [this] { ButtonNextNH3Click(); });

  StringGridCL = new QTableWidget(kTableRows, 2, left);
  StringGridCL->setObjectName("StringGridCL");
  StringGridCL->setAccessibleName("Critical loads");  // the table has no label of its own
  StringGridCL->horizontalHeader()->hide();
  StringGridCL->verticalHeader()->hide();
  StringGridCL->horizontalHeader()->setStretchLastSection(true);
  StringGridCL->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Leaves room for all rows at their default height, plus 4 pixels, so the table need not scroll.
  StringGridCL->setMinimumHeight(StringGridCL->verticalHeader()->defaultSectionSize() * kTableRows + 4);
  // A new table has no items, and item() returns null for such a cell. setCell uses the result
  // directly, so each cell needs its item from the start.
  for (int r = 0; r < kTableRows; ++r)
    for (int c = 0; c < 2; ++c) StringGridCL->setItem(r, c, new QTableWidgetItem);
  // Beside the table: why the exceedance of the chosen year is not shown.
  auto* tableRow = new QWidget(left);
  auto* tableLayout = new QHBoxLayout(tableRow);
  tableLayout->setContentsMargins(0, 0, 0, 0);
  // Both columns of the table show whole, with or without a reason beside them.
  StringGridCL->setMinimumWidth(StringGridCL->horizontalHeader()->defaultSectionSize() * 2 + 6);
  tableLayout->addWidget(StringGridCL, 3);
  // Filled by emptyExceedance with the year and the text of the failure, and cleared when an
  // exceedance is computed. Wrapping keeps a long reason from widening the column.
  LabelExceedanceRefused = new QLabel(tableRow);
  LabelExceedanceRefused->setMinimumWidth(140);
  LabelExceedanceRefused->setObjectName("LabelExceedanceRefused");
  LabelExceedanceRefused->setAccessibleName("Why the exceedance is not shown");
  LabelExceedanceRefused->setWordWrap(true);
  LabelExceedanceRefused->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
  tableLayout->addWidget(LabelExceedanceRefused, 2);
  column->addWidget(tableRow);

  GroupBoxDep = new QGroupBox("N and S deposition", left);
  GroupBoxDep->setObjectName("GroupBoxDep");
  auto* depLayout = new QGridLayout(GroupBoxDep);
  CheckBoxShowDep = new QCheckBox("Show deposition in graph", GroupBoxDep);
  CheckBoxShowDep->setObjectName("CheckBoxShowDep");
  // CompLoadFunctionAndPlot enables the box after the first function is drawn, and ForgetSite
  // disables it again.
  CheckBoxShowDep->setEnabled(false);
  TrackBarDepYr = new QSlider(Qt::Horizontal, GroupBoxDep);
  TrackBarDepYr->setObjectName("TrackBarDepYr");
  TrackBarDepYr->setTickPosition(QSlider::NoTicks);
  TrackBarDepYr->setEnabled(false);
  LabelDepYr = new QLabel("deposition year", GroupBoxDep);
  LabelDepYr->setObjectName("LabelDepYr");
  LabelDepYr->setEnabled(false);
  LabelDepYr->setBuddy(TrackBarDepYr);
  depLayout->addWidget(CheckBoxShowDep, 0, 0, 1, 2);
  depLayout->addWidget(LabelDepYr, 1, 0);
  depLayout->addWidget(TrackBarDepYr, 1, 1);
  column->addWidget(GroupBoxDep);
  // Reacts to clicked, not toggled, so only the user's own change starts the work. Both steps
  // share one guard: the calibration is asked once, and a failure in the first step skips the
  // second.
  QObject::connect(CheckBoxShowDep, &QCheckBox::clicked, this, [this] {
    guarded([this] {
      CheckBoxShowDepClick();
      TrackBarDepYrChange();
    });
  });
  // The signal also comes when code moves the slider, which is why CheckBoxShowDepClick blocks it
  // while setting the range.
  QObject::connect(TrackBarDepYr, &QSlider::valueChanged, this,
                   [this] { guarded([this] { TrackBarDepYrChange(); }); });

  ButtonShowTimeDevKorvelp = new QPushButton("Show TimeDevelopment", left);
  ButtonShowTimeDevKorvelp->setObjectName("ButtonShowTimeDevKorvelp");
  // Stays disabled until a click inside the axes has given a point.
  ButtonShowTimeDevKorvelp->setEnabled(false);
  column->addWidget(ButtonShowTimeDevKorvelp);
  // The stretch takes up spare height, so the controls stay together at the top.
  column->addStretch(1);
  scroll->setWidget(left);
  // The scroll bar needs its own width on top of the panel's 430 pixels: with a bar of 16 the
  // limit is 446. Without the extra, the bar would take its space from the controls.
  scroll->setMaximumWidth(430 + scroll->verticalScrollBar()->sizeHint().width());
  layout->addWidget(scroll);

  auto* right = new QWidget(page);
  auto* rightColumn = new QVBoxLayout(right);
  rightColumn->setContentsMargins(0, 0, 0, 0);
  // A click goes through the same guard as the buttons, so it is subject to the calibration check,
  // and an exception ends in a message.
  ChartView = new LoadChartView(
      ChartCL, [this](QPointF position) { guarded([this, position] { ChartTLClickBackground(position); }); }, right);
  ChartView->setObjectName("ChartCLView");
  ChartView->setRenderHint(QPainter::Antialiasing);
  rightColumn->addWidget(ChartView, 1);
  // The chart side has the only stretch factor in this row, so it receives the extra width when
  // the window grows.
  layout->addWidget(right, 1);
}

}  // namespace loads
