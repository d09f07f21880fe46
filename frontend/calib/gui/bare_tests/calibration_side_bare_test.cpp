// What the window does to the calibration side through CalibrationPages, on a bare
// host: another site empties the tab "Calibration", the soil and the command line
// show or hide parts of it, and a side without a site or a chain asks nothing.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include "bare_host.h"
#include "calibgui/bayes_calibration.h"
#include "calibgui/calibration_side.h"
#include "calibgui/initial_state_tab.h"

class CalibrationSideBareTest : public QObject {
  Q_OBJECT
 private slots:
  void init();
  void cleanup();
  void anotherSiteEmptiesTheEntriesAndTargets();
  void theSoilAndTheCommandLineShowPartsOfTheTab();
  void withoutSiteOrChainNothingIsAsked();
  void theTabsCommandsEndWithTheSide();

 private:
  QTemporaryDir folder_;
  std::unique_ptr<BareWindow> bare_;
  FakeHost* host_ = nullptr;  // owned by the side
  std::unique_ptr<calibgui::CalibrationSide> side_;
};

void CalibrationSideBareTest::init() {
  QVERIFY(folder_.isValid());
  const std::string folder = folder_.path().toStdString() + "/";
  bare_ = std::make_unique<BareWindow>(folder);
  auto host = std::make_unique<FakeHost>(folder);
  host_ = host.get();
  const calibgui::CalibrationContext context{
      *host, bare_->once, bare_->window, bare_->pages, *bare_->initialStatePage, *bare_->page};
  side_ = std::make_unique<calibgui::CalibrationSide>(std::move(host), context);
}

void CalibrationSideBareTest::cleanup() {
  side_.reset();
  bare_.reset();
}

void CalibrationSideBareTest::anotherSiteEmptiesTheEntriesAndTargets() {
  calibgui::InitialStateTab& tab = side_->InitialState();
  const std::vector<QLineEdit*> entries = {tab.EditCNObs, tab.EditCNObsYr, tab.EditCpoolObs, tab.EditEBcObs,
                                           tab.EditEBcObsYr, tab.EditCN0, tab.EditCpool0, tab.EditEBc0,
                                           tab.EditKAlBc, tab.EditKHBc};
  for (QLineEdit* entry : entries) entry->setText("1");
  tab.CheckBoxCaliCN->setChecked(true);
  tab.CheckBoxCaliKexc->setChecked(true);
  tab.CalibDone = true;
  QVERIFY(tab.ButtonCalibrate->isEnabled());

  side_->ResetInputs();

  for (QLineEdit* entry : entries) QVERIFY2(entry->text().isEmpty(), qPrintable(entry->objectName()));
  for (QCheckBox* target : {tab.CheckBoxCaliCN, tab.CheckBoxCaliEBc, tab.CheckBoxCaliKexc})
    QVERIFY2(!target->isChecked(), qPrintable(target->objectName()));
  QVERIFY(!tab.CalibDone);
  QVERIFY(!tab.ButtonCalibrate->isEnabled());
  QVERIFY(!tab.ButtonSaveCNObs->isEnabled());
  QVERIFY(!tab.ButtonSaveEbcObs->isEnabled());
}

void CalibrationSideBareTest::theSoilAndTheCommandLineShowPartsOfTheTab() {
  QTabWidget& pages = bare_->pages;
  const int index = pages.indexOf(bare_->initialStatePage);
  side_->ShowForSoil(true);
  QVERIFY(!pages.isTabVisible(index));
  side_->ShowForSoil(false);
  QVERIFY(pages.isTabVisible(index));

  calibgui::InitialStateTab& tab = side_->InitialState();
  for (const bool shown : {false, true}) {
    side_->ShowInitialBaseSaturation(shown);
    for (QWidget* part : {static_cast<QWidget*>(tab.CheckBoxCaliEBc), static_cast<QWidget*>(tab.EditEBc0),
                          static_cast<QWidget*>(tab.Label100)})
      QVERIFY2(part->isHidden() == !shown, qPrintable(part->objectName()));
  }
}

void CalibrationSideBareTest::withoutSiteOrChainNothingIsAsked() {
  // Before the Bayesian tab is built, closing has no chain to wait for.
  QVERIFY(!side_->WaitingToClose());
  side_->WaitForChainWhileClosing();
  // A marker without a site: no question, no message.
  side_->MarkerClicked(0);
  QCOMPARE(host_->observationQuestions, 0);
  QVERIFY(bare_->dialogs.messages.empty());

  // The Bayesian tab goes above its status bar; its services list nothing without a site.
  std::unique_ptr<shell::CalibrationServices> services = side_->BuildBayesCalibration(*bare_->status);
  calibgui::BayesCalibration& bayes = side_->Bayes();
  QCOMPARE(bare_->page->layout()->itemAt(0)->widget(), static_cast<QWidget*>(bayes.PageControl2));
  bayes.ListBoxCalPars->addItem("left over");
  services->FillCalibratableParams();
  QCOMPARE(bayes.ListBoxCalPars->count(), 0);
  QVERIFY(!bayes.LabelNoCalPars->isHidden());
  services->ShowObservations();
  QVERIFY(bare_->dialogs.messages.empty());
  QVERIFY(!side_->WaitingToClose());
  side_->WaitForChainWhileClosing();
  QVERIFY(host_->guard.empty());  // no chain ran: the guard was never touched
}

void CalibrationSideBareTest::theTabsCommandsEndWithTheSide() {
  side_->BuildBayesCalibration(*bare_->status);
  side_.reset();  // the host goes with it
  // The widgets stay with their pages, but nothing of theirs reaches the host any more.
  auto* target = bare_->initialStatePage->findChild<QCheckBox*>("CheckBoxCaliCN");
  auto* calibrate = bare_->initialStatePage->findChild<QPushButton*>("ButtonCalibrate");
  QVERIFY(target && calibrate);
  target->setChecked(true);
  QVERIFY(!calibrate->isEnabled());
  auto* run = bare_->page->findChild<QPushButton*>("ButtonRunQuirra");
  QVERIFY(run);
  run->click();
  QVERIFY(bare_->dialogs.messages.empty());
}

QTEST_MAIN(CalibrationSideBareTest)
#include "calibration_side_bare_test.moc"
