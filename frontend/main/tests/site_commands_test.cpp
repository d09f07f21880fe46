// Opening a site on a stand-in window: what the open command asks of the window, in
// which order, and what it leaves alone when the user keeps the site shown, a chain
// runs, or the new file cannot be read.
#include <QtTest>

#include <filesystem>

#include "example_site_model.h"
#include "femodel/korvelp_model.h"
#include "femodel/mod_param.h"
#include "shell/neighbour_services.h"
#include "site/site_document.h"
#include "site/site_window.h"
#include "studio/site_commands.h"
#include "testing/isolated_settings.h"
#include "testing/scripted_dialogs.h"
#include "widgets/settings.h"

namespace {

// The window as the document and the commands see it; each command on it is noted.
class StandInWindow : public site::SiteWindow, public studio::SiteCommandsWindow {
 public:
  // The document needs a list and a model from the start, so they are created here; the steps are
  // then cleared, so that this creation does not count as something the command asked for. The
  // window keeps a reference to the example, which must outlive it.
  StandInWindow(ExampleSiteModel& example, studio::StudioDialogs& shown) : example_(example), dialogs_(shown) {
    CreateModel();
    steps.clear();
  }

  // Null between DropModel() and CreateModel(), as is Model(); code that runs between the two must
  // not use either.
  CModParamList* ParamList() override { return list.get(); }
  CKorvelp* Model() override { return model.get(); }

  // Reports that the sheet changed nothing, so the question about saving can only stem from the
  // options the test marks as changed.
  bool SheetToParamList() override { return false; }
  bool SheetHoldsUnwritableText() const override { return false; }
  void ClearSheetModified() override {}
  bool BalanceFileModified() const override { return false; }
  void ClearBalanceFileModified() override {}
  void ShowListAnew() override {}
  void ShowSiteTitle() override {}
  void ShowSavedFileName(const std::string&) override {}
  void AppendToFileNameStatus(const std::string&) override {}
  int SeaSaltOption() override { return 0; }
  bool VegetationRun() override { return false; }

  studio::OncePerCommandDialogs& Dialogs() override { return dialogs_; }
  // The one answer a test row varies: with a chain running the command is refused, and the row
  // expects no step at all.
  bool AllowWhileNoChain() override { return !chainRunning; }
  std::string SettingsVersion() const override { return "test"; }
  // The commands from here on note only their name and mostly ignore their arguments, so the test
  // checks that they were called and in which order, not what they were given.
  void SetOptions(const studio::StoredOptions&) override { steps << "SetOptions"; }
  bool SeaSaltCorrectionOn() override { return false; }
  shell::LoadAxisSettings LoadAxes() override { return {}; }
  void SetLoadAxes(const shell::LoadAxisSettings&) override { steps << "SetLoadAxes"; }
  void ShowNoResultsYet() override { steps << "ShowNoResultsYet"; }
  void ForgetDisplayRecords() override { steps << "ForgetDisplayRecords"; }
  void ClearOutputFileNames() override { steps << "ClearOutputFileNames"; }
  void AllocOutParams() override { steps << "AllocOutParams"; }
  void SetupOutputVarControls() override { steps << "SetupOutputVarControls"; }
  void CopyPeriodToOptions() override { steps << "CopyPeriodToOptions"; }
  void ShowObservations() override { steps << "ShowObservations"; }
  void FillCalibratableParams() override { steps << "FillCalibratableParams"; }
  // The model goes before the list because it was built with a plain pointer to that list.
  void DropModel() override {
    steps << "DropModel";
    model.reset();
    list.reset();
  }
  // The list comes first, since the model takes a pointer to it. Assigning a new list deletes the
  // old one, so a model still using the old list has to be dropped before this is called.
  void CreateModel() override {
    steps << "CreateModel";
    list = std::make_unique<CModParamList>(&example_.morvix);
    model = std::make_unique<CKorvelp>(example_.korvelp, example_.birnel, example_.morvix, list.get(), false);
  }
  // The state goes into the noted text, so the expected steps can show that loading is switched on
  // before the file is read and off again on success as well as on failure.
  void SetLoadingSheet(bool loading) override { steps << (loading ? "SetLoadingSheet on" : "SetLoadingSheet off"); }
  void HideParameterPanels() override { steps << "HideParameterPanels"; }
  void RebuildParameterSheet() override { steps << "RebuildParameterSheet"; }
  void TakeSheetIntoList() override { steps << "TakeSheetIntoList"; }
  void ForgetLastSite() override { steps << "ForgetLastSite"; }
  void ResetInputs() override { steps << "ResetInputs"; }
  void DisableUntilDataLoaded() override { steps << "DisableUntilDataLoaded"; }
  void EnableDataCommands() override { steps << "EnableDataCommands"; }
  void ShowStartText(bool shown) override { steps << (shown ? "ShowStartText on" : "ShowStartText off"); }
  void ShowInputDataPage() override { steps << "ShowInputDataPage"; }
  // Only the file name is noted, so the expected steps need not know the folder of the example. An
  // empty path leaves "ShowInputFileName " with its trailing blank, which is what the row for the
  // unreadable file expects.
  void ShowInputFileName(const std::string& fileName) override {
    steps << "ShowInputFileName " + QString::fromStdString(std::filesystem::path(fileName).filename().string());
  }
  void ShowOptionsOfList() override { steps << "ShowOptionsOfList"; }
  void ShowBalanceFile(const std::string&) override { steps << "ShowBalanceFile"; }
  void ClearBalanceFile() override { steps << "ClearBalanceFile"; }
  void ResetExchangeModel() override { steps << "ResetExchangeModel"; }
  void ShowNonCalcareousSoil() override { steps << "ShowNonCalcareousSoil"; }
  void ShowCalibrationForSoil() override { steps << "ShowCalibrationForSoil"; }
  void StartWithoutOrganicAcids() override { steps << "StartWithoutOrganicAcids"; }

  bool chainRunning = false;
  QStringList steps;
  // Declared before the model on purpose: members are destroyed in reverse order, so the model
  // goes while the list it points to still exists.
  std::unique_ptr<CModParamList> list;
  std::unique_ptr<CKorvelp> model;

 private:
  ExampleSiteModel& example_;
  studio::OncePerCommandDialogs dialogs_;
};

// Before another site comes: the stored options at the first opening.
const QStringList kFirstOpening = {"SetLoadAxes", "SetOptions"};
// The last site's list, model and outputs go; a fresh list and model come.
const QStringList kFreshModel = {"ShowNoResultsYet",     "DropModel",   "ForgetDisplayRecords",
                                 "ClearOutputFileNames", "ClearBalanceFile", "CreateModel",
                                 "AllocOutParams",       "ResetInputs", "HideParameterPanels",
                                 "SetupOutputVarControls", "ForgetLastSite", "SetLoadingSheet on"};

}  // namespace

// Lets the enum travel through a test data column and be fetched again with QFETCH.
Q_DECLARE_METATYPE(studio::SaveAnswer)

class SiteCommandsTest : public QObject {
  Q_OBJECT
 private slots:
  void openingAnotherSite_data();
  void openingAnotherSite();
};

// Fills the table before the test runs; openingAnotherSite() is then called once for each row.
// Every row gets a new window, so each one that passes the chain check is a first opening and
// begins with kFirstOpening.
void SiteCommandsTest::openingAnotherSite_data() {
  QTest::addColumn<bool>("chainRunning");
  QTest::addColumn<studio::SaveAnswer>("answer");  // to "Save changes to data file ?"
  QTest::addColumn<QString>("file");               // opened, in the site's folder
  QTest::addColumn<QStringList>("steps");
  QTest::addColumn<QString>("opened");             // the site file named open afterwards
  QTest::addColumn<int>("questions");

  // The prepared Discard is never asked for: zero questions are expected, so the refusal comes
  // before the user is troubled.
  QTest::newRow("while a chain runs") << true << studio::SaveAnswer::Discard << "other.inp" << QStringList{}
                                      << "spruce_podzol.inp" << 0;
  // The options are set even though the user then cancels, but nothing from kFreshModel follows:
  // the list, the model and the outputs of the shown site stay.
  QTest::newRow("the user keeps the site") << false << studio::SaveAnswer::Cancel << "other.inp" << kFirstOpening
                                           << "spruce_podzol.inp" << 1;
  // SetLoadingSheet is switched on by the last step of kFreshModel and off only after the new
  // file's name is shown. The steps after it run with loading already over.
  QTest::newRow("another site")
      << false << studio::SaveAnswer::Discard << "other.inp"
      << kFirstOpening + kFreshModel +
             QStringList{"ShowOptionsOfList", "RebuildParameterSheet", "EnableDataCommands", "ShowObservations",
                         "ShowInputFileName other.inp", "SetLoadingSheet off", "CopyPeriodToOptions",
                         "ShowStartText off", "FillCalibratableParams"}
      << "other.inp" << 1;
  // Nothing of the file stays: a fresh list and model, no file named open.
  QTest::newRow("a file that cannot be read")
      << false << studio::SaveAnswer::Discard << "missing.inp"
      << kFirstOpening + kFreshModel +
             QStringList{"DropModel", "CreateModel", "AllocOutParams", "HideParameterPanels",
                         "DisableUntilDataLoaded", "ShowStartText on", "ShowInputFileName ", "SetLoadingSheet off"}
      << "" << 1;
}

void SiteCommandsTest::openingAnotherSite() {
  QFETCH(bool, chainRunning);
  QFETCH(studio::SaveAnswer, answer);
  QFETCH(QString, file);
  QFETCH(QStringList, steps);
  QFETCH(QString, opened);
  QFETCH(int, questions);

  ExampleSiteModel example("site_commands");
  // The other site has the same contents under another name, so the file name alone tells which
  // one is open. No missing.inp is made, which is why opening that one fails.
  std::filesystem::copy_file(example.siteFile(), example.dir / "other.inp");
  ScriptedDialogs dialogs;
  // The order of these objects matters: the window refers to the example, the document to the
  // window and the dialogs, and the commands to the window and the document. Being destroyed in
  // reverse, none outlives what it was built on.
  StandInWindow window(example, dialogs);
  site::SiteDocument site(window, dialogs);
  // Puts the document in the state of having a site open without going through the open command,
  // whose steps would otherwise be noted too.
  site.DataFile = site.OpenedDataFile = example.siteFile();
  site.DataDir = site.BrowseDir = example.dir.string() + "/";
  site.NoteOptionsChanged();  // the sheet, read before the question, says no parameter changed
  studio::SiteCommands commands(window, site);

  window.chainRunning = chainRunning;
  // Queued before the command runs, since the scripted dialogs have to answer while it is under
  // way.
  dialogs.saveAnswers.push_back(answer);
  commands.OpenDataFileNamed((example.dir / file.toStdString()).string());

  // Compares the whole list in order, so a step that is missing, added or swapped fails the row. A
  // new step in the open command therefore has to be entered in the expected lists too.
  QCOMPARE(window.steps, steps);
  // For the unreadable file no name is left open: the file name of an empty path is empty and
  // matches the row's "".
  QCOMPARE(QString::fromStdString(std::filesystem::path(site.OpenedDataFile).filename().string()), opened);
  QCOMPARE(static_cast<int>(dialogs.questions.size()), questions);
}

int main(int argc, char** argv) {
  // Comes first so that the options the command reads at the first opening are those of the run's
  // own folder, not the user's.
  IsolateSettings();
  QCoreApplication app(argc, argv);
  SiteCommandsTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "site_commands_test.moc"
