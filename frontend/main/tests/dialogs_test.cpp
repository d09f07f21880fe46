// The options dialog, help by topic and by parameter, the About box and the
// observation and data-file dialogs.
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QTabWidget>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "flib_testing/save_faults.h"
#include "results/display_state.h"
#include "testing/window_fixture.h"
#include "studio/edit_data_file.h"
#include "studio/help_browser.h"
#include "studio/help_window.h"
#include "studio/main_window.h"
#include "studio/obs_dialogs.h"
#include "studio/options_dialog.h"
#include "studio/param_sheet.h"
#include "widgets/radio_group.h"
#include "studio/studio_app.h"
#include "widgets/studio_dialogs.h"

namespace fs = std::filesystem;
using studio::TForm1;
using studio::TFormOptions;

namespace {

// The zero-delay timer fires once an event loop runs, so the action is queued before exec() and
// acts inside the modal dialog that exec() opens. Called after exec() it would come too late:
// nothing would close the dialog. Callers capture locals by reference, so these must live until
// exec() returns.
void whenDialogShows(std::function<void()> act) { QTimer::singleShot(0, qApp, std::move(act)); }

// Looks the button up by object name, not by caption. When there is none, the check fails the test
// under that name but returns from this helper only; the caller goes on.
void click(QWidget* dialog, const char* buttonName) {
  auto* button = dialog->findChild<QPushButton*>(buttonName);
  QVERIFY2(button, buttonName);
  button->click();
}

// The process id in the name keeps test programs that run at the same time apart. What an earlier
// process with the same id left behind is removed first, so the folder starts empty.
fs::path tempDir(const std::string& name) {
  const fs::path dir = fs::temp_directory_path() / (name + std::to_string(QCoreApplication::applicationPid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

}  // namespace

// Qt Test runs init() before and cleanup() after each slot, so a test starts with reset settings,
// an unscripted dialogs_ and a fresh copy of the example site. The tests drive real dialogs: they
// queue an action with whenDialogShows(), call exec() or the window's command, and then compare
// the result, the controls and what dialogs_ recorded. File names and yes/no answers that a
// command will ask for must be queued in dialogs_ before the command runs.
class DialogsTest : public QObject {
  Q_OBJECT
 private slots:
  void init();
  void cleanup();
  void okChecksTheCriticalLoadYear();
  void calibrationRunsAndBurnInAreCheckedAndKeepTheStoredValues();
  void nrAnglesAreLimitedTo100AndLeaveTheDefaults();
  void emptyEditsGiveTheirGetterDefaults();
  void cancelRestoresTheSnapshotButTheCloseBoxDoesNot();
  void defaultBoxSetsTheDefaultsAndDependentControlsFollow();
  void optionsChosenInTheDialogPersistThroughARestart();
  void topicMapHoldsAtMost250Topics();
  void topicMapSkipsBlankAndMalformedLinesAndFindsAnyCase();
  void everyTabAndParameterHasAHelpPage();
  void helpOpensAtTheTopicOrSaysItIsMissing();
  void aboutShowsTheVersionsAndOpensTheLink();
  void newDataFileReportsCancelWhenNothingWasSaved();
  void observationDialogsKeepTheirChoices();
  void fileDialogsListTheirTypesAndFilesToWriteAskNothing();
  void observationAndDataFileDialogsShowTheirCaptionsItemsAndButtons();
  void dataFileEditorSavesOnlyWhatWasChangedAndConfirmed();

 private:
  std::unique_ptr<TForm1> makeWindow();
  // Windows and dialogs under test hold on to this object, so it has to outlive them; they are
  // locals of the tests. init() assigns a new value to it, which leaves its address as it was.
  ScriptedDialogs dialogs_;
  // Root of everything a test writes; the site's copy lies in its "site" folder.
  fs::path dir_;
};

// The settings go first: a test that expects the stored fallbacks, such as 5000 runs at the first
// opening, would otherwise see what an earlier test stored. The example is copied because the
// program writes beside the site, for instance korvelpdata.tmp.
void DialogsTest::init() {
  ResetSettings();
  dialogs_ = ScriptedDialogs();
  dir_ = tempDir("studio_dialogs_");
  fs::copy(KV_EXAMPLES_DIR, dir_ / "site", fs::copy_options::recursive);
}

// Qt Test calls this after a failed test as well, so no folder stays behind.
void DialogsTest::cleanup() { fs::remove_all(dir_); }

// Each call is a program start of its own. The settings are left alone here, so a second call
// within one test behaves as a restart.
std::unique_ptr<TForm1> DialogsTest::makeWindow() {
  studio::StartOptions options;
  options.ProgramDir = KV_BIN_DIR;
  options.Dialogs = &dialogs_;
  return studio::CreateStudioWindow(options);
}

// Both ends of the range are valid years, and an empty edit is refused as no integer rather than
// as out of range. One dialog serves all the cases, so a refused year must not spoil the next try.
void DialogsTest::okChecksTheCriticalLoadYear() {
  TFormOptions dialog(dialogs_);
  dialog.SetYearRange(1880, 2100);
  struct Case {
    const char* year;
    bool accepted;
    const char* message;
  };
  // One year beyond each end, the empty text, then the ends themselves: 2101 and 1879 are refused
  // for the range 1880 to 2100, while 1880 and 2100 pass.
  const Case cases[] = {{"2101", false, "Year must be in 1880 - 2100"},
                        {"1879", false, "Year must be in 1880 - 2100"},
                        {"", false, "'' is not a valid integer value"},
                        {"1880", true, ""},
                        {"2100", true, ""}};
  for (const Case& c : cases) {
    // The whole list of messages is compared below, so those of the case before must be gone.
    dialogs_.clear();
    dialog.EditCLYear->setText(c.year);
    int result = -1;
    whenDialogShows([&] {
      click(&dialog, "ButtonOk");
      // A refused OK leaves the dialog open, and exec() would then not return. With 2101, OK gives
      // the message, the dialog is still visible and Cancel ends it as Rejected; with 1880, OK has
      // closed it and Cancel is not clicked.
      if (dialog.isVisible()) click(&dialog, "ButtonCancel");
    });
    result = dialog.exec();
    QCOMPARE(result == QDialog::Accepted, c.accepted);
    if (!c.accepted) QCOMPARE(dialogs_.messages, std::vector<std::string>{c.message});
  }
}

// The limits are inclusive: 1 and 100000 runs, 0 and 100 percent. In each refused case just one of
// the two fields is wrong, so exactly one message is expected, and the other field shows that a
// valid value does not hide it.
void DialogsTest::calibrationRunsAndBurnInAreCheckedAndKeepTheStoredValues() {
  TFormOptions dialog(dialogs_);
  dialog.SetYearRange(1880, 2100);
  // OK checks the year too, and an empty one is refused; a valid year leaves the runs and the
  // burn-in as the only reasons for a refusal.
  dialog.EditCLYear->setText("2000");
  const std::string runsMessage = "Number of runs for baysian calibration must be a whole number from 1 to 100000";
  const std::string burnInMessage = "Burn in percentage must be a number within 0 to 100";
  struct Case {
    const char* runs;
    const char* burnIn;
    std::string message;  // empty: accepted
  };
  // "nan" has a case of its own because it compares false with both limits: a check that asks only
  // for "below 0 or above 100" would let it through.
  const Case cases[] = {{"0", "10", runsMessage},     {"-5", "10", runsMessage},   {"ten", "10", runsMessage},
                        {"1", "10", ""},              {"100000", "10", ""},        {"100001", "10", runsMessage},
                        {"400000", "10", runsMessage}, {"5000", "x", burnInMessage}, {"5000", "-1", burnInMessage},
                        {"5000", "100.5", burnInMessage}, {"5000", "nan", burnInMessage}, {"5000", "0", ""},
                        {"5000", "100", ""}};
  // Neither 777 nor 12.5 occurs among the cases, so when they come back from
  // CollectStoredOptions() they can only be the stored values.
  studio::StoredOptions stored;
  stored.NrRunBC = 777;
  stored.BurnInBC = 12.5;
  for (const Case& c : cases) {
    dialogs_.clear();
    // The texts are set before exec(), so they belong to what the dialog opens with. Cancel
    // restores that state, and the refused text is still in the edit when CollectStoredOptions()
    // reads it.
    dialog.EditNrRunBC->setText(c.runs);
    dialog.EditBurnInBC->setText(c.burnIn);
    whenDialogShows([&] {
      click(&dialog, "ButtonOk");
      if (dialog.isVisible()) click(&dialog, "ButtonCancel");
    });
    const int result = dialog.exec();
    QCOMPARE(result == QDialog::Accepted, c.message.empty());
    if (!c.message.empty()) {
      QCOMPARE(dialogs_.messages, std::vector<std::string>{c.message});
      // What the dialog would store keeps the stored value of the refused field.
      const studio::StoredOptions o = dialog.CollectStoredOptions(stored, 0, 0, 1, 1, true, 0);
      // Only the refused field falls back to the stored value, so each message checks its own
      // field.
      if (c.message == runsMessage) QCOMPARE(o.NrRunBC, 777);
      if (c.message == burnInMessage) QCOMPARE(o.BurnInBC, 12.5);
    }
  }
}

// The limit works while typing, not at OK. "1" and "15" pass; the third key makes 150, which is
// replaced by 100 with a single message.
void DialogsTest::nrAnglesAreLimitedTo100AndLeaveTheDefaults() {
  TFormOptions dialog(dialogs_);
  // Checked first, so that the typing can be seen to clear it: a changed value is no longer the
  // set of defaults.
  dialog.CheckBoxDefault->setChecked(true);
  // Selected text is replaced by the first key; without this the digits would be added to the
  // number already there.
  dialog.EditNrAngles->selectAll();
  QTest::keyClicks(dialog.EditNrAngles, "150");
  QCOMPARE(dialog.EditNrAngles->text(), QString("100"));
  QCOMPARE(dialogs_.messages, std::vector<std::string>{"Maxium number of angles =100 !"});
  QVERIFY(!dialog.CheckBoxDefault->isChecked());
  QCOMPARE(dialog.GetNrAngles(), 100);
}

// Three cases differ: an empty edit gives the getter's own default (-1 for the year, 10 for the
// angles), an untouched edit gives the form's start value, and a text that is no number throws.
void DialogsTest::emptyEditsGiveTheirGetterDefaults() {
  TFormOptions dialog(dialogs_);
  QCOMPARE(dialog.GetCLYear(), -1);
  dialog.EditNrAngles->clear();
  QCOMPARE(dialog.GetNrAngles(), 10);
  QCOMPARE(dialog.GetNrRuns(), 10000);  // the form's own start values
  QCOMPARE(dialog.GetStepSize(), 5.0);
  QCOMPARE(dialog.GetBsatAcc(), 0.005f);
  dialog.EditPercBC->setText("five");
  QVERIFY_THROWS_EXCEPTION(studio::ConversionError, dialog.GetStepSize());
  // The -1 marks show whether the call wrote anything: with automatic axes it returns false and
  // leaves them alone. Mind the order of the arguments, xmin, ymin, ymax, xmax.
  double xmin = -1, ymin = -1, ymax = -1, xmax = -1;
  QVERIFY(!dialog.GetAxisLimits(xmin, ymin, ymax, xmax));
  QCOMPARE(xmin, -1.0);
  dialog.CheckBoxAutoAxis->setChecked(false);
  QVERIFY(dialog.GetAxisLimits(xmin, ymin, ymax, xmax));
  QCOMPARE(xmax, 3000.0);
}

// Both ways out return Rejected, so a caller cannot tell from the result whether the edits were
// put back.
void DialogsTest::cancelRestoresTheSnapshotButTheCloseBoxDoesNot() {
  TFormOptions dialog(dialogs_);
  whenDialogShows([&] {
    // Three changes, two of which Cancel takes back: the runs return to 10000 and the origin box
    // is cleared, while the accuracy stays at 0.01.
    dialog.EditNrRunBC->setText("42");
    dialog.CheckBoxOrigin->setChecked(true);
    dialog.EditBsatAcc->setText("0.01");  // not part of the snapshot
    click(&dialog, "ButtonCancel");
  });
  QCOMPARE(dialog.exec(), int(QDialog::Rejected));
  QCOMPARE(dialog.EditNrRunBC->text(), QString("10000"));
  QVERIFY(!dialog.CheckBoxOrigin->isChecked());
  QCOMPARE(dialog.EditBsatAcc->text(), QString("0.01"));

  whenDialogShows([&] {
    // The edit holds 10000 again after the Cancel above, so a 42 read after closing was kept from
    // this second showing.
    dialog.EditNrRunBC->setText("42");
    dialog.close();  // the close box
  });
  QCOMPARE(dialog.exec(), int(QDialog::Rejected));
  QCOMPARE(dialog.GetNrRuns(), 42);
}

// The controls are first moved away from the defaults, some of them disabled on the way, so that
// the Default box has values to set and dependent controls to bring back.
void DialogsTest::defaultBoxSetsTheDefaultsAndDependentControlsFollow() {
  TFormOptions dialog(dialogs_);
  // With one point, the number of angles and the origin have no use, and both controls are
  // disabled.
  dialog.CheckBox1Point->setChecked(true);
  QVERIFY(!dialog.EditNrAngles->isEnabled());
  QVERIFY(!dialog.CheckBoxOrigin->isEnabled());
  // The limits can be typed only while the axes are not automatic.
  dialog.CheckBoxAutoAxis->setChecked(false);
  QVERIFY(dialog.EditXmin->isEnabled());
  dialog.RadioGroupGraphRes->SetItemIndex(1);
  dialog.EditBsatAcc->setText("0.02");

  dialog.CheckBoxDefault->setChecked(true);
  // Typing a value clears this box, as the test of the angles shows; the values that the box
  // itself sets must not clear it.
  QVERIFY(dialog.CheckBoxDefault->isChecked());
  QVERIFY(!dialog.CheckBox1Point->isChecked());
  QVERIFY(dialog.EditNrAngles->isEnabled());  // re-enabled through the check box's handler
  QVERIFY(dialog.CheckBoxAutoAxis->isChecked());
  QVERIFY(!dialog.EditXmin->isEnabled());
  // The default is 5000 runs, not the 10000 a newly made form starts with.
  QCOMPARE(dialog.EditNrRunBC->text(), QString("5000"));
  QCOMPARE(dialog.EditPercBC->text(), QString("2.5"));
  QCOMPARE(dialog.GetGraphRes(), 90);
  QCOMPARE(dialog.EditBsatAcc->text(), QString("0.02"));  // Default leaves the accuracy alone

  dialog.CheckBoxAdvancedOptions->setChecked(true);
  // isHidden() is asked because the dialog is never shown here: isVisible() would be false for
  // every control in it.
  QVERIFY(!dialog.EditLimitS->isHidden());
  float limitS = 0, limitN = 0;
  dialog.GetLimits(limitS, limitN);
  QCOMPARE(limitS, 1.f);
}

// Two windows in turn share the same settings. The first takes the values from the dialog and is
// closed, the second has to show them after opening the site, without its options dialog being
// opened.
void DialogsTest::optionsChosenInTheDialogPersistThroughARestart() {
  const fs::path site = dir_ / "site" / "spruce_podzol.inp";
  {
    auto window = makeWindow();
    dialogs_.openNames.push_back(site.string());
    window->OpenDataFileClick();
    TFormOptions* options = window->FormOptions;
    // Without a site the year is empty and reads as -1; opening one fills it in.
    QCOMPARE(options->GetCLYear(), 2100);  // from the site's period
    QCOMPARE(options->EditNrRunBC->text(), QString("5000"));  // the stored fallbacks at the first opening
    // Queued before the command below, which stays in the dialog until OK is clicked.
    whenDialogShows([&] {
      options->EditNrAngles->setText("12");
      options->EditNrRunBC->setText("2500");
      options->CheckBoxkRed->setChecked(true);
      options->CheckBoxAutoAxis->setChecked(false);
      options->EditXmax->setText("4000");
      click(options, "ButtonOk");
    });
    window->Options1Click();
    QVERIFY(!studio::DisplayOf(*window).AutoAxis);
    // Entry 2 holds the upper x limit, here the 4000 typed above.
    QCOMPARE(studio::DisplayOf(*window).LoadAxisLimits[2], 4000.0);
    QVERIFY(fs::exists(dir_ / "site" / "korvelpdata.tmp"));  // the working copy the command writes
    // The first window must be closed, and is destroyed at the end of this block, before the
    // second one starts and reads the settings.
    QVERIFY(window->close());
  }
  auto window = makeWindow();
  dialogs_.openNames.push_back(site.string());
  window->OpenDataFileClick();
  TFormOptions* options = window->FormOptions;
  QCOMPARE(options->EditNrAngles->text(), QString("12"));
  QCOMPARE(options->EditNrRunBC->text(), QString("2500"));
  QVERIFY(options->CheckBoxkRed->isChecked());
  QVERIFY(!options->CheckBoxAutoAxis->isChecked());
  QCOMPARE(options->EditXmax->text(), QString("4000"));
  // The stored choice reaches the charts' display state as well as the check box.
  QVERIFY(!studio::DisplayOf(*window).AutoAxis);
}

// The limit is tried from both sides: 250 topics load, 251 throw. After the refusal the map is
// empty, not filled with the first 250, so no lookup works on half a file.
void DialogsTest::topicMapHoldsAtMost250Topics() {
  for (int lines : {250, 251}) {
    const fs::path map = dir_ / ("map" + std::to_string(lines) + ".h");
    {
      // The inner block closes the stream, so the file is complete on disk before it is loaded.
      std::ofstream out(map);
      // Topic i gets the number 1000 + i, so topic250 must be found as 1250: the last line was
      // read, and with its own number.
      for (int i = 1; i <= lines; ++i) out << "#define topic" << i << " " << 1000 + i << "\n";
    }
    studio::HelpBrowser help;
    if (lines == 250) {
      help.LoadTopics(map.string());
      QCOMPARE(help.Count(), 250);
      QCOMPARE(help.FindTopic("topic250"), 1250);
    } else {
      try {
        help.LoadTopics(map.string());
        QFAIL("251 topics were accepted");
      } catch (const std::runtime_error& error) {
        QCOMPARE(std::string(error.what()), std::string("Too many topics in help file (max=250)"));
      }
      QCOMPARE(help.Count(), 0);
      QCOMPARE(help.FindTopic("topic1"), -1);
    }
  }
  studio::HelpBrowser help;
  // A map that is absent is reported in the same way, by an exception with the text for the user.
  try {
    help.LoadTopics((dir_ / "absent.h").string());
    QFAIL("a missing map was accepted");
  } catch (const std::runtime_error& error) {
    QCOMPARE(std::string(error.what()), std::string("Cannot find help header file !"));
  }
}

// The three named topics and the 247 numbered ones make exactly 250, the most a map may hold. If
// one skipped line were counted as a topic, the load would throw instead.
void DialogsTest::topicMapSkipsBlankAndMalformedLinesAndFindsAnyCase() {
  const fs::path map = dir_ / "mixed.h";
  {
    std::ofstream out(map);
    // Skipped are an empty line, one of blanks, one without a number and one whose number has a
    // letter behind it: "12x" must not be read as 12.
    out << "#define modeloptions 1001\n\n   \n#define onlytwo\n#define badnumber 12x\r\n";
    out << "#define " << std::string(120, 'a') << " 1002\n";  // long names are read whole
    // The line ends with CR LF; the CR must not make the number malformed.
    out << "#define Inputdata 1003\r\n";
    for (int i = 0; i < 247; ++i) out << "#define t" << i << " " << i << "\n";  // 250 topics in all
  }
  studio::HelpBrowser help;
  help.LoadTopics(map.string());
  QCOMPARE(help.Count(), 250);
  QCOMPARE(help.FindTopic("MODELOPTIONS"), 1001);
  QCOMPARE(help.FindTopic("inputdata"), 1003);
  // Found in capitals although the map has small letters, and only if all 120 characters were
  // kept.
  QCOMPARE(help.FindTopic(std::string(120, 'A')), 1002);
  QCOMPARE(help.FindTopic("onlytwo"), -1);
  QCOMPARE(help.FindTopic("badnumber"), -1);
}

// Follows the whole chain from a page or a parameter to its topic, from there to a number in the
// topic map, and on to the file of that number among the help pages that lie beside the program.
void DialogsTest::everyTabAndParameterHasAHelpPage() {
  auto window = makeWindow();
  QVERIFY(dialogs_.messages.empty());
  std::vector<const QWidget*> pages;
  for (int i = 0; i < window->PageControl1->count(); ++i) pages.push_back(window->PageControl1->widget(i));
  // The pages kept out of the row of tabs keep their topics.
  for (const char* name : {"TabSheetTL", "TabSheetDT"}) pages.push_back(Named<QWidget>(*window, name));
  std::vector<std::string> topics;
  for (const QWidget* page : pages) {
    const std::string topic = window->HelpTopicOfPage(page);
    // A page may have no topic; its help button then does nothing, so it is left out here.
    if (!topic.empty()) topics.push_back(topic);
  }
  // Guards the loop below: if pages lost their topics they would simply be skipped, and the checks
  // would pass without them.
  QCOMPARE(topics.size(), std::size_t{11});
  for (int i = 0; i < window->ParamList->Count(); ++i) topics.push_back(window->ParamList->GetItem(i).Name);
  for (const std::string& topic : topics) {
    const int context = window->Help->FindTopic(topic);
    // An unknown topic gives -1, which would otherwise be looked for as a page name.
    QVERIFY2(context > 0, topic.c_str());
    const fs::path page = fs::path(KV_BIN_DIR) / "KorvelpHELP" / "pages" / (std::to_string(context) + ".html");
    QVERIFY2(fs::exists(page), page.c_str());
  }
}

// The help window is hidden after each step, so that its visibility afterwards tells whether the
// next step opened it.
void DialogsTest::helpOpensAtTheTopicOrSaysItIsMissing() {
  auto window = makeWindow();
  dialogs_.openNames.push_back((dir_ / "site" / "spruce_podzol.inp").string());
  window->OpenDataFileClick();
  dialogs_.clear();

  // The labels are searched by the text they show, which is also the topic that a click looks up.
  studio::ParamLabel* label = nullptr;
  for (auto& pair : window->Sheet->Pairs)
    for (studio::ParamLabel* l : pair.Labels)
      if (l->text() == "CEC") label = l;
  QVERIFY(label);
  QTest::mouseClick(label, Qt::LeftButton);
  QVERIFY(window->HelpWindow->isVisible());
  // The number comes from the same map the click used, so the test needs no page number of its
  // own.
  const int context = window->Help->FindTopic("CEC");
  QVERIFY(window->HelpWindow->Browser->source().toLocalFile().endsWith(QString("/%1.html").arg(context)));
  QVERIFY(window->HelpWindow->Browser->toPlainText().contains("Cation exchange capacity"));
  // The model reads precipitation in m/yr; a user who enters mm/yr gets no vegetation.
  QVERIFY(window->ShowHelpContext(window->Help->FindTopic("Precip")));
  QVERIFY(window->HelpWindow->Browser->toPlainText().contains("Precipitation (m/yr)"));
  window->HelpWindow->hide();

  // A changed text turns the label into one without a topic; the map itself stays as it is.
  label->setText("NotATopic");
  window->LabelClick(label);
  QCOMPARE(dialogs_.messages, std::vector<std::string>{"No such topic in help file !"});
  QVERIFY(!window->HelpWindow->isVisible());  // not opened after the message

  window->PageControl1->setCurrentWidget(Named<QWidget>(*window, "TabSheetModel"));
  // The button takes its topic from the current page, so the page is chosen first.
  window->SpeedButtonHelpClick();
  QVERIFY(window->HelpWindow->Browser->source().toLocalFile().endsWith(
      QString("/%1.html").arg(window->Help->FindTopic("modeloptions"))));
  window->HelpWindow->hide();
  window->PageControl1->setTabVisible(window->PageControl1->indexOf(Named<QWidget>(*window, "TabSheetValues2")), true);
  window->PageControl1->setCurrentWidget(Named<QWidget>(*window, "TabSheetValues2"));
  window->SpeedButtonHelpClick();  // no topic for this page: nothing
  QVERIFY(!window->HelpWindow->isVisible());
  // Still the one message from the unknown topic: a page without help gives no message either.
  QCOMPARE(dialogs_.messages.size(), std::size_t{1});

  window->MIHelpClick();
  QVERIFY(window->HelpWindow->Browser->source().toLocalFile().endsWith("contents.html"));
  window->HelpWindow->hide();

  // A topic whose page is not shipped: the help window says which page it lacks.
  studio::THelpWindow bare((dir_ / "nohelp").string() + "/");
  // False means the page was not found, yet the window is shown, with the missing file's path as
  // its text.
  QVERIFY(!bare.ShowContext(2001));
  QVERIFY(bare.isVisible());
  QVERIFY(bare.Browser->toPlainText().startsWith("Cannot find help page "));
  QVERIFY(bare.Browser->toPlainText().endsWith("nohelp/2001.html"));
}

// The texts are copied while the dialog is open and compared after it has closed: a failed check
// inside the queued action would return before the button that closes the dialog is clicked.
void DialogsTest::aboutShowsTheVersionsAndOpensTheLink() {
  auto window = makeWindow();
  studio::TFormAbout* about = Named<studio::TFormAbout>(*window, "FormAbout");
  QUrl opened;
  // Stands in for opening the link, so no browser starts; true reports that the address was
  // opened.
  about->OpenUrl = [&](const QUrl& url) {
    opened = url;
    return true;
  };
  QString studioVersion, modelVersion;
  whenDialogShows([&] {
    studioVersion = about->LabelStudioVer->text();
    modelVersion = about->LabelDLLVer->text();
    QTest::mouseClick(about->Label2, Qt::LeftButton);
    click(about, "Button1");
  });
  window->About1Click();
  QVERIFY(studioVersion.startsWith("Version 5.6.3\nBuilt: "));
  QCOMPARE(modelVersion, QString::fromStdString(window->GetVersionTexts().second));
  // Two empty texts would have passed the comparison above.
  QVERIFY(!modelVersion.isEmpty());
  QCOMPARE(about->windowTitle(), QString("About Korvel+ Studio"));
  QCOMPARE(about->Label2->text(), QString("Link to Korvel  Publication"));
  QVERIFY(about->LabelWeb->isHidden());
  QCOMPARE(opened, about->PublicationLink);
}

// One dialog goes through four uses: unchanged, changed but the file choice cancelled, saved, and
// refused by the folder. Only the real save may return Accepted and fill SavedFileName, since
// these are what tell a caller that there is a new file.
void DialogsTest::newDataFileReportsCancelWhenNothingWasSaved() {
  studio::TFormNewDataFile dialog(dialogs_);
  const fs::path file = dir_ / "obs_new.txt";
  // The temporary stream closes at the end of the statement, so LoadFile() finds the text on disk.
  std::ofstream(file) << "!Year     Observed_Value\n";
  dialog.LoadFile(file.string());

  whenDialogShows([&] { click(&dialog, "ButtonSave"); });  // unchanged
  QCOMPARE(dialog.exec(), int(QDialog::Rejected));
  QCOMPARE(dialogs_.messages, std::vector<std::string>{"No changes detected...."});
  QVERIFY(dialog.SavedFileName.empty());

  whenDialogShows([&] {
    dialog.Memo->appendPlainText("1990 0.35");
    click(&dialog, "ButtonSave");  // the save dialog is cancelled
  });
  QCOMPARE(dialog.exec(), int(QDialog::Rejected));
  QVERIFY(dialog.SavedFileName.empty());

  const fs::path saved = dir_ / "obs_saved.txt";
  dialogs_.saveNames.push_back(saved.string());
  // Nothing is typed here: the line added before the cancelled choice is still in the memo and
  // still counts as a change.
  whenDialogShows([&] { click(&dialog, "ButtonSave"); });
  QCOMPARE(dialog.exec(), int(QDialog::Accepted));
  QCOMPARE(dialog.SavedFileName, saved.string());
  std::ifstream in(saved);
  std::string line;
  bool found = false;
  while (std::getline(in, line)) found = found || line == "1990 0.35";
  QVERIFY(found);

  // A folder that allows no new file: the dialog says so and nothing was saved.
  fs::create_directories(dir_ / "ro");
  flib_testing::makeReadOnlyFolder(dir_, "ro");
  dialogs_.clear();
  dialogs_.saveNames.push_back((dir_ / "ro" / "obs.txt").string());
  // It still holds the name of the successful save; cleared, it shows that the failed save sets
  // none.
  dialog.SavedFileName.clear();
  {
    flib_testing::ActingAsNobody nobody;
    whenDialogShows([&] {
      dialog.Memo->appendPlainText("1991 0.36");
      click(&dialog, "ButtonSave");
    });
    QCOMPARE(dialog.exec(), int(QDialog::Rejected));
  }
  // Done before the checks, because a failed one leaves the test at once and cleanup() would meet
  // a read-only folder.
  flib_testing::makeWritable(dir_ / "ro");
  QCOMPARE(dialogs_.messages, std::vector<std::string>{"Cannot write file " + (dir_ / "ro" / "obs.txt").string() +
                                                       " (its folder does not allow a new file)"});
  QVERIFY(dialog.SavedFileName.empty());
  // Not even a partly written or temporary file may remain.
  QVERIFY(fs::is_empty(dir_ / "ro"));

  QVERIFY_THROWS_EXCEPTION(std::runtime_error, dialog.LoadFile((dir_ / "absent.txt").string()));
}

void DialogsTest::fileDialogsListTheirTypesAndFilesToWriteAskNothing() {
  // Qt lists files by the patterns in the parentheses of each entry.
  struct Case {
    const char* filter;
    const char* listed;
  };
  // A filter is a row of description and patterns, separated by "|". Patterns in the description's
  // own parentheses are dropped for those of the second part, and ";" becomes a blank: "Postscript
  // files (*.ps,*.eps)|*.eps;*.ps" gives "Postscript files (*.eps *.ps)". "*.*" becomes "*", so
  // that names without a dot are listed too. An empty filter stays empty.
  const Case cases[] = {
      {"Scalable Vector Graphics|*.svg|Bitmap|*.bmp", "Scalable Vector Graphics (*.svg);;Bitmap (*.bmp)"},
      {"Postscript files (*.ps,*.eps)|*.eps;*.ps", "Postscript files (*.eps *.ps)"},
      {"All files (*.*)|*.*", "All files (*)"},
      {"Species files (*.csv)|*.csv|All files (*.*)|*.*", "Species files (*.csv);;All files (*)"},
      {"Balance files (*.*)|*.*", "Balance files (*)"},
      {"", ""},
  };
  for (const Case& c : cases) QCOMPARE(QString::fromStdString(studio::QtFilter(c.filter)), QString(c.listed));

  // The platform's dialogs: a chart is saved under a listed type; a file for the run
  // to write is chosen in a save-style dialog that asks nothing about an existing file.
  struct Shown {
    QStringList filters;
    // If no dialog was looked at, saving stays false and both checks at the end fail.
    bool saving = false;
    bool asksOverwrite = true;
  };
  // The dialog is made inside the call under test, so it is reached as the active modal widget.
  // Its settings are noted and it is rejected, which lets the call return; the name it gives back
  // is not used.
  auto shown = [](std::function<std::string()> ask) {
    Shown seen;
    whenDialogShows([&seen] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      QVERIFY(dialog);
      seen.filters = dialog->nameFilters();
      seen.saving = dialog->acceptMode() == QFileDialog::AcceptSave;
      seen.asksOverwrite = !dialog->testOption(QFileDialog::DontConfirmOverwrite);
      dialog->reject();
    });
    ask();
    return seen;
  };
  // The real dialogs, not the scripted ones the other tests use.
  studio::QtDialogs qt;
  const std::string dir = QDir::tempPath().toStdString();
  const Shown chart = shown([&] { return qt.AskSaveFileName(dir, "Scalable Vector Graphics|*.svg|Bitmap|*.bmp"); });
  QCOMPARE(chart.filters, (QStringList{"Scalable Vector Graphics (*.svg)", "Bitmap (*.bmp)"}));
  QVERIFY(chart.saving && chart.asksOverwrite);
  const Shown plot = shown([&] { return qt.AskFileToWrite(dir, "Postscript files (*.ps,*.eps)|*.eps;*.ps"); });
  QCOMPARE(plot.filters, QStringList{"Postscript files (*.eps *.ps)"});
  // The same kind of dialog as for the chart, but without the question about an existing file.
  QVERIFY(plot.saving && !plot.asksOverwrite);
}

// The choices live in the controls, so a form used again starts from its last state. The getters
// read them without the form being shown, as the opening form does here.
void DialogsTest::observationDialogsKeepTheirChoices() {
  studio::TFormNewObs newObs;
  QCOMPARE(newObs.GetChoice(), 0);
  QVERIFY(!newObs.GetHasStdDev());
  whenDialogShows([&] {
    newObs.RadioGroup1->SetItemIndex(1);
    newObs.CheckBox1->setChecked(true);
    click(&newObs, "ButtonOK");
  });
  QCOMPARE(newObs.exec(), int(QDialog::Accepted));
  // Nothing is changed before this Cancel, so the choice read afterwards is the one confirmed in
  // the first use.
  whenDialogShows([&] { click(&newObs, "ButtonCancel"); });
  QCOMPARE(newObs.exec(), int(QDialog::Rejected));
  QCOMPARE(newObs.GetChoice(), 1);  // the second use starts with the first use's choice
  QVERIFY(newObs.GetHasStdDev());

  studio::TFormOpenObs openObs;
  QCOMPARE(openObs.GetChoice(), 0);
  openObs.RadioGroup1->SetItemIndex(1);
  QCOMPARE(openObs.GetChoice(), 1);

  studio::TFormEditObs editObs;
  editObs.SetObsText("1995 0.42");
  whenDialogShows([&] {
    editObs.EditObs->setText("1996 0.40");
    click(&editObs, "ButtonSave");
  });
  QCOMPARE(editObs.exec(), int(QDialog::Accepted));
  QCOMPARE(editObs.GetObsText(), std::string("1996 0.40"));
}

// The buttons are found by object name and then compared by caption. The names matter beyond this
// test: the other tests click the buttons through them.
void DialogsTest::observationAndDataFileDialogsShowTheirCaptionsItemsAndButtons() {
  auto window = makeWindow();  // the window creates each of them once
  struct Case {
    QDialog* dialog;
    const char* caption;
    std::vector<std::pair<const char*, const char*>> buttons;  // object name, caption
  };
  const Case cases[] = {
      {window->FormOpenObs, "Observation files", {{"Button1", "OK"}, {"Button2", "Cancel"}}},
      {window->FormNewObs, "Observation files", {{"ButtonOK", "OK"}, {"ButtonCancel", "Cancel"}}},
      {window->FormEditObs, "Observations", {{"ButtonSave", "Save"}, {"ButtonCancel", "Cancel"}}},
      {window->FormNewDataFile, "New observation file",
       {{"ButtonCancel", "Cancel"}, {"ButtonHelp", "Help"}, {"ButtonSave", "Save"}}}};
  for (const Case& c : cases) {
    QVERIFY(c.dialog);
    QCOMPARE(c.dialog->windowTitle(), QString(c.caption));
    // As their Qt parent, the window deletes these dialogs; a test must not keep them longer than
    // the window.
    QCOMPARE(c.dialog->parent(), window.get());
    for (const auto& [name, caption] : c.buttons) {
      auto* button = c.dialog->findChild<QPushButton*>(name);
      QVERIFY2(button, name);
      QCOMPARE(button->text(), QString(caption));
    }
  }
  studio::RadioGroup* open = window->FormOpenObs->RadioGroup1;
  QCOMPARE(open->title(), QString("Open or omit observation file"));
  QCOMPARE(open->ItemText(0), QString("Open this observation file"));
  QCOMPARE(open->ItemText(1), QString("Do no longer use this observations file"));
  QCOMPARE(open->ItemIndex(), 0);
  studio::RadioGroup* create = window->FormNewObs->RadioGroup1;
  QCOMPARE(create->title(), QString("Select or create observation file"));
  QCOMPARE(create->ItemText(0), QString("Select existing observation file"));
  QCOMPARE(create->ItemText(1), QString("Create new observation file"));
  QCOMPARE(window->FormNewObs->CheckBox1->text(), QString("Observations (will) have standard deviations"));
  QVERIFY(!window->FormNewObs->CheckBox1->isChecked());
  QCOMPARE(window->FormEditObs->findChild<QLabel*>("Label1")->text(), QString("Observation year and value"));
  QVERIFY(!(window->FormEditObs->windowFlags() & Qt::WindowCloseButtonHint));  // no close box
  QVERIFY(window->FormNewDataFile->SavedFileName.empty());
  // Help does nothing.
  click(window->FormNewDataFile, "ButtonHelp");
  // Covers the whole test, from the start of the window to the Help click.
  QVERIFY(dialogs_.messages.empty());
}

// The editor writes back to the file it loaded, so an edit needs a yes before it reaches the disk.
// Each case compares the questions, the messages and the file itself.
void DialogsTest::dataFileEditorSavesOnlyWhatWasChangedAndConfirmed() {
  studio::TFormEditDataFile editor(dialogs_);
  const fs::path file = dir_ / "series.txt";
  // Puts the same two lines back before each case, since a case that saves has changed the file.
  auto write = [&] { std::ofstream(file) << "!Year value\n1990 1.0\n"; };
  auto content = [&] {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  };
  struct Case {
    const char* button;
    bool edit;
    // Answers to the yes/no questions, used in the order in which they are asked.
    std::deque<bool> answers;
    std::vector<std::string> expectedQuestions;
    std::vector<std::string> expectedMessages;
    bool written;
  };
  // Save asks once, and only after an edit. Cancel after an edit asks whether the changes may be
  // lost: yes leaves the file alone, no leads to a second question, whose yes saves. So the
  // answers no, yes after Cancel end with the new line in the file.
  const Case cases[] = {
      {"ButtonSave", false, {}, {}, {"No changes detected...."}, false},
      {"ButtonSave", true, {true}, {"Changes will be saved in original file!\nContinue saving ? | Save changes"}, {}, true},
      {"ButtonSave", true, {false}, {"Changes will be saved in original file!\nContinue saving ? | Save changes"}, {}, false},
      {"ButtonCancel", false, {}, {}, {}, false},
      {"ButtonCancel", true, {true}, {"Contents of data file are changed\nAre you sure you don't want save changes | Changes detected"}, {}, false},
      {"ButtonCancel", true, {false, true},
       {"Contents of data file are changed\nAre you sure you don't want save changes | Changes detected",
        "Changed will be saved in original file\nContinue saving ? | Save changes"}, {}, true}};
  for (const Case& c : cases) {
    write();
    dialogs_.clear();
    dialogs_.yesNo = c.answers;
    // Loading again replaces the text and the changed state that the case before left in the
    // shared editor.
    editor.LoadFile(file.string());
    QCOMPARE(editor.FileName, file.string());
    whenDialogShows([&] {
      if (c.edit) editor.Memo->appendPlainText("1991 2.0");
      click(&editor, c.button);
    });
    editor.exec();
    QCOMPARE(dialogs_.questions, c.expectedQuestions);
    QCOMPARE(dialogs_.messages, c.expectedMessages);
    // Read from the disk, not from the memo, which holds the new line whether or not it was saved.
    QCOMPARE(content().find("1991 2.0") != std::string::npos, c.written);
  }

  // A save cut short (as on a full disk) keeps the file as it was and names it.
  write();
  dialogs_.clear();
  dialogs_.yesNo = {true};
  editor.LoadFile(file.string());
  {
    // The original text has 21 bytes, so a limit of 10 stops the write before even the old content
    // would be complete. The block ends the limit before anything else is written.
    flib_testing::FileSizeLimit limit(10);
    whenDialogShows([&] {
      editor.Memo->appendPlainText("1991 2.0");
      click(&editor, "ButtonSave");
    });
    editor.exec();
  }
  QCOMPARE(dialogs_.messages, std::vector<std::string>{"Cannot write file " + file.string() + " (File too large)"});
  // The file is compared whole: a save that wrote straight into it would have left it cut off.
  QCOMPARE(content(), std::string("!Year value\n1990 1.0\n"));
}

int main(int argc, char** argv) { return RunWindowTests<DialogsTest>(argc, argv); }

#include "dialogs_test.moc"
#include "named_control.h"
