// The main window with the real libraries on a copy of the example site: start,
// opening, editing and saving, "New", the working data file, unsaved changes,
// scratch files, settings across a restart, and a screenshot of the sheet.
#include <QAction>
#include <QChart>
#include <QValueAxis>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>
#include <QTabBar>
#include <QLineEdit>
#include <QSettings>
#include <QTabWidget>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QToolButton>
#include <filesystem>
#include <map>
#include <optional>
#include <fstream>
#include <sstream>

#include "flib/colref.h"
#include "flib/site_value.h"
#include "results/display_state.h"
#include "testing/results_in_front.h"
#include "testing/window_fixture.h"
#include "studio/edit_data_file.h"
#include "studio/main_window.h"
#include "studio/model_option_dialogs.h"
#include "studio/options_dialog.h"
#include "studio/param_sheet.h"
#include "widgets/radio_group.h"
#include "widgets/settings.h"
#include "studio/studio_app.h"

namespace fs = std::filesystem;
using studio::EditColour;
using studio::ParamEdit;
using studio::ParamLabel;
using studio::SaveAnswer;
using studio::TForm1;

namespace {

// The value of a key in a site data file ("" when the file has no such line).
std::string fileValue(const fs::path& path, const std::string& key) {
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream items(line);
    std::string first;
    items >> first;
    if (first != key) continue;
    std::string rest;
    std::getline(items, rest);
    const auto bang = rest.find('!');
    if (bang != std::string::npos) rest.erase(bang);
    const auto begin = rest.find_first_not_of(' ');
    const auto end = rest.find_last_not_of(' ');
    return begin == std::string::npos ? std::string() : rest.substr(begin, end - begin + 1);
  }
  return {};
}

class RecordingSeriesView : public shell::InputSeriesView {
 public:
  void ShowSeries(int first, int last, const float* series, const std::string& name, float lo, float hi) override {
    firstYear = first;
    lastYear = last;
    title = name;
    yMin = lo;
    yMax = hi;
    firstValue = series[first];
    ++shown;
  }
  int shown = 0, firstYear = 0, lastYear = 0;
  std::string title;
  float yMin = 0.f, yMax = 0.f, firstValue = 0.f;
};

// Passes every box to the service `to` names: scripted answers while a test sets the
// window up, the boxes a user sees for the part under test.
class SwitchedDialogs : public studio::StudioDialogs {
 public:
  explicit SwitchedDialogs(studio::StudioDialogs& first) : to(&first) {}
  void ShowMessage(const std::string& text) override { to->ShowMessage(text); }
  bool AskYesNo(const std::string& question, const std::string& caption) override {
    return to->AskYesNo(question, caption);
  }
  std::string AskOpenFileName(const std::string& start, const std::string& filter) override {
    return to->AskOpenFileName(start, filter);
  }
  std::string AskSaveFileName(const std::string& start, const std::string& filter) override {
    return to->AskSaveFileName(start, filter);
  }
  studio::SaveAnswer AskSaveDiscardCancel(const std::string& question, const std::string& caption) override {
    return to->AskSaveDiscardCancel(question, caption);
  }
  int ExecDialog(QDialog& dialog) override { return to->ExecDialog(dialog); }
  studio::StudioDialogs* to;
};

// In front of the window's results side: records what tab switching asks it to draw,
// and draws nothing.
class RecordingResults : public ResultsInFront {
 public:
  void DrawTimeDevelopment() override { calls.push_back("DrawTimeDevelopment"); }
  void ListSelectedOutputs() override { calls.push_back("ListSelectedOutputs"); }
  void ShowNextXVariable() override { calls.push_back("ShowNextXVariable"); }
  std::vector<std::string> calls;
};

// Puts `page` in front of the window's page control with its tab shown. The pages
// the window keeps out of its row of tabs (target loads, delay times) go into the
// row first: what the window does for them in front is still the window's.
void bringToFront(TForm1& window, QWidget* page) {
  QTabWidget& tabs = *window.PageControl1;
  if (tabs.indexOf(page) < 0) tabs.addTab(page, page->objectName());
  tabs.setTabVisible(tabs.indexOf(page), true);
  tabs.setCurrentWidget(page);
}

}  // namespace

class MainWindowTest : public WindowTestFixture {
  Q_OBJECT
 private slots:
  void init();
  void cleanup();
  void startShowsTitleAndStartPageAndEnablesOpeningAtTheFirstTick();
  void onlyTheFirstArgumentIsASwitch();
  void openEditSaveAndReopenKeepsTheValue();
  void unsavedChangesAskSaveDiscardOrCancel_data();
  void unsavedChangesAskSaveDiscardOrCancel();
  void closingWithUnsavedChangesAsksSaveDiscardOrCancel_data();
  void closingWithUnsavedChangesAsksSaveDiscardOrCancel();
  void typedValuesSurviveARebuildOfTheSheet();
  void cancellingTheOpenDialogChangesNothing();
  void unreadableFileLeavesNoFileLoaded();
  void newShowsTheRequiredParametersInTheirColours();
  void workingDataFilesAreWrittenWhereTheyBelong();
  void scratchFilesAreDeletedOnlyInTheDataDirectory();
  void aSiteInAFolderTheUserCannotWriteRunsFromTheCacheFolder();
  void theStatusNoteNamesEveryFolderTriedForTheWorkingFiles();
  void settingsWrittenAtCloseAreReadAtTheNextStart();
  void longValuesAreNeitherCutOnTheSheetNorInTheFile();
  void labelsOpenHelpOrSayTheTopicIsMissing();
  void doubleClickOnAFileReferenceOpensTheFile();
  void aFileNamedWithADriveIsRefusedAsTheLibrariesRefuseIt();
  void anotherSitesObservationLinesNameItsOwnFilesInEveryWorkingCopy();
  void rightClickOnASeriesNameShowsTheSeries();
  void screenshotOfTheSheetWithTheExampleSite();
  void newWithUnsavedChangesAsksFirst();
  void everyTabNamesTheSiteFileOpenedCreatedOrSaved();
  void timerRunsOnlyOnTheLoadPagesAfterItsFirstTick();
  void pageCommandsFollowThePageShown();
  void outputPageIsRedrawnOnlyWhenResultsExist();
  void calcareousParentCaIsTakenOverWhenThePageChanges();
  void freshUserFirstOpeningUsesTheFallbackOptions();
  void extendedParametersFillTheFirstPage();
  void seaSaltOptionShowsAtOpeningAndBlinksTheLoadChartTitle();
  void aSiteAnotherProgramChangedIsReplacedOnlyWhenTheUserSaysSo();
  void aMessageBoxIsTheActiveWindowInFrontOfTheMainWindow();

 private:
  std::unique_ptr<TForm1> makeWindow(std::vector<std::string> arguments = {});
  std::unique_ptr<TForm1> openExample(const std::vector<std::string>& arguments = {});
  static ParamEdit* editOf(TForm1& window, const QString& name);
  static void typeInto(ParamEdit* edit, const QString& text);

  fs::path dir_;
  fs::path site_;
};

void MainWindowTest::init() {
  StartTest("studio_main");
  dir_ = copy_->dir;
  site_ = copy_->site;
}

void MainWindowTest::cleanup() {
  copy_.reset();
}

std::unique_ptr<TForm1> MainWindowTest::makeWindow(std::vector<std::string> arguments) {
  studio::StartOptions options;
  options.ProgramDir = KV_BIN_DIR;
  options.Arguments = std::move(arguments);
  options.Dialogs = &dialogs_;
  try {
    return studio::CreateStudioWindow(options);
  } catch (const std::exception& error) {
    qWarning("start failed: %s", error.what());
    throw;
  }
}

std::unique_ptr<TForm1> MainWindowTest::openExample(const std::vector<std::string>& arguments) {
  auto window = makeWindow(arguments);
  dialogs_.openNames.push_back(site_.string());
  window->OpenDataFileClick();
  return window;
}

ParamEdit* MainWindowTest::editOf(TForm1& window, const QString& name) {
  for (auto& pair : window.Sheet->Pairs)
    for (std::size_t k = 0; k < pair.Labels.size(); ++k)
      if (!pair.Labels[k]->isHidden() && pair.Labels[k]->text() == name) return pair.Edits[k];
  return nullptr;
}

void MainWindowTest::typeInto(ParamEdit* edit, const QString& text) {
  edit->selectAll();
  QTest::keyClicks(edit, text);
}

void MainWindowTest::startShowsTitleAndStartPageAndEnablesOpeningAtTheFirstTick() {
  auto window = makeWindow();
  QCOMPARE(window->windowTitle(), QString("Korvel+Studio, Version 5.6.3"));
  QVERIFY(Named<QTextBrowser>(*window, "WebBrowser1")->source().toLocalFile().endsWith("html/korvelp_start.html"));
  QVERIFY(!Named<QTextBrowser>(*window, "WebBrowser1")->toPlainText().isEmpty());
  QVERIFY(window->PageControl1->isHidden());
  QVERIFY(!Named<QAction>(*window, "OpenDataFile")->isEnabled());
  QVERIFY(!Named<QAction>(*window, "SaveDataFile")->isEnabled());
  QCOMPARE(studio::DisplayOf(*window).NOutputVars, 51);
  QVERIFY(!window->GetVersionTexts().second.empty());
  QVERIFY(dialogs_.messages.empty());  // the help topic map was found

  window->Timer1Timer();
  QVERIFY(Named<QAction>(*window, "OpenDataFile")->isEnabled());
  QVERIFY(Named<QTextBrowser>(*window, "WebBrowser1")->source().toLocalFile().endsWith("html/korvelp_text.html"));

  // Closing without data writes the settings and asks nothing.
  QVERIFY(window->close());
  QVERIFY(dialogs_.questions.empty());
  QVERIFY(dialogs_.messages.empty());
}

void MainWindowTest::onlyTheFirstArgumentIsASwitch() {
  struct Case {
    std::vector<std::string> arguments;
    bool extended;
    bool initialBcCalibration;
    int outputVariables;
  };
  const Case cases[] = {{{}, false, false, 51},
                        {{"-E"}, true, false, 57},
                        {{"-a"}, false, true, 51},
                        {{"x.inp", "-e"}, false, false, 51}};
  for (const Case& c : cases) {
    auto window = makeWindow(c.arguments);
    QCOMPARE(window->ExtendedMode, c.extended);
    QCOMPARE(window->ShowsExtendedParams(), c.extended);
    QCOMPARE(!window->findChild<QWidget*>("CheckBoxCaliEBc")->isHidden(), c.initialBcCalibration);
    QCOMPARE(!window->findChild<QWidget*>("EditEBc0")->isHidden(), c.initialBcCalibration);
    QCOMPARE(studio::DisplayOf(*window).NOutputVars, c.outputVariables);
  }
}

void MainWindowTest::openEditSaveAndReopenKeepsTheValue() {
  auto window = openExample();
  QVERIFY2(dialogs_.messages.empty(), dialogs_.messages.empty() ? "" : dialogs_.messages[0].c_str());
  QCOMPARE(window->Site().OpenedDataFile, site_.string());
  QCOMPARE(window->Site().DataDir, (dir_ / "site").string() + "/");
  QVERIFY(!window->PageControl1->isHidden());
  QVERIFY(Named<QTextBrowser>(*window, "WebBrowser1")->isHidden());
  QVERIFY(Named<QAction>(*window, "SaveDataFile")->isEnabled());
  QCOMPARE(window->StatusBar1->PanelText(0), QString::fromStdString(" Input file: " + site_.string()));
  // The first open dialog proposes "Korvelp.in": no last data file yet.
  QVERIFY(dialogs_.openProposals.at(0).find("Korvelp.in") != std::string::npos);

  ParamEdit* thick = editOf(*window, "thick");
  QVERIFY(thick);
  QCOMPARE(thick->text(), QString("0.5"));
  QCOMPARE(thick->Colour(), EditColour::Window);
  ParamEdit* period = editOf(*window, "period");
  QCOMPARE(period->text(), QString("1880 2100"));

  typeInto(thick, "0.65");
  const fs::path saved = dir_ / "site" / "saved.inp";
  dialogs_.saveNames.push_back(saved.string());
  window->SaveDataFileClick();
  QCOMPARE(dialogs_.saveDialogs, 1);
  QVERIFY(dialogs_.questions.empty());  // the menu's save does not ask
  QCOMPARE(fileValue(saved, "thick"), std::string("0.65"));
  QCOMPARE(window->Site().DataFile, saved.string());
  QCOMPARE(window->Site().OpenedDataFile, saved.string());
  QVERIFY(!window->Site().ParamsChanged());

  // A second save without changes does nothing, not even the dialog.
  window->SaveDataFileClick();
  QCOMPARE(dialogs_.saveDialogs, 1);

  dialogs_.openNames.push_back(saved.string());
  window->OpenDataFileClick();
  QVERIFY(dialogs_.questions.empty());  // nothing was changed since the save
  QCOMPARE(editOf(*window, "thick")->text(), QString("0.65"));
  QCOMPARE(editOf(*window, "period")->text(), QString("1880 2100"));
}

void MainWindowTest::unsavedChangesAskSaveDiscardOrCancel_data() {
  QTest::addColumn<int>("answer");
  QTest::addColumn<QString>("saveName");  // "" = the save dialog is cancelled
  QTest::addColumn<bool>("opened");
  QTest::addColumn<QString>("savedThick");
  QTest::newRow("cancel keeps the data") << int(SaveAnswer::Cancel) << "" << false << "";
  QTest::newRow("save, then cancel the save dialog") << int(SaveAnswer::Save) << "" << false << "";
  QTest::newRow("save under a new name") << int(SaveAnswer::Save) << "old_saved.inp" << true << "0.77";
  QTest::newRow("discard") << int(SaveAnswer::Discard) << "" << true << "";
}

void MainWindowTest::unsavedChangesAskSaveDiscardOrCancel() {
  QFETCH(int, answer);
  QFETCH(QString, saveName);
  QFETCH(bool, opened);
  QFETCH(QString, savedThick);

  auto window = openExample();
  typeInto(editOf(*window, "thick"), "0.77");
  const fs::path other = dir_ / "site" / "other.inp";
  fs::copy_file(site_, other);

  dialogs_.saveAnswers.push_back(static_cast<SaveAnswer>(answer));
  const fs::path saveTarget = dir_ / "site" / saveName.toStdString();
  if (!saveName.isEmpty()) dialogs_.saveNames.push_back(saveTarget.string());
  dialogs_.openNames.push_back(other.string());
  window->OpenDataFileClick();

  QCOMPARE(dialogs_.questions.size(), std::size_t{1});
  QCOMPARE(dialogs_.questions[0], std::string("Save changes to data file ? | Parameter values changed.."));
  QCOMPARE(window->Site().OpenedDataFile == other.string(), opened);
  if (!opened) {
    QCOMPARE(window->Site().OpenedDataFile, site_.string());
    QCOMPARE(editOf(*window, "thick")->text(), QString("0.77"));
  } else {
    QCOMPARE(editOf(*window, "thick")->text(), QString("0.5"));
  }
  if (!savedThick.isEmpty()) QCOMPARE(QString::fromStdString(fileValue(saveTarget, "thick")), savedThick);
  QCOMPARE(fileValue(site_, "thick"), std::string("0.5"));  // the opened file itself is never overwritten unasked
}

void MainWindowTest::closingWithUnsavedChangesAsksSaveDiscardOrCancel_data() {
  QTest::addColumn<int>("answer");
  QTest::addColumn<QString>("saveName");  // "" = the save dialog is cancelled
  QTest::addColumn<bool>("closed");
  QTest::newRow("cancel keeps the window and the data") << int(SaveAnswer::Cancel) << "" << false;
  QTest::newRow("save, then cancel the save dialog") << int(SaveAnswer::Save) << "" << false;
  QTest::newRow("save under a new name") << int(SaveAnswer::Save) << "closing.inp" << true;
  QTest::newRow("discard") << int(SaveAnswer::Discard) << "" << true;
}

void MainWindowTest::closingWithUnsavedChangesAsksSaveDiscardOrCancel() {
  QFETCH(int, answer);
  QFETCH(QString, saveName);
  QFETCH(bool, closed);

  auto window = openExample();
  typeInto(editOf(*window, "thick"), "0.8");
  dialogs_.saveAnswers.push_back(static_cast<SaveAnswer>(answer));
  const fs::path saveTarget = dir_ / "site" / saveName.toStdString();
  if (!saveName.isEmpty()) dialogs_.saveNames.push_back(saveTarget.string());
  QCOMPARE(window->close(), closed);
  QCOMPARE(dialogs_.questions, std::vector<std::string>{"Save changes to data file ? | Parameter values changed.."});
  if (!closed) {
    QVERIFY(window->Model);
    QCOMPARE(editOf(*window, "thick")->text(), QString("0.8"));
    QVERIFY(!window->Closing);
    // Asked again at the next close; discarding then ends it.
    dialogs_.saveAnswers.push_back(SaveAnswer::Discard);
    QVERIFY(window->close());
    QCOMPARE(dialogs_.questions.size(), std::size_t{2});
  }
  if (!saveName.isEmpty()) QCOMPARE(fileValue(saveTarget, "thick"), std::string("0.8"));
  QCOMPARE(fileValue(site_, "thick"), std::string("0.5"));
}

void MainWindowTest::typedValuesSurviveARebuildOfTheSheet() {
  // A model option rebuilds the sheet from the list; what was typed and not saved
  // stays on the sheet and still counts as unsaved.
  auto window = openExample();
  typeInto(editOf(*window, "thick"), "0.8");
  QTimer::singleShot(0, window.get(), [&] { Named<studio::TFormExcMod>(*window, "FormExcMod")->reject(); });
  window->RadioGroupExcmod->SetItemIndex(1);  // "Gapon", cancelled: the sheet is rebuilt
  QCOMPARE(window->RadioGroupExcmod->ItemIndex(), 0);
  QVERIFY(!window->Site().OptionsChanged());
  QCOMPARE(editOf(*window, "thick")->text(), QString("0.8"));
  QVERIFY(editOf(*window, "thick")->isModified());

  dialogs_.saveAnswers.push_back(SaveAnswer::Cancel);
  QVERIFY(!window->close());
  QCOMPARE(dialogs_.questions.size(), std::size_t{1});
  dialogs_.saveAnswers.push_back(SaveAnswer::Discard);
  QVERIFY(window->close());
}

void MainWindowTest::cancellingTheOpenDialogChangesNothing() {
  // A last data file is stored: cancelling must still not open it.
  QSettings("Ombrafen", "KorvelpStudio").setValue("5.6.3/LastDataFile", QString::fromStdString(site_.string()));
  auto window = makeWindow();
  window->OpenDataFileClick();  // the dialog is cancelled (no scripted name)
  QVERIFY(window->Site().OpenedDataFile.empty());
  QVERIFY(window->PageControl1->isHidden());
  QCOMPARE(dialogs_.openProposals.at(0), site_.string());

  dialogs_.openNames.push_back(site_.string());
  window->OpenDataFileClick();
  typeInto(editOf(*window, "thick"), "0.9");
  window->OpenDataFileClick();  // cancelled again: no question, the edit stays
  QVERIFY(dialogs_.questions.empty());
  QCOMPARE(window->Site().OpenedDataFile, site_.string());
  QCOMPARE(editOf(*window, "thick")->text(), QString("0.9"));
}

void MainWindowTest::unreadableFileLeavesNoFileLoaded() {
  auto window = openExample();
  const fs::path broken = dir_ / "site" / "broken.inp";
  std::ofstream(broken) << "thick 0.7\nperiod\n";  // a key without a value cannot be read
  dialogs_.openNames.push_back(broken.string());
  window->OpenDataFileClick();
  QCOMPARE(dialogs_.messages.size(), std::size_t{1});
  QVERIFY(dialogs_.messages[0].find("cannot read data file on line:") != std::string::npos);
  QVERIFY(window->Site().OpenedDataFile.empty());
  QVERIFY(window->Site().DataFile.empty());
  QVERIFY(window->PageControl1->isHidden());
  QVERIFY(!Named<QAction>(*window, "SaveDataFile")->isEnabled());
  QVERIFY(!window->MIRunModel->isEnabled());
  QCOMPARE(window->ParamList->GetValue("thick"), window->ParamList->Find("thick")->Default);  // nothing half-read

  // The program goes on: the example opens again without a question.
  dialogs_.openNames.push_back(site_.string());
  window->OpenDataFileClick();
  QCOMPARE(window->Site().OpenedDataFile, site_.string());
  QVERIFY(dialogs_.questions.empty());
  QVERIFY(window->close());
}

void MainWindowTest::newShowsTheRequiredParametersInTheirColours() {
  auto window = makeWindow();
  window->NewDataFileClick();
  QCOMPARE(window->Site().OpenedDataFile, std::string("file1.inp"));
  QVERIFY(!window->PageControl1->isHidden());
  QCOMPARE(window->PageControl1->currentWidget(), window->TabSheetValues);
  QCOMPARE(window->StatusBar1->PanelText(0), QString(" Input file: file1.inp"));

  struct Case {
    const char* name;
    const char* text;
    EditColour colour;
    bool enabled;
  };
  const Case cases[] = {{"lgKAlBC", "Missing !", EditColour::Missing, true},
                        {"lgKHBC", "Missing !", EditColour::Missing, true},
                        {"SO2_dep", "Missing !", EditColour::Missing, true},
                        {"Excmod", "Gaines Thomas", EditColour::Disabled, false},
                        {"RCOOmod", "None", EditColour::Disabled, false}};
  for (const Case& c : cases) {
    ParamEdit* edit = editOf(*window, c.name);
    QVERIFY2(edit, c.name);
    QCOMPARE(edit->text(), QString(c.text));
    QVERIFY2(edit->Colour() == c.colour, c.name);
    QCOMPARE(edit->isEnabled(), c.enabled);
  }
  // Parameters at their default show the default text on the default colour.
  int defaults = 0;
  for (int i = 0; i < window->ParamList->Count(); ++i) {
    const CModParam& p = window->ParamList->GetItem(i);
    if (!p.IsDefault || !p.DisplayText.empty() || p.Extended) continue;
    ParamEdit* edit = editOf(*window, QString::fromStdString(p.Name));
    QVERIFY2(edit, p.Name.c_str());
    QCOMPARE(edit->text(), QString::fromStdString(p.Default));
    // A default that a model option made not editable shows the disabled colour.
    QVERIFY2(edit->Colour() == (p.Editable ? EditColour::Default : EditColour::Disabled), p.Name.c_str());
    ++defaults;
  }
  QVERIFY(defaults > 10);
  VERIFY_WINDOW_SIZE(*window, QSize(1280, 800));
  QVERIFY(window->grab().save(ScreenshotFile("main_window_new_site.png")));

  // The model object can write its working data file.
  QFileInfo modelDir(QString::fromStdString(window->Model->DataDir));
  QVERIFY(modelDir.isDir() && modelDir.isWritable());

  // Typing into a default row makes it the user's value; saving asks for a name.
  ParamEdit* thick = editOf(*window, "thick");
  typeInto(thick, "0.4");
  QCOMPARE(thick->Colour(), EditColour::Window);
  const fs::path saved = dir_ / "new.inp";
  dialogs_.saveNames.push_back(saved.string());
  window->SaveDataFileClick();
  QCOMPARE(fileValue(saved, "thick"), std::string("0.4"));
}

void MainWindowTest::workingDataFilesAreWrittenWhereTheyBelong() {
  // Data directory from the settings: the working copy goes there, the model's copy beside the site.
  const fs::path dataDir = dir_ / "data";
  fs::create_directories(dataDir);
  QSettings("Ombrafen", "KorvelpStudio").setValue("5.6.3/DataInstallDir", QString::fromStdString(dataDir.string()));
  auto window = openExample();
  QCOMPARE(window->Site().DataDir, dataDir.string() + "/");
  QVERIFY(fs::exists(dir_ / "site" / "korvelpdata.tmp"));  // the model object's copy (input read at opening)

  typeInto(editOf(*window, "thick"), "0.55");
  QVERIFY(window->Site().SaveWorkingCopyForRun());
  const fs::path work = dataDir / "korvelpdata.tmp";
  QCOMPARE(window->Site().OpenedDataFile, work.string());
  QCOMPARE(window->Site().DataFile, site_.string());
  QCOMPARE(fileValue(work, "thick"), std::string("0.55"));
  QVERIFY(dialogs_.questions.empty());
  QVERIFY(window->Site().ParamsChanged() || editOf(*window, "thick")->isModified());  // still unsaved for the user

  dialogs_.saveAnswers.push_back(SaveAnswer::Discard);
  QVERIFY(window->close());
  QVERIFY(!fs::exists(work));  // a scratch file of the data directory
}

void MainWindowTest::scratchFilesAreDeletedOnlyInTheDataDirectory() {
  const fs::path cwd = dir_ / "cwd";
  for (const char* name : site::SiteDocument::kScratchFiles) std::ofstream(cwd / name) << "keep\n";
  {
    // Closing before any data directory is set deletes nothing.
    auto window = makeWindow();
    QVERIFY(window->close());
  }
  for (const char* name : site::SiteDocument::kScratchFiles) QVERIFY2(fs::exists(cwd / name), name);

  auto window = openExample();
  const fs::path dataDir = dir_ / "site";
  std::ofstream(dataDir / "calpar.lst") << "x\n";
  std::ofstream(dataDir / "obs.tmp") << "x\n";
  const fs::path other = dataDir / "other.inp";
  fs::copy_file(site_, other);
  dialogs_.openNames.push_back(other.string());
  window->OpenDataFileClick();
  QVERIFY(!fs::exists(dataDir / "calpar.lst"));
  QVERIFY(!fs::exists(dataDir / "obs.tmp"));
  QVERIFY(fs::exists(cwd / "calpar.lst"));
  QVERIFY(window->close());
  for (const char* name : site::SiteDocument::kScratchFiles) QVERIFY2(fs::exists(cwd / name), name);
}

void MainWindowTest::aSiteInAFolderTheUserCannotWriteRunsFromTheCacheFolder() {
  // A small site of its own in a folder the user may read but not write.
  const fs::path shared = dir_ / "shared";
  fs::create_directories(shared);
  std::ofstream(shared / "dep.txt") << "! Yr SO2 NOx\n1990 0.05 0.03\n2000 0.03 0.03\n";
  std::ofstream(shared / "own.inp") << "period 1990 2000\nthick 0.5\nbulkdens 1.2\nTheta 0.3\npCO2fac 5.\n"
                                       "Clay_ct 10.\nCEC 45.5\nbsat_0 0.3\nlgKAlBC 0.5\nlgKHBC 3.5\nlgKAlox 8.\n"
                                       "Cpool_0 5000.\nCNrat_0 25.\npercol 0.3\nSO2_dep dep.txt;SO2\n"
                                       "NOx_dep dep.txt;NOx\nClf 200.\nNlf 4.\n";
  fs::permissions(shared, fs::perms::owner_read | fs::perms::owner_exec);
  const fs::path cache = dir_ / "cache";
  const ScopedCacheHome cacheHome(QByteArray::fromStdString(cache.string()));

  auto window = makeWindow();
  // Root may write anywhere: the check says what the user could.
  const std::string sharedDir = shared.string();
  window->Site().Scratch().SetWritableCheck([sharedDir](const std::string& folder) {
    return folder.rfind(sharedDir, 0) != 0 && QFileInfo(QString::fromStdString(folder)).isWritable();
  });
  dialogs_.openNames.push_back((shared / "own.inp").string());
  window->OpenDataFileClick();
  QVERIFY2(dialogs_.messages.empty(), dialogs_.messages.empty() ? "" : dialogs_.messages.front().c_str());
  const std::string userFolder = window->Site().Scratch().UserFolder();
  QVERIFY(userFolder.rfind(cache.string(), 0) == 0);
  QCOMPARE(window->Model->DataDir, userFolder);
  QCOMPARE(window->Site().WorkingDirectory(), userFolder);
  for (studio::StatusBar* bar :
       {window->StatusBar1, Named<studio::StatusBar>(*window, "StatusBar2"), window->StatusBar5})
    QVERIFY2(bar->PanelText(0).endsWith(QString::fromStdString(
                 "(working files go to " + userFolder + ": the folder " + shared.string() + "/ cannot be written)")),
             qPrintable(bar->PanelText(0)));
  VERIFY_WINDOW_SIZE(*window, QSize(1200, 800));
  QVERIFY(window->grab().save(ScreenshotFile("sheet_of_a_site_in_a_read_only_folder.png")));

  window->MIRunModelClick();  // F9
  QVERIFY2(dialogs_.messages.empty(), dialogs_.messages.empty() ? "" : dialogs_.messages.front().c_str());
  QVERIFY(window->Shared.HasResults);
  QVERIFY(fs::exists(userFolder + "korvelpdata.tmp"));
  QCOMPARE(fileValue(userFolder + "korvelpdata.tmp", "CEC"), std::string("45.5"));
  QVERIFY(!fs::exists(shared / "korvelpdata.tmp"));

  QVERIFY(window->close());
  QVERIFY(!fs::exists(userFolder + "korvelpdata.tmp"));  // removed like any working copy
  fs::permissions(shared, fs::perms::owner_all);
}

// Where the working files cannot go where they belong, the status note says so from
// the opening, naming each folder tried and why: a data folder of the settings that is
// missing or a plain file is named with the settings file that names it; where the
// site's folder, the cache and the temporary folder all refuse, F9 says the same with
// the way out, and no message names a working copy in the site's folder.
namespace {
// $TMPDIR names `folder` while it lives, and what it named before after.
class ScopedTemporaryFolder {
 public:
  explicit ScopedTemporaryFolder(const fs::path& folder)
      : had_(qEnvironmentVariableIsSet("TMPDIR")), before_(qgetenv("TMPDIR")) {
    qputenv("TMPDIR", QByteArray::fromStdString(folder.string()));
  }
  ~ScopedTemporaryFolder() {
    if (had_)
      qputenv("TMPDIR", before_);
    else
      qunsetenv("TMPDIR");
  }
  ScopedTemporaryFolder(const ScopedTemporaryFolder&) = delete;
  ScopedTemporaryFolder& operator=(const ScopedTemporaryFolder&) = delete;

 private:
  bool had_;
  QByteArray before_;
};
}  // namespace

void MainWindowTest::theStatusNoteNamesEveryFolderTriedForTheWorkingFiles() {
  enum class Road { MissingDataFolder, DataFolderIsAFile, NoFolderAtAll };
  const fs::path temporary = dir_ / "tmp";
  fs::create_directories(temporary);
  std::ofstream(dir_ / "plain file") << "not a folder\n";
  const std::string site = dir_.string() + "/site/";
  for (const Road road : {Road::MissingDataFolder, Road::DataFolderIsAFile, Road::NoFolderAtAll}) {
    ResetSettings();
    dialogs_.clear();
    const std::string named = "(the data folder, named by DataInstallDir in the settings file " +
                              studio::SettingsFileName() + ")";
    if (road == Road::MissingDataFolder)
      QSettings("Ombrafen", "KorvelpStudio")
          .setValue("5.6.3/DataInstallDir", QString::fromStdString((dir_ / "gone").string()));
    if (road == Road::DataFolderIsAFile)
      QSettings("Ombrafen", "KorvelpStudio")
          .setValue("5.6.3/DataInstallDir", QString::fromStdString((dir_ / "plain file").string()));
    const ScopedTemporaryFolder temporaryFolder(temporary);
    auto window = makeWindow();
    if (road == Road::NoFolderAtAll)
      window->Site().Scratch().SetWritableCheck([](const std::string&) { return false; });
    dialogs_.openNames.push_back(site_.string());
    window->OpenDataFileClick();
    QVERIFY2(dialogs_.messages.empty(), dialogs_.messages.empty() ? "" : dialogs_.messages.front().c_str());
    const std::string cache = window->Site().Scratch().UserFolder();
    std::string note;
    if (road == Road::MissingDataFolder)
      note = "(working files go to " + cache + ": the folder " + (dir_ / "gone").string() + "/ does not exist " +
             named + ")";
    if (road == Road::DataFolderIsAFile)
      note = "(working files go to " + cache + ": " + (dir_ / "plain file").string() + " is a file, not a folder " +
             named + ")";
    const std::string why = "the folder " + site + " cannot be written; no working folder in the cache: ";
    if (road == Road::NoFolderAtAll) note = "(working files cannot be written anywhere: " + why;
    for (studio::StatusBar* bar :
         {window->StatusBar1, Named<studio::StatusBar>(*window, "StatusBar2"), window->StatusBar5})
      QVERIFY2(road == Road::NoFolderAtAll ? bar->PanelText(0).contains(QString::fromStdString(note))
                                           : bar->PanelText(0).endsWith(QString::fromStdString(note)),
               qPrintable(bar->PanelText(0)));

    window->MIRunModelClick();  // F9
    if (road == Road::NoFolderAtAll) {
      QCOMPARE(dialogs_.messages.size(), std::size_t(1));
      const std::string& refusal = dialogs_.messages.front();
      QVERIFY2(refusal.find(why) != std::string::npos && refusal.find("temporary folder " + temporary.string()) !=
                                                              std::string::npos,
               refusal.c_str());
      QVERIFY2(refusal.find(site + "korvelpdata.tmp") == std::string::npos, refusal.c_str());
      QVERIFY(!fs::exists(site + "korvelpdata.tmp"));
    } else {
      QVERIFY2(dialogs_.messages.empty(), dialogs_.messages.empty() ? "" : dialogs_.messages.front().c_str());
      QVERIFY(window->Shared.HasResults);
    }
    QVERIFY(window->close());
  }
}

void MainWindowTest::settingsWrittenAtCloseAreReadAtTheNextStart() {
  {
    auto window = openExample();
    window->FormOptions->EditNrAngles->setText("9");
    window->FormOptions->EditBsatAcc->setText("0.005");
    window->FormOptions->EditNrRunBC->setText("1234");
    window->FormOptions->CheckBoxDispPrevRun->setChecked(false);
    window->FormOptions->RadioGroupGraphRes->SetItemIndex(1);
    QVERIFY(window->close());
  }
  for (int restart = 0; restart < 2; ++restart) {
    auto window = makeWindow();
    dialogs_.openNames.push_back(site_.string());
    window->OpenDataFileClick();
    QCOMPARE(dialogs_.openProposals.back(), site_.string());  // the last data file is proposed
    QCOMPARE(window->FormOptions->EditNrAngles->text(), QString("9"));
    QCOMPARE(window->FormOptions->EditBsatAcc->text(), QString("0.0050"));  // no drift over restarts
    QCOMPARE(window->FormOptions->EditNrRunBC->text(), QString("1234"));
    QVERIFY(!window->FormOptions->CheckBoxDispPrevRun->isChecked());
    QCOMPARE(window->FormOptions->GetGraphRes(), 120);
    QVERIFY(window->close());
  }
  // Edits left without a number keep their stored values; the rest is written as usual.
  {
    auto window = openExample();
    window->FormOptions->EditNrAngles->setText("11");
    window->FormOptions->EditBsatAcc->setText("0,006");
    window->FormOptions->EditNrRunBC->setText("many");
    dialogs_.clear();
    QVERIFY(window->close());
    QVERIFY(dialogs_.messages.empty());
  }
  auto window = makeWindow();
  dialogs_.openNames.push_back(site_.string());
  window->OpenDataFileClick();
  QCOMPARE(dialogs_.openProposals.back(), site_.string());
  QCOMPARE(window->FormOptions->EditNrAngles->text(), QString("11"));
  QCOMPARE(window->FormOptions->EditBsatAcc->text(), QString("0.0050"));
  QCOMPARE(window->FormOptions->EditNrRunBC->text(), QString("1234"));
  QVERIFY(window->close());
}

void MainWindowTest::longValuesAreNeitherCutOnTheSheetNorInTheFile() {
  auto window = openExample();
  const QString longInfo = QString("Spruce ") + QString(300, 'x');
  ParamEdit* info = editOf(*window, "SiteInfo");
  QVERIFY(info);
  typeInto(info, longInfo);
  const std::string longName = std::string(150, 'd') + ".txt";
  fs::copy_file(dir_ / "site" / "deposition.txt", dir_ / "site" / longName);
  typeInto(editOf(*window, "SO2_dep"), QString::fromStdString(longName + ";SO4dep"));
  const fs::path saved = dir_ / "site" / "long.inp";
  dialogs_.saveNames.push_back(saved.string());
  window->SaveDataFileClick();
  QCOMPARE(QString::fromStdString(fileValue(saved, "SiteInfo")), longInfo);
  QVERIFY(fileValue(saved, "SO2_dep").find(longName + ";SO4dep") != std::string::npos);

  dialogs_.openNames.push_back(saved.string());
  window->OpenDataFileClick();
  QCOMPARE(editOf(*window, "SiteInfo")->text(), longInfo);
  QVERIFY(editOf(*window, "SO2_dep")->text().endsWith(QString::fromStdString(longName + ";SO4dep")));
}

void MainWindowTest::labelsOpenHelpOrSayTheTopicIsMissing() {
  auto window = openExample();
  dialogs_.clear();
  ParamLabel* thick = nullptr;
  for (auto& pair : window->Sheet->Pairs)
    for (ParamLabel* label : pair.Labels)
      if (label->text() == "thick") thick = label;
  QVERIFY(thick);
  QVERIFY(window->Help->FindTopic("THICK") > 0);
  window->LabelClick(thick);
  QVERIFY(dialogs_.messages.empty());
  thick->setText("noSuchParameter");
  window->LabelClick(thick);
  QCOMPARE(dialogs_.messages, std::vector<std::string>{"No such topic in help file !"});
}

void MainWindowTest::doubleClickOnAFileReferenceOpensTheFile() {
  auto window = openExample();
  dialogs_.clear();
  ParamEdit* so2 = editOf(*window, "SO2_dep");
  QVERIFY(so2->text().startsWith("deposition.txt;") || so2->text().contains("/deposition.txt;"));
  bool editorShown = false;
  QTimer::singleShot(0, window.get(), [&] {
    editorShown = window->FormEditDataFile->isVisible();
    window->FormEditDataFile->ButtonCancelClick();
  });
  window->EditParDoubleClick(so2);
  QVERIFY(editorShown);
  QCOMPARE(QString::fromStdString(window->FormEditDataFile->FileName),
           QString::fromStdString((dir_ / "site" / "deposition.txt").string()));
  QVERIFY(so2->isModified());

  // A number opens nothing; "1850 2100" is no number and names no file: a message, no editor.
  window->EditParDoubleClick(editOf(*window, "thick"));
  QVERIFY(dialogs_.messages.empty());
  window->EditParDoubleClick(editOf(*window, "period"));
  QCOMPARE(dialogs_.messages.size(), std::size_t{1});

  // The file part after the sheet's split is read as the model reads it: trimmed, "\"
  // separating folders.
  fs::create_directories(dir_ / "site" / "daten");
  fs::copy_file(dir_ / "site" / "deposition.txt", dir_ / "site" / "daten" / "deposition.txt");
  dialogs_.clear();
  so2->setText("daten\\deposition.txt ;SO2dep");
  editorShown = false;
  QTimer::singleShot(0, window.get(), [&] {
    editorShown = window->FormEditDataFile->isVisible();
    window->FormEditDataFile->ButtonCancelClick();
  });
  window->EditParDoubleClick(so2);
  QVERIFY(editorShown);
  QVERIFY(dialogs_.messages.empty());
  QCOMPARE(QString::fromStdString(window->FormEditDataFile->FileName),
           QString::fromStdString((dir_ / "site" / "daten" / "deposition.txt").string()));
}

// Site B, a copy of the example in another folder whose observation lines are written
// as another system or a hand writes them, opened after the example (site A, of the
// same layout): the run's working copy, written in A's folder, names B's files for
// their reader, also where B lacks a file that A has; an inline observation and a
// kept line's file as well.
void MainWindowTest::anotherSitesObservationLinesNameItsOwnFilesInEveryWorkingCopy() {
  const fs::path b = dir_ / "B";
  fs::copy(dir_ / "site", b, fs::copy_options::recursive);
  fs::copy_file(b / "obs" / "cn.obs", dir_ / "site" / "obs" / "only_a.obs");
  const std::vector<std::pair<std::string, std::string>> lines = {
      {"bsatobs", "obs/bsat.obs ;\\1 \\2"},  {"pHobs", "obs\\ph.obs;\\1 \\2"},
      {"cANCobs", "obs/ph.obs/x ;\\1 \\2"},   {"ECaobs", "obs/only_a.obs;\\1"},
      {"cAlobs", "\\" + (b / "obs" / "cn.obs").string().substr(1) + ";#2 #3"},
      {"Cpoolobs", "1995   23.500"},       {"myfile", "obs\\cn.obs"},
      {"cNO3obs", "obs/Probe#1.obs"},  // a "#" in a name is part of it for the observation reader
  };
  fs::copy_file(b / "obs" / "ph.obs", b / "obs" / "Probe#1.obs");
  {
    std::ifstream in(b / "spruce_podzol.inp");
    std::ostringstream text;
    std::string raw;
    while (std::getline(in, raw))
      if (raw.find("obs ") == std::string::npos) text << raw << "\n";
    for (const auto& [key, value] : lines) text << key << "     " << value << "\n";
    std::ofstream(b / "spruce_podzol.inp") << text.str();
  }

  auto window = openExample();
  dialogs_.clear();
  dialogs_.openNames.push_back((b / "spruce_podzol.inp").string());
  window->OpenDataFileClick();
  QCOMPARE(window->Site().DataFile, (b / "spruce_podzol.inp").string());
  QVERIFY(window->Site().SaveWorkingCopyForRun());
  const fs::path copy = window->Site().WorkFileName;
  const std::string copyFolder = copy.parent_path().string() + "/";

  // Each line as the site-input reader reads it from the copy.
  std::map<std::string, std::string> read;
  std::ifstream in(copy);
  for (std::string raw; std::getline(in, raw);) {
    const std::size_t keyEnd = raw.find(' ');
    if (raw.empty() || raw[0] == '!' || keyEnd == std::string::npos) continue;
    const std::string rest = raw.substr(keyEnd);
    const flib::SiteReference value = flib::readSiteReference(rest.substr(0, flib::commentStart(rest)));
    read[raw.substr(0, keyEnd)] = value.isInline ? std::string("inline") : value.observationFileIn(copyFolder).fileName;
  }
  const std::string inB = b.string() + "/obs/";
  QCOMPARE(read["bsatobs"], inB + "bsat.obs");
  QCOMPARE(read["pHobs"], inB + "ph.obs");
  QCOMPARE(read["cANCobs"], inB + "ph.obs");
  // Missing in B: not handed to the readers at all, or as B's; never A's file.
  QVERIFY2(!read.contains("ECaobs") || read["ECaobs"] == inB + "only_a.obs", read["ECaobs"].c_str());
  QCOMPARE(read["cAlobs"], inB + "cn.obs");
  QCOMPARE(read["Cpoolobs"], std::string("inline"));
  QCOMPARE(read["myfile"], inB + "cn.obs");
  QCOMPARE(read["cNO3obs"], inB + "Probe#1.obs");
  for (const std::string& m : dialogs_.messages) QVERIFY2(m.find("Probe") == std::string::npos, m.c_str());

  dialogs_.clear();
  window->MIRunModel->trigger();
  QVERIFY(window->Shared.HasResults);
}

// A file named with a drive ("C:\...") is never put under the site's folder: the
// libraries' refusal naming the drive reaches the user at the double-click, at
// opening and at F9, for a parameter and for an observation line.
void MainWindowTest::aFileNamedWithADriveIsRefusedAsTheLibrariesRefuseIt() {
  const std::string percol = "C:\\Modelle\\spruce\\daten\\percol.txt";
  const std::string observation = "C:\\Modelle\\ph.obs";
  std::ifstream in(site_);
  std::ostringstream text;
  std::string raw;
  while (std::getline(in, raw)) text << (raw.rfind("percol ", 0) == 0 ? "percol      " + percol : raw) << "\n";
  text << "pHobs       " << observation << ";\\1 \\2\n";
  std::ofstream(site_) << text.str();
  const auto refused = [this](const std::string& file) {
    const std::string refusal = flib::driveRefusal(file);
    for (const std::string& m : dialogs_.messages)
      if (m.find(refusal) != std::string::npos) return true;
    return false;
  };

  const auto told = [this] {
    std::string all;
    for (const std::string& m : dialogs_.messages) all += m + " | ";
    return all;
  };
  auto window = openExample();
  QVERIFY2(refused(observation), told().c_str());
  QVERIFY2(refused(percol), told().c_str());
  QVERIFY(editOf(*window, "percol"));
  QCOMPARE(editOf(*window, "percol")->text(), QString::fromStdString(percol));

  dialogs_.clear();
  window->EditParDoubleClick(editOf(*window, "percol"));
  QCOMPARE(dialogs_.messages, std::vector<std::string>{flib::driveRefusal(percol)});
  QVERIFY(!window->FormEditDataFile->isVisible());

  dialogs_.clear();
  window->MIRunModel->trigger();
  QVERIFY2(refused(percol), told().c_str());
}

void MainWindowTest::rightClickOnASeriesNameShowsTheSeries() {
  auto window = openExample();
  auto view = std::make_unique<RecordingSeriesView>();
  RecordingSeriesView* seen = view.get();
  window->SetInputSeriesView(std::move(view));
  ParamLabel* so2 = nullptr;
  ParamLabel* thick = nullptr;
  for (auto& pair : window->Sheet->Pairs)
    for (ParamLabel* label : pair.Labels) {
      if (label->text() == "SO2_dep") so2 = label;
      if (label->text() == "thick") thick = label;
    }
  QVERIFY(so2 && so2->font().bold());
  window->ShowTimesSeries(thick);  // not a series: nothing
  QCOMPARE(seen->shown, 0);

  typeInto(editOf(*window, "SO2_dep"), "0.1");
  window->ShowTimesSeries(so2);
  QCOMPARE(seen->shown, 1);
  QCOMPARE(seen->title, std::string("SO2_dep"));
  QCOMPARE(seen->firstYear, 1880);
  QCOMPARE(seen->lastYear, 2100);
  QCOMPARE(seen->firstValue, 0.1f);  // the new value was read before the series was shown
  QVERIFY(seen->yMin <= 0.1f && seen->yMax >= 0.1f);
}

void MainWindowTest::screenshotOfTheSheetWithTheExampleSite() {
  auto window = makeWindow();
  window->Timer1Timer();  // a second after the start: opening is enabled
  dialogs_.openNames.push_back(site_.string());
  window->OpenDataFileClick();
  window->show();
  QVERIFY(QTest::qWaitForWindowExposed(window.get()));
  VERIFY_WINDOW_SIZE(*window, QSize(1280, 800));  // a common laptop screen
  QVERIFY(window->grab().save(ScreenshotFile("main_window_example_site.png")));

  // What a modeller reads on it: every name whole, every value whole (or in its tool
  // tip), the columns sharing the page, only the commands of this page enabled.
  int shownEdits = 0, rightmost = 0;
  for (auto& pair : window->Sheet->Pairs)
    for (std::size_t k = 0; k < pair.Labels.size(); ++k) {
      ParamLabel* label = pair.Labels[k];
      if (label->isHidden()) continue;
      QVERIFY2(label->width() >= label->sizeHint().width(), qPrintable(label->text()));
      ParamEdit* edit = pair.Edits[k];
      QVERIFY2(edit->TipText().isEmpty(), qPrintable(label->text() + ": " + edit->text()));
      QVERIFY2(edit->width() >= 250, qPrintable(label->text()));
      rightmost = std::max(rightmost, edit->mapTo(window->TabSheetValues, QPoint(edit->width(), 0)).x());
      ++shownEdits;
    }
  QCOMPARE(shownEdits, 52);
  QVERIFY2(rightmost > window->TabSheetValues->width() - 20, "the value columns leave the page's right side empty");
  QVERIFY(Named<QAction>(*window, "OpenDataFile")->isEnabled());
  for (QToolButton* b : {window->SpeedButtonPrintGraph, window->SpeedButtonClearGraph, window->SpeedButtonSaveGraph,
                         window->SpeedButtonReorder, window->SpeedButtonMergeOrSplit, window->SpeedButtonSettings})
    QVERIFY2(!b->isEnabled(), qPrintable(b->objectName()));

  // A value wider than its edit shows whole in the tool tip.
  ParamEdit* info = editOf(*window, "SiteInfo");
  const QString longInfo = "Spruce on podzol " + QString(200, 'x');
  typeInto(info, longInfo);
  QCOMPARE(info->TipText(), longInfo);

  window->PageControl1->setCurrentWidget(Named<QWidget>(*window, "TabSheetModel"));
  QVERIFY(window->grab().save(ScreenshotFile("main_window_model_options.png")));
  window->PageControl1->setCurrentWidget(window->TabSheetValues);
  dialogs_.saveAnswers.push_back(SaveAnswer::Discard);
  QVERIFY(window->close());
}

void MainWindowTest::newWithUnsavedChangesAsksFirst() {
  auto window = openExample();
  typeInto(editOf(*window, "thick"), "0.3");
  dialogs_.saveAnswers.push_back(SaveAnswer::Cancel);
  window->NewDataFileClick();
  QCOMPARE(window->Site().OpenedDataFile, site_.string());
  QCOMPARE(editOf(*window, "thick")->text(), QString("0.3"));

  dialogs_.saveAnswers.push_back(SaveAnswer::Save);  // and then the save dialog is cancelled
  window->NewDataFileClick();
  QCOMPARE(dialogs_.saveDialogs, 1);
  QCOMPARE(window->Site().OpenedDataFile, site_.string());
  QCOMPARE(editOf(*window, "thick")->text(), QString("0.3"));

  dialogs_.saveAnswers.push_back(SaveAnswer::Discard);
  window->NewDataFileClick();
  QCOMPARE(window->Site().OpenedDataFile, std::string("file1.inp"));
  QCOMPARE(window->Site().DataFile, site_.string());  // "New" keeps the user's file name
  QCOMPARE(dialogs_.questions.size(), std::size_t{3});
  QCOMPARE(editOf(*window, "SO2_dep")->text(), QString("Missing !"));
  QCOMPARE(fileValue(site_, "thick"), std::string("0.5"));
}

// The status bars of the sheet's two pages, the calibration's, the output's and the
// Bayesian calibration's name one file: "file1.inp" after New, then the file opened,
// then the file saved.
void MainWindowTest::everyTabNamesTheSiteFileOpenedCreatedOrSaved() {
  auto window = makeWindow();
  const std::vector<studio::StatusBar*> bars = {window->StatusBar1, Named<studio::StatusBar>(*window, "StatusBar2"),
                                                window->StatusBar3, window->StatusBar5, window->StatusBarQuirra};
  const auto allName = [&bars](const std::string& file) {
    QStringList wrong;
    for (studio::StatusBar* bar : bars)
      if (!bar->PanelText(0).startsWith(QString::fromStdString(" Input file: " + file)))
        wrong << bar->objectName() + ": \"" + bar->PanelText(0) + "\"";
    return wrong.join("; ");
  };

  window->NewDataFileClick();
  QCOMPARE(allName("file1.inp"), QString());
  dialogs_.saveAnswers.push_back(SaveAnswer::Discard);  // should the new site count as changed
  dialogs_.openNames.push_back(site_.string());
  window->OpenDataFileClick();
  QCOMPARE(window->Site().OpenedDataFile, site_.string());
  QCOMPARE(allName(site_.string()), QString());

  typeInto(editOf(*window, "thick"), "0.3");
  const fs::path saved = dir_ / "site" / "saved.inp";
  dialogs_.saveNames.push_back(saved.string());
  window->SaveDataFileClick();
  QVERIFY(fs::exists(saved));
  QCOMPARE(allName(saved.string()), QString());

  window->NewDataFileClick();
  QCOMPARE(allName("file1.inp"), QString());
}

void MainWindowTest::timerRunsOnlyOnTheLoadPagesAfterItsFirstTick() {
  auto window = openExample();
  // Before the first tick the timer runs whatever the page: that tick enables "Open".
  window->PageControl1->setCurrentWidget(Named<QWidget>(*window, "TabSheetModel"));
  QVERIFY(window->Timer1->isActive());
  window->Timer1Timer();
  QVERIFY(Named<QAction>(*window, "OpenDataFile")->isEnabled());
  QVERIFY(!window->Timer1->isActive());
  QCOMPARE(window->Timer1->interval(), 1000);

  struct Case {
    QWidget* page;
    bool running;
  };
  QWidget* targetLoads = Named<QWidget>(*window, "TabSheetTL");
  const Case cases[] = {{window->TabSheetCL, true},   {window->TabSheetValues, false}, {targetLoads, true},
                        {window->TabSheetVars, false}, {window->TabSheetCL, true},     {window->TabSheetKorvelout, false}};
  for (const Case& c : cases) {
    bringToFront(*window, c.page);
    QVERIFY2(window->Timer1->isActive() == c.running, qPrintable(c.page->objectName()));
  }
}

void MainWindowTest::pageCommandsFollowThePageShown() {
  auto window = openExample();
  // The output tab's X-Y graph page belongs to the results side; a stand-in here.
  QTabWidget outputPages;
  QWidget* timeDevelopment = new QWidget;
  QWidget* xy = new QWidget;
  outputPages.addTab(timeDevelopment, "Time development");
  outputPages.addTab(xy, "X-Y graph");
  window->PageControl3 = &outputPages;
  window->TabSheetXY = xy;

  struct Case {
    QWidget* page;
    QWidget* outputPage;
    bool chartCommands;
    bool variableCommands;
  };
  const Case cases[] = {{Named<QWidget>(*window, "TabSheetModel"), timeDevelopment, false, false},
                        {window->TabSheetCL, timeDevelopment, true, false},
                        {window->TabSheetVars, timeDevelopment, false, true},
                        {window->TabSheetKorvelout, timeDevelopment, false, true},
                        {window->TabSheetQuirra, timeDevelopment, true, false},
                        {window->TabSheetKorvelout, xy, true, true},
                        {window->TabSheetValues, xy, false, false},
                        {Named<QWidget>(*window, "TabSheetTL"), xy, true, false},
                        {Named<QWidget>(*window, "TabSheetDT"), xy, true, false},
                        {window->TabSheetGen, xy, false, false}};
  for (const Case& c : cases) {
    outputPages.setCurrentWidget(c.outputPage);
    bringToFront(*window, c.page);
    const QString where = c.page->objectName() + " / " + outputPages.tabText(outputPages.indexOf(c.outputPage));
    for (QToolButton* b : {window->SpeedButtonPrintGraph, window->SpeedButtonClearGraph, window->SpeedButtonSaveGraph})
      QVERIFY2(b->isEnabled() == c.chartCommands, qPrintable(where + ": " + b->objectName()));
    for (QToolButton* b : {window->SpeedButtonReorder, window->SpeedButtonMergeOrSplit, window->SpeedButtonSettings})
      QVERIFY2(b->isEnabled() == c.variableCommands, qPrintable(where + ": " + b->objectName()));
  }
  window->PageControl3 = nullptr;
  window->TabSheetXY = nullptr;
}

void MainWindowTest::outputPageIsRedrawnOnlyWhenResultsExist() {
  auto window = openExample();
  RecordingResults* seen = &ResultsInFront::PutInFront<RecordingResults>(*window);

  window->PageControl1->setCurrentWidget(window->TabSheetKorvelout);  // no run yet
  QVERIFY(seen->calls.empty());

  window->PageControl1->setCurrentWidget(window->TabSheetValues);
  Named<QLabel>(*window, "LabelNoResYet")->hide();  // what a run leaves
  studio::DisplayOf(*window).XYIndexX = 7;
  studio::DisplayOf(*window).XYIndexY = 9;
  window->PageControl1->setCurrentWidget(window->TabSheetKorvelout);
  QCOMPARE(seen->calls, (std::vector<std::string>{"DrawTimeDevelopment", "ListSelectedOutputs", "ShowNextXVariable"}));
  QCOMPARE(studio::DisplayOf(*window).XYIndexX, -1);
  QCOMPARE(studio::DisplayOf(*window).XYIndexY, 1);
}

void MainWindowTest::calcareousParentCaIsTakenOverWhenThePageChanges() {
  auto window = openExample();
  Named<QLineEdit>(*window, "EditparentCa")->setText("0.3");
  Named<studio::RadioGroup>(*window, "RadioGroupParentCa")->SetItemIndex(1);
  QCOMPARE(window->ParamList->Find("parentCa")->Value, std::string("0.3"));

  // A value typed after the choice reaches the list when the page changes; what was
  // typed on the sheet meanwhile stays.
  Named<QLineEdit>(*window, "EditparentCa")->setText("0.45");
  typeInto(editOf(*window, "thick"), "0.9");
  window->PageControl1->setCurrentWidget(Named<QWidget>(*window, "TabSheetModel"));
  const CModParam* parentCa = window->ParamList->Find("parentCa");
  QCOMPARE(parentCa->Value, std::string("0.45"));
  QVERIFY(!parentCa->Editable);
  QCOMPARE(window->ParamList->GetValue("thick"), std::string("0.9"));
  QCOMPARE(editOf(*window, "thick")->text(), QString("0.9"));
  QCOMPARE(editOf(*window, "parentCa")->text(), QString("0.45"));
  QVERIFY(editOf(*window, "CEC")->Colour() == EditColour::Disabled);
  window->SheetToParamList();
  QVERIFY(window->Site().ParamsChanged());

  // A non-calcareous soil takes nothing over.
  Named<studio::RadioGroup>(*window, "RadioGroupParentCa")->SetItemIndex(0);
  Named<QLineEdit>(*window, "EditparentCa")->setText("0.6");
  window->PageControl1->setCurrentWidget(window->TabSheetValues);
  QCOMPARE(window->ParamList->Find("parentCa")->Value, std::string("-1"));
}

void MainWindowTest::freshUserFirstOpeningUsesTheFallbackOptions() {
  auto window = openExample();
  studio::TFormOptions& o = *window->FormOptions;
  QCOMPARE(o.EditNrAngles->text(), QString("7"));
  QCOMPARE(o.EditPercBC->text(), QString("2.5"));
  QCOMPARE(o.EditNrRunBC->text(), QString("5000"));
  QCOMPARE(o.EditBurnInBC->text(), QString("10"));
  QCOMPARE(o.EditBsatAcc->text(), QString("0.0050"));
  QCOMPARE(o.EditXmin->text(), QString("0"));
  QCOMPARE(o.EditYmax->text(), QString("3000"));
  QVERIFY(o.CheckBoxAutoAxis->isChecked());
  QCOMPARE(o.GetCLYear(), 2100);
  QCOMPARE(o.FirstYear(), 1880);
  QCOMPARE(o.LastYear(), 2100);
}

void MainWindowTest::extendedParametersFillTheFirstPage() {
  struct Case {
    std::vector<std::string> arguments;
    int rows;
  };
  const Case cases[] = {{{}, 52}, {{"-e"}, 59}};
  for (const Case& c : cases) {
    auto window = openExample(c.arguments);
    QCOMPARE(window->Sheet->RowsPlaced(), c.rows);
    QVERIFY(!window->PageControl1->isTabVisible(
        window->PageControl1->indexOf(Named<QWidget>(*window, "TabSheetValues2"))));
    QCOMPARE(editOf(*window, "SO4half") != nullptr, c.rows == 59);
    dialogs_.saveAnswers.push_back(SaveAnswer::Discard);
    QVERIFY(window->close());
  }
}

void MainWindowTest::seaSaltOptionShowsAtOpeningAndBlinksTheLoadChartTitle() {
  auto window = makeWindow();
  window->Timer1Timer();  // the first tick
  window->FormOptions->RadioGroupIss->SetItemIndex(1);
  // The stored options of the first opening would reset it: store the option too.
  QSettings("Ombrafen", "KorvelpStudio").setValue("5.6.3/Display/Iss", 1);
  dialogs_.openNames.push_back(site_.string());
  window->OpenDataFileClick();
  QCOMPARE(dialogs_.messages, std::vector<std::string>{"Sea salt correction is on !\nUse Tools->Option to change"});

  QChart chart;
  auto* left = new QValueAxis;
  left->setTitleText("Seasalt corrected Sdep");
  chart.addAxis(left, Qt::AlignLeft);
  QChart other;
  auto* plain = new QValueAxis;
  plain->setTitleText("Sdep");
  other.addAxis(plain, Qt::AlignLeft);
  const QColor before = plain->titleBrush().color();
  window->ChartCL = &chart;
  window->ChartTL = &other;
  window->PageControl1->setCurrentWidget(window->TabSheetCL);
  std::vector<QColor> colours;
  for (int tick = 0; tick < 3; ++tick) {
    window->Timer1Timer();
    colours.push_back(left->titleBrush().color());
  }
  QCOMPARE(colours[0], colours[2]);
  QVERIFY(colours[0] != colours[1]);
  QVERIFY(colours[0] == QColor(200, 100, 250) || colours[1] == QColor(200, 100, 250));
  bringToFront(*window, Named<QWidget>(*window, "TabSheetTL"));
  window->Timer1Timer();
  QCOMPARE(plain->titleBrush().color(), before);  // only "Seasalt" titles blink
  window->ChartCL = window->ChartTL = nullptr;
}

void MainWindowTest::aSiteAnotherProgramChangedIsReplacedOnlyWhenTheUserSaysSo() {
  // Program A opens the site first; program B opens it, changes CEC and saves.
  auto a = openExample();
  ScriptedDialogs bDialogs;
  auto b = OpenSiteWindow(bDialogs, site_);
  typeInto(editOf(*b, "CEC"), "81.5");
  bDialogs.saveNames.push_back(site_.string());
  b->SaveDataFileClick();
  QCOMPARE(fileValue(site_, "CEC"), std::string("81.5"));
  const std::string question =
      site_.string() + " was changed by another program since it was opened. Replace it? | Save Korvel+ data file";

  // A saves another change over it: asked first; No keeps B's file and A's sheet unsaved.
  typeInto(editOf(*a, "thick"), "0.7");
  dialogs_.clear();
  dialogs_.saveNames.push_back(site_.string());
  dialogs_.yesNo.push_back(false);
  a->SaveDataFileClick();
  QCOMPARE(dialogs_.questions, std::vector<std::string>{question});
  QCOMPARE(fileValue(site_, "CEC"), std::string("81.5"));
  QCOMPARE(fileValue(site_, "thick"), std::string("0.5"));
  QVERIFY(editOf(*a, "thick")->isModified());
  QCOMPARE(editOf(*a, "thick")->text(), QString("0.7"));

  // Closing A saves the same way: No keeps the window open with its data.
  dialogs_.clear();
  dialogs_.saveAnswers.push_back(SaveAnswer::Save);
  dialogs_.saveNames.push_back(site_.string());
  dialogs_.yesNo.push_back(false);
  QVERIFY(!a->close());
  QCOMPARE(dialogs_.questions.back(), question);
  QCOMPARE(fileValue(site_, "CEC"), std::string("81.5"));
  QVERIFY(a->ParamList);
  QVERIFY(editOf(*a, "thick")->isModified());

  // Yes replaces it; A's next save asks nothing, the file being as A wrote it.
  dialogs_.clear();
  dialogs_.saveNames.push_back(site_.string());
  dialogs_.yesNo.push_back(true);
  a->SaveDataFileClick();
  QCOMPARE(dialogs_.questions, std::vector<std::string>{question});
  QCOMPARE(fileValue(site_, "thick"), std::string("0.7"));
  QCOMPARE(fileValue(site_, "CEC"), std::string("65."));
  dialogs_.clear();
  typeInto(editOf(*a, "thick"), "0.8");
  dialogs_.saveNames.push_back(site_.string());
  a->SaveDataFileClick();
  QVERIFY(dialogs_.questions.empty());
  QCOMPARE(fileValue(site_, "thick"), std::string("0.8"));

  // B, whose file A has since replaced, is asked in turn; another file name asks nothing.
  typeInto(editOf(*b, "CEC"), "90");
  bDialogs.clear();
  bDialogs.saveNames.push_back(site_.string());
  bDialogs.yesNo.push_back(false);
  b->SaveDataFileClick();
  QCOMPARE(bDialogs.questions, std::vector<std::string>{question});
  QCOMPARE(fileValue(site_, "CEC"), std::string("65."));
  bDialogs.clear();
  bDialogs.saveNames.push_back((dir_ / "site" / "b_copy.inp").string());
  b->SaveDataFileClick();
  QVERIFY(bDialogs.questions.empty());
  QCOMPARE(fileValue(dir_ / "site" / "b_copy.inp", "CEC"), std::string("90"));
}

void MainWindowTest::aMessageBoxIsTheActiveWindowInFrontOfTheMainWindow() {
  // A site whose folder has no species file: the first visit of the vegetation tab
  // says so while the tab changes, clicked as the user does.
  fs::remove(dir_ / "site" / "NIMBRA5d_20-5-2016_2s.csv.csv");
  studio::QtDialogs shown;  // the boxes a user sees, without a parent as the program starts them
  SwitchedDialogs dialogs(dialogs_);
  studio::StartOptions options;
  options.ProgramDir = KV_BIN_DIR;
  options.Dialogs = &dialogs;
  auto window = studio::CreateStudioWindow(options);
  window->resize(1200, 800);
  dialogs_.openNames.push_back(site_.string());
  window->OpenDataFileClick();
  window->MIRunModel->trigger();
  QVERIFY2(dialogs_.messages.empty(), dialogs_.messages.empty() ? "" : dialogs_.messages.front().c_str());
  QVERIFY(window->TabSheetVEG->isEnabled());
  window->PageControl1->setCurrentWidget(window->TabSheetValues);
  window->show();
  QVERIFY(QTest::qWaitForWindowExposed(window.get()));
  VERIFY_WINDOW_SIZE(*window, QSize(1200, 800));
  window->activateWindow();
  QTRY_VERIFY(window->isActiveWindow());

  // The window answers through the boxes a user sees from here on.
  struct Seen {
    QString text;
    QWidget* owner = nullptr;
    bool active = false;
    bool modal = false;
    bool above = true;  // stacked above the main window (X server only)
    QString transientFor, mainWindowId;  // the box's WM_TRANSIENT_FOR and the main window (X server only)
  };
  std::optional<Seen> seen;
  const bool x11 = QGuiApplication::platformName() == "xcb";
  QTimer watcher;
  watcher.setInterval(20);
  int ticks = 0;
  connect(&watcher, &QTimer::timeout, this, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || ++ticks < 10) return;  // time to be shown and activated
    watcher.stop();
    Seen s;
    s.text = box->text();
    s.owner = box->parentWidget() ? box->parentWidget()->window() : nullptr;
    s.active = box->isActiveWindow();
    s.modal = box->isModal();
    if (x11) {
      // The X server's stacking order: xwininfo lists the top window first.
      QProcess tree;
      tree.start("xwininfo", {"-root", "-children"});
      if (tree.waitForFinished(5000)) {
        const QString listing = QString::fromLocal8Bit(tree.readAllStandardOutput());
        const auto at = [&](WId id) { return listing.indexOf(QString("0x%1 ").arg(id, 0, 16)); };
        const int boxAt = at(box->window()->winId()), windowAt = at(window->winId());
        if (boxAt >= 0 && windowAt >= 0) s.above = boxAt < windowAt;
      }
      // What tells a window manager to keep the box above the main window.
      QProcess property;
      property.start("xprop", {"-id", QString::number(box->window()->winId()), "WM_TRANSIENT_FOR"});
      if (property.waitForFinished(5000))
        s.transientFor = QString::fromLocal8Bit(property.readAllStandardOutput()).trimmed();
      s.mainWindowId = QString("0x%1").arg(window->winId(), 0, 16);
    }
    seen = s;
    if (x11) window->grab().save(ScreenshotFile("message_box_owner_window.png"));
    box->grab().save(ScreenshotFile("message_box_species_file_not_found.png"));
    box->accept();
  });
  watcher.start();
  dialogs.to = &shown;
  QTabBar* bar = window->PageControl1->tabBar();
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(window->PageControl1->indexOf(window->TabSheetVEG)).center());
  QTRY_VERIFY_WITH_TIMEOUT(seen.has_value(), 10000);
  QVERIFY2(seen->text.startsWith("NIMBRA/VEG data file not found!\n"), qPrintable(seen->text));  // then the file
  QCOMPARE(seen->owner, static_cast<QWidget*>(window.get()));
  QVERIFY(seen->modal);
  QVERIFY(seen->active);
  QVERIFY(seen->above);
  if (x11) QVERIFY2(seen->transientFor.endsWith(seen->mainWindowId), qPrintable(seen->transientFor));
  QCOMPARE(window->PageControl1->currentWidget(), window->TabSheetVEG);
}

int main(int argc, char** argv) { return RunWindowTests<MainWindowTest>(argc, argv); }

#include "main_window_test.moc"
#include "named_control.h"
