// The tab "Bayesian Calibration" on a bare host: the progress it reads from the
// chain's status file, and the checks before a chain starts, with test doubles of
// what the window hands the calibration side.
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest>

#include <cstdio>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "calib/quirra_chain.h"
#include "calibgui/bayes_calibration.h"
#include "bare_host.h"
#include "flib_testing/scratch_base.h"

namespace {

// A cell without an item gives an empty text, so a lost value fails the comparison with "0.5"
// instead of crashing the test.
QString calibratedCell(const calibgui::BayesCalibration& bayes) {
  const QTableWidgetItem* item = bayes.StringGridCalPars->item(1, calib::kColCalibrated);
  return item ? item->text() : QString();
}

}  // namespace

// Each test builds its own window and tab, but the folder is shared by all of them, so files
// written by one test are still there for the next.
class BayesBareHostTest : public QObject {
  Q_OBJECT
 private slots:
  // Qt Test runs this before each test function and skips the function when the check fails.
  void init() { QVERIFY(folder_.isValid()); }
  void progressFollowsTheStatusFileOfTheRunningChain();
  void startChecksRefuseBeforeTheChainStarts();
  void aSiteThatCannotBeWrittenGivesTheLastResultsBack();

 private:
  // path() has no slash at its end, and the host joins file names without adding one.
  std::string folder() const { return folder_.path().toStdString() + "/"; }
  QTemporaryDir folder_{QString::fromStdString((flib_testing::scratchBase() / "calib_bare_XXXXXX").string())};
};

// Calls the timer's tick directly, so neither a worker thread nor any waiting is needed. Each case
// presets the bar to 7: a result of 7 means the tick left it alone, while "120" moves it to 120.
void BayesBareHostTest::progressFollowsTheStatusFileOfTheRunningChain() {
  struct Case {
    const char* what;
    std::optional<std::string> statusFile;  // none: no file
    bool chainDone;
    int expected;
  };
  const Case cases[] = {
      {"steps done", "120\n", false, 120},
      {"more steps than the chain has", "5000\n", false, 1000},
      {"a file being rewritten", "", false, 7},
      {"no number", "steps\n", false, 7},
      {"no file yet", std::nullopt, false, 7},
      {"the chain has ended", "120\n", true, 7},
  };
  for (const Case& c : cases) {
    BareWindow bare(folder());
    calibgui::BayesCalibration bayes(bare.Context(), *bare.status);
    const std::string statusFile = calib::StatusFileName(folder(), 0);
    // The cases share one status file name, so without this the case "no file yet" would read the
    // file of the case before it.
    std::remove(statusFile.c_str());
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // tick reads it.
    if (c.statusFile) std::ofstream(statusFile) << *c.statusFile;
    bayes.Run().StatusDirectory = folder();
    bayes.Run().Chain = 0;
    // Chain 0 starts out marked as done, so the cases of a running chain have to clear the mark or
    // the tick would leave the bar at 7.
    bayes.Run().ChainDone[0] = c.chainDone;
    // QProgressBar ignores a value above its maximum, so for 5000 steps the expected 1000 shows
    // that the count is limited before it reaches the bar.
    bayes.ProgressBarQuirra0->setMaximum(1000);
    bayes.ProgressBarQuirra0->setValue(7);
    bayes.Run().Timer2Timer();
    QVERIFY2(bayes.ProgressBarQuirra0->value() == c.expected, c.what);
  }
}

void BayesBareHostTest::startChecksRefuseBeforeTheChainStarts() {
  struct Case {
    const char* what;
    int runs;
    std::string optionsFailure;
    std::string message;
  };
  // The first two cases lie just outside the allowed run counts, 0 and one above the maximum. The
  // third keeps a valid 1000, so only the failure to read the options can refuse it.
  const Case cases[] = {
      {"no runs", 0, "", "Runs from 1 to 5 (Tools, Options)"},
      {"more runs than the library takes", kvabi::kMaxChainSteps + 1, "", "Runs from 1 to 5 (Tools, Options)"},
      {"options that are not numbers", 1000, "'x' is not a valid integer value", "'x' is not a valid integer value"},
  };
  for (const Case& c : cases) {
    BareWindow bare(folder());
    bare.host.options.Runs = c.runs;
    bare.host.optionsFailure = c.optionsFailure;
    calibgui::BayesCalibration bayes(bare.Context(), *bare.status);
    bayes.CalPars = {{"Ca_we", calib::kNormal, 0.0, 2.0, 1.0, 0.1}};
    bayes.CalParsToGrid();
    // Stands for a result of an earlier chain. The grid must be filled first, since item() gives
    // null for a cell that has no item yet.
    bayes.StringGridCalPars->item(1, calib::kColCalibrated)->setText("0.5");
    bare.status->SetPanelText(1, "before");

    bayes.ButtonRunQuirraClick();

    // Comparing the whole list also proves that there was just one message. The host supplies
    // "Runs from 1 to 5"; the hint at the menu is added by the tab.
    QVERIFY2(bare.dialogs.messages == std::vector<std::string>{c.message}, c.what);
    // Nothing was touched: no site written, no guard, the values and the status shown before.
    QVERIFY2(bare.host.saves == 0 && bare.host.guard.empty(), c.what);
    QVERIFY2(calibratedCell(bayes) == "0.5", c.what);
    QVERIFY2(bare.status->PanelText(1) == "before", c.what);
    QVERIFY2(bayes.ButtonRunQuirra->isEnabled() && !bayes.Run().ChainRunning(), c.what);
  }
}

// Here the options and priors pass, so the start gets as far as saving the site and has to undo
// what it changed, unlike the refusals above, which touch nothing.
void BayesBareHostTest::aSiteThatCannotBeWrittenGivesTheLastResultsBack() {
  BareWindow bare(folder());
  bare.host.saveFailure = "Cannot write korvelpdata.tmp";
  calibgui::BayesCalibration bayes(bare.Context(), *bare.status);
  bayes.CalPars = {{"Ca_we", calib::kNormal, 0.0, 2.0, 1.0, 0.1}};
  bayes.CalParsToGrid();
  bayes.StringGridCalPars->item(1, calib::kColCalibrated)->setText("0.5");

  bayes.ButtonRunQuirraClick();

  // The host counts before it throws, so 1 means a single attempt without a retry.
  QCOMPARE(bare.host.saves, 1);
  QCOMPARE(bare.dialogs.messages, std::vector<std::string>{"Cannot write korvelpdata.tmp"});
  // The guard is released, the values shown before come back, the tab can start again.
  QCOMPARE(bare.host.guard, std::vector<bool>{false});
  QCOMPARE(calibratedCell(bayes), QString("0.5"));
  QCOMPARE(bare.status->PanelText(1), QString());
  QCOMPARE(bayes.ProgressBarQuirra0->value(), 0);
  QVERIFY(bayes.ButtonRunQuirra->isEnabled());
  // An idle timer and no running chain show that the failed save stopped the start before a worker
  // was left behind.
  QVERIFY(!bayes.Run().Timer2->isActive());
  QVERIFY(!bayes.Run().ChainRunning());
  // The priors went to the list the library would read.
  std::ifstream list(folder() + calib::kCalParListFile);
  QVERIFY(list.good());
}

// Supplies main() with a QApplication, which the widgets need; the moc file is included after it
// because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(BayesBareHostTest)
#include "bayes_bare_host_test.moc"
