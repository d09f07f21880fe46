// The tab "Bayesian Calibration" in the main window, on a copy of the example site:
// the available parameters, priors through the grid and their file, chains with the
// stand-in libraries and one real chain from the tab to its results.
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QFontMetrics>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScatterSeries>
#include <QSettings>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QAreaSeries>
#include <QLineSeries>
#include <filesystem>
#include <optional>
#include <fstream>
#include <sstream>

#include "flib_testing/save_faults.h"
#include "flib_testing/text_forms.h"
#include "calib/quirra_chain.h"
#include "calibgui/bayes_calibration.h"
#include "calibgui/calibration_side.h"
#include "results/display_state.h"
#include "testing/window_fixture.h"
#include "studio/main_window.h"
#include "calibgui/initial_state_tab.h"
#include "studio/obs_dialogs.h"
#include "studio/options_dialog.h"
#include "studio/param_sheet.h"
#include "widgets/radio_group.h"
#include "studio/studio_app.h"

namespace fs = std::filesystem;
using calibgui::BayesCalibration;
using studio::TForm1;

namespace {

// Keeps the order shown on screen, so comparing against a QStringList checks the sorting as well
// as the contents.
QStringList listItems(const QListWidget* list) {
  QStringList items;
  for (int i = 0; i < list->count(); ++i) items << list->item(i)->text();
  return items;
}

// A cell without an item reads as an empty text, so a comparison with an empty string cannot tell
// an empty cell from one that was not filled at all.
QString cell(const QTableWidget* grid, int row, int column) {
  const QTableWidgetItem* item = grid->item(row, column);
  return item ? item->text() : QString();
}

// Writes through the item that is already in the cell, so the row must exist with its items first;
// in these tests addPrior has created it.
void setCell(QTableWidget* grid, int row, int column, const QString& text) { grid->item(row, column)->setText(text); }

// Adds a prior as a user would: select the exact name, then click the button. The name leaves the
// available list and the prior becomes the last grid row, so the first one added is row 1, below
// the header. A failing QVERIFY2 returns only from this helper; the calling test records the
// failure but goes on.
void addPrior(BayesCalibration& tab, const QString& name) {
  const auto items = tab.ListBoxCalPars->findItems(name, Qt::MatchExactly);
  QVERIFY2(!items.isEmpty(), qPrintable(name));
  tab.ListBoxCalPars->setCurrentItem(items.front());
  tab.ButtonAddPar->click();
}

// A uniform prior in row `row` typed into the grid.
void setUniform(QTableWidget* grid, int row, const QString& minimum, const QString& maximum) {
  // The distribution goes in as the same word the combo box would put there. Rows count from 1 for
  // priors because row 0 is the header.
  setCell(grid, row, calib::kColDistribution, "uniform");
  setCell(grid, row, calib::kColMinimum, minimum);
  setCell(grid, row, calib::kColMaximum, maximum);
}

// Counts the paint events of one window's widgets while `counting` holds.
class PaintCounter : public QObject {
 public:
  // The filter sits on the application because paint events go to the single child widgets, not
  // just to the window. The window pointer is compared but not dereferenced.
  PaintCounter(const QWidget* window, std::function<bool()> counting)
      : window_(window), counting_(std::move(counting)) {
    qApp->installEventFilter(this);
  }
  // Unhooks the filter while counting_ still exists; the base class would do it only after the
  // members are gone.
  ~PaintCounter() override { qApp->removeEventFilter(this); }
  int paints = 0;

 protected:
  // The event type is tested first, so counting_ is called for paint events alone and not for the
  // whole event stream.
  bool eventFilter(QObject* object, QEvent* event) override {
    if (event->type() == QEvent::Paint && counting_())
      if (auto* widget = qobject_cast<QWidget*>(object); widget && widget->window() == window_) ++paints;
    // False passes the event on to its receiver. True would swallow the paint and change what is
    // being measured.
    return false;
  }

 private:
  const QWidget* window_;
  // Asked anew at each paint event, so a counter can be set up before the period it measures
  // begins.
  std::function<bool()> counting_;
};

// What the window showed while closing waited for its chain.
struct ClosingWait {
  // One entry for each timer tick that fell into the wait, oldest first.
  std::vector<QString> texts;  // status texts of the calibration tab
  // Stays -1 until the first tick inside the wait, which is how that tick recognises itself.
  int questionsBefore = -1;     // questions asked before the wait began
  // Combined with each sample by "and", so one sample showing another tab leaves it false for
  // good.
  bool calibrationTabShown = true;
  // Holds the count from the latest sample.
  int accessibleChildren = 0;
};

// A file that cannot be opened reads as an empty string, so comparing with the expected contents
// also catches a file that was not written.
std::string readFile(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

// QTest runs init() before and cleanup() after each test slot, so each test works on its own copy
// of the site. The base class supplies that copy and dialogs_, which answers file, save and modal
// dialogs from queues and collects messages and questions. A test queues its answers before the
// call that opens the dialog and afterwards compares the messages.
class BayesCalibrationTest : public WindowTestFixture {
  Q_OBJECT
 private slots:
  void initTestCase() { IsolateSettings(); }
  void init();
  void cleanup();
  void availableParametersFollowTheObservations();
  void priorsAddedEditedSavedEmptiedAndLoadedBack();
  void aPriorFileWithoutUsablePriorsKeepsTheGrid();
  void gridCursorFollowsTheDistribution();
  void unreadableObservationsAreReportedOnceAndTheSiteOpens();
  void stand_inLibrariesShowTheirMessageAndALaterChainRuns();
  void aPathTooLongForTheLibraryIsRefusedBeforeTheStart();
  void filesThatCannotBeWrittenStopTheStart();
  void chainFromTheTabToItsResults();
  void percolationOfferedInExtendedModeIsCalibrated();
  void aSiteWithoutObservationsReachesAFinishedChainThroughTheWindow();
  void closingDuringAChainWaitsForItPainted();
  void theClosingTimerWaitsForTheChainTheSameWay();

 private:
  std::unique_ptr<TForm1> openSite(const fs::path& site, std::vector<std::string> arguments = {});
  // Starts a chain and waits until its results (or its message) arrived.
  void calibrate(BayesCalibration& tab, int timeoutMs = 20000);

  // Root of the current test's copy, holding the folder "site"; tests also put their own files
  // directly below it.
  fs::path dir_;
  fs::path site_;
};

// StartTest comes first because it provides copy_, from which both paths are taken.
void BayesCalibrationTest::init() {
  StartTest("calib_bayes");
  dir_ = copy_->dir;
  site_ = copy_->site;
}

// Runs after a failed test too. The windows held in a test's local variables are already destroyed
// by then, so their files are no longer in use when the copy goes.
void BayesCalibrationTest::cleanup() {
  copy_.reset();
}

// Opens a site through the window's own open handler, so reading, messages and the filling of the
// tabs take the same path as in use. Arguments stand for the command line, such as "-e" for the
// extended mode. Messages raised on the way stay in dialogs_ for the caller to check.
std::unique_ptr<TForm1> BayesCalibrationTest::openSite(const fs::path& site, std::vector<std::string> arguments) {
  studio::StartOptions options;
  options.ProgramDir = KV_BIN_DIR;
  options.Arguments = std::move(arguments);
  options.Dialogs = &dialogs_;
  auto window = studio::CreateStudioWindow(options);
  // Called directly, so no event loop has to run before the site is opened.
  window->Timer1Timer();
  // The name must be queued before the click, since the open dialog is answered during that call.
  dialogs_.openNames.push_back(site.string());
  window->OpenDataFileClick();
  return window;
}

// The run button is disabled while a chain runs and enabled again at its end, which serves as the
// signal to wait for. If the start is refused the button is enabled already and the wait ends at
// once, so callers must look at messages or results to tell the two apart. A timeout returns only
// from here, not from the test.
void BayesCalibrationTest::calibrate(BayesCalibration& tab, int timeoutMs) {
  tab.ButtonRunQuirra->click();
  QTRY_VERIFY_WITH_TIMEOUT(tab.ButtonRunQuirra->isEnabled(), timeoutMs);
}

void BayesCalibrationTest::availableParametersFollowTheObservations() {
  auto window = openSite(site_);
  // The description may be evaluated even when the check passes, so it touches messages[0] only if
  // there is one. The same form returns throughout the tests.
  QVERIFY2(dialogs_.messages.empty(), dialogs_.messages.empty() ? "" : dialogs_.messages[0].c_str());
  BayesCalibration& tab = studio::BayesCalibrationOf(*window);
  QCOMPARE(listItems(tab.ListBoxCalPars),
           QStringList({"lgKAlBC", "lgKHBC", "Cpool_0", "CNrat_0", "Ca_we", "Mg_we", "K_we"}));

  // The extended mode offers five parameters more than the seven above.
  auto extended = openSite(site_, {"-e"});
  QCOMPARE(studio::BayesCalibrationOf(*extended).ListBoxCalPars->count(), 12);
}

// One set of priors goes from the grid to a file, is removed, and comes back from that file. The
// steps build on each other: later checks compare with the priors and the file saved near the
// start.
void BayesCalibrationTest::priorsAddedEditedSavedEmptiedAndLoadedBack() {
  auto window = openSite(site_);
  BayesCalibration& tab = studio::BayesCalibrationOf(*window);
  QTableWidget* grid = tab.StringGridCalPars;
  addPrior(tab, "lgKAlBC");
  addPrior(tab, "Ca_we");
  // The header row and two priors make three rows.
  QCOMPARE(grid->rowCount(), 3);
  QCOMPARE(cell(grid, 0, calib::kColCalibrated), QString("Calibrated values"));
  QCOMPARE(cell(grid, 2, calib::kColName), QString("Ca_we"));
  QVERIFY(!listItems(tab.ListBoxCalPars).contains("Ca_we"));

  setUniform(grid, 1, "-1", "1.5");
  setCell(grid, 2, calib::kColDistribution, "normal");
  setCell(grid, 2, calib::kColMean, "0.06");
  setCell(grid, 2, calib::kColStdDev, "0.01");
  const fs::path priorFile = dir_ / "priors.txt";
  dialogs_.saveNames.push_back(priorFile.string());
  tab.ButtonSaveQuirraParClick();
  QVERIFY2(dialogs_.messages.empty(), dialogs_.messages.empty() ? "" : dialogs_.messages[0].c_str());
  // A uniform prior is written with code 0 and its two bounds, a normal one with code 1, mean,
  // standard deviation and then bounds. The bounds of "Ca_we" were left empty in the grid and come
  // out as -99. The second heading appears because the columns differ from those of the line
  // before.
  QCOMPARE(readFile(priorFile), std::string("! Name  Distribution  Minimum   Maximum\n"
                                            "lgKAlBC 0 -1.000000 1.500000\n"
                                            "! Name  Distribution  Mean StdDev Minimum   Maximum\n"
                                            "Ca_we 1 0.060000 0.010000 -99.000000 -99.000000\n"));
  // Taken after the save, when the typed cells have been read into CalPars; taken earlier it could
  // not serve as the reference for the later load.
  const std::vector<calib::CalPar> saved = tab.CalPars;

  // A save cut short (as on a full disk) or into a folder that allows no new file
  // keeps the file saved before, and the message names the file and why.
  const std::string priorsBefore = readFile(priorFile);
  fs::create_directories(dir_ / "ro");
  std::ofstream(dir_ / "ro" / "priors.txt") << "old\n";
  flib_testing::makeReadOnlyFolder(dir_, "ro");
  // Answers for two saves, used in this order: the good path under the size limit, then the one in
  // the read-only folder.
  dialogs_.saveNames = {priorFile.string(), (dir_ / "ro" / "priors.txt").string()};
  {
    // The heading line alone has 39 characters, so a limit of 20 bytes cuts the write short. The
    // block keeps the limit from reaching the saves and files that follow.
    flib_testing::FileSizeLimit limit(20);
    tab.ButtonSaveQuirraParClick();
  }
  {
    // Permission bits do not hold back a superuser, so this save runs under another identity. The
    // target file exists already, yet the message speaks of a new file: saving needs to create one
    // beside it.
    flib_testing::ActingAsNobody nobody;
    tab.ButtonSaveQuirraParClick();
  }
  // Write access is given back so that the folder can be removed with the rest of the copy.
  flib_testing::makeWritable(dir_ / "ro");
  QCOMPARE(dialogs_.messages,
           (std::vector<std::string>{"Cannot write calibration parameter file " + priorFile.string() + " (File too large)",
                                     "Cannot open calibration parameter file for write: " +
                                         (dir_ / "ro" / "priors.txt").string() + " (its folder does not allow a new file)"}));
  QCOMPARE(readFile(priorFile), priorsBefore);
  QCOMPARE(readFile(dir_ / "ro" / "priors.txt"), std::string("old\n"));
  dialogs_.clear();

  // Cancelling the load, or a file that cannot be opened, keeps the priors.
  tab.ButtonLoadParFromFileClick();
  dialogs_.openNames.push_back((dir_ / "none.txt").string());
  tab.ButtonLoadParFromFileClick();
  // Two loads but a single message: the first had no file name queued and counts as cancelled,
  // which is silent.
  QCOMPARE(dialogs_.messages, std::vector<std::string>{"Cannot open calibration parameter file"});
  QVERIFY(tab.CalPars == saved);
  QCOMPARE(grid->rowCount(), 3);

  // "<<" on the header row does nothing; on the priors it empties the list.
  grid->setCurrentCell(0, 0);
  tab.ButtonDelParClick();
  QCOMPARE(grid->rowCount(), 3);
  grid->setCurrentCell(1, 0);
  tab.ButtonDelParClick();
  // After the first removal the second prior has moved up, so row 1 is the right one again; the
  // current cell is set anew rather than relying on where the grid left it.
  grid->setCurrentCell(1, 0);
  tab.ButtonDelParClick();
  QVERIFY(tab.CalPars.empty());
  QCOMPARE(grid->rowCount(), 1);
  // The five parameters that stayed available come first, so mid(5) leaves just the two given
  // back. They are appended in the order of removal and do not return to their old places.
  QCOMPARE(listItems(tab.ListBoxCalPars).mid(5), QStringList({"lgKAlBC", "Ca_we"}));

  dialogs_.clear();
  dialogs_.openNames.push_back(priorFile.string());
  tab.ButtonLoadParFromFileClick();
  QVERIFY(dialogs_.messages.empty());
  QVERIFY(tab.CalPars == saved);
  // The file holds -1.000000, while the grid shows the number in its short form.
  QCOMPARE(cell(grid, 1, calib::kColMinimum), QString("-1"));
  QCOMPARE(cell(grid, 2, calib::kColMean), QString("0.06"));
  // Loading takes the names out of the available list just as adding by hand does; without that a
  // parameter could be given two priors.
  QCOMPARE(listItems(tab.ListBoxCalPars), QStringList({"lgKHBC", "Cpool_0", "CNrat_0", "Mg_we", "K_we"}));

  // Opening the site again keeps the priors and offers no parameter twice.
  dialogs_.openNames.push_back(site_.string());
  window->OpenDataFileClick();
  QVERIFY(tab.CalPars == saved);
  QCOMPARE(listItems(tab.ListBoxCalPars), QStringList({"lgKHBC", "Cpool_0", "CNrat_0", "Mg_we", "K_we"}));

  // A file with a parameter this site cannot calibrate.
  const fs::path other = dir_ / "other.txt";
  // There is no heading line, and the second parameter is not available for this site. The usable
  // one replaces the two priors loaded before, which leaves one prior and two grid rows.
  std::ofstream(other) << "lgKHBC 0 1 5\nlgKAlox 0 7 9\n";
  dialogs_.openNames.push_back(other.string());
  tab.ButtonLoadParFromFileClick();
  QCOMPARE(dialogs_.messages.back(), std::string("1 out of 2 parameters from file can be calibrated for this site!"));
  QCOMPARE(tab.CalPars.size(), std::size_t{1});
  QCOMPARE(grid->rowCount(), 2);
}

// Each load here is refused as a whole, and neither the stored priors, the typed cells nor the
// available list may change.
void BayesCalibrationTest::aPriorFileWithoutUsablePriorsKeepsTheGrid() {
  auto window = openSite(site_);
  BayesCalibration& tab = studio::BayesCalibrationOf(*window);
  QTableWidget* grid = tab.StringGridCalPars;
  addPrior(tab, "lgKAlBC");
  setUniform(grid, 1, "-1", "1.5");  // typed, not yet read back
  const QStringList availableBefore = listItems(tab.ListBoxCalPars);
  // Copied while the typed bounds exist only as cell texts. A refused load must leave both sides
  // as they are: CalPars without the new numbers, and the cells still showing them.
  const std::vector<calib::CalPar> priorsBefore = tab.CalPars;

  struct Case {
    const char* name;
    std::string text;
    std::string reason;
  };
  const Case cases[] = {
      {"empty.txt", "", "The file holds no prior distribution."},
      {"comments.txt", "! Name  Distribution  Minimum   Maximum\n", "The file holds no prior distribution."},
      {"other_site.txt", "lgKAlox 0 1 2\n", "0 out of 1 parameters from file can be calibrated for this site!"},
      {"nan.txt", "! Name  Distribution  Minimum   Maximum\nlgKHBC 0 nan 5\n", "\"nan\" on line 2 is not a number."},
      {"inf.txt", "Ca_we 1 0.06 0.01 -99 inf\n", "\"inf\" on line 1 is not a number."},
  };
  // The cases share one window, so a trace left by one refused load would show up in the next.
  for (const Case& c : cases) {
    const fs::path file = dir_ / c.name;
    std::ofstream(file) << c.text;
    dialogs_.clear();
    dialogs_.openNames.push_back(file.string());
    tab.ButtonLoadParFromFileClick();
    QCOMPARE(dialogs_.messages, std::vector<std::string>{c.reason + " The priors are kept; nothing was loaded from " +
                                                         file.string()});
    // The file name as description tells which case of the loop failed.
    QVERIFY2(tab.CalPars == priorsBefore, c.name);
    QCOMPARE(grid->rowCount(), 2);
    QCOMPARE(cell(grid, 1, calib::kColName), QString("lgKAlBC"));
    QCOMPARE(cell(grid, 1, calib::kColMinimum), QString("-1"));
    QCOMPARE(cell(grid, 1, calib::kColMaximum), QString("1.5"));
    QCOMPARE(listItems(tab.ListBoxCalPars), availableBefore);
  }
  // Saved as "Unicode text" without a mark, the file would give no prior: its encoding is named.
  const fs::path wide = dir_ / "unicode.txt";
  // Binary mode matters because newline translation would put a single byte between the two-byte
  // units.
  std::ofstream(wide, std::ios::binary) << flib_testing::asUtf16("lgKHBC 0 1 5\n", false, false);
  dialogs_.clear();
  dialogs_.openNames.push_back(wide.string());
  tab.ButtonLoadParFromFileClick();
  QCOMPARE(dialogs_.messages, std::vector<std::string>{wide.string() + " is written in UTF-16LE: save it as UTF-8 or "
                                                       "as plain text. The priors are kept; nothing was loaded from " +
                                                       wide.string()});
  QVERIFY(tab.CalPars == priorsBefore);
}

void BayesCalibrationTest::gridCursorFollowsTheDistribution() {
  auto window = openSite(site_);
  // isVisible() is true only if the parents are visible too, so the tab has to be the current one
  // and the window shown before the combo box can be checked.
  window->PageControl1->setCurrentWidget(window->TabSheetQuirra);
  window->show();
  BayesCalibration& tab = studio::BayesCalibrationOf(*window);
  QTableWidget* grid = tab.StringGridCalPars;
  addPrior(tab, "lgKAlBC");
  addPrior(tab, "lgKHBC");
  QVERIFY(QTest::qWaitForWindowExposed(window.get()));

  // Moving to a cell in the distribution column brings up the combo box over it; ComboRow
  // remembers which row the choice will be written to.
  grid->setCurrentCell(1, calib::kColDistribution);
  QVERIFY(tab.ComboBox1->isVisible());
  QCOMPARE(tab.ComboRow, 1);
  tab.ComboBox1->hidePopup();
  // The signal is emitted by hand because changing the index from code does not emit activated().
  // Index 0 is "normal" and 1 is "uniform".
  emit tab.ComboBox1->activated(1);  // "uniform"
  QCOMPARE(cell(grid, 1, calib::kColDistribution), QString("uniform"));
  // After a choice the cursor goes to the first value that distribution needs: the minimum here,
  // the mean for the normal prior below. The cast gives QCOMPARE two operands of the same type.
  QCOMPARE(grid->currentColumn(), int(calib::kColMinimum));
  QVERIFY(!tab.ComboBox1->isVisible());

  // The move is turned back to the minimum, because the mean column does not apply to this row.
  grid->setCurrentCell(1, calib::kColMean);  // no mean for a uniform prior
  QCOMPARE(grid->currentColumn(), int(calib::kColMinimum));

  grid->setCurrentCell(2, calib::kColDistribution);
  tab.ComboBox1->hidePopup();
  emit tab.ComboBox1->activated(0);  // "normal"
  QCOMPARE(cell(grid, 2, calib::kColDistribution), QString("normal"));
  QCOMPARE(grid->currentColumn(), int(calib::kColMean));

  // A screen reader finds the pick list, by its label, with the choices it offers.
  grid->setCurrentCell(1, calib::kColDistribution);
  QVERIFY(tab.ComboBox1->isVisible());
  // The lambda calls itself, which needs a named std::function. It searches depth first for the
  // interface whose object is the combo box itself.
  std::function<QAccessibleInterface*(QAccessibleInterface*, int)> find = [&](QAccessibleInterface* iface,
                                                                              int depth) -> QAccessibleInterface* {
    // The depth limit ends the search even if the tree should refer back to itself.
    if (!iface || depth > 40) return nullptr;
    if (iface->object() == tab.ComboBox1) return iface;
    for (int i = 0; i < iface->childCount(); ++i)
      if (QAccessibleInterface* found = find(iface->child(i), depth + 1)) return found;
    return nullptr;
  };
  QAccessibleInterface* combo = find(QAccessible::queryAccessibleInterface(window.get()), 0);
  QVERIFY2(combo, "the distribution pick list is not in the accessibility tree");
  QStringList labels;
  // The relations come as pairs of an interface and its role; the name of each labelling object is
  // what a screen reader would announce.
  for (const auto& [label, relation] : combo->relations(QAccessible::Label))
    if (label) labels << label->text(QAccessible::Name);
  QCOMPARE(labels, QStringList{"Distribution"});
  QStringList offered;
  // Collects names up to four levels below the combo box, because the choices sit under its list
  // and not at a depth the test wants to rely on.
  std::function<void(QAccessibleInterface*, int)> collect = [&](QAccessibleInterface* iface, int depth) {
    if (!iface || depth > 4) return;
    offered << iface->text(QAccessible::Name);
    for (int i = 0; i < iface->childCount(); ++i) collect(iface->child(i), depth + 1);
  };
  collect(combo, 0);
  QVERIFY2(offered.contains("uniform"), qPrintable(offered.join("|")));

  // It does not stay floating over its cell: not when its list closes, nor after Escape or a click elsewhere.
  tab.ComboBox1->hidePopup();
  // Hiding may follow only through the event loop, hence the repeated check instead of a single
  // one.
  QTRY_VERIFY(!tab.ComboBox1->isVisible());
  QCOMPARE(cell(grid, 1, calib::kColDistribution), QString("uniform"));  // nothing chosen, nothing changed
  // Shown without its list, so that Escape reaches the combo box itself and not the popup.
  tab.ComboBox1->show();
  QTest::keyClick(tab.ComboBox1, Qt::Key_Escape);
  QVERIFY(!tab.ComboBox1->isVisible());
  // A widget gets the keyboard focus only in the active window, and showing a window does not
  // guarantee that it is activated.
  QApplication::setActiveWindow(window.get());
  tab.ComboBox1->show();
  tab.ComboBox1->setFocus();
  // The focus must have arrived first; otherwise moving it to the list would take nothing away
  // from the combo box and nothing would make it hide.
  QTRY_VERIFY(tab.ComboBox1->hasFocus());
  tab.ListBoxCalPars->setFocus();
  QTRY_VERIFY(!tab.ComboBox1->isVisible());
}

void BayesCalibrationTest::unreadableObservationsAreReportedOnceAndTheSiteOpens() {
  // Without this file the two parameters lgKAlBC and lgKHBC drop out of the list below, while the
  // other five stay.
  fs::remove(dir_ / "site" / "obs" / "bsat.obs");
  auto window = openSite(site_);
  // The window is not shown in this test, so isVisible() would be false in any case; isHidden()
  // tells only whether the control was hidden explicitly.
  QVERIFY(!window->PageControl1->isHidden());
  BayesCalibration& tab = studio::BayesCalibrationOf(*window);
  QCOMPARE(listItems(tab.ListBoxCalPars), QStringList({"Cpool_0", "CNrat_0", "Ca_we", "Mg_we", "K_we"}));
  int bsatMessages = 0;
  // Adds 1 for each message that names the file. Other messages are allowed, but the same
  // complaint twice would give 2.
  for (const std::string& m : dialogs_.messages) bsatMessages += m.find("bsat.obs") != std::string::npos;
  QCOMPARE(bsatMessages, 1);
}

// One window goes through failed starts, a finished chain, refusals, saving, changed priors and a
// chain with too few accepted runs. The order counts, since most steps check that results of an
// earlier one survive. The folder in QuirraLibraryDir selects how the library behaves.
void BayesCalibrationTest::stand_inLibrariesShowTheirMessageAndALaterChainRuns() {
  auto window = openSite(site_);
  BayesCalibration& tab = studio::BayesCalibrationOf(*window);
  dialogs_.clear();
  tab.ButtonSaveMapClick();
  QCOMPARE(dialogs_.messages, std::vector<std::string>{"No calibration results yet !"});
  // The refusal comes before the save dialog: nobody is asked for a file name when there is
  // nothing to write.
  QCOMPARE(dialogs_.saveDialogs, 0);

  addPrior(tab, "lgKAlBC");
  addPrior(tab, "lgKHBC");
  setUniform(tab.StringGridCalPars, 1, "-1", "1");
  setUniform(tab.StringGridCalPars, 2, "1", "5");
  window->FormOptions->EditNrRunBC->setText("100");

  struct Case {
    const char* variant;
    std::string message;
  };
  // Three stages at which a start can fail: loading the library, finding its routine, and the
  // library turning down its input.
  const Case cases[] = {{"MISSING", "Fatal error : Cannot find libkorvelpquirra.so"},
                        {"NOROUTINE", "Cannot find quirra routine in libkorvelpquirra.so"},
                        {"REFUSE", "xPrior of the first parameter refused"}};
  for (const Case& c : cases) {
    dialogs_.clear();
    tab.Run().QuirraLibraryDir = std::string(KV_CALIB_FAKES_DIR) + "/" + c.variant;
    calibrate(tab);
    QCOMPARE(dialogs_.messages, std::vector<std::string>{c.message});
    // Each failed start must be undone completely: timer stopped, status text and progress
    // cleared, guard released. Otherwise the next case or the finished chain below would find the
    // tab still busy.
    QVERIFY(!tab.Run().Timer2->isActive());
    QCOMPARE(window->StatusBarQuirra->PanelText(1), QString());
    QCOMPARE(tab.ProgressBarQuirra0->value(), 0);
    QVERIFY(!window->Shared.Calibration.Running());
  }

  dialogs_.clear();
  tab.Run().QuirraLibraryDir = std::string(KV_CALIB_FAKES_DIR) + "/QUICK";
  calibrate(tab);
  QVERIFY2(dialogs_.messages.empty(), dialogs_.messages.empty() ? "" : dialogs_.messages[0].c_str());
  // These fixed results come from the QUICK variant and are the reference for the checks further
  // down that they are still shown.
  QCOMPARE(cell(tab.StringGridCalPars, 1, calib::kColCalibrated), QString("0.5"));
  QCOMPARE(cell(tab.StringGridCalPars, 2, calib::kColCalibrated), QString("1.5"));
  QCOMPARE(window->StatusBarQuirra->PanelText(1), QString("42 %  of runs accepted"));
  QCOMPARE(tab.ProgressBarQuirra0->value(), 100);
  QCOMPARE(tab.Run().Results.ChainBuffers.Length(), 10);
  QCOMPARE(cell(tab.Charts().StringGridCor, 1, 2), QString("0.25"));
  QVERIFY(tab.ButtonSaveCali->isEnabled());

  // A chain that never starts wipes nothing: neither a number of runs the library does not take
  // nor a chain the library refuses takes these results away.
  struct Refusal {
    const char* runs;
    const char* variant;
    std::string message;
  };
  // The first entry is turned down for its number of runs although its library would work; the
  // second has a valid number and is refused by the library.
  const Refusal refusals[] = {
      {"400000", "QUICK", studio::TFormOptions::RunCountRefusal() + " (Tools, Options)"},
      {"100", "REFUSE", "xPrior of the first parameter refused"}};
  for (const Refusal& r : refusals) {
    window->FormOptions->EditNrRunBC->setText(r.runs);
    tab.Run().QuirraLibraryDir = std::string(KV_CALIB_FAKES_DIR) + "/" + r.variant;
    dialogs_.clear();
    calibrate(tab);
    QCOMPARE(dialogs_.messages, std::vector<std::string>{r.message});
    QCOMPARE(cell(tab.StringGridCalPars, 1, calib::kColCalibrated), QString("0.5"));
    QCOMPARE(cell(tab.StringGridCalPars, 2, calib::kColCalibrated), QString("1.5"));
    // The results must stay usable, not merely visible: the flag and the save button still belong
    // to the earlier chain.
    QVERIFY(tab.QuirraResultsReady);
    QVERIFY(tab.ButtonSaveCali->isEnabled());
  }
  // The refusal has to tell the user the limit itself, not just that the number is wrong.
  QVERIFY(studio::TFormOptions::RunCountRefusal().find("100000") != std::string::npos);
  window->FormOptions->EditNrRunBC->setText("100");
  tab.Run().QuirraLibraryDir = std::string(KV_CALIB_FAKES_DIR) + "/QUICK";

  // The calibrated values file of that chain, and one that cannot be created.
  const fs::path values = dir_ / "values.txt";
  dialogs_.saveNames.push_back(values.string());
  tab.ButtonSaveMapClick();
  const std::string text = readFile(values);
  // rfind with position 0 looks only at the beginning, so this is a "starts with" test.
  QVERIFY(text.rfind("Thread 1\nParameter", 0) == 0);
  QVERIFY(text.find("\nlgKHBC ") != std::string::npos);
  dialogs_.saveNames.push_back((dir_ / "no_dir" / "values.txt").string());
  tab.ButtonSaveMapClick();
  QCOMPARE(dialogs_.messages.back(), "Cannot create calibrated values file " + (dir_ / "no_dir" / "values.txt").string() +
                                         " (its folder does not exist)");
  // A write cut short keeps the values saved before.
  dialogs_.saveNames.push_back(values.string());
  {
    // The text is longer than 20 bytes: its checked beginning has 18 characters, and the line for
    // lgKHBC adds at least 8 more.
    flib_testing::FileSizeLimit limit(20);
    tab.ButtonSaveMapClick();
  }
  QCOMPARE(dialogs_.messages.back(), "Cannot write calibrated values file " + values.string() + " (File too large)");
  QCOMPARE(readFile(values), text);

  // Priors changed after the chain do not change what its graphs show.
  tab.StringGridCalPars->setCurrentCell(1, 0);
  tab.ButtonDelParClick();
  // The chain had two parameters and the grid now has one prior. Index 1 is the last of the
  // chain's two, so "next" goes round to 0, and the graph must still find its data.
  studio::BayesCalibrationOf(*window).Charts().CdfParam = 1;
  tab.Charts().ButtonNextCDFClick();
  QCOMPARE(studio::BayesCalibrationOf(*window).Charts().CdfParam, 0);
  QVERIFY(!tab.Charts().Series45->points().isEmpty());

  // A failed chain with other priors leaves the results shown with the priors they belong to.
  addPrior(tab, "Ca_we");
  addPrior(tab, "Mg_we");
  setUniform(tab.StringGridCalPars, 2, "0.01", "0.1");
  setUniform(tab.StringGridCalPars, 3, "0.01", "0.1");
  tab.Run().QuirraLibraryDir = std::string(KV_CALIB_FAKES_DIR) + "/REFUSE";
  calibrate(tab);
  QCOMPARE(tab.Run().Results.ChainPriors.size(), std::size_t{2});
  // Stepping has to count the chain's two priors and not the grid's three. From 2, "next" gives 0,
  // and "previous" from 0 gives 1; with the grid's count it would give 2.
  studio::BayesCalibrationOf(*window).Charts().CdfParam = 2;
  tab.Charts().ButtonNextCDFClick();
  QCOMPARE(studio::BayesCalibrationOf(*window).Charts().CdfParam, 0);
  tab.Charts().ButtonPreviousClick();
  QCOMPARE(studio::BayesCalibrationOf(*window).Charts().CdfParam, 1);
  // The scatter graph's parameter steps the same way, past either end to the other.
  studio::BayesCalibrationOf(*window).Charts().ScatParam = 1;
  tab.Charts().ButtonNextScatClick();
  QCOMPARE(studio::BayesCalibrationOf(*window).Charts().ScatParam, 0);
  tab.Charts().ButtonPrevScatClick();
  QCOMPARE(studio::BayesCalibrationOf(*window).Charts().ScatParam, 1);
  // The points are spread over several series, so one empty series alone would not mean an empty
  // graph.
  QVERIFY(!tab.Charts().Series44[0]->points().isEmpty() || !tab.Charts().Series44[4]->points().isEmpty());

  // A chain that accepts too few runs has nothing to write, and the button says so.
  tab.Run().QuirraLibraryDir = std::string(KV_CALIB_FAKES_DIR) + "/LOW";
  dialogs_.clear();
  calibrate(tab);
  QCOMPARE(dialogs_.messages,
           std::vector<std::string>{"Cannot calibrate this combination of parameters and observations !"});
  // The button stays enabled after this chain so that a click can explain why nothing is written.
  QVERIFY(tab.ButtonSaveCali->isEnabled());
  dialogs_.clear();
  tab.ButtonSaveCali->click();
  QCOMPARE(dialogs_.messages.size(), std::size_t{1});
  QVERIFY2(dialogs_.messages[0].rfind("Nothing written: the last chain accepted 0.5 % of its runs", 0) == 0,
           dialogs_.messages[0].c_str());
  // The parameter list must not mark a value as calibrated when the save was turned down.
  QVERIFY(!window->ParamList->IsCalibrated("Ca_we"));
}

void BayesCalibrationTest::aPathTooLongForTheLibraryIsRefusedBeforeTheStart() {
  // A folder of 200 bytes: the model runs there, the chain cannot.
  const std::string base = (dir_ / std::string(60, 'd')).string() + "/";
  const fs::path deep = base + std::string(200 - base.size(), 'e');
  fs::create_directories(deep);
  fs::copy(dir_ / "site", deep, fs::copy_options::recursive);
  auto window = openSite(deep / "spruce_podzol.inp");
  BayesCalibration& tab = studio::BayesCalibrationOf(*window);
  tab.Run().QuirraLibraryDir = std::string(KV_CALIB_FAKES_DIR) + "/QUICK";
  addPrior(tab, "lgKAlBC");
  setUniform(tab.StringGridCalPars, 1, "-1", "1");
  dialogs_.clear();
  tab.ButtonRunQuirraClick();
  QCOMPARE(dialogs_.messages.size(), std::size_t{1});
  // The folder's 200 characters plus "/korvelpdata.tmp" make 216, above the limit of 128.
  QCOMPARE(dialogs_.messages[0], "Path too long for the calibration library (at most 128 characters): " +
                                     (deep / "korvelpdata.tmp").string());
  QVERIFY(tab.ButtonRunQuirra->isEnabled());
  QVERIFY(!tab.Run().QuirraThreads[0]);
  // The check comes before anything is written, so no list file is left in the folder.
  QVERIFY(!fs::exists(deep / "calpar.lst"));

  // A directory that leaves room for every name runs one chain after another.
  const std::string top = dir_.string() + "/";
  // Here 100 characters plus the 16 of "/korvelpdata.tmp" give 116, which fits. The padding again
  // needs a top shorter than the target length.
  const fs::path roomy = fs::path(top + std::string(100 - top.size(), 'r'));
  fs::create_directories(roomy);
  fs::copy(dir_ / "site", roomy, fs::copy_options::recursive);
  auto second = openSite(roomy / "spruce_podzol.inp");
  BayesCalibration& roomyTab = studio::BayesCalibrationOf(*second);
  roomyTab.Run().QuirraLibraryDir = std::string(KV_CALIB_FAKES_DIR) + "/QUICK";
  addPrior(roomyTab, "lgKAlBC");
  setUniform(roomyTab.StringGridCalPars, 1, "-1", "1");
  dialogs_.clear();
  // The second run starts among the files and state left by the first and must end the same way.
  for (int run = 0; run < 2; ++run) {
    calibrate(roomyTab);
    QCOMPARE(second->StatusBarQuirra->PanelText(1), QString("42 %  of runs accepted"));
  }
  QVERIFY2(dialogs_.messages.empty(), dialogs_.messages.empty() ? "" : dialogs_.messages[0].c_str());
}

void BayesCalibrationTest::filesThatCannotBeWrittenStopTheStart() {
  auto window = openSite(site_);
  BayesCalibration& tab = studio::BayesCalibrationOf(*window);
  tab.Run().QuirraLibraryDir = std::string(KV_CALIB_FAKES_DIR) + "/QUICK";
  addPrior(tab, "lgKAlBC");
  setUniform(tab.StringGridCalPars, 1, "-1", "1");
  // A marker for how far a start gets: it is still there if the start stops early, and gone once
  // the start has touched the status text.
  window->StatusBarQuirra->SetPanelText(1, "before");

  // "calpar.lst" cannot be created: nothing starts.
  const fs::path list = dir_ / "site" / "calpar.lst";
  // A folder of that name makes opening the file for writing fail whatever the permissions are.
  fs::create_directories(list);
  dialogs_.clear();
  tab.ButtonRunQuirraClick();
  QCOMPARE(dialogs_.messages, std::vector<std::string>{"Cannot open calibration file"});
  QCOMPARE(window->StatusBarQuirra->PanelText(1), QString("before"));
  QVERIFY(tab.ButtonRunQuirra->isEnabled());
  QVERIFY(!tab.Run().QuirraThreads[0]);
  // Being empty, the folder can be removed like a file; the second case needs this obstacle out of
  // the way.
  fs::remove(list);

  // The working copy cannot be written: the start is undone and no chain runs on an older copy.
  const fs::path copy = dir_ / "site" / "korvelpdata.tmp";
  // The older copy stays readable, so a start that ignored the failed write would run a chain on
  // outdated data without any error.
  std::ofstream(copy) << "older copy\n";
  fs::permissions(copy, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  dialogs_.clear();
  tab.ButtonRunQuirraClick();
  QCOMPARE(dialogs_.messages.size(), std::size_t{1});
  QVERIFY(tab.ButtonRunQuirra->isEnabled());
  QVERIFY(!tab.Run().Timer2->isActive());
  // Empty and no longer "before": this start got further than the first one and was then taken
  // back.
  QCOMPARE(window->StatusBarQuirra->PanelText(1), QString());
  QVERIFY(!tab.Run().QuirraThreads[0]);
  QVERIFY(!window->Shared.Calibration.Running());
  // Write permission is restored for the removal of the copy.
  fs::permissions(copy, fs::perms::owner_all);
}

// The observations come from the model itself at known parameter values, so the chain has a known
// answer to find. The test then follows that answer through the grid, the status bar, the
// correlation table, the parameter sheet and the graphs.
void BayesCalibrationTest::chainFromTheTabToItsResults() {
  // Base saturations of a run at the example's own values are the only observations.
  {
    // The window lives only in this block, so it is gone before the next one opens the changed
    // site.
    auto window = openSite(site_);
    QVERIFY(window->Model->Run());
    const int bsat = window->Model->IndexOfOutput("bsat");
    std::ofstream obs(dir_ / "site" / "obs" / "bsat_run.obs");
    obs << "!Year  bsat  sd\n";
    // One line every ten years from 1890 to 2100, 22 in all. The small standard deviation makes
    // the data narrow the parameters clearly.
    for (int year = 1890; year <= 2100; year += 10) obs << year << " " << window->Model->ResultAt(bsat, year) << " 0.005\n";
  }
  const fs::path site = dir_ / "site" / "bsat_only.inp";
  {
    std::ifstream in(site_);
    std::ofstream out(site);
    std::string line;
    while (std::getline(in, line)) {
      // With the other three kinds of observations left out, only the two parameters that base
      // saturation supports remain available.
      if (line.rfind("pHobs", 0) == 0 || line.rfind("CNratobs", 0) == 0 || line.rfind("Cpoolobs", 0) == 0) continue;
      // getline removes only the newline, so copied lines with Windows endings keep their \r; the
      // replaced line is given one to match.
      if (line.rfind("bsatobs", 0) == 0) line = "bsatobs     obs/bsat_run.obs;\\1 \\2\r";
      out << line << "\n";
    }
  }
  dialogs_.clear();
  auto window = openSite(site);
  QVERIFY2(dialogs_.messages.empty(), dialogs_.messages.empty() ? "" : dialogs_.messages[0].c_str());
  window->PageControl1->setCurrentWidget(window->TabSheetQuirra);
  window->show();
  VERIFY_WINDOW_SIZE(*window, QSize(1400, 800));
  BayesCalibration& tab = studio::BayesCalibrationOf(*window);
  QCOMPARE(listItems(tab.ListBoxCalPars), QStringList({"lgKAlBC", "lgKHBC"}));
  addPrior(tab, "lgKAlBC");
  addPrior(tab, "lgKHBC");
  setUniform(tab.StringGridCalPars, 1, "-1", "1");
  setUniform(tab.StringGridCalPars, 2, "1", "5");
  window->FormOptions->EditNrRunBC->setText("4000");
  // The progress is polled more often, so that positions between start and end are seen.
  tab.Run().Timer2->setInterval(100);

  std::vector<int> positions;
  // Recorded through the signal, because intermediate values are gone by the time the chain has
  // ended.
  connect(tab.ProgressBarQuirra0, &QProgressBar::valueChanged, this, [&](int v) { positions.push_back(v); });
  dialogs_.clear();
  // Clicked directly instead of through calibrate(), since the state during the run is checked
  // before waiting.
  tab.ButtonRunQuirra->click();
  QVERIFY(!tab.ButtonRunQuirra->isEnabled());
  QVERIFY(!tab.ButtonSaveCali->isEnabled());  // the sheet is the running chain's input
  QCOMPARE(window->StatusBarQuirra->PanelText(1), QString("Calibrating; Chain 1..."));
  // While the chain runs, nothing that uses the model library or its files may start.
  const std::size_t openDialogs = dialogs_.openProposals.size();
  window->NewDataFileClick();
  window->OpenDataFileClick();
  QCOMPARE(dialogs_.messages, std::vector<std::string>(2, studio::CalibrationGuard::kRefusal));
  QCOMPARE(dialogs_.openProposals.size(), openDialogs);
  QTRY_VERIFY_WITH_TIMEOUT(tab.ButtonRunQuirra->isEnabled(), 120000);
  QVERIFY2(dialogs_.messages.size() == 2, dialogs_.messages.back().c_str());
  QCOMPARE(window->Site().OpenedDataFile, (dir_ / "site" / "korvelpdata.tmp").string());

  const int maximum = tab.ProgressBarQuirra0->maximum();
  QCOMPARE(maximum, 4000);
  QCOMPARE(tab.ProgressBarQuirra0->value(), maximum);
  // At least one position strictly in between shows that the bar moved during the run and did not
  // just jump to its end.
  QVERIFY(std::any_of(positions.begin(), positions.end(), [&](int v) { return v > 0 && v < maximum; }));

  const calibgui::ChainResults& chain = tab.Run().Results;
  QTableWidget* correlations = tab.Charts().StringGridCor;
  const kvabi::CalResultRecord& kAlBC = chain.CalResults[0][0];
  // Index i holds percentile i + 1, so 4 and 94 are the 5th and the 95th.
  const double p5 = kAlBC.percentiles[4], p95 = kAlBC.percentiles[94];
  qInfo("lgKAlBC: best %g, 5-95 %% %g .. %g, acceptance %g", double(kAlBC.valueAtBest), p5, p95,
        double(chain.AcceptedRuns[0]));
  // The observations were made with the example's own value, which this check takes as 0; the
  // range has to enclose it.
  QVERIFY(p5 <= 0.0 && 0.0 <= p95);
  // The prior from -1 to 1 is 2 wide, so the range must be below 1. A chain that learned nothing
  // from the data would return the uniform prior, whose 5 to 95 % range is 1.8.
  QVERIFY(p95 - p5 < 0.5 * 2.0);

  QCOMPARE(cell(tab.StringGridCalPars, 1, calib::kColCalibrated),
           QString::fromStdString(calib::FiveDigitText(kAlBC.valueAtBest)));
  char acceptance[32];
  std::snprintf(acceptance, sizeof acceptance, "%.0f", double(chain.AcceptedRuns[0]));
  QCOMPARE(window->StatusBarQuirra->PanelText(1), QString(acceptance) + " %  of runs accepted");
  // The correlations lie in one row of the array with 50 places per parameter. Cell (2, 1) is
  // element 0 * 50 + 1 = 1 and cell (1, 2) is element 1 * 50 + 0 = 50, because the table's own row
  // and column 0 hold the names.
  const QString offDiagonal = QString::fromStdString(calib::FiveDigitText(chain.CalCorr[0][1]));
  QCOMPARE(cell(correlations, 2, 1), offDiagonal);
  QCOMPARE(cell(correlations, 1, 2), QString::fromStdString(calib::FiveDigitText(chain.CalCorr[0][50])));
  QCOMPARE(cell(correlations, 0, 1), QString("lgKAlBC"));
  // Names and numbers are shown whole, each on one line.
  {
    const QFontMetrics metrics(correlations->font());
    for (int r = 0; r < correlations->rowCount(); ++r) {
      // A row lower than two text heights has no room for a wrapped second line.
      QVERIFY(correlations->rowHeight(r) < 2 * metrics.height());
      for (int col = 0; col < correlations->columnCount(); ++col) {
        const QString text = cell(correlations, r, col);
        QVERIFY2(correlations->columnWidth(col) > metrics.horizontalAdvance(text), qPrintable(text));
      }
    }
    tab.PageControl2->setCurrentWidget(tab.Charts().TabSheetCorrelation);
    QTest::qWait(20);
    QVERIFY(tab.Charts().TabSheetCorrelation->grab().save(ScreenshotFile("bayesian_correlation_table.png")));
  }
  QVERIFY(chain.ChainBuffers.Length() > 3000);

  dialogs_.clear();
  tab.ButtonSaveCali->click();
  QCOMPARE(dialogs_.messages, std::vector<std::string>{"Calibration results saved in parameter-tabsheet"});
  QVERIFY(window->ParamList->IsCalibrated("lgKAlBC"));
  QVERIFY(window->ParamList->IsCalibrated("lgKHBC"));
  char best[32];
  // The expected value passes through a text with six decimals, so both sides are rounded alike
  // before they are compared.
  std::snprintf(best, sizeof best, "%f", double(kAlBC.valueAtBest));
  QCOMPARE(QString::fromStdString(window->ParamList->GetValue("lgKAlBC")).toDouble(), QString(best).toDouble());
  // Without this flag the loop would pass silently if no visible label carried the name.
  bool onSheet = false;
  for (auto& pair : window->Sheet->Pairs)
    for (std::size_t k = 0; k < pair.Labels.size(); ++k)
      if (!pair.Labels[k]->isHidden() && pair.Labels[k]->text() == "lgKAlBC") {
        QCOMPARE(pair.Edits[k]->text().toDouble(), QString(best).toDouble());
        onSheet = true;
      }
  QVERIFY(onSheet);

  // One picture: the prior grid above the histogram with its prior and the scatter graph.
  tab.Charts().ChartQuirraCDFClick();
  // Clicking one chart selects it and releases the other.
  QVERIFY(tab.Charts().CdfChartSelected && !tab.Charts().CorrChartSelected);
  tab.PageControl2->setCurrentWidget(tab.TabSheetInputs);
  QTest::qWait(50);
  // Only the current page of the inner tabs is drawn, so the two halves are grabbed one after the
  // other, each after a short wait for its layout and painting.
  const QPixmap inputs = window->TabSheetQuirra->grab();
  tab.PageControl2->setCurrentWidget(tab.Charts().TabSheetGraphs);
  QTest::qWait(50);
  const QPixmap graphs = window->TabSheetQuirra->grab();
  QImage picture(std::max(inputs.width(), graphs.width()), inputs.height() + graphs.height(), QImage::Format_RGB32);
  picture.fill(Qt::white);
  QPainter painter(&picture);
  painter.drawPixmap(0, 0, inputs);
  painter.drawPixmap(0, inputs.height(), graphs);
  // The painter has to be finished before the image it draws on is saved.
  painter.end();
  QVERIFY(picture.save(ScreenshotFile("bayesian_calibration_tab.png")));
  QVERIFY(!tab.Charts().Series43->upperSeries()->points().isEmpty());
  // The counts of the scatter series must add up to the number of stored states, so no point was
  // dropped or drawn twice.
  int scattered = 0;
  for (const QScatterSeries* s : tab.Charts().Series44) scattered += s->count();
  QCOMPARE(scattered, chain.ChainBuffers.Length());
}

// "percol" is offered in extended mode under the site data file's name; the
// chain sets the percolation of every year from it.
void BayesCalibrationTest::percolationOfferedInExtendedModeIsCalibrated() {
  auto window = openSite(site_, {"-e"});
  BayesCalibration& tab = studio::BayesCalibrationOf(*window);
  addPrior(tab, "percol");
  setUniform(tab.StringGridCalPars, 1, "0.4", "0.7");
  window->FormOptions->EditNrRunBC->setText("300");
  dialogs_.clear();
  calibrate(tab, 60000);
  QVERIFY2(dialogs_.messages.empty(), dialogs_.messages.empty() ? "" : dialogs_.messages[0].c_str());
  const kvabi::CalResultRecord& percol = tab.Run().Results.CalResults[0][0];
  // The blank after the name belongs to the check: the field is padded, and a longer name
  // beginning with "percol" would not match.
  QCOMPARE(std::string(percol.name).substr(0, 7), std::string("percol "));
  QVERIFY(percol.keptStates > 0);
  // The lowest and the highest percentile lie within the prior from 0.4 to 0.7, so the ones
  // between them do too.
  QVERIFY(percol.percentiles[0] >= 0.4f && percol.percentiles[99] <= 0.7f);
  QVERIFY(percol.percentiles[99] > percol.percentiles[0]);  // the chain moved: every run could set it
}

// Follows a user from a site that offers nothing to calibrate, over entering observations, to a
// finished chain. The model's own values serve as measurements so that the chain has something it
// can fit.
void BayesCalibrationTest::aSiteWithoutObservationsReachesAFinishedChainThroughTheWindow() {
  // The user's measurements: base saturations near what the site's own run gives.
  std::vector<std::pair<int, double>> measured;
  {
    auto window = openSite(site_);
    QVERIFY(window->Model->Run());
    const int bsat = window->Model->IndexOfOutput("bsat");
    // Six pairs, one every 20 years from 1900 to 2000; index 2 is the year 1940, used further
    // down.
    for (int year = 1900; year <= 2000; year += 20) measured.emplace_back(year, window->Model->ResultAt(bsat, year));
  }
  // A site of the test's own without any observation.
  const fs::path own = dir_ / "own";
  fs::create_directories(own);
  // The observation files are not copied, so a reference to one left in the input would be
  // reported on opening.
  for (const char* file : {"deposition.txt", "climate.txt", "percol.txt"}) fs::copy(dir_ / "site" / file, own / file);
  {
    std::ifstream in(site_);
    std::ofstream out(own / "own.inp");
    std::string line;
    while (std::getline(in, line)) {
      const std::string key = line.substr(0, line.find_first_of(" \t"));
      // Drops the lines whose first word ends in "obs", such as "bsatobs". The length test comes
      // first because size() - 3 would wrap around for shorter words.
      if (key.size() > 3 && key.compare(key.size() - 3, 3, "obs") == 0) continue;
      out << line << "\n";
    }
  }
  dialogs_.clear();
  auto window = OpenSiteWindow(dialogs_, own / "own.inp", QSize(1400, 850));
  QVERIFY2(dialogs_.messages.empty(), dialogs_.messages.empty() ? "" : dialogs_.messages[0].c_str());
  window->show();
  QVERIFY(QTest::qWaitForWindowExposed(window.get()));
  BayesCalibration& tab = studio::BayesCalibrationOf(*window);
  window->PageControl1->setCurrentWidget(window->TabSheetQuirra);

  // Nothing to calibrate yet, and the tab says why and how to give observations.
  QCOMPARE(tab.ListBoxCalPars->count(), 0);
  QVERIFY(tab.LabelNoCalPars->isVisible());
  QVERIFY(tab.LabelNoCalPars->text().contains("standard deviation"));
  QVERIFY(tab.LabelNoCalPars->text().contains("Observations (will) have standard deviations"));
  QVERIFY(window->TabSheetQuirra->grab().save(ScreenshotFile("bayesian_calibration_nothing_available.png")));

  // One base saturation saved on the tab "Calibration": the list follows at once.
  calibgui::InitialStateTab& initial = studio::CalibrationSideOf(*window).InitialState();
  window->PageControl1->setCurrentWidget(window->TabSheetCalibrate);
  // Value and year of 1940 are entered without a standard deviation, which is enough to make the
  // parameters available but, as shown below, not to start a chain.
  initial.EditEBcObs->setText(QString::number(measured[2].second));
  initial.EditEBcObsYr->setText(QString::number(measured[2].first));
  initial.ButtonSaveEbcObs->click();
  window->PageControl1->setCurrentWidget(window->TabSheetQuirra);
  QCOMPARE(listItems(tab.ListBoxCalPars), QStringList({"lgKAlBC", "lgKHBC"}));
  QVERIFY(!tab.LabelNoCalPars->isVisible());

  // Priors through the list, the combo box and the grid.
  for (int row = 1; row <= 2; ++row) {
    // Row 0 is right both times: the added parameter leaves the list and the next one moves up, so
    // lgKAlBC gets grid row 1 and lgKHBC row 2.
    tab.ListBoxCalPars->setCurrentRow(0);
    tab.ButtonAddPar->click();
    tab.StringGridCalPars->setCurrentCell(row, calib::kColDistribution);
    QVERIFY(tab.ComboBox1->isVisible());
    tab.ComboBox1->hidePopup();
    // Setting the index does not emit activated(), so the signal follows by hand, as after a real
    // choice.
    tab.ComboBox1->setCurrentIndex(1);
    emit tab.ComboBox1->activated(1);  // "uniform"
    QCOMPARE(tab.StringGridCalPars->currentColumn(), int(calib::kColMinimum));
  }
  setCell(tab.StringGridCalPars, 1, calib::kColMinimum, "-1");
  setCell(tab.StringGridCalPars, 1, calib::kColMaximum, "1");
  setCell(tab.StringGridCalPars, 2, calib::kColMinimum, "1");
  setCell(tab.StringGridCalPars, 2, calib::kColMaximum, "5");
  window->FormOptions->EditNrRunBC->setText("1000");

  // The saved observation has no standard deviation: named, with the way to give one; nothing starts.
  dialogs_.clear();
  tab.ButtonRunQuirra->click();
  QCOMPARE(dialogs_.messages.size(), std::size_t{1});
  const std::string& refusal = dialogs_.messages[0];
  QVERIFY2(refusal.find("- bsat (") != std::string::npos, refusal.c_str());
  QVERIFY2(refusal.find("\"Open this observation file\"") != std::string::npos, refusal.c_str());
  // The refusal must come before a thread is created; a chain already started could not be taken
  // back by a message.
  QVERIFY(!tab.Run().QuirraThreads[0]);
  QVERIFY(tab.ButtonRunQuirra->isEnabled());

  // Through the marker: give up the typed observation, then a new file with standard deviations.
  window->PageControl1->setCurrentWidget(window->TabSheetVars);
  // The labels are numbered from 1, while IdxBsat counts from 0.
  auto* marker = window->findChild<QLabel*>(QString("LabelObsVar%1").arg(window->IdxBsat + 1));
  QVERIFY(marker && marker->isVisible());
  // Modal dialogs are answered by queued functions in the order in which they open. The casts
  // inside are unchecked, so the queue has to match that order exactly.
  dialogs_.modalAnswers.push_back([](QDialog& d) {
    static_cast<studio::TFormOpenObs&>(d).RadioGroup1->SetItemIndex(1);  // "Do no longer use this observations file"
    return int(QDialog::Accepted);
  });
  QTest::mouseClick(marker, Qt::LeftButton);
  // The marker shows that the variable no longer has an observation file, which lets the second
  // click offer a new one.
  QCOMPARE(marker->text(), QString("-"));
  const fs::path written = own / "bsat_measured.obs";
  // Needed when the editor saves: the second click leads through the choice of a new file, its
  // name, and the editor.
  dialogs_.saveNames.push_back(written.string());
  dialogs_.modalAnswers.push_back([](QDialog& d) {
    auto& dialog = static_cast<studio::TFormNewObs&>(d);
    dialog.RadioGroup1->SetItemIndex(1);  // "Create new observation file"
    dialog.CheckBox1->setChecked(true);   // "Observations (will) have standard deviations"
    return int(QDialog::Accepted);
  });
  // Holds a reference to measured, which outlives the queued function because both are used up
  // within this test.
  dialogs_.modalAnswers.push_back([&measured](QDialog& d) {
    auto& editor = static_cast<studio::TFormNewDataFile&>(d);
    // Each line has year, value and a standard deviation of 0.01, the third column being what the
    // typed observation lacked.
    for (const auto& [year, value] : measured)
      editor.Memo->appendPlainText(QString("%1  %2  0.01").arg(year).arg(value));
    editor.ButtonSaveClick();
    // Returns what the save itself decided instead of a fixed "accepted", so a failed save is not
    // passed off as success.
    return editor.result();
  });
  QTest::mouseClick(marker, Qt::LeftButton);
  QCOMPARE(marker->text(), QString("\u00d7"));

  // "Calibrate": a chain from start to results.
  window->PageControl1->setCurrentWidget(window->TabSheetQuirra);
  dialogs_.clear();
  tab.ButtonRunQuirra->click();
  QVERIFY(tab.Run().ChainRunning());
  QTRY_VERIFY_WITH_TIMEOUT(tab.ButtonRunQuirra->isEnabled(), 120000);
  QVERIFY2(dialogs_.messages.empty(), dialogs_.messages.empty() ? "" : dialogs_.messages[0].c_str());
  QVERIFY(tab.QuirraResultsReady);
  // The share of accepted runs varies with the chain, so only the fixed end of the text is
  // compared.
  QVERIFY(window->StatusBarQuirra->PanelText(1).endsWith(" %  of runs accepted"));
  QVERIFY(!cell(tab.StringGridCalPars, 1, calib::kColCalibrated).isEmpty());
  QVERIFY(!cell(tab.StringGridCalPars, 2, calib::kColCalibrated).isEmpty());
  QVERIFY(window->grab().save(ScreenshotFile("bayesian_calibration_own_site.png")));
}

// Closing the window must wait for the chain without freezing. A timer looks at the window from
// inside the call to close(), which only works if events are still handled there.
void BayesCalibrationTest::closingDuringAChainWaitsForItPainted() {
  auto window = openSite(site_);
  window->show();
  QVERIFY(QTest::qWaitForWindowExposed(window.get()));
  VERIFY_WINDOW_SIZE(*window, QSize(1300, 800));
  BayesCalibration& tab = studio::BayesCalibrationOf(*window);
  // Remembered because the quick chain below needs another folder, while the chain to be waited
  // for must take real time.
  const std::string realLibrary = tab.Run().QuirraLibraryDir;
  addPrior(tab, "Ca_we");
  setUniform(tab.StringGridCalPars, 1, "0.03", "0.09");
  // A first chain leaves results that could be written; not while the next one runs on the sheet.
  window->FormOptions->EditNrRunBC->setText("100");
  tab.Run().QuirraLibraryDir = std::string(KV_CALIB_FAKES_DIR) + "/QUICK";
  calibrate(tab);
  QVERIFY(tab.ButtonSaveCali->isEnabled());
  tab.Run().QuirraLibraryDir = realLibrary;
  window->FormOptions->EditNrRunBC->setText("4000");
  tab.ButtonRunQuirraClick();
  QVERIFY(tab.Run().ChainRunning());
  QVERIFY(!tab.ButtonSaveCali->isEnabled());
  QVERIFY(window->Shared.Calibration.Running());

  // Closing from another tab, with changed data: the question first, then the wait.
  window->PageControl1->setCurrentWidget(window->TabSheetValues);
  window->Site().NoteObsChanged();
  dialogs_.clear();
  // The changed observations make closing ask about saving; the answer is queued so that closing
  // goes on.
  dialogs_.saveAnswers.push_back(studio::SaveAnswer::Discard);
  ClosingWait seen;
  // Counts only during the wait, so the paints from showing the window do not help the check to
  // pass.
  PaintCounter painted(window.get(), [&] { return tab.WaitingToClose(); });
  QTimer watch;
  watch.setInterval(100);
  connect(&watch, &QTimer::timeout, this, [&] {
    // Ticks before or after the wait are ignored and do not add samples.
    if (!tab.WaitingToClose()) return;
    if (seen.questionsBefore < 0) {
      // Taken at the first tick of the wait: 1 means the question had been asked before the
      // waiting began.
      seen.questionsBefore = static_cast<int>(dialogs_.questions.size());
      // Asks for a repaint, which is delivered only if the wait lets events through.
      window->update();
      QVERIFY(window->grab().save(ScreenshotFile("closing_waits_for_chain.png")));
    }
    seen.texts.push_back(window->StatusBarQuirra->PanelText(1));
    seen.calibrationTabShown =
        seen.calibrationTabShown && window->PageControl1->currentWidget() == window->TabSheetQuirra;
    seen.accessibleChildren = QAccessible::queryAccessibleInterface(window.get())->childCount();
    window->close();  // a second close while waiting changes nothing
  });
  watch.start();
  // The call returns once the window is really closed, which must not happen before the chain has
  // ended; the check after it relies on that.
  QVERIFY(window->close());
  watch.stop();
  QVERIFY(!tab.Run().ChainRunning());

  // Two samples at 100 ms apart show that the timer kept running. A blocking wait would leave the
  // list empty.
  QVERIFY2(seen.texts.size() >= 2, "closing did not keep the window going while it waited");
  QCOMPARE(seen.questionsBefore, 1);
  QVERIFY(seen.calibrationTabShown);
  QVERIFY(painted.paints > 0);
  QVERIFY(seen.accessibleChildren > 0);
  const QString& last = seen.texts.back();
  QVERIFY2(last.startsWith("Closing: waiting for the calibration chain to end"), qPrintable(last));
  QVERIFY2(last.endsWith("of 4000 steps done"), qPrintable(last));
  // The chain's results are not shown any more; its files went with the window.
  QVERIFY(dialogs_.messages.empty());
  QVERIFY(!fs::exists(dir_ / "site" / "calpar.lst"));
  QVERIFY(!fs::exists(dir_ / "site" / "bcrunstat_00.tmp"));
}

// The same wait, but begun by the program's own closing timer and inside the application's own
// event loop.
void BayesCalibrationTest::theClosingTimerWaitsForTheChainTheSameWay() {
  studio::StartOptions options;
  options.ProgramDir = KV_BIN_DIR;
  // The site is given on the command line, so no open dialog has to be answered.
  options.Arguments = {site_.string()};
  options.Dialogs = &dialogs_;
  options.CloseAfterMs = 1500;
  // RunStudio owns the window. The pointer becomes null when the window is destroyed, so a late
  // tick of the watch timer finds nothing instead of a dead object.
  QPointer<TForm1> window;
  bool started = false;
  std::vector<QString> texts;
  // Once the site is open: a chain that is still running when the timer closes the window.
  QTimer::singleShot(500, this, [&] {
    // The window is created inside RunStudio and not handed out, so it has to be found among the
    // top-level widgets.
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* form = qobject_cast<TForm1*>(w)) window = form;
    if (!window) return;
    BayesCalibration& tab = studio::BayesCalibrationOf(*window);
    const auto items = tab.ListBoxCalPars->findItems("Ca_we", Qt::MatchExactly);
    // Returning early leaves started false, and the check after RunStudio reports it.
    if (items.isEmpty()) return;
    tab.ListBoxCalPars->setCurrentItem(items.front());
    tab.ButtonAddPar->click();
    setUniform(tab.StringGridCalPars, 1, "0.03", "0.09");
    window->FormOptions->EditNrRunBC->setText("6000");
    tab.ButtonRunQuirraClick();
    started = tab.Run().ChainRunning();
  });
  QTimer watch;
  watch.setInterval(100);
  connect(&watch, &QTimer::timeout, this, [&] {
    if (window && studio::BayesCalibrationOf(*window).WaitingToClose()) texts.push_back(window->StatusBarQuirra->PanelText(1));
  });
  watch.start();
  // Runs the event loop in which both timers above do their work and returns after the window has
  // closed, so the checks can only follow here.
  const int code = studio::RunStudio(*qApp, options);
  watch.stop();
  QCOMPARE(code, 0);
  QVERIFY(started);
  // An empty list means the timer closed the window without waiting, or blocked while it did.
  QVERIFY2(!texts.empty(), "the closing timer did not wait with the window going");
  QVERIFY(texts.back().startsWith("Closing: waiting for the calibration chain to end"));
}

// Provides the QApplication that the widgets and qApp above need. The moc output is included below
// because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(BayesCalibrationTest)
#include "bayes_calibration_test.moc"
