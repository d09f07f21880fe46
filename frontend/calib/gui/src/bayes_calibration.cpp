/*
 * Runs the page where priors are chosen for model parameters, a calibration chain is started on
 * them and its results are shown, saved or written to the parameter list. CalPars is the model
 * behind the prior grid: edits in the grid are read back into it before a command changes it, and
 * the grid is then rebuilt from it. A run goes from ButtonRunQuirraClick through run_ and comes
 * back by signal to chainEnded or endFailedChain. The results stay in run_.Results, which the
 * charts and the save commands share, while QuirraResultsReady tells whether they hold values fit
 * for the parameter list.
 */
#include "calibgui/bayes_calibration.h"

#include <QAbstractItemView>
#include <QAreaSeries>
#include <QChart>
#include <QComboBox>
#include <QEventLoop>
#include <QGuiApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineSeries>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QScatterSeries>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>

#include "calib/calibratable_params.h"
#include "femodel/site_value_message.h"
#include "fetools/library_message_notes.h"
#include "charts/chart_commands.h"
#include "calib/observation_sds.h"
#include "calib/calibrated_values.h"
#include "calib/histogram.h"
#include "calib/prior_file.h"
#include "calib/quirra_chain.h"
#include "distribution_combo_box.h"
#include "flib/file_save.h"
#include "calibgui/quirra_thread.h"
#include "flib/text_file.h"
#include "femodel/korvelp_model.h"
#include "femodel/mod_param.h"
#include "femodel/out_param.h"
#include "widgets/radio_group.h"
#include "widgets/status_bar.h"
#include "widgets/studio_dialogs.h"

namespace calibgui {

namespace {

constexpr const char* kAllFiles = "All files (*.*)|*.*";
// Index of the status bar panel that carries the chain's messages: running, closing and the share
// of accepted runs.
constexpr int kStatusPanel = 1;

QString q(const std::string& text) { return QString::fromStdString(text); }

// The object name is the member's name, so a widget can be found by it; the parent owns the
// button.
QPushButton* makeButton(const char* name, const QString& caption, QWidget* parent) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(name);
  return button;
}

// Lets the window refresh the list of available parameters without knowing this tab.
// ShowObservations does nothing here because this page has no observation entries. The object
// holds a plain reference, so the tab must outlive it.
class BayesServices : public shell::CalibrationServices {
 public:
  explicit BayesServices(BayesCalibration& tab) : tab_(tab) {}
  void ShowObservations() override {}
  void FillCalibratableParams() override { tab_.FillCalibratableParams(); }

 private:
  BayesCalibration& tab_;
};

}  // namespace

// ---------------------------------------------------------------------------------
// Construction

BayesCalibration::BayesCalibration(const CalibrationContext& context, studio::StatusBar& status)
    : host_(context.Host),
      dialogs_(context.Dialogs),
      pages_(context.Pages),
      page_(context.BayesPage),
      status_(status),
      run_(host_.ProgramDir(), this),
      charts_(run_.Results, this) {
  // run_ is built from host_, and charts_ from run_.Results, so the class must declare these
  // members in that order: C++ initialises them by declaration, not by the order of the list
  // above.
  setObjectName("BayesCalibration");

  PageControl2 = new QTabWidget(&page_);
  PageControl2->setObjectName("PageControl2");
  // The inner tabs go above whatever the page already holds and take the spare height. With
  // another kind of layout they stay children of the page but are not placed by it.
  if (auto* layout = qobject_cast<QVBoxLayout*>(page_.layout()))
    layout->insertWidget(0, PageControl2, 1);
  buildInputsPage();
  charts_.Build(*PageControl2);

  connect(&run_, &ChainRun::progressed, this, &BayesCalibration::showProgress);
  // The chain reads the site's working copy: its messages are told about the user's site file.
  connect(&run_, &ChainRun::chainFailed, this, [this](const std::string& message) {
    // Without an open parameter list there is no site file to speak of, so the message only gets
    // the general library notes.
    const CModParamList* list = host_.ParamList();
    endFailedChain(list ? ForUsersSite(message, *list) : WithLibraryMessageNotes(message));
  });
  connect(&run_, &ChainRun::chainEnded, this, &BayesCalibration::chainEnded);
  CalParsToGrid();
  updateEmptyListNote();
}

// Waits first, while the charts and widgets that a chain's signals lead to still exist.
BayesCalibration::~BayesCalibration() { run_.WaitForChain(); }

std::unique_ptr<shell::CalibrationServices> BayesCalibration::MakeServices() { return std::make_unique<BayesServices>(*this); }

void BayesCalibration::RegisterCharts(charts::ChartCommands& commands) {
  // Both callbacks ask at the moment of the call which inner tab is in front. A chart counts as in
  // front only when the graphs tab is shown and one of its two charts has been selected; otherwise
  // the answer is null. The page awaits a click whenever the graphs tab is shown, selected chart
  // or not.
  const auto graphsShown = [this] { return PageControl2 && PageControl2->currentWidget() == charts_.TabSheetGraphs; };
  charts::PageCharts results;
  results.ChartInFront = [this, graphsShown]() -> QChart* {
    if (!graphsShown()) return nullptr;
    if (charts_.CdfChartSelected) return charts_.ChartQuirraCDF;
    return charts_.CorrChartSelected ? charts_.ChartQuirraCorr : nullptr;
  };
  results.AwaitsClick = graphsShown;
  commands.Register(&page_, std::move(results), this);
}

void BayesCalibration::buildInputsPage() {
  TabSheetInputs = new QWidget;
  TabSheetInputs->setObjectName("TabSheetInputs");
  PageControl2->addTab(TabSheetInputs, "Inputs and calibrated values");
  auto* page = new QVBoxLayout(TabSheetInputs);
  auto* lists = new QHBoxLayout;
  page->addLayout(lists, 1);

  auto* available = new QVBoxLayout;
  auto* availableLabel = new QLabel("Available parameters", TabSheetInputs);
  ListBoxCalPars = new QListWidget(TabSheetInputs);
  ListBoxCalPars->setObjectName("ListBoxCalPars");
  availableLabel->setBuddy(ListBoxCalPars);
  // A list or table takes no name from its buddy label: a screen reader gets the label's text as its name.
  ListBoxCalPars->setAccessibleName(availableLabel->text());
  available->addWidget(availableLabel);
  available->addWidget(ListBoxCalPars);
  // An empty list says why, in the tab, and how to fill it.
  LabelNoCalPars = new QLabel(calib::kNoCalibratableParams, TabSheetInputs);
  LabelNoCalPars->setObjectName("LabelNoCalPars");
  LabelNoCalPars->setWordWrap(true);
  LabelNoCalPars->setMaximumWidth(260);
  LabelNoCalPars->hide();
  available->addWidget(LabelNoCalPars);
  lists->addLayout(available);

  auto* moves = new QVBoxLayout;
  ButtonAddPar = makeButton("ButtonAddPar", ">>", TabSheetInputs);
  ButtonDelPar = makeButton("ButtonDelPar", "<<", TabSheetInputs);
  moves->addStretch();
  moves->addWidget(ButtonAddPar);
  moves->addWidget(ButtonDelPar);
  moves->addStretch();
  lists->addLayout(moves);

  auto* selected = new QVBoxLayout;
  auto* selectedLabel = new QLabel("Parameters selected for calibration", TabSheetInputs);
  // The single starting row is the header: row 0 of this grid holds the column titles as ordinary
  // cells, which is why the table's own headers are hidden and why loops over priors start at row
  // 1.
  StringGridCalPars = new QTableWidget(1, calib::kPriorGridColumns, TabSheetInputs);
  StringGridCalPars->setObjectName("StringGridCalPars");
  StringGridCalPars->horizontalHeader()->hide();
  StringGridCalPars->verticalHeader()->hide();
  StringGridCalPars->horizontalHeader()->setDefaultSectionSize(62);
  StringGridCalPars->setColumnWidth(calib::kColCalibrated, 128);
  StringGridCalPars->setTabKeyNavigation(true);
  selectedLabel->setBuddy(StringGridCalPars);
  StringGridCalPars->setAccessibleName(selectedLabel->text());
  selected->addWidget(selectedLabel);
  selected->addWidget(StringGridCalPars);
  lists->addLayout(selected, 3);

  // A child of the page, not of the grid, so that screen readers find it; its label
  // names it for them (the visible name is the grid's column header).
  ComboBox1 = new DistributionComboBox(TabSheetInputs, [this] { StringGridCalPars->setFocus(); });
  ComboBox1->setObjectName("ComboBox1");
  ComboBox1->addItems({calib::kNormalText, calib::kUniformText});
  ComboBox1->setAccessibleDescription("Distribution of the prior in the grid's current row");
  ComboBox1->hide();
  auto* distributionLabel = new QLabel("Distribution", TabSheetInputs);
  distributionLabel->setObjectName("LabelComboBox1");
  distributionLabel->setBuddy(ComboBox1);
  distributionLabel->hide();

  // Two rows: in one the five commands would make the window wider than a small screen.
  auto* buttons = new QGridLayout;
  ButtonLoadParFromFile = makeButton("ButtonLoadParFromFile", "Load parameters distributions from file", TabSheetInputs);
  ButtonSaveQuirraPar = makeButton("ButtonSaveQuirraPar", "Save parameter distributions to file", TabSheetInputs);
  ButtonRunQuirra = makeButton("ButtonRunQuirra", "Calibrate", TabSheetInputs);
  ButtonSaveCali = makeButton("ButtonSaveCali", "Write calibration results to 'input data'", TabSheetInputs);
  // Stays disabled until a chain has ended; setRunControls and ShowQuirraResults decide from then
  // on.
  ButtonSaveCali->setEnabled(false);
  ButtonSaveMap = makeButton("ButtonSaveMap", "Save calibrated values to file", TabSheetInputs);
  // Fills three buttons to a row: the fifth has place 4 and lands in row 4 / 3 = 1, column 4 % 3 =
  // 1.
  int place = 0;
  for (QPushButton* b : {ButtonLoadParFromFile, ButtonSaveQuirraPar, ButtonRunQuirra, ButtonSaveCali, ButtonSaveMap}) {
    buttons->addWidget(b, place / 3, place % 3);
    ++place;
  }
  // Column 3 holds no button and takes the spare width, so the buttons keep to the left at their
  // own size.
  buttons->setColumnStretch(3, 1);
  page->addLayout(buttons);

  auto* progress = new QHBoxLayout;
  ProgressBarQuirra0 = new QProgressBar(TabSheetInputs);
  ProgressBarQuirra0->setObjectName("ProgressBarQuirra0");
  ProgressBarQuirra0->setValue(0);
  auto* progressLabel = new QLabel("Progress", TabSheetInputs);
  progressLabel->setBuddy(ProgressBarQuirra0);
  progress->addWidget(progressLabel);
  progress->addWidget(ProgressBarQuirra0, 1);
  page->addLayout(progress);

  RadioGroupChains = new studio::RadioGroup("RadioGroupChains", "Select Chain for output", {"Chain 1"}, 5,
                                            TabSheetInputs);
  RadioGroupChains->SetItemIndex(0);
  RadioGroupChains->hide();
  RadioGroupChains->setEnabled(false);
  // Connected after SetItemIndex, so building the page draws nothing. The group starts disabled,
  // and while it is disabled a change of its item is ignored.
  connect(RadioGroupChains, &studio::RadioGroup::itemChanged, this, [this] {
    if (RadioGroupChains->isEnabled()) charts_.DrawCdfGraph();
  });

  connect(ButtonAddPar, &QPushButton::clicked, this, &BayesCalibration::ButtonAddParClick);
  connect(ButtonDelPar, &QPushButton::clicked, this, &BayesCalibration::ButtonDelParClick);
  connect(ButtonLoadParFromFile, &QPushButton::clicked, this, &BayesCalibration::ButtonLoadParFromFileClick);
  connect(ButtonSaveQuirraPar, &QPushButton::clicked, this, &BayesCalibration::ButtonSaveQuirraParClick);
  connect(ButtonRunQuirra, &QPushButton::clicked, this, &BayesCalibration::ButtonRunQuirraClick);
  connect(ButtonSaveCali, &QPushButton::clicked, this, &BayesCalibration::ButtonSaveCaliClick);
  connect(ButtonSaveMap, &QPushButton::clicked, this, &BayesCalibration::ButtonSaveMapClick);
  // Selecting a cell with mouse, keys or setCurrentCell arrives here, so gridCellSelected must
  // cope with being entered again from its own call to setCurrentCell.
  connect(StringGridCalPars, &QTableWidget::currentCellChanged, this,
          [this](int row, int column, int, int) { gridCellSelected(row, column); });
  // A click on the distribution cell that is already current opens the combo box again.
  connect(StringGridCalPars, &QTableWidget::cellClicked, this, [this](int row, int column) {
    if (column == calib::kColDistribution && !ComboBox1->isVisible()) gridCellSelected(row, column);
  });
  // The signal activated comes only from a choice by the user, and also when the entry already
  // shown is picked again. A new row needs this: its box opens at the normal distribution, and
  // picking that entry must still write the text into the cell.
  connect(ComboBox1, &QComboBox::activated, this, &BayesCalibration::comboBox1Change);
  // The combo box stays over its cell only while the grid does not scroll.
  for (QScrollBar* bar : {StringGridCalPars->horizontalScrollBar(), StringGridCalPars->verticalScrollBar()})
    connect(bar, &QScrollBar::valueChanged, ComboBox1, &QWidget::hide);
}

// ---------------------------------------------------------------------------------
// The prior grid

calib::GridCells BayesCalibration::GridCells() const {
  // The copy includes header row 0. A cell without an item keeps the empty string it was created
  // with.
  calib::GridCells cells(static_cast<std::size_t>(StringGridCalPars->rowCount()),
                         std::vector<std::string>(calib::kPriorGridColumns));
  for (int r = 0; r < StringGridCalPars->rowCount(); ++r)
    for (int c = 0; c < calib::kPriorGridColumns; ++c)
      if (const QTableWidgetItem* item = StringGridCalPars->item(r, c))
        cells[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] = item->text().toStdString();
  return cells;
}

void BayesCalibration::SetGridCells(const calib::GridCells& cells) {
  // Changing the row count and items can move the current cell. With the grid's signals blocked,
  // gridCellSelected is not called on a half-filled grid and the combo box does not open by
  // itself.
  const QSignalBlocker quiet(StringGridCalPars);
  StringGridCalPars->setRowCount(static_cast<int>(cells.size()));
  for (int r = 0; r < static_cast<int>(cells.size()); ++r) {
    for (int c = 0; c < calib::kPriorGridColumns; ++c) {
      const auto& row = cells[static_cast<std::size_t>(r)];
      // A row shorter than the grid is padded with empty cells, so later code finds an item in
      // each column. setItem hands the item to the table, which deletes the one it replaces.
      auto* item = new QTableWidgetItem(c < static_cast<int>(row.size()) ? q(row[static_cast<std::size_t>(c)]) : "");
      // The header row and the distribution (chosen with the combo box) are not typed.
      if (r == 0 || c == calib::kColDistribution) item->setFlags(item->flags() & ~Qt::ItemIsEditable);
      if (r == 0) item->setBackground(QGuiApplication::palette().button());
      StringGridCalPars->setItem(r, c, item);
    }
  }
}

// Rewrites the whole grid, so anything typed since the last GridToCalPars is lost; the add and
// remove commands read the grid back first.
void BayesCalibration::CalParsToGrid() { SetGridCells(calib::CalParsToCells(CalPars)); }

// Lets an exception from the conversion pass to the caller. The add and remove commands catch it,
// show its text and stop before they change CalPars or redraw the grid.
void BayesCalibration::GridToCalPars() { calib::GridToCalPars(GridCells(), CalPars); }

// Returns true when the priors can be used; otherwise the reason has already been shown and the
// caller just returns. An exception during the check is treated like any other refusal.
bool BayesCalibration::CheckCalPars() {
  std::string message;
  try {
    message = calib::CheckCalPars(GridCells(), CalPars);
  } catch (const std::exception& error) {
    message = error.what();
  }
  if (message.empty()) return true;
  dialogs_.ShowMessage(message);
  return false;
}

void BayesCalibration::gridCellSelected(int row, int column) {
  // Qt reports -1 when the table has no current cell.
  if (row < 0 || column < 0) return;
  if (column != calib::kColDistribution) ComboBox1->hide();
  if (row == 0) {
    // Edit triggers belong to the whole table, so they are switched off on the header row and on
    // again for the rows below it.
    StringGridCalPars->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return;
  }
  StringGridCalPars->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                     QAbstractItemView::AnyKeyPressed);
  const QTableWidgetItem* distribution = StringGridCalPars->item(row, calib::kColDistribution);
  if (column == calib::kColDistribution) {
    // Remembered for comboBox1Change, which writes to the row the box was opened for.
    ComboRow = row;
    // The item's rectangle is relative to the grid's viewport, but the combo box is a child of the
    // page, so the corner has to be mapped before the box can be laid over the cell.
    const QRect cell = StringGridCalPars->visualItemRect(StringGridCalPars->item(row, column));
    const QPoint topLeft = StringGridCalPars->viewport()->mapTo(TabSheetInputs, cell.topLeft());
    ComboBox1->setGeometry(topLeft.x(), topLeft.y(), StringGridCalPars->columnWidth(column) + 40, cell.height());
    const QSignalBlocker quiet(ComboBox1);
    // The indices follow the order in which the entries were added: 0 normal, 1 uniform. A cell
    // without a choice also shows entry 0, but its text stays as it is until the user picks an
    // entry.
    ComboBox1->setCurrentIndex(distribution && distribution->text() == calib::kUniformText ? 1 : 0);
    ComboBox1->show();
    ComboBox1->raise();
    ComboBox1->setFocus();
    // A popup is opened only over a grid that is on screen; the current cell can also change while
    // another tab is in front.
    if (StringGridCalPars->isVisible()) ComboBox1->showPopup();
  } else if ((column == calib::kColMean || column == calib::kColStdDev) && distribution &&
             distribution->text() == calib::kUniformText) {
    // A uniform prior has no mean: on to its minimum.
    StringGridCalPars->setFocus();
    // This enters gridCellSelected again with the minimum column, which matches neither branch, so
    // the redirection ends after one step.
    StringGridCalPars->setCurrentCell(row, calib::kColMinimum);
  }
}

void BayesCalibration::comboBox1Change(int index) {
  const QString text = ComboBox1->itemText(index);
  if (QTableWidgetItem* item = StringGridCalPars->item(ComboRow, calib::kColDistribution)) item->setText(text);
  ComboBox1->hide();
  // On to the first value the distribution needs: "Mean" or "Minimum".
  const int column = calib::kColDistribution + (text == calib::kNormalText ? 1 : 3);
  StringGridCalPars->setFocus();
  StringGridCalPars->setCurrentCell(ComboRow, column);
}

// ---------------------------------------------------------------------------------
// Available parameters and prior files

namespace {

// The parameters of the host's site that the calibration can take, leaving out `chosen`.
calib::CalibratableList siteCalibratable(CalibrationHost& host, const std::vector<std::string>& chosen) {
  // Without a parameter list there is nothing to offer and the result is empty. Without a model
  // the folder for observation references is empty.
  CModParamList* params = host.ParamList();
  if (!params) return {};
  const std::vector<COutParam*> records = host.DisplayRecords();
  const std::vector<const COutParam*> constRecords(records.begin(), records.end());
  const std::string folder = host.Model() ? host.Model()->ReferenceDir() : std::string();
  return calib::ListCalibratableParams(*params, constRecords.data(), static_cast<int>(constRecords.size()),
                                       host.ExtendedMode(),
                                       calib::MorvixObservationCounter(host.ObservationReader(), folder), chosen);
}

}  // namespace

void BayesCalibration::FillCalibratableParams() {
  ListBoxCalPars->clear();
  if (!host_.ParamList()) return;
  // Parameters already in the grid are left out, so a name is offered either in the list or in the
  // grid.
  std::vector<std::string> chosen;
  for (const calib::CalPar& p : CalPars) chosen.push_back(p.Name);
  const calib::CalibratableList list = siteCalibratable(host_, chosen);
  for (const std::string& name : list.Names) ListBoxCalPars->addItem(q(name));
  updateEmptyListNote();
  // Shown last, when the list and its note are already up to date behind the message.
  for (const std::string& message : list.Messages) dialogs_.ShowMessage(message);
}

void BayesCalibration::updateEmptyListNote() {
  // Both must be empty: when the user has moved the last available parameter into the grid, the
  // list is empty too, but the note would be wrong.
  const bool nothing = ListBoxCalPars->count() == 0 && CalPars.empty();
  LabelNoCalPars->setVisible(nothing);
  ListBoxCalPars->setAccessibleDescription(nothing ? QString(calib::kNoCalibratableParams) : QString());
}

void BayesCalibration::ButtonAddParClick() {
  QListWidgetItem* item = ListBoxCalPars->currentItem();
  // A list can have a current item that is not selected; only a visible selection is moved.
  if (!item || !item->isSelected()) return;
  // Reads typed values into CalPars first, because CalParsToGrid below overwrites the grid. If
  // they cannot be read, nothing is moved.
  try {
    GridToCalPars();
  } catch (const std::exception& error) {
    dialogs_.ShowMessage(error.what());
    return;
  }
  calib::CalPar prior;
  prior.Name = item->text().toStdString();
  prior.Code = calib::kNotChosen;  // its row is new: no distribution yet
  CalPars.push_back(prior);
  // takeItem gives up ownership, so the item must be deleted here. Its name was copied into the
  // prior before.
  delete ListBoxCalPars->takeItem(ListBoxCalPars->row(item));
  CalParsToGrid();
  updateEmptyListNote();
}

void BayesCalibration::ButtonDelParClick() {
  const int row = StringGridCalPars->currentRow();
  // Excludes the header row 0 and the -1 of a grid without a current cell.
  if (row <= 0) return;
  try {
    GridToCalPars();
  } catch (const std::exception& error) {
    dialogs_.ShowMessage(error.what());
    return;
  }
  const QTableWidgetItem* nameItem = StringGridCalPars->item(row, calib::kColName);
  const std::string name = nameItem ? nameItem->text().toStdString() : std::string();
  // The prior is looked up by the name in the row, not by the row number. A name that is not in
  // CalPars leaves everything as it is.
  const auto found = std::find_if(CalPars.begin(), CalPars.end(), [&](const calib::CalPar& p) { return p.Name == name; });
  if (found == CalPars.end()) return;
  CalPars.erase(found);
  // The parameter goes to the end of the list; its original place is restored when
  // FillCalibratableParams next rebuilds the list.
  ListBoxCalPars->addItem(q(name));
  CalParsToGrid();
  updateEmptyListNote();
}

void BayesCalibration::ButtonLoadParFromFileClick() {
  // The priors are replaced only by a file that has been read and gives some.
  const std::string fileName = dialogs_.AskOpenFileName(host_.BrowseDir(), kAllFiles);
  if (fileName.empty()) return;
  if (const std::string refusal = flib::irregularFileMessage(fileName); !refusal.empty()) {
    dialogs_.ShowMessage(refusal);
    return;
  }
  std::ifstream in(fileName, std::ios::binary);
  if (!in) {
    dialogs_.ShowMessage("Cannot open calibration parameter file");
    return;
  }
  // Nothing is left out here: the priors now in the grid are about to be replaced, so their
  // parameters may appear in the file as well.
  std::vector<std::string> available = siteCalibratable(host_, {}).Names;
  const calib::PriorFileContents contents = calib::ReadPriorFile(in, fileName, available);
  if (!contents.Refusal.empty()) {
    dialogs_.ShowMessage(contents.Refusal + " The priors are kept; nothing was loaded from " + fileName +
                         (contents.RefusalNote.empty() ? "" : "\n" + contents.RefusalNote));
    return;
  }
  // CalPars must be empty before the list is filled, or the parameters of the old priors would be
  // missing from it. The loaded priors are assigned afterwards and their names taken out of the
  // full list.
  CalPars.clear();
  FillCalibratableParams();
  CalPars = contents.Priors;
  for (const calib::CalPar& p : CalPars) {
    const auto items = ListBoxCalPars->findItems(q(p.Name), Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (!items.isEmpty()) delete ListBoxCalPars->takeItem(ListBoxCalPars->row(items.front()));
  }
  if (const std::string message = contents.Message(); !message.empty()) dialogs_.ShowMessage(message);
  CalParsToGrid();
  updateEmptyListNote();
}

void BayesCalibration::ButtonSaveQuirraParClick() {
  // Only priors that pass the check are saved; the file name is not asked for before that.
  if (!CheckCalPars()) return;
  const std::string fileName = dialogs_.AskSaveFileName(host_.BrowseDir(), kAllFiles);
  if (fileName.empty()) return;
  const flib::SaveResult saved = flib::saveFile(fileName, calib::PriorFileText(CalPars));
  // Tells a file that could not be created from one that failed later in the saving.
  if (saved.stage == flib::SaveResult::Stage::NotCreated)
    dialogs_.ShowMessage("Cannot open calibration parameter file for write: " + saved.describe(fileName));
  else if (!saved.saved())
    dialogs_.ShowMessage("Cannot write calibration parameter file " + saved.describe(fileName));
}

// ---------------------------------------------------------------------------------
// The chain

std::string BayesCalibration::dataDirectory() const { return host_.WorkingDirectory(); }

void BayesCalibration::WaitForChainWhileClosing() {
  TQuirraThread* thread = run_.QuirraThreads[0].get();
  // The wait below runs an event loop, so a second request to close can arrive during it; the flag
  // sends that one straight back.
  if (!thread || waitingToClose_) return;
  // The window is going: the chain's results are not shown any more.
  disconnect(thread, &QThread::finished, &run_, &ChainRun::CountDown);
  // The loop is connected before the thread is tested. The signal comes from the worker thread and
  // is queued, so a chain that ends just before exec still ends the loop rather than leaving it
  // waiting.
  QEventLoop loop;
  connect(thread, &QThread::finished, &loop, &QEventLoop::quit);
  if (thread->isRunning()) {
    waitingToClose_ = true;
    pages_.setCurrentWidget(&page_);
    PageControl2->setCurrentWidget(TabSheetInputs);
    QTimer progress;
    progress.setInterval(500);
    connect(&progress, &QTimer::timeout, this, [this] { showClosingWait(); });
    showClosingWait();
    progress.start();
    // Painting, timers and screen readers go on; clicks and keys wait with the window.
    if (thread->isRunning()) loop.exec(QEventLoop::ExcludeUserInputEvents);
    waitingToClose_ = false;
  }
  // QThread emits finished shortly before the thread has really ended; wait covers that gap. Since
  // CountDown was disconnected above, the running flag and the timer have to be reset here by
  // hand.
  thread->wait();
  host_.SetChainRunning(false);
  run_.Timer2->stop();
}

void BayesCalibration::showClosingWait() {
  // The bar is moved first because the text below reads its numbers from the bar. When no step
  // count is available, the last one stays.
  if (const auto steps = run_.StepsDone(0)) showProgress(*steps);
  status_.SetPanelText(
      kStatusPanel, QString("Closing: waiting for the calibration chain to end (it cannot be interrupted); "
                            "%1 of %2 steps done")
                        .arg(ProgressBarQuirra0->value())
                        .arg(ProgressBarQuirra0->maximum()));
}

// Switches the commands and the timer together, so that each way into and out of a run leaves them
// matching. The save button comes back only if there are results of a chain.
void BayesCalibration::setRunControls(bool running) {
  ButtonRunQuirra->setEnabled(!running);
  // The sheet is the chain's input while it runs; results come only at its end.
  ButtonSaveCali->setEnabled(!running && run_.Results.HasChainResults);
  ButtonSaveCali->setToolTip(running ? "A calibration chain is running" : QString());
  if (running) {
    run_.Timer2->start();
  } else {
    run_.Timer2->stop();
  }
}

void BayesCalibration::ButtonRunQuirraClick() {
  // Allows one chain at a time. The priors are checked next, and only then is the request
  // prepared.
  if (run_.ChainRunning()) return;
  if (!CheckCalPars()) return;

  // Nothing of the last results is touched until the chain is sure to start.
  calib::ChainRequest request;
  if (const std::string refusal = run_.Prepare(host_, dataDirectory(), CalPars, request); !refusal.empty()) {
    dialogs_.ShowMessage(refusal);
    return;
  }
  // A chain that the library refuses gives the values shown before back.
  shownBeforeStart_.clear();
  // Index 0 of the saved texts belongs to grid row 1; endFailedChain reads them back with row - 1.
  for (int row = 1; row < StringGridCalPars->rowCount(); ++row) {
    QTableWidgetItem* item = StringGridCalPars->item(row, calib::kColCalibrated);
    shownBeforeStart_.push_back(item ? item->text() : QString());
  }
  resultsReadyBeforeStart_ = QuirraResultsReady;
  // Prior i stands in grid row i + 1, below the header. Emptying the column keeps old values from
  // being taken for results of the new chain.
  for (int i = 0; i < static_cast<int>(CalPars.size()); ++i)
    if (QTableWidgetItem* item = StringGridCalPars->item(i + 1, calib::kColCalibrated)) item->setText("");
  status_.SetPanelText(kStatusPanel, "Calibrating; Chain 1...");
  setRunControls(true);
  // At least 1, because a QProgressBar whose minimum and maximum are both 0 shows a busy animation
  // instead of progress.
  ProgressBarQuirra0->setMaximum(std::max(request.Runs, 1));
  ProgressBarQuirra0->setValue(0);

  // The working copy of the sheet becomes the site the chain reads; without it no chain runs.
  try {
    host_.Site().SaveWorkingCopyForRun();
    host_.BuildMonSelectionForRun();
  } catch (const std::exception& error) {
    endFailedChain(error.what());
    return;
  }
  // Asked for after the working copy has been saved, so that the path is that of the file the
  // chain is to read. The paths can be checked only now that the request is complete.
  request.SiteFile = host_.OpenedDataFile();
  if (const std::string refusal = calib::CheckChainPaths(request); !refusal.empty()) {
    endFailedChain(refusal);
    return;
  }

  // Cleared only here, after the last refusal in this method. A failure reported later still gets
  // the old value back from resultsReadyBeforeStart_.
  QuirraResultsReady = false;
  // Set before the start, so that chainEnded or endFailedChain, whichever comes, is what clears
  // it.
  host_.SetChainRunning(true);
  run_.Start(request, CalPars);
}

void BayesCalibration::chainEnded() {
  host_.SetChainRunning(false);
  ProgressBarQuirra0->setValue(ProgressBarQuirra0->maximum());
  ShowQuirraResults();
}

void BayesCalibration::showProgress(int steps) {
  // Keeps the count inside the bar's range; QProgressBar ignores a value outside it, and the bar
  // would then stand still.
  ProgressBarQuirra0->setValue(std::clamp(steps, 0, ProgressBarQuirra0->maximum()));
}

// The common way out for a failure while preparing the run and for one reported by the chain. It
// puts back the calibrated texts and the ready flag saved by ButtonRunQuirraClick, so the page
// looks as it did before the attempt.
void BayesCalibration::endFailedChain(const std::string& message) {
  host_.SetChainRunning(false);
  for (int row = 1; row < StringGridCalPars->rowCount() && row <= static_cast<int>(shownBeforeStart_.size()); ++row)
    if (QTableWidgetItem* item = StringGridCalPars->item(row, calib::kColCalibrated))
      item->setText(shownBeforeStart_[static_cast<std::size_t>(row - 1)]);
  QuirraResultsReady = resultsReadyBeforeStart_;
  dialogs_.ShowMessage(message);
  setRunControls(false);
  status_.SetPanelText(kStatusPanel, "");
  ProgressBarQuirra0->setValue(0);
}

// ---------------------------------------------------------------------------------
// Results

void BayesCalibration::ShowQuirraResults() {
  const ChainResults& last = run_.Results;
  const int n = last.ShownCount();
  // Graphs step within the priors of this chain, however many the last one had.
  charts_.CdfParam = n > 0 ? std::clamp(charts_.CdfParam, 0, n - 1) : 0;
  charts_.ScatParam = n > 0 ? std::clamp(charts_.ScatParam, 0, n - 1) : 0;
  std::string acceptance = " ";
  run_.Chain = 1;
  run_.Timer2->stop();
  ButtonRunQuirra->setEnabled(true);
  const auto& results = last.CalResults[0];
  // AcceptedRuns is a percentage. Below 1 % the chain counts as not calibrated: the value cells
  // stay empty and QuirraResultsReady stays false.
  if (last.AcceptedRuns[0] < 1.0f) {
    dialogs_.ShowMessage("Cannot calibrate this combination of parameters and observations !");
  } else {
    for (int i = 0; i < n; ++i) {
      // Matched by name against the priors the chain was started with, not by row: rows can be
      // added or removed while it runs. A prior whose row is gone is passed over.
      const QString name = q(last.ChainPriors[static_cast<std::size_t>(i)].Name);
      for (int row = 1; row < StringGridCalPars->rowCount(); ++row) {
        const QTableWidgetItem* nameItem = StringGridCalPars->item(row, calib::kColName);
        if (nameItem && nameItem->text() == name)
          if (QTableWidgetItem* item = StringGridCalPars->item(row, calib::kColCalibrated))
            item->setText(q(calib::FiveDigitText(results[static_cast<std::size_t>(i)].valueAtBest)));
      }
    }
    char text[32];
    std::snprintf(text, sizeof text, "%.0f", static_cast<double>(last.AcceptedRuns[0]));
    acceptance = std::string(text) + " % ";
    QuirraResultsReady = true;
    host_.Site().NoteCalibrated();
    charts_.DrawCdfGraph();
    charts_.FillCorrelationGrids();
    // A low share of accepted runs is only a warning; the values stay shown and can be written.
    if (last.AcceptedRuns[0] < 20.0f) dialogs_.ShowMessage("Less than 20 % of runs accepted");
  }
  ReadChainFile();
  // Moves the scatter graph on to the next parameter after each chain, wrapping at the end: with 3
  // priors, 0 becomes 1 and 2 becomes 0.
  if (n > 1) charts_.ScatParam = charts_.ScatParam + 1 >= n ? 0 : charts_.ScatParam + 1;
  charts_.DrawScatterGraph();
  status_.SetPanelText(kStatusPanel, q(acceptance + " of runs accepted"));
  // Enabled even when the chain gave no usable values: the tooltip, and the message on a click,
  // then say why there is nothing to write.
  ButtonSaveCali->setEnabled(true);
  ButtonSaveCali->setToolTip(QuirraResultsReady ? QString() : q(NothingToWriteReason()));
}

void BayesCalibration::ForgetResults() {
  if (run_.ChainRunning()) return;  // a site cannot be opened while a chain runs
  // Must come before setRunControls below, which reads HasChainResults to decide on the save
  // button.
  run_.Results.Forget();
  QuirraResultsReady = false;
  for (int row = 1; row < StringGridCalPars->rowCount(); ++row)
    if (QTableWidgetItem* item = StringGridCalPars->item(row, calib::kColCalibrated)) item->setText("");
  charts_.Clear();
  status_.SetPanelText(kStatusPanel, "");
  ProgressBarQuirra0->setValue(0);
  setRunControls(false);
}

void BayesCalibration::ReadChainFile() {
  // A chain file that cannot be read costs only a message; the calibrated values already shown are
  // kept.
  if (!run_.ReadChainFile()) dialogs_.ShowMessage("error opening chain file !");
}

void BayesCalibration::ButtonSaveCaliClick() {
  if (!QuirraResultsReady) {
    dialogs_.ShowMessage(NothingToWriteReason());
    return;
  }
  SaveQuirraToSheet();
  dialogs_.ShowMessage("Calibration results saved in parameter-tabsheet");
}

// Goes from the general case to the particular: no chain yet, a chain with too few accepted runs,
// then the rest. Two significant digits keep small shares readable: 0.456 gives "0.46", where
// whole per cents would give "0".
std::string BayesCalibration::NothingToWriteReason() const {
  const ChainResults& last = run_.Results;
  if (!last.HasChainResults) return "No calibration results yet !";
  if (last.AcceptedRuns[0] < 1.0f) {
    char percent[32];
    std::snprintf(percent, sizeof percent, "%.2g", static_cast<double>(last.AcceptedRuns[0]));
    return std::string("Nothing written: the last chain accepted ") + percent +
           " % of its runs, too few for calibrated values. Change the priors, the observations or the step size "
           "(Tools, Options) and calibrate again.";
  }
  return "Nothing written: the last chain ended without calibrated values.";
}

void BayesCalibration::SaveQuirraToSheet() {
  const ChainResults& last = run_.Results;
  CModParamList* params = host_.ParamList();
  if (!params) return;
  host_.SheetToParamList();  // what was typed on the sheet stays
  // Takes the values from the chain's records, not from the grid, so edits made in the grid since
  // then have no effect. The order matters: sheet to list, calibrated values over it, then the
  // sheet rebuilt from the list.
  for (int i = 0; i < last.ShownCount(); ++i) {
    const kvabi::CalResultRecord& record = last.CalResults[0][static_cast<std::size_t>(i)];
    std::string name = calib::ResultName(record);
    // Keeps the part before the first blank. Without a blank, find returns npos and substr keeps
    // the whole name.
    name = name.substr(0, name.find(' '));
    char value[64];
    std::snprintf(value, sizeof value, "%f", static_cast<double>(record.valueAtBest));
    params->SetCalibratedValue(name, value);
  }
  host_.RebuildParameterSheet();
}

void BayesCalibration::ButtonSaveMapClick() {
  const ChainResults& last = run_.Results;
  // Asks only whether a chain has ended, not how many runs it accepted, unlike the command that
  // writes to the parameter list.
  if (!last.HasChainResults) {
    dialogs_.ShowMessage("No calibration results yet !");
    return;
  }
  const std::string fileName = dialogs_.AskSaveFileName(host_.BrowseDir(), kAllFiles);
  if (fileName.empty()) return;
  // Copies just the records in use; the range ends at ShownCount, the same limit the results
  // display uses.
  const std::vector<kvabi::CalResultRecord> results(last.CalResults[0].begin(),
                                                    last.CalResults[0].begin() + last.ShownCount());
  const flib::SaveResult saved = flib::saveFile(
      fileName, calib::CalibratedValuesText(results, last.CalCorr[0].data(), calib::kMaxShownParameters));
  if (saved.stage == flib::SaveResult::Stage::NotCreated)
    dialogs_.ShowMessage("Cannot create calibrated values file " + saved.describe(fileName));
  else if (!saved.saved())
    dialogs_.ShowMessage("Cannot write calibrated values file " + saved.describe(fileName));
}

}  // namespace calibgui
