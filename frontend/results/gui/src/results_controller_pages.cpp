// The pages the results controller builds: the output-variable boxes with their
// commands, the rows of "Output settings" and the output page's own tabs.
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "output_controls.h"
#include "results/results_controller.h"
#include "results/time_development_page.h"
#include "results/xy_graph_page.h"
#include "widgets/studio_dialogs.h"

namespace results {

using namespace controls;

namespace {

std::string s(const QString& text) { return text.toStdString(); }

}  // namespace

// Lays out a scrolling grid above a fixed row of three commands. The grid starts with nothing but
// its ten hidden headings; no check boxes are made here.
void ResultsController::buildOutputVariablesPage() {
  auto* layout = new QVBoxLayout(&pages_.Variables);
  auto* scroll = new QScrollArea(&pages_.Variables);
  scroll->setWidgetResizable(true);
  GroupBoxVars = new QGroupBox("Output variables", scroll);
  GroupBoxVars->setObjectName("GroupBoxVars");
  auto* grid = new QGridLayout(GroupBoxVars);
  grid->setHorizontalSpacing(4);
  grid->setVerticalSpacing(1);
  // Each pass takes two grid columns, 2c for observations and 2c + 1 for outputs, so c = 2 gives
  // columns 4 and 5 and c = 4 ends at column 9. Object names count from 1.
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
  // Row kBoxesPerColumn + 1 and column 10, the first past the five pairs, take up the spare room,
  // so the cells above and to the left stay packed together.
  grid->setRowStretch(kBoxesPerColumn + 1, 1);
  grid->setColumnStretch(10, 1);
  scroll->setWidget(GroupBoxVars);
  layout->addWidget(scroll, 1);

  auto* selection = new QGroupBox("Select/Unselect all variables", &pages_.Variables);
  selection->setObjectName("GroupBoxSelectAll");
  auto* buttons = new QHBoxLayout(selection);
  // The handler is a member pointer connected with this controller as receiver, so Qt ends the
  // connection when the controller is destroyed. The lambda captures locals by reference and must
  // not be kept beyond this function.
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

// Takes the snapshot that Button1Click restores. A hidden box is stored as 0 even when it is
// checked. The test with isVisibleTo() asks whether the box would show if its group did, so the
// states are also caught while another page is in front.
void ResultsController::saveBoxStates() {
  host_.Display.OutVarChecked.assign(OutputVarChecks.size(), 0);
  for (std::size_t v = 0; v < OutputVarChecks.size(); ++v)
    if (OutputVarChecks[v]->isVisible() || OutputVarChecks[v]->isVisibleTo(GroupBoxVars))
      host_.Display.OutVarChecked[v] = OutputVarChecks[v]->isChecked() ? 1 : 0;
}

// The snapshot must come before the boxes change, or there would be nothing to return to. Disabled
// boxes are left as they are, unlike in ButtonUnselOutVarClick, which clears them too.
void ResultsController::ButtonSellAllOutVarClick() {
  saveBoxStates();
  for (QCheckBox* box : OutputVarChecks)
    if (box->isVisibleTo(GroupBoxVars) && box->isEnabled()) box->setChecked(true);
}

// Just one earlier state is kept: a second click in a row stores the boxes as already cleared, and
// Button1Click then finds nothing to restore.
void ResultsController::ButtonUnselOutVarClick() {
  saveBoxStates();
  for (QCheckBox* box : OutputVarChecks)
    if (box->isVisibleTo(GroupBoxVars)) box->setChecked(false);
}

// An empty snapshot, or one without a single 1, leaves the boxes alone. The restore stops at the
// shorter of the two lists, since the number of boxes can differ from that at the time of the
// snapshot.
void ResultsController::Button1Click() {
  const auto& saved = host_.Display.OutVarChecked;
  if (std::none_of(saved.begin(), saved.end(), [](int state) { return state == 1; })) return;
  for (std::size_t v = 0; v < OutputVarChecks.size() && v < saved.size(); ++v)
    OutputVarChecks[v]->setChecked(saved[v] == 1);
}

// The label's background supplies the starting colour, and the dialog changes the three parts in
// place. Label, LineColors and LineColorCodes hold the same colour in three forms and must be
// updated together. The zero-based index is not checked.
void ResultsController::LineColorClick(int line) {
  const auto k = static_cast<std::size_t>(line);
  QColor colour = LineColorLabels[k]->palette().color(QPalette::Window);
  int red = colour.red(), green = colour.green(), blue = colour.blue();
  host_.Dialogs.AskColor(red, green, blue);  // Cancel keeps the colour
  colour = QColor(red, green, blue);
  setBackground(LineColorLabels[k], colour);
  LineColors[k] = colour;
  LineColorCodes[k] = ColorToCode({red, green, blue});
}

// Appends rows below the three file names. The form layout is the one the OutputFields constructor
// gave the settings page; without it the cast yields null, so that object has to exist first.
void ResultsController::buildOutputSettingsRows() {
  auto* form = qobject_cast<QFormLayout*>(pages_.Fields.SettingsPage.layout());
  // The target is a reference to the member pointer, so each call both creates the field and
  // stores it in the controller.
  auto edit = [&](QLineEdit*& target, const char* name, const QString& caption, const QString& text) {
    target = new QLineEdit(text, &pages_.Fields.SettingsPage);
    target->setObjectName(name);
    form->addRow(caption, target);
  };
  ComboBoxHeader = new QComboBox(&pages_.Fields.SettingsPage);
  ComboBoxHeader->setObjectName("ComboBoxHeader");
  ComboBoxHeader->addItems({"No header", "Standard header"});
  // Qt selects the first item added to an empty box, so this shows "No header" and the user cannot
  // change it.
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
  auto* colours = new QWidget(&pages_.Fields.SettingsPage);
  auto* row = new QHBoxLayout(colours);
  row->setContentsMargins(0, 0, 0, 0);
  for (std::size_t k = 0; k < LineColorLabels.size(); ++k) {
    // The index k is captured by value because the click comes long after the loop has ended. The
    // label reads k + 1 but passes k on: the first one shows 1, is named LabelCol142 and calls
    // LineColorClick(0).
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

// Rearranges the layout made by OutputFields: both notes leave it for the tabs, the stretch goes,
// and the status bar stays at the bottom.
void ResultsController::buildOutputPages() {
  auto* out = qobject_cast<QVBoxLayout*>(pages_.Fields.OutputPage.layout());
  out->removeWidget(pages_.Fields.LabelNoResYet);
  out->removeWidget(pages_.Fields.LabelNoResYetXY);
  // Counts down because takeAt() shifts the later items; going up would skip the one after each
  // removal.
  for (int i = out->count() - 1; i >= 0; --i)
    if (out->itemAt(i)->spacerItem()) delete out->takeAt(i);
  PageControl3 = new QTabWidget(&pages_.Fields.OutputPage);
  PageControl3->setObjectName("PageControl3");
  out->insertWidget(0, PageControl3, 1);

  // The page may outlive this controller (another results side in its place): it asks the host.
  Page = new TimeDevelopmentPage(
      pages_.Fields.LabelNoResYet, [&window = host_.Window] { return window.Routines().GETPANES; }, PageControl3);
  LabelSiteInfo = new QLabel(Page);
  LabelSiteInfo->setObjectName("LabelSiteInfo");
  qobject_cast<QVBoxLayout*>(Page->layout())->insertWidget(0, LabelSiteInfo);
  PageControl3->addTab(Page, "Time development");

  // The display window is parsed from the fields at each call, not now, so edits made later count.
  // EditBegEnd and EditNrSkip must exist by the first call; buildOutputSettingsRows makes them.
  XYPage = new XYGraphPage(host_, pages_.Fields.LabelNoResYetXY, [this] {
    return ParseDisplayWindow(s(EditBegEnd->text()), s(EditNrSkip->text()), "");
  }, PageControl3);
  TabSheetXY = XYPage;
  PageControl3->addTab(TabSheetXY, "X-Y graphs");
  host_.Window.SetOutputPages(PageControl3, TabSheetXY);
  // Qt makes a widget invisible when setParent() moves it, as the time page does with its note, so
  // the notes are shown again explicitly.
  for (QLabel* note : {pages_.Fields.LabelNoResYet, pages_.Fields.LabelNoResYetXY}) {
    note->setStyleSheet("color: maroon; font-size: 16pt;");
    note->show();
  }

  // With this controller as context object, Qt drops these connections when it is destroyed, even
  // if the page lives on.
  connect(Page->TrackBarSimYr, &QSlider::valueChanged, this, [this] { TrackBarSimYrChange(); });
  connect(Page->CheckBoxDispIndVal, &QCheckBox::toggled, this, [this] { CheckBoxDispIndValClick(); });
  connect(PageControl3, &QTabWidget::currentChanged, this,
          [this] { host_.Window.EnablePageCommands(host_.Window.PageInFront()); });
}

}  // namespace results
