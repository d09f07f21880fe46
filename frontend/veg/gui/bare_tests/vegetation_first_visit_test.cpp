// The vegetation tab on a bare host: no window, the model object of the example
// site, and a tab whose vegetation object is counted or fails to be created.
#include <QApplication>
#include <QChartView>
#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QWidget>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "example_site_model.h"
#include "testing/scripted_dialogs.h"
#include "widgets/shared_state.h"
#include "vegui/vegetation_controller.h"
#include "vegui/vegetation_host.h"

namespace {

// Plays both the host and the site edits, so Site can return the object itself. It has nothing
// stored, and its edit notifications do nothing, which leaves the tab to its defaults.
class FakeHost : public veg::VegetationHost, public shell::SiteEdits {
 public:
  CKorvelp* Model() override { return model; }
  std::string ProgramDir() const override { return "/nowhere/"; }
  std::string DataDir() const override { return dataDir; }
  std::string BrowseDir() const override { return dataDir; }
  std::string SiteDataFile() const override { return dataDir + "site.inp"; }
  std::string VersionNumber() const override { return "5.6.3"; }
  std::optional<double> StoredThreshold() const override { return std::nullopt; }
  // With no stored name the tab has to fall back on the default species file in DataDir, which the
  // first test checks.
  std::string StoredSpeciesFileName() const override { return {}; }
  shell::SiteEdits& Site() override { return *this; }
  bool SaveWorkingCopyForRun() override { return true; }
  bool SaveWorkingCopyForLoadRun() override { return true; }
  void NoteParamsChanged() override {}
  void NoteObsChanged() override {}
  void NoteCalibrated() override {}

  // Not owned: the model belongs to the ExampleSiteModel of the test. Null stands for a program
  // whose model object does not exist.
  CKorvelp* model = nullptr;
  std::string dataDir = "/data/site/";
};

// The tab with its vegetation object counted instead of made.
class CountingTab : public veg::VegetationController {
 public:
  using VegetationController::VegetationController;
  // Throws before anything is counted, so after a failure HasVegModel is still false and the tab
  // can tell that the object is missing.
  void CreateVegModel(const std::string& text, int years) override {
    if (failure) throw std::runtime_error(*failure);
    modelText = text;
    yearsGiven = years;
    ++created;
  }
  bool HasVegModel() const override { return created > 0; }
  void InitVeg() override { ++initVeg; }

  std::optional<std::string> failure;
  std::string modelText;
  int yearsGiven = 0, created = 0, initVeg = 0;
};

}  // namespace

class VegetationFirstVisitTest : public QObject {
  Q_OBJECT
 private slots:
  void init() {
    site_ = std::make_unique<ExampleSiteModel>("veg_first_visit");
    auto host = std::make_unique<FakeHost>();
    // The tab takes ownership of the host, so the plain pointer is saved first. It lets a test
    // change the host later and is valid only as long as the tab lives.
    host_ = host.get();
    host_->model = site_->model.get();
    page_ = std::make_unique<QWidget>();
    tab_ = std::make_unique<CountingTab>(std::move(host), dialogs_, shared_, *page_, *page_);
    site_->model->HasPrecip = true;
    site_->model->FirstSimYear = 1880;
    site_->model->LastSimYear = 2100;
    // Assigned into the same object, so the reference given to the tab stays good while messages
    // left by an earlier test are dropped.
    dialogs_ = ScriptedDialogs();
  }
  // Takes things down in the reverse order of their making: the tab before the page that holds its
  // widgets, and the model after everything that uses it.
  void cleanup() {
    tab_.reset();
    page_.reset();
    site_.reset();
  }

  void theTabIsSetUpAtTheFirstVisitThatCan() {
    CKorvelp& model = *site_->model;
    const int firstYear = model.FirstSimYear;
    // Refused visits leave the tab to be set up later.
    model.HasPrecip = false;
    tab_->TabShown();
    model.HasPrecip = true;
    // Both end years count: 1880 to 3380 is 1501 years, one more than the limit.
    model.LastSimYear = firstYear + 1500;  // 1501 years
    tab_->TabShown();
    tab_->TabShown();  // the same period is refused once, not at every visit
    QCOMPARE(dialogs_.messages,
             (std::vector<std::string>{
                 "No precipitation data in Korvel+ input file / No model run yet, cannot use NIMBRA",
                 "Max. length of simulation period for vegetation (1500 years) exceeded"}));
    QCOMPARE(tab_->created, 0);
    QVERIFY(tab_->State().VegTabPending);
    QVERIFY(!tab_->Page().SpeedButtonOpenVegDataFile->isEnabled());

    // 1880 to 3379 is 1500 years, so the limit itself is allowed. The changed period also ends the
    // earlier refusal, which was remembered for the old one only.
    model.LastSimYear = firstYear + 1499;  // a shorter run: 1500 years
    // Set beforehand so that the check below can show that setting up the tab clears it.
    tab_->State().UseAllSpecies = true;
    tab_->TabShown();
    // Still the two messages from the refused visits, so the successful one shows none.
    QCOMPARE(dialogs_.messages.size(), std::size_t{2});
    QCOMPARE(tab_->created, 1);
    QCOMPARE(tab_->yearsGiven, 1500);
    QCOMPARE(tab_->modelText, tab_->Page().ComboBoxVegModel->itemText(0).toStdString());
    QVERIFY(!tab_->State().VegTabPending);
    QVERIFY(!tab_->State().UseAllSpecies);
    // No file name was stored, so the path is the data folder followed directly by the default
    // name; DataDir therefore has to end in a slash.
    QCOMPARE(tab_->State().VegDataFile, host_->dataDir + tab_->State().DefaultNimbraFile);
    QCOMPARE(tab_->Page().EditVegDataFile->text(), QString::fromStdString(tab_->State().VegDataFile));
    QCOMPARE(tab_->initVeg, 1);
    QVERIFY(tab_->Page().SpeedButtonOpenVegDataFile->isEnabled());

    // VegTabPending is now false, so a further visit neither makes a second object nor runs
    // InitVeg again.
    tab_->TabShown();  // set up once
    QCOMPARE(tab_->created, 1);
    QCOMPARE(tab_->initVeg, 1);
  }

  // Unlike a period that is too long, this failure is reported at each visit, because the cause
  // may have gone in the meantime. Two visits give two messages, and InitVeg is not reached until
  // the object exists.
  void aVegetationObjectThatCannotBeMadeIsTriedAgainAtTheNextVisit() {
    tab_->failure = "Cannot find libnimbra2s.so";
    tab_->TabShown();
    QCOMPARE(dialogs_.messages, (std::vector<std::string>{"Cannot find libnimbra2s.so"}));
    QVERIFY(tab_->State().VegTabPending);
    QCOMPARE(tab_->initVeg, 0);
    tab_->TabShown();
    QCOMPARE(dialogs_.messages.size(), std::size_t{2});
    tab_->failure.reset();
    tab_->TabShown();
    QCOMPARE(tab_->created, 1);
    QVERIFY(!tab_->State().VegTabPending);
  }

  // Without a model there is nothing to tell the user yet, so the visit passes silently and the
  // tab stays pending until a visit finds one.
  void withoutTheModelObjectAVisitWaits() {
    host_->model = nullptr;
    tab_->TabShown();
    QVERIFY(dialogs_.messages.empty());
    QVERIFY(tab_->State().VegTabPending);
    host_->model = site_->model.get();
    tab_->TabShown();
    QCOMPARE(tab_->created, 1);
  }

  void theTabIsBuiltIntoThePageItIsHanded() {
    // The widgets are looked up by object name below the page, at any depth, so renaming one or
    // building it under another parent fails here.
    for (const char* name : {"ComboBoxVegModel", "EditVegDataFile", "SpeedButtonOpenVegDataFile", "PanelVeg",
                             "CheckListBoxSpecies", "ChartVEG", "ChartDiversity"})
      QVERIFY2(page_->findChild<QWidget*>(name), name);
    QCOMPARE(tab_->Page().ComboBoxVegModel->currentText(), QString("NIMBRA"));
  }

  // What the chart commands of the tool bar act on.
  void theChartPageShownGivesTheActiveChart() {
    using Page = veg::VegetationController::ChartPage;
    // Used through a const reference, so both queries must remain callable without changing the
    // tab.
    const veg::VegetationController& setup = *tab_;
    QCOMPARE(setup.ShownChartPage(), Page::SpeciesCover);
    QCOMPARE(setup.ActiveChart(), tab_->Page().ChartVEG->chart());
    // Nothing but the current page is changed, so the active chart must be worked out from the
    // page shown and not from a value stored earlier.
    tab_->Page().PageControl4->setCurrentWidget(tab_->Page().TabSheetDiversity);
    QCOMPARE(setup.ShownChartPage(), Page::Diversity);
    QCOMPARE(setup.ActiveChart(), tab_->Page().ChartDiversity->chart());
  }

 private:
  ScriptedDialogs dialogs_;
  studio::SharedState shared_;
  std::unique_ptr<ExampleSiteModel> site_;
  // Belongs to the tab and dangles once the tab is reset, until init sets it again.
  FakeHost* host_ = nullptr;
  std::unique_ptr<QWidget> page_;
  // Declared after the dialogs, the shared state and the page it was given, so it is destroyed
  // before them even if cleanup has not run.
  std::unique_ptr<CountingTab> tab_;
};

// Creates the QApplication that the widgets need even though no window is shown, then runs the
// test slots.
QTEST_MAIN(VegetationFirstVisitTest)
#include "vegetation_first_visit_test.moc"
