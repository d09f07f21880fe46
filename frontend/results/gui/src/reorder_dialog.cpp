/*
 * Lets the user reorder graphs, merge or split them, or change their axis settings, in one dialog
 * that Setup switches between these uses. Setup has to run before the dialog is shown, because it
 * takes the display records and fills the list for the mode. Rows are plain text from GraphRows,
 * and the button handlers pass that text back together with Records to find the variables behind
 * it. Merge, split and settings act on Records at once, while a reorder changes only ListBox2 and
 * is read afterwards through ReorderedRows.
 */
#include "results/reorder_dialog.h"

#include <QCheckBox>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "results/arrange_graphs.h"
#include "results/graph_settings_dialog.h"
#include "widgets/studio_dialogs.h"

namespace results {

namespace {
std::string s(const QString& text) { return text.toStdString(); }
QString q(const std::string& text) { return QString::fromStdString(text); }

// Y-axis values as the user reads and types them ('.' as decimal separator).
QString realText(float value) { return QString::number(static_cast<double>(value), 'g', 7); }
// The reorder list: a dragged row is moved by the dialog's one move method.
class ReorderListBox : public QListWidget {
 public:
  // The callback gets the row to take out and the row it should end on, counted as MoveRow counts
  // them.
  ReorderListBox(std::function<void(int, int)> move, QWidget* parent) : QListWidget(parent), move_(std::move(move)) {
    setDragDropMode(QAbstractItemView::InternalMove);
    setDefaultDropAction(Qt::MoveAction);
  }

 protected:
  void dropEvent(QDropEvent* event) override {
    // The current row stands for the dragged one. It is -1 when no row is current, and MoveRow
    // then refuses the move.
    const int from = currentRow();
    const QModelIndex target = indexAt(event->position().toPoint());
    int to = target.isValid() ? target.row() : count() - 1;
    if (target.isValid() && dropIndicatorPosition() == QAbstractItemView::BelowItem) ++to;
    // A gap further down shifts up by one once the dragged row is taken out. Dragging row 1 below
    // row 3 gives to = 4 and then 3, so it lands right after the old row 3. A drop on row 3 itself
    // keeps to = 3 and ends in the same place.
    if (to > from && (!target.isValid() || dropIndicatorPosition() != QAbstractItemView::OnItem)) --to;
    // QAbstractItemView removes the dragged row itself when a drag ends as a move. Reporting
    // IgnoreAction prevents that, because move_ does the whole move and a second removal would
    // lose a row.
    event->setDropAction(Qt::IgnoreAction);
    event->accept();
    move_(from, std::clamp(to, 0, count() - 1));
  }

 private:
  std::function<void(int, int)> move_;
};

}  // namespace

TFormReorderPars::TFormReorderPars(studio::StudioDialogs& dialogs, QWidget* parent)
    : QDialog(parent), dialogs_(dialogs) {
  setObjectName("FormReorderPars");
  auto* layout = new QVBoxLayout(this);
  // The new button is stored in the member passed by reference, so the handlers and Setup can
  // reach it later.
  auto button = [&](QPushButton*& target, const char* name, const QString& caption, QWidget* owner,
                    QHBoxLayout* row) {
    target = new QPushButton(caption, owner);
    target->setObjectName(name);
    row->addWidget(target);
  };
  Panel2 = new QWidget(this);
  Panel2->setObjectName("Panel2");
  auto* panel2 = new QHBoxLayout(Panel2);
  panel2->setContentsMargins(0, 0, 0, 0);
  button(ButtonMerge, "ButtonMerge", "Merge into 1 graph", Panel2, panel2);
  button(ButtonSplit, "ButtonSplit", "Split into separate graphs", Panel2, panel2);
  layout->addWidget(Panel2);
  Panel3 = new QWidget(this);
  Panel3->setObjectName("Panel3");
  auto* panel3 = new QHBoxLayout(Panel3);
  panel3->setContentsMargins(0, 0, 0, 0);
  button(ButtonSettings, "ButtonSettings", "Change Settings", Panel3, panel3);
  panel3->addStretch(1);
  layout->addWidget(Panel3);

  ListBox1 = new QListWidget(this);
  ListBox1->setObjectName("ListBox1");
  ListBox1->setSelectionMode(QAbstractItemView::ExtendedSelection);
  ListBox1->setAccessibleName("Graphs");
  layout->addWidget(ListBox1, 1);
  ListBox2 = new ReorderListBox([this](int from, int to) { MoveRow(from, to); }, this);
  ListBox2->setObjectName("ListBox2");
  ListBox2->setAccessibleName("Graphs in display order");
  layout->addWidget(ListBox2, 1);

  auto* bottom = new QHBoxLayout;
  bottom->addStretch(1);
  button(ButtonOK, "ButtonOK", "OK", this, bottom);
  button(ButtonCancel, "ButtonCancel", "Cancel", this, bottom);
  button(ButtonHelp, "Button3", "Help", this, bottom);
  layout->addLayout(bottom);
  resize(360, 420);

  FormGraphSettings = new TFormGraphSettings(this);
  connect(ButtonOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
  // OnHelp is looked up at the click, so it can be set after construction; while it is empty the
  // button does nothing.
  connect(ButtonHelp, &QPushButton::clicked, this, [this] {
    if (OnHelp) OnHelp();
  });
  FormGraphSettings->OnHelp = [this] {
    if (OnHelp) OnHelp();
  };
  // Both signals are needed: Merge depends on the selected rows and Split on the current row, and
  // either can change without the other.
  connect(ListBox1, &QListWidget::itemSelectionChanged, this, &TFormReorderPars::ListBox1Click);
  connect(ListBox1, &QListWidget::currentRowChanged, this, &TFormReorderPars::ListBox1Click);
  connect(ButtonMerge, &QPushButton::clicked, this, &TFormReorderPars::ButtonMergeClick);
  connect(ButtonSplit, &QPushButton::clicked, this, &TFormReorderPars::ButtonSplitClick);
  connect(ButtonSettings, &QPushButton::clicked, this, &TFormReorderPars::ButtonSettingsClick);
}

// The dialog can be set up again for another use, since each branch sets both panels anew.
void TFormReorderPars::Setup(const std::string& mode, DisplayRecords records, const std::string& integrationPeriod,
                             int mergeCounter) {
  Mode = mode;
  Records = std::move(records);
  IntegrationPeriod = integrationPeriod;
  // Never a group another graph already holds.
  MergeCounter = FreeMergeGroup(Records, mergeCounter);
  // Merge and Split stay off until ListBox1Click finds a fitting selection; the settings branch
  // turns its own button on again.
  for (QPushButton* b : {ButtonMerge, ButtonSplit, ButtonSettings}) b->setEnabled(false);
  QListWidget* shown = ListBox1;
  if (mode == "Reorder") {
    Panel2->hide();
    Panel3->hide();
    setWindowTitle("Reorder display variables");
    shown = ListBox2;
  } else if (mode == "MergeOrSplit") {
    setWindowTitle("Merge or split display variables");
    Panel2->show();
    Panel3->hide();
  } else {
    Panel3->show();
    Panel2->hide();
    ButtonSettings->setEnabled(true);
    setWindowTitle("Settings of display variables");
  }
  ListBox1->setVisible(shown == ListBox1);
  ListBox2->setVisible(shown == ListBox2);
  FillList(shown);
}

void TFormReorderPars::FillList(QListWidget* list) {
  list->clear();
  for (const std::string& row : GraphRows(Records)) list->addItem(q(row));
}

// Only Reorder mode fills ListBox2, so the result has a meaning only after Setup in that mode.
// Records keeps its old order, and applying the new one is left to the caller.
std::vector<std::string> TFormReorderPars::ReorderedRows() const {
  std::vector<std::string> rows;
  for (int r = 0; r < ListBox2->count(); ++r) rows.push_back(s(ListBox2->item(r)->text()));
  return rows;
}

// The target index counts in the list without the moved row. With rows A B C D, MoveRow(0, 2)
// gives B C A D.
void TFormReorderPars::MoveRow(int from, int to) {
  if (from < 0 || from >= ListBox2->count() || to < 0 || to >= ListBox2->count() || from == to) return;
  // takeItem passes ownership of the item to this method until insertItem gives it back, so no
  // return may come between the two.
  QListWidgetItem* item = ListBox2->takeItem(from);
  ListBox2->insertItem(to, item);
  ListBox2->setCurrentRow(to);
}

std::vector<std::string> TFormReorderPars::selectedRows() const {
  std::vector<std::string> rows;
  for (int r = 0; r < ListBox1->count(); ++r)  // list order: ascending position
    if (ListBox1->item(r)->isSelected()) rows.push_back(s(ListBox1->item(r)->text()));
  return rows;
}

// Merge needs two selected rows. Split needs a current row with '&' in its text, the sign by which
// a graph of several variables is recognised here.
void TFormReorderPars::ListBox1Click() {
  if (Mode == "Settings") return;
  ButtonMerge->setEnabled(selectedRows().size() >= 2);
  const QListWidgetItem* current = ListBox1->currentItem();
  ButtonSplit->setEnabled(current && current->text().contains('&'));
}

void TFormReorderPars::ButtonMergeClick() {
  // MergeRows answers with the reason for a refusal, or with an empty text once the merge is made.
  // The list is then rebuilt from Records, because the row texts have changed.
  const std::string refused = MergeRows(selectedRows(), Records, MergeCounter);
  if (!refused.empty()) {
    dialogs_.ShowMessage(refused);
    return;
  }
  FillList(ListBox1);
  ListBox1Click();
}

void TFormReorderPars::ButtonSplitClick() {
  if (selectedRows().size() >= 2) {
    dialogs_.ShowMessage("One row at the time please !");
    return;
  }
  const QListWidgetItem* current = ListBox1->currentItem();
  // Without a current row SplitRow gets an empty text, and its answer is handled like that for a
  // real row.
  const std::string refused = SplitRow(current ? s(current->text()) : std::string(), Records, MergeCounter);
  if (!refused.empty()) {
    dialogs_.ShowMessage(refused);
    return;
  }
  FillList(ListBox1);
  ListBox1Click();
}

void TFormReorderPars::ButtonSettingsClick() {
  if (selectedRows().size() >= 2) {
    dialogs_.ShowMessage("One row at the time please !");
    return;
  }
  const QListWidgetItem* current = ListBox1->currentItem();
  if (!current) return;
  const std::vector<int> variables = RowVariables(s(current->text()), Records);
  if (variables.empty()) return;
  TFormGraphSettings& form = *FormGraphSettings;
  // The graph's variables are given one common axis on OK, so the fields start from a single
  // record, the last one of the row.
  const COutParam& last = *Records[static_cast<std::size_t>(variables.back())];
  form.EditMin->setText(realText(last.Ymin));
  form.EditMax->setText(realText(last.Ymax));
  form.EditInt->setText(QString::number(last.NIntervals));
  // Individual can be edited only for a graph of one variable. For a merged graph the box is shown
  // unchecked and disabled, and the records keep their own flags.
  const bool single = variables.size() == 1;
  form.CheckBoxInter->setEnabled(single);
  form.CheckBoxInter->setChecked(single && last.Individual);
  form.LabelInt->setEnabled(single);
  form.EditInter->setText(q(IntegrationPeriod));
  form.EditInter->setEnabled(single && last.Individual);
  if (dialogs_.ExecDialog(form) != QDialog::Accepted) return;

  GraphAxis axis;
  const std::string refused =
      ParseGraphSettings({s(form.EditMin->text()), s(form.EditMax->text()), s(form.EditInt->text())}, axis);
  if (!refused.empty()) {
    dialogs_.ShowMessage(refused);  // nothing of the graph changes
    return;
  }
  for (int v : variables) {
    COutParam& record = *Records[static_cast<std::size_t>(v)];
    record.Ymin = axis.Min;
    record.Ymax = axis.Max;
    record.NIntervals = axis.Intervals;
  }
  if (single) Records[static_cast<std::size_t>(variables.front())]->Individual = form.CheckBoxInter->isChecked();
  IntegrationPeriod = s(form.EditInter->text());
  // Reached only with accepted and valid input, so a cancelled or refused form does not count as a
  // change.
  SettingsChanged = true;
}

}  // namespace results
