// The display settings on a copy of the example site with the real libraries:
// what "Save display settings" stores comes back after a restart, closing asks
// only after an edit, the file fields and their rules, and the menu "Variables"
// (reorder, merge, split, graph settings) through the real dialogs.
#include <QAction>
#include <QApplication>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDropEvent>
#include <QMimeData>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QValueAxis>
#include <filesystem>
#include <optional>
#include <fstream>
#include <algorithm>
#include <functional>

#include "results/arrange_commands.h"
#include "results/arrange_graphs.h"
#include "results/display_settings_save_controller.h"
#include "results/display_state.h"
#include "results/graph_settings_dialog.h"
#include "results/reorder_dialog.h"
#include "results/results_controller.h"
#include "results/time_development_page.h"
#include "results/value_axis_labels.h"
#include "testing/window_fixture.h"
#include "studio/help_window.h"
#include "studio/main_window.h"
#include "studio/studio_app.h"

namespace fs = std::filesystem;
using results::ResultsController;
using results::TFormReorderPars;
using studio::TForm1;

namespace {

// A check box of a merged graph shows its group's colour behind it.
bool showsGroupColour(const QCheckBox* box) { return box->styleSheet().contains("background-color"); }

// Acts on a modal dialog once its event loop runs.
void whenDialogShows(std::function<void()> act) { QTimer::singleShot(0, qApp, std::move(act)); }

// These tests drive the dialogs themselves (whenDialogShows): they run modally.
class ModalDialogs : public ScriptedDialogs {
 public:
  // Runs the dialog's own event loop, which is what lets the zero timer of whenDialogShows() fire.
  // exec() returns when the dialog closes, so each scripted action has to end by closing it.
  int ExecDialog(QDialog& dialog) override { return dialog.exec(); }
};

// Reads the store directly instead of asking the window, so a test sees what was really written. A
// missing key gives an empty string; displayHas() tells the two cases apart.
QString displayValue(const char* name) {
  QSettings store("Ombrafen", "KorvelpStudio");
  return store.value(QString("%1/Display/%2").arg(TForm1::kVersionNumber, name)).toString();
}
bool displayHas(const char* name) {
  QSettings store("Ombrafen", "KorvelpStudio");
  return store.contains(QString("%1/Display/%2").arg(TForm1::kVersionNumber, name));
}

// Selects the rows with these texts (the first becomes current).
void selectRows(QListWidget* list, const QStringList& rows) {
  // Walks the list from top to bottom, so "first" means the topmost match, not the first text in
  // `rows`. Texts that match no row are skipped silently.
  list->clearSelection();
  bool first = true;
  for (int r = 0; r < list->count(); ++r)
    if (rows.contains(list->item(r)->text())) {
      // ClearAndSelect starts a new selection with this row; the later matches are added with
      // setSelected(), which leaves the rows already selected alone.
      if (first) list->setCurrentRow(r, QItemSelectionModel::ClearAndSelect);
      else list->item(r)->setSelected(true);
      first = false;
    }
}

}  // namespace

// QtTest runs the private slots in the order declared, with init() before and cleanup() after each
// test. The windows are local to the tests while the scripted dialogs are a member, so the dialogs
// outlive the windows that use them.
class ArrangeAndSaveTest : public QObject {
  Q_OBJECT
 private slots:
  void init();
  void cleanup();
  void savedSettingsComeBackAfterARestart();
  void settingsSavedInNormalModeServeTheExtendedMode();
  void closingAsksOnlyAfterAnEdit();
  void aFailedWriteIsReportedAndKeepsTheChanges();
  void fileFieldsTheirDialogsAndTheSameNameRule();
  void useDefaultsAndTakeOutputFileMarkWhatTheySet();
  void reorderByDraggingTheLastRowToTheTop();
  void mergeAndSplitWithTheMergeCounter();
  void aMergeIsNoChangeToSaveOnceAnotherSiteIsOpened();
  void graphSettingsOfAMergedRowAndRefusedValues();
  void graphSettingsConfirmedThenTheListCancelledAreKept();
  void typedAxisAndMergedLinesAreDrawnByTheNextRun();
  void captionsAndDialogsOpenTheirHelp();

 private:
  std::unique_ptr<TForm1> openExample();
  static ResultsController& side(TForm1& w) { return studio::ResultsOf(w); }
  // Throws for an unknown name, so a misspelt variable ends the test with that name instead of
  // indexing the records with a negative number.
  static COutParam& record(TForm1& w, const char* name) {
    const int v = w.Model->IndexOfOutput(name);
    if (v < 0) throw std::runtime_error(name);
    return *studio::DisplayOf(w).OutPars[static_cast<std::size_t>(v)];
  }
  // In the list dialog: "Graph Settings" for `row`, answered with these limits and OK.
  static void enterGraphSettings(TFormReorderPars& f, const QString& row, const QString& min, const QString& max,
                                 const QString& intervals) {
    // To be called while the list dialog is open: its row has to be selected before "Graph
    // Settings" is clicked.
    selectRows(f.ListBox1, {row});
    // Queued before the click on ButtonSettings, because that click does not return until the
    // inner dialog has closed.
    whenDialogShows([&f, min, max, intervals] {
      f.FormGraphSettings->EditMin->setText(min);
      f.FormGraphSettings->EditMax->setText(max);
      f.FormGraphSettings->EditInt->setText(intervals);
      f.FormGraphSettings->ButtonOK->click();
    });
    f.ButtonSettings->click();
  }
  // Runs a command of the menu "Variables" and acts on its dialog.
  static void withDialog(TForm1& w, void (results::ArrangeCommands::*command)(),
                         std::function<void(TFormReorderPars&)> act) {
    // The action is queued first, since the command blocks until its dialog closes. The timer's
    // lambda holds its own copy of `act`. A QVERIFY inside `act` returns from that lambda, not
    // from the test around it.
    TFormReorderPars& form = *PartOf<results::ArrangeCommands>(w)->FormReorderPars;
    whenDialogShows([&form, act] { act(form); });
    (PartOf<results::ArrangeCommands>(w)->*command)();
  }

  // Shared by the windows a test opens. Questions and messages pile up from one window to the next
  // until the test clears them, so exact comparisons need a clear beforehand.
  ModalDialogs dialogs_;
  fs::path dir_;
  fs::path site_;
  std::optional<ExampleSiteCopy> copy_;
};

// Gives each test fresh settings, fresh dialog scripts and its own copy of the site. Several tests
// rely on that when they check that "SelectedVars" was not stored.
void ArrangeAndSaveTest::init() {
  ResetSettings();
  dialogs_ = ModalDialogs();
  copy_.emplace("results_arrange");
  dir_ = copy_->dir;
  site_ = copy_->site;
}

void ArrangeAndSaveTest::cleanup() {
  copy_.reset();
}

// A second call within one test plays the restart: the new window starts from the site file and
// from whatever the previous one stored.
std::unique_ptr<TForm1> ArrangeAndSaveTest::openExample() {
  auto window = OpenSiteWindow(dialogs_, site_, QSize(1600, 1000));
  return window;
}

// The first window lives in an inner block and is destroyed before the second opens, so what the
// second shows can only have come from the store or the site.
void ArrangeAndSaveTest::savedSettingsComeBackAfterARestart() {
  const std::string siteDir = (dir_ / "site").string();
  {
    auto window = openExample();
    TForm1& w = *window;
    ResultsController& c = side(w);
    QCOMPARE(results::CountGraphs(studio::DisplayOf(w).Pointers()), 13);
    // Untick pH, tick Theta... any variable not shown, here "ECa".
    const int ph = w.Model->IndexOfOutput("pH");
    c.OutputVarChecks[static_cast<std::size_t>(ph)]->setChecked(false);
    int extra = -1;
    // Takes the first variable without a display position. pH is excluded because unticking it has
    // just taken its position away.
    for (std::size_t v = 0; v < studio::DisplayOf(w).OutPars.size() && extra < 0; ++v)
      if (studio::DisplayOf(w).OutPars[v]->DisplayPos < 0 && static_cast<int>(v) != ph) extra = static_cast<int>(v);
    c.OutputVarChecks[static_cast<std::size_t>(extra)]->setChecked(true);

    // cNO3 and cNH4 are merged first and the two deposition variables second, yet after the
    // restart the latter carry group 1 and the former group 2: reading back numbers the groups by
    // graph order, not by merge order.
    withDialog(w, &results::ArrangeCommands::Mergeorsplit1Click, [](TFormReorderPars& f) {
      selectRows(f.ListBox1, {"cNO3", "cNH4"});
      QVERIFY(f.ButtonMerge->isEnabled());
      f.ButtonMerge->click();
      selectRows(f.ListBox1, {"NOxdep", "NH3dep"});
      f.ButtonMerge->click();
      f.ButtonOK->click();
    });
    withDialog(w, &results::ArrangeCommands::Changegraphsettings1Click, [](TFormReorderPars& f) {
      selectRows(f.ListBox1, {"bsat"});
      whenDialogShows([&f] {
        f.FormGraphSettings->CheckBoxInter->setChecked(true);
        f.FormGraphSettings->EditInter->setText("25");
        f.FormGraphSettings->ButtonOK->click();
      });
      f.ButtonSettings->click();
      f.ButtonOK->click();
    });
    QVERIFY(record(w, "bsat").Individual);
    // The number typed in the graph settings dialog is the same setting as this field on the page,
    // and it is stored from there.
    QCOMPARE(c.EditModule->text(), QString("25"));

    // Typed key by key because setText() resets the modified mark of a line edit; keystrokes set
    // it as a user's edit does.
    QTest::keyClicks(Named<QLineEdit>(w, "EditOutFile"), "run.out");
    QVERIFY(!studio::DisplayOf(w).HeaderChanged);
    // Puts the box at a known start, so that the Down key moves it from 0 to 1.
    c.ComboBoxHeader->setCurrentIndex(0);
    QTest::keyClick(c.ComboBoxHeader, Qt::Key_Down);  // the user's choice
    QCOMPARE(c.ComboBoxHeader->currentIndex(), 1);
    QVERIFY(studio::DisplayOf(w).HeaderChanged);
    QTest::keyClicks(c.EditOutFormat, "%10.4f");
    // The field already holds a text, and typing would add to it.
    c.EditBegEnd->clear();
    QTest::keyClicks(c.EditBegEnd, "1950");
    c.EditNrIntX->clear();
    QTest::keyClicks(c.EditNrIntX, "4 8");
    c.EditLineThick->clear();
    QTest::keyClicks(c.EditLineThick, "3");
    QTest::keyClicks(Named<QLineEdit>(w, "EditPSFile"), "plot.ps");
    w.SaveMonFile->trigger();
    QVERIFY(dialogs_.questions.empty());
    QVERIFY(dialogs_.messages.empty());
    QVERIFY(displayValue("SelectedVars").startsWith(' '));
    // The typed fields can be followed in this line: "1950" gains an end of 0, "4 8" is joined as
    // 4:8 so that blanks keep separating the entries, the next 0 is the untouched skip field, and
    // 25 and 3 are the last two values entered.
    QCOMPARE(displayValue("XOptions"), QString("1950 0 4:8 0 -2 25 3"));
  }
  auto window = openExample();
  TForm1& w = *window;
  ResultsController& c = side(w);
  QCOMPARE(record(w, "pH").DisplayPos, -1);
  // Variables of one merged graph share both the display position and the merge group, so both are
  // compared.
  QCOMPARE(record(w, "cNO3").DisplayPos, record(w, "cNH4").DisplayPos);
  QCOMPARE(record(w, "cNO3").MergeGroup, 2);
  QCOMPARE(record(w, "cNH4").MergeGroup, 2);  // numbered in graph order
  QCOMPARE(record(w, "NOxdep").MergeGroup, 1);
  QCOMPARE(record(w, "NH3dep").MergeGroup, 1);
  QCOMPARE(record(w, "NOxdep").DisplayPos, record(w, "NH3dep").DisplayPos);
  QCOMPARE(studio::DisplayOf(w).NMergedGraphs, 2);
  QVERIFY(record(w, "bsat").Individual);
  QVERIFY(!record(w, "Sdep").Individual);
  // The two merges join four variables into two graphs and so take away one graph each.
  QCOMPARE(results::CountGraphs(studio::DisplayOf(w).Pointers()), 11);  // 13 - pH + extra - two merges
  QCOMPARE(Named<QLineEdit>(w, "EditOutFile")->text(), QString("run.out"));
  QCOMPARE(Named<QLineEdit>(w, "EditPSFile")->text(), QString("plot.ps"));
  QCOMPARE(c.ComboBoxHeader->currentIndex(), 1);
  QCOMPARE(c.EditOutFormat->text(), QString("%10.4f"));
  // The stored end of 0 comes back into the field, although only the first year was typed.
  QCOMPARE(c.EditBegEnd->text(), QString("1950 0"));
  QCOMPARE(c.EditNrIntX->text(), QString("4 8"));
  QCOMPARE(c.EditNrSkip->text(), QString("0"));
  QCOMPARE(c.EditModule->text(), QString("25"));
  QCOMPARE(c.EditLineThick->text(), QString("3"));
  QVERIFY(showsGroupColour(c.OutputVarChecks[static_cast<std::size_t>(w.Model->IndexOfOutput("cNO3"))]));
  w.PageControl1->setCurrentWidget(w.TabSheetVars);
  w.show();
  // Waits until the window is really on screen, so that the grabbed pages have their final layout.
  QVERIFY(QTest::qWaitForWindowExposed(&w));
  QVERIFY(w.TabSheetVars->grab().save(ScreenshotFile("results_output_variables_merged.png")));
  w.PageControl1->setCurrentWidget(w.TabSheetGen);
  // Lets the newly chosen tab lay itself out before it is grabbed.
  QApplication::processEvents();
  QVERIFY(w.TabSheetGen->grab().save(ScreenshotFile("results_output_settings.png")));

  // Seventeen graphs are stored as sixteen.
  c.ButtonSellAllOutVarClick();
  // Makes sure that the limit is really exceeded, otherwise the count below would prove nothing.
  QVERIFY(results::CountGraphs(studio::DisplayOf(w).Pointers()) > 17);
  w.SaveMonFile->trigger();
  // The stored text begins with a blank, as checked above. Keeping empty parts would add one item
  // in front and give 17 instead of 16.
  const QStringList items = displayValue("SelectedVars").split(' ', Qt::SkipEmptyParts);
  QCOMPARE(items.size(), 16);
}

// Saves with the shorter variable list of the normal mode and reads it back with "-e", where there
// are more variables. The stored settings cannot describe the additional ones, so each record is
// checked for a name, a description and a usable axis.
void ArrangeAndSaveTest::settingsSavedInNormalModeServeTheExtendedMode() {
  int normalCount = 0;
  {
    auto window = openExample();
    normalCount = studio::DisplayOf(*window).NOutputVars;
    window->SaveMonFile->trigger();
  }
  auto window = OpenSiteWindow(dialogs_, site_, QSize(1600, 1000), {"-e"});
  TForm1& w = *window;
  ResultsController& c = side(w);
  QVERIFY(w.ExtendedMode);
  QVERIFY(studio::DisplayOf(w).NOutputVars > normalCount);
  for (int v = 0; v < studio::DisplayOf(w).NOutputVars; ++v) {
    const COutParam& r = *studio::DisplayOf(w).OutPars[static_cast<std::size_t>(v)];
    const auto& entry = w.Model->OutVarTable[static_cast<std::size_t>(v)];
    // Names the variable's index in a failure message, since the loop would not show which one
    // failed.
    const QByteArray what = QByteArray::number(v);
    QVERIFY2(!r.Name.empty() && !r.Description.empty(), what);
    QCOMPARE(c.OutputVarChecks[static_cast<std::size_t>(v)]->text(), QString::fromStdString(r.Description));
    QVERIFY2(r.Ymin < r.Ymax && r.NIntervals > 0, what);
    QVERIFY2(entry.axisMin < entry.axisMax, what);
    if (c.OutputVarChecks[static_cast<std::size_t>(v)]->isEnabled())
      c.OutputVarChecks[static_cast<std::size_t>(v)]->setChecked(true);
  }
  withDialog(w, &results::ArrangeCommands::Reorderoutput1Click, [](TFormReorderPars& f) {
    for (int row = 0; row < f.ListBox2->count(); ++row) {
      // Merged names are joined with '&', so a variable with an empty name would show as an empty
      // row or as one such as "cNO3&".
      const QString text = f.ListBox2->item(row)->text();
      QVERIFY2(!text.isEmpty() && !text.startsWith('&') && !text.endsWith('&'), qPrintable(text));
    }
    f.ButtonCancel->click();
  });
}

void ArrangeAndSaveTest::closingAsksOnlyAfterAnEdit() {
  // Recorded questions consist of the text, a bar and the caption, so a comparison covers both.
  const QString question = "Save display settings ? | Display settings changed..";
  {
    // Ticking boxes and a run ask nothing and write nothing.
    auto window = openExample();
    ResultsController& c = side(*window);
    // Inverts whatever state the box has, so the tick changes in either case.
    c.OutputVarChecks[0]->setChecked(!c.OutputVarChecks[0]->isChecked());
    window->MIRunModel->trigger();
    QVERIFY(window->Shared.HasResults);
    window->close();
    QVERIFY(std::count(dialogs_.questions.begin(), dialogs_.questions.end(), question.toStdString()) == 0);
    QVERIFY(!displayHas("SelectedVars"));
  }
  {
    // An edit asks; No writes nothing.
    auto window = openExample();
    QTest::keyClicks(side(*window).EditNrSkip, "2");
    // Cleared right before closing, so that the count covers this close alone; questions of
    // earlier windows are still in the list.
    dialogs_.questions.clear();
    dialogs_.yesNo = {false};
    window->close();
    QCOMPARE(static_cast<int>(std::count(dialogs_.questions.begin(), dialogs_.questions.end(), question.toStdString())), 1);
    QVERIFY(!displayHas("SelectedVars"));
  }
  {
    // Yes writes.
    auto window = openExample();
    QTest::keyClicks(side(*window).EditNrSkip, "2");
    dialogs_.questions.clear();
    dialogs_.yesNo = {true};
    window->close();
    QVERIFY(std::count(dialogs_.questions.begin(), dialogs_.questions.end(), question.toStdString()) == 1);
    QVERIFY(displayHas("SelectedVars"));
    // The field held "0" and the typed 2 was appended, which makes "02". It is the fourth entry,
    // after the first year, the last year and the x intervals, and it is stored as typed.
    QCOMPARE(displayValue("XOptions").split(' ')[3], QString("02"));
  }
  {
    // A graph settings change taken over once: a later OK without changes asks nothing.
    auto window = openExample();
    TForm1& w = *window;
    withDialog(w, &results::ArrangeCommands::Changegraphsettings1Click, [](TFormReorderPars& f) {
      enterGraphSettings(f, "pH", "3", "7", "4");
      f.ButtonOK->click();
    });
    QVERIFY(studio::DisplayOf(w).GraphSettingsChanged);
    w.SaveMonFile->trigger();
    // Saving has to take the mark back, or the next close would ask about a change that is already
    // stored.
    QVERIFY(!studio::DisplayOf(w).GraphSettingsChanged);
    // Confirms the list without touching it, which must not count as a change of graph settings.
    withDialog(w, &results::ArrangeCommands::Reorderoutput1Click, [](TFormReorderPars& f) { f.ButtonOK->click(); });
    QVERIFY(!studio::DisplayOf(w).GraphSettingsChanged);
    studio::DisplayOf(w).DisplayOrderChanged = false;  // the reorder OK itself marks the order
    dialogs_.questions.clear();
    w.close();
    QVERIFY(std::count(dialogs_.questions.begin(), dialogs_.questions.end(), question.toStdString()) == 0);
  }
}

void ArrangeAndSaveTest::aFailedWriteIsReportedAndKeepsTheChanges() {
  auto window = openExample();
  TForm1& w = *window;
  // Replaces the function that writes the settings with one that reports failure, so the error
  // path runs without a broken store.
  PartOf<results::DisplaySettingsSaveController>(w)->Write = [](const std::vector<COutParam*>&, int, const studio::DisplaySettings&) { return false; };
  QTest::keyClicks(side(w).EditNrSkip, "3");
  w.SaveMonFile->trigger();
  QCOMPARE(dialogs_.messages, std::vector<std::string>{"Cannot save display settings !"});
  // The marks are to be cleared after a successful write only; while they stand, the edit still
  // counts as unsaved.
  QVERIFY(side(w).EditNrSkip->isModified());
  QVERIFY(PartOf<results::DisplaySettingsSaveController>(w)->Changes().Any());
}

void ArrangeAndSaveTest::fileFieldsTheirDialogsAndTheSameNameRule() {
  auto window = openExample();
  TForm1& w = *window;
  ResultsController& c = side(w);
  const std::string siteDir = (dir_ / "site").string();
  // The files have to exist, because the comparison field refuses names of missing files.
  std::ofstream(siteDir + "/a") << "x\n";
  std::ofstream(siteDir + "/b") << "x\n";
  auto* outButton = w.TabSheetGen->findChild<QToolButton*>("SpeedButtonOutFile");
  auto* compButton = w.TabSheetGen->findChild<QToolButton*>("SpeedButtonCompFile");
  auto* psButton = w.TabSheetGen->findChild<QToolButton*>("SpeedButtonPsFile");
  auto* takeOut = w.TabSheetGen->findChild<QPushButton*>("ButtonTakeOut");
  QVERIFY(outButton && compButton && psButton && takeOut);

  // Two adds give both names; a cancelled add appends nothing; a cancelled dialog keeps the field.
  dialogs_.openNames = {siteDir + "/a"};
  // With an empty field the name is taken without the question about adding.
  compButton->click();
  // Yes means adding to the names already there, separated by a semicolon.
  dialogs_.yesNo = {true};
  dialogs_.openNames = {siteDir + "/b"};
  compButton->click();
  QCOMPARE(Named<QLineEdit>(w, "EditCompFile")->text(), QString::fromStdString(siteDir + "/a;" + siteDir + "/b"));
  QCOMPARE(dialogs_.questions.back(), std::string("Add to existing comparison files ? | Question"));
  // The answer is Yes again, but the list of scripted file names is used up, so the file dialog
  // ends as if cancelled.
  dialogs_.yesNo = {true};
  compButton->click();
  QCOMPARE(Named<QLineEdit>(w, "EditCompFile")->text(), QString::fromStdString(siteDir + "/a;" + siteDir + "/b"));
  // No stands for replacing the names. As the file dialog is cancelled again, the old text must
  // survive this path too.
  dialogs_.yesNo = {false};
  compButton->click();
  QCOMPARE(Named<QLineEdit>(w, "EditCompFile")->text(), QString::fromStdString(siteDir + "/a;" + siteDir + "/b"));
  // A comparison file must exist.
  dialogs_.openNames = {siteDir + "/missing", siteDir + "/a"};
  // One click uses both names: the missing file is reported and the dialog comes back for the
  // second. The result holds that name alone, so the field was replaced and not extended.
  compButton->click();
  QCOMPARE(dialogs_.messages.back(), std::string("Input data file does not exists !"));
  QCOMPARE(Named<QLineEdit>(w, "EditCompFile")->text(), QString::fromStdString(siteDir + "/a"));
  dialogs_.clear();

  // The same file, however written: the field just changed is emptied.
  QTest::keyClicks(Named<QLineEdit>(w, "EditOutFile"), "./a");
  // Typing passes through "." and "./" before "./a" names the same file as the comparison field's
  // full path, so exactly one message is expected.
  QCOMPARE(dialogs_.messages, std::vector<std::string>{"Output file cannot have the same name as comparison file !"});
  QCOMPARE(dialogs_.captions, std::vector<std::string>{"Error"});
  QCOMPARE(Named<QLineEdit>(w, "EditOutFile")->text(), QString());
  // Emptying the refused name also switches off what depends on an output file; the header choice
  // stands at entry 1 while disabled.
  QVERIFY(!c.ComboBoxHeader->isEnabled());
  QCOMPARE(c.ComboBoxHeader->currentIndex(), 1);
  dialogs_.clear();
  Named<QLineEdit>(w, "EditCompFile")->clear();
  QTest::keyClicks(Named<QLineEdit>(w, "EditOutFile"), "c");
  QVERIFY(c.ComboBoxHeader->isEnabled() && c.EditOutFormat->isEnabled() && takeOut->isEnabled());
  // The rule in the other direction: now the comparison field was changed last, so it is the one
  // emptied and the message is worded for it.
  QTest::keyClicks(Named<QLineEdit>(w, "EditCompFile"), "c");
  QCOMPARE(dialogs_.messages, std::vector<std::string>{"Comparison file cannot have the same name as output file !"});
  QCOMPARE(dialogs_.captions, std::vector<std::string>{"Error"});
  QCOMPARE(Named<QLineEdit>(w, "EditCompFile")->text(), QString());
  dialogs_.clear();
  Named<QLineEdit>(w, "EditOutFile")->setText("?");
  QTest::keyClicks(Named<QLineEdit>(w, "EditCompFile"), "?");
  // Equal texts are not enough for a message: "?" in both fields is accepted.
  QVERIFY(dialogs_.messages.empty());

  // The output, PostScript and balance files are written by the run: save-style
  // dialogs name files that do not exist yet; Cancel keeps the text.
  dialogs_.clear();
  // Ties a button to the field it fills and the name its dialog will return, so both fields go
  // through the same steps.
  struct SaveField { QToolButton* button; const char* field; std::string file; };
  for (const SaveField& f : {SaveField{outButton, "EditOutFile", siteDir + "/new.out"},
                             SaveField{psButton, "EditPSFile", siteDir + "/p.ps"}}) {
    // A single name is supplied, so the first click uses it and the second meets an empty script,
    // which counts as Cancel.
    dialogs_.saveNames = {f.file};
    f.button->click();
    QCOMPARE(Named<QLineEdit>(w, f.field)->text(), QString::fromStdString(f.file));
    f.button->click();  // cancelled: the name stays
    QCOMPARE(Named<QLineEdit>(w, f.field)->text(), QString::fromStdString(f.file));
  }
  const QString balance = w.EditBalFile->text();
  w.SpeedButtonBalFile->click();
  QCOMPARE(w.EditBalFile->text(), balance);
  dialogs_.saveNames = {siteDir + "/bal.txt"};
  w.SpeedButtonBalFile->click();
  QCOMPARE(w.EditBalFile->text(), QString::fromStdString(siteDir + "/bal.txt"));
  // A name chosen in the dialog has to count as an edit, just like a typed one.
  QVERIFY(w.EditBalFile->isModified());
  // Two fields with two clicks each, plus two clicks for the balance file, make six. Cancelled
  // dialogs count as well.
  QCOMPARE(dialogs_.saveDialogs, 6);
  QVERIFY(dialogs_.openProposals.empty());
  QVERIFY(dialogs_.messages.empty());  // no "does not exist" for a file still to be written
  // Emptying the output file disables the header and format controls.
  Named<QLineEdit>(w, "EditOutFile")->clear();
  QVERIFY(!c.ComboBoxHeader->isEnabled() && !c.EditOutFormat->isEnabled() && !takeOut->isEnabled());
  QCOMPARE(c.ComboBoxHeader->currentText(), QString("Standard header"));
  // The header fell back because the output file was removed, not because the user picked it, so
  // it must not be marked as a change.
  QVERIFY(!studio::DisplayOf(w).HeaderChanged);
}

void ArrangeAndSaveTest::useDefaultsAndTakeOutputFileMarkWhatTheySet() {
  auto window = openExample();
  TForm1& w = *window;
  ResultsController& c = side(w);
  auto* defaults = w.TabSheetGen->findChild<QPushButton*>("ButtonDefault");
  QVERIFY(defaults);
  defaults->click();
  // Fields that already hold their default must not be marked as edited.
  QVERIFY(!PartOf<results::DisplaySettingsSaveController>(w)->Changes().Any());  // everything at its default already

  QTest::keyClicks(Named<QLineEdit>(w, "EditOutFile"), "x.out");
  // Takes the mark of the typing away, so that a mark found later comes from the button.
  Named<QLineEdit>(w, "EditOutFile")->setModified(false);
  PartOf<results::DisplaySettingsSaveController>(w)->Changes();
  auto* takeOut = w.TabSheetGen->findChild<QPushButton*>("ButtonTakeOut");
  takeOut->click();
  QCOMPARE(Named<QLineEdit>(w, "EditCompFile")->text(), QString("x.out"));
  QCOMPARE(Named<QLineEdit>(w, "EditOutFile")->text(), QString());
  QVERIFY(Named<QLineEdit>(w, "EditOutFile")->isModified() && Named<QLineEdit>(w, "EditCompFile")->isModified());
  // The name moves from one field to the other. The rule against equal names must not fire on the
  // way.
  QVERIFY(dialogs_.messages.empty());

  // Gives the field a value other than its default and clears the mark, so the button has
  // something to change and to mark.
  c.EditNrIntX->setText("7");
  c.EditNrIntX->setModified(false);
  c.LineColorCodes[0] = 5;
  defaults->click();
  QCOMPARE(c.EditNrIntX->text(), QString("5"));
  QVERIFY(c.EditNrIntX->isModified());
  QCOMPARE(Named<QLineEdit>(w, "EditCompFile")->text(), QString());
  QCOMPARE(c.LineColorCodes[0], 500);
  // The colour label has to follow the restored code, not just the stored number.
  QCOMPARE(c.LineColorLabels[0]->palette().color(QPalette::Window), QColor(255, 0, 0));
}

void ArrangeAndSaveTest::reorderByDraggingTheLastRowToTheTop() {
  auto window = openExample();
  TForm1& w = *window;
  const std::vector<std::string> before = results::GraphRows(studio::DisplayOf(w).Pointers());
  const std::string last = before.back();
  withDialog(w, &results::ArrangeCommands::Reorderoutput1Click, [](TFormReorderPars& f) {
    // Reordering uses ListBox2, while merging and graph settings work in ListBox1. isVisible()
    // gives a useful answer here because the action runs while the dialog is on screen.
    QVERIFY(f.ListBox2->isVisible() && !f.ListBox1->isVisible() && !f.Panel2->isVisible());
    QCOMPARE(f.windowTitle(), QString("Reorder display variables"));
    // Moves a row and then cancels: the move stays inside the dialog, so neither the graph rows
    // nor the change mark may differ afterwards.
    f.MoveRow(f.ListBox2->count() - 1, 0);
    f.ButtonCancel->click();
  });
  QCOMPARE(results::GraphRows(studio::DisplayOf(w).Pointers()), before);
  QVERIFY(!studio::DisplayOf(w).DisplayOrderChanged);
  QCOMPARE(w.PageControl1->currentWidget(), w.TabSheetVars);

  withDialog(w, &results::ArrangeCommands::Reorderoutput1Click, [](TFormReorderPars& f) {
    // The last row dropped on the first.
    QListWidget* list = f.ListBox2;
    // Forces the layout, because the drop position is computed from the rectangle of the first
    // row.
    list->doItemsLayout();
    list->setCurrentRow(list->count() - 1);
    // The model packs the row in the format its own drop code reads. The caller owns the data and
    // the event does not take it over, hence the delete after the drop.
    QMimeData* dragged = list->model()->mimeData({list->model()->index(list->count() - 1, 0)});
    QDropEvent drop(list->visualItemRect(list->item(0)).center(), Qt::MoveAction, dragged, Qt::LeftButton,
                    Qt::NoModifier);
    // Delivered as the end of a drag is (a synthetic drop never reaches a view through the event loop).
    struct DropAccess : QListWidget {
      using QListWidget::dropEvent;
    };
    (list->*(&DropAccess::dropEvent))(&drop);
    delete dragged;
    // The row must have been moved, neither doubled by the drop nor lost.
    QCOMPARE(list->count(), static_cast<int>(results::GraphRows(f.Records).size()));
    QVERIFY(f.grab().save(ScreenshotFile("results_reorder_dialog.png")));
    f.ButtonOK->click();
  });
  const std::vector<std::string> after = results::GraphRows(studio::DisplayOf(w).Pointers());
  QCOMPARE(after.front(), last);
  QCOMPARE(after.size(), before.size());
  QVERIFY(studio::DisplayOf(w).DisplayOrderChanged);
}

void ArrangeAndSaveTest::mergeAndSplitWithTheMergeCounter() {
  auto window = openExample();
  TForm1& w = *window;
  ResultsController& c = side(w);
  // The counter is also the number of the next group: if it is 0, the first merge gets group 0 and
  // the counter becomes 1.
  const int n0 = studio::DisplayOf(w).NMergedGraphs;
  const int graphs = results::CountGraphs(studio::DisplayOf(w).Pointers());
  withDialog(w, &results::ArrangeCommands::Mergeorsplit1Click, [](TFormReorderPars& f) {
    QCOMPARE(f.windowTitle(), QString("Merge or split display variables"));
    QVERIFY(!f.ButtonMerge->isEnabled() && !f.ButtonSplit->isEnabled());
    selectRows(f.ListBox1, {"cNO3", "cNH4"});
    f.ButtonMerge->click();
    QVERIFY(f.ListBox1->findItems("cNO3&cNH4", Qt::MatchExactly).size() == 1);
    f.ButtonCancel->click();  // the merge stands all the same
  });
  QCOMPARE(record(w, "cNO3").MergeGroup, n0);
  QCOMPARE(record(w, "cNH4").MergeGroup, n0);
  QCOMPARE(studio::DisplayOf(w).NMergedGraphs, n0 + 1);
  QVERIFY(studio::DisplayOf(w).DisplayOrderChanged);
  QCOMPARE(results::CountGraphs(studio::DisplayOf(w).Pointers()), graphs - 1);
  const auto cno3 = static_cast<std::size_t>(w.Model->IndexOfOutput("cNO3"));
  QVERIFY(showsGroupColour(c.OutputVarChecks[cno3]));

  // The next merge takes a new group; splitting the first gives the counter back no lower than the groups held.
  withDialog(w, &results::ArrangeCommands::Mergeorsplit1Click, [](TFormReorderPars& f) {
    selectRows(f.ListBox1, {"Sdep", "pH"});
    f.ButtonMerge->click();
    // Selects two merged rows on purpose; splitting takes one row at a time, so this click yields
    // the first of the two expected messages.
    selectRows(f.ListBox1, {"Sdep&pH", "cNO3&cNH4"});
    f.ButtonSplit->click();
    selectRows(f.ListBox1, {"cNO3&cNH4"});
    QVERIFY(f.ButtonSplit->isEnabled());
    f.ButtonSplit->click();
    selectRows(f.ListBox1, {"Cpool"});
    QVERIFY(!f.ButtonSplit->isEnabled());
    // The button is disabled for a row that is not merged, so the handler is called directly to
    // reach its own check and the second message.
    f.ButtonSplitClick();
    f.ButtonOK->click();
  });
  QCOMPARE(dialogs_.messages,
           (std::vector<std::string>{"One row at the time please !", "Nothing to split in this row !"}));
  QCOMPARE(record(w, "Sdep").MergeGroup, n0 + 1);
  QCOMPARE(record(w, "cNO3").MergeGroup, -1);
  // Group n0 is free again, but Sdep and pH still hold n0 + 1, so the counter has to stay one
  // above that.
  QCOMPARE(studio::DisplayOf(w).NMergedGraphs, n0 + 2);
  QVERIFY(!showsGroupColour(c.OutputVarChecks[cno3]));
  const std::vector<std::string> rows = results::GraphRows(studio::DisplayOf(w).Pointers());
  // The parts of a split graph go to the end of the list in their former order, not back to their
  // old places.
  QCOMPARE(rows[rows.size() - 2], std::string("cNO3"));
  QCOMPARE(rows.back(), std::string("cNH4"));

  // Ten variables are more than a chart draws.
  dialogs_.clear();
  withDialog(w, &results::ArrangeCommands::Mergeorsplit1Click, [](TFormReorderPars& f) {
    f.ListBox1->selectAll();
    f.ButtonMerge->click();
    f.ButtonOK->click();
  });
  QCOMPARE(dialogs_.messages, std::vector<std::string>{"At most 9 variables in one graph !"});
}

void ArrangeAndSaveTest::aMergeIsNoChangeToSaveOnceAnotherSiteIsOpened() {
  const std::string question = "Save display settings ? | Display settings changed..";
  auto window = openExample();
  TForm1& w = *window;
  withDialog(w, &results::ArrangeCommands::Mergeorsplit1Click, [](TFormReorderPars& f) {
    selectRows(f.ListBox1, {"cNO3", "cNH4"});
    f.ButtonMerge->click();
    f.ButtonOK->click();
  });
  QVERIFY(studio::DisplayOf(w).DisplayOrderChanged);

  // The next site reads its display settings afresh: the merge went with the site before.
  dialogs_.openNames.push_back(site_.string());
  // Opens the same site file again. No display settings were saved, so reading them afresh gives
  // unmerged records and a counter of 0.
  w.OpenDataFileClick();
  QCOMPARE(record(w, "cNO3").MergeGroup, -1);
  QCOMPARE(studio::DisplayOf(w).NMergedGraphs, 0);
  // A mark left standing would make closing ask about a merge that no longer exists.
  QVERIFY(!studio::DisplayOf(w).DisplayOrderChanged);
  dialogs_.questions.clear();
  w.close();
  QCOMPARE(std::count(dialogs_.questions.begin(), dialogs_.questions.end(), question), 0);
  QVERIFY(!displayHas("SelectedVars"));
}

void ArrangeAndSaveTest::graphSettingsOfAMergedRowAndRefusedValues() {
  auto window = openExample();
  TForm1& w = *window;
  withDialog(w, &results::ArrangeCommands::Mergeorsplit1Click, [](TFormReorderPars& f) {
    selectRows(f.ListBox1, {"cNO3", "cNH4"});
    f.ButtonMerge->click();
    f.ButtonOK->click();
  });
  // Set on one of the two variables only, so that the checks below can tell whether the shared
  // settings overwrite this mark.
  record(w, "cNH4").Individual = true;
  withDialog(w, &results::ArrangeCommands::Changegraphsettings1Click, [](TFormReorderPars& f) {
    QCOMPARE(f.windowTitle(), QString("Settings of display variables"));
    QVERIFY(f.ButtonSettings->isEnabled() && f.Panel3->isVisibleTo(&f) && !f.Panel2->isVisibleTo(&f));
    selectRows(f.ListBox1, {"cNO3&cNH4"});
    whenDialogShows([&f] {
      results::TFormGraphSettings& g = *f.FormGraphSettings;
      // A merged row offers no interval setting of its own, and the box is unticked even though
      // cNH4 carries the mark.
      QVERIFY(!g.CheckBoxInter->isEnabled() && !g.CheckBoxInter->isChecked() && !g.EditInter->isEnabled());
      g.EditMin->setText("0");
      g.EditMax->setText("0.5");
      g.EditInt->setText("4");
      g.ButtonOK->click();
    });
    // The valid limits are entered first and the refused ones after them, so 0, 0.5 and 4 have to
    // survive three failed attempts.
    f.ButtonSettings->click();
    // Refused values change nothing.
    for (const auto& [mn, mx, in] : {std::tuple{"1", "1", "4"}, std::tuple{"0", "2", "0"}, std::tuple{"0", "x", "4"}})
      enterGraphSettings(f, "cNO3&cNH4", mn, mx, in);
    f.ButtonOK->click();
  });
  // One message for each refused entry, in order: equal limits, zero intervals, and a maximum that
  // is no number.
  QCOMPARE(dialogs_.messages, (std::vector<std::string>{"Minimum must be below maximum !",
                                                        "Number of intervals must be at least 1 !",
                                                        "'x' is not a valid floating point value"}));
  // Settings of a merged row apply to both of its variables.
  for (const char* name : {"cNO3", "cNH4"}) {
    QCOMPARE(record(w, name).Ymin, 0.f);
    QCOMPARE(record(w, name).Ymax, 0.5f);
    QCOMPARE(record(w, name).NIntervals, 4);
  }
  QVERIFY(!record(w, "cNO3").Individual);
  QVERIFY(record(w, "cNH4").Individual);
  QVERIFY(studio::DisplayOf(w).GraphSettingsChanged);
  // The limit is held in the model's table as well as in the display record, and the two must
  // agree.
  QCOMPARE(w.Model->OutVarTable[static_cast<std::size_t>(w.Model->IndexOfOutput("cNO3"))].axisMax, 0.5f);
}

void ArrangeAndSaveTest::graphSettingsConfirmedThenTheListCancelledAreKept() {
  // The new axis is shown at once, so it is a change: closing asks, and Yes stores it.
  const QString question = "Save display settings ? | Display settings changed..";
  {
    auto window = openExample();
    TForm1& w = *window;
    withDialog(w, &results::ArrangeCommands::Changegraphsettings1Click, [](TFormReorderPars& f) {
      enterGraphSettings(f, "pH", "3.5", "6", "5");
      // The inner dialog was confirmed on its own, so cancelling the list does not take its limits
      // back.
      f.ButtonCancel->click();
    });
    QCOMPARE(record(w, "pH").Ymax, 6.f);
    QVERIFY(studio::DisplayOf(w).GraphSettingsChanged);
    QCOMPARE(w.Model->OutVarTable[static_cast<std::size_t>(w.Model->IndexOfOutput("pH"))].axisMax, 6.f);
    dialogs_.questions.clear();
    dialogs_.yesNo = {true};
    w.close();
    QCOMPARE(std::count(dialogs_.questions.begin(), dialogs_.questions.end(), question.toStdString()), 1);
  }
  auto window = openExample();
  // These limits can be represented exactly as float, so they can be compared for equality after
  // the round trip through the store.
  QCOMPARE(record(*window, "pH").Ymin, 3.5f);
  QCOMPARE(record(*window, "pH").Ymax, 6.f);
  QCOMPARE(record(*window, "pH").NIntervals, 5);
}

void ArrangeAndSaveTest::typedAxisAndMergedLinesAreDrawnByTheNextRun() {
  auto window = openExample();
  TForm1& w = *window;
  ResultsController& c = side(w);
  w.show();
  QVERIFY(QTest::qWaitForWindowExposed(&w));
  withDialog(w, &results::ArrangeCommands::Mergeorsplit1Click, [](TFormReorderPars& f) {
    selectRows(f.ListBox1, {"cNO3", "cNH4"});
    f.ButtonMerge->click();
    f.ButtonOK->click();
  });
  withDialog(w, &results::ArrangeCommands::Changegraphsettings1Click, [](TFormReorderPars& f) {
    enterGraphSettings(f, "pH", "3.5", "6", "5");
    f.ButtonOK->click();
  });
  w.MIRunModel->trigger();  // F9
  // A failed run shows its first message as the reason of the failure.
  QVERIFY2(w.Shared.HasResults, dialogs_.messages.empty() ? "no message" : dialogs_.messages.front().c_str());
  // The display position is also the index of the chart on the page.
  const int ph = record(w, "pH").DisplayPos;
  auto* axis = qobject_cast<QValueAxis*>(c.Page->ChartView(ph)->chart()->axes(Qt::Vertical).front());
  QCOMPARE(axis->min(), 3.5);
  QCOMPARE(axis->max(), 6.0);
  // Five intervals: six ticks, each labelled.
  QStringList ticks;
  // ShownLabels() would leave out texts that are hidden when ticks lie closer together than a
  // label is high.
  for (const results::ValueAxisLabels::Label& label : c.Page->ValueLabels(ph)->Labels()) ticks << label.text;
  // The step is (6 - 3.5) / 5 = 0.5, counted from 3.5; whole numbers appear without a decimal.
  QCOMPARE(ticks, QStringList({"3.5", "4", "4.5", "5", "5.5", "6"}));
  const int merged = record(w, "cNO3").DisplayPos;
  // A merged graph uses one line per variable, so two are visible and the third stays hidden.
  QVERIFY(c.Page->RunSeries(merged, 0)->isVisible() && c.Page->RunSeries(merged, 1)->isVisible());
  QVERIFY(!c.Page->RunSeries(merged, 2)->isVisible());
  // Colours follow the variable's place within the graph, not its index in the model.
  QCOMPARE(c.Page->RunSeries(merged, 0)->pen().color(), c.LineColors[0]);
  QCOMPARE(c.Page->RunSeries(merged, 1)->pen().color(), c.LineColors[1]);
}

void ArrangeAndSaveTest::captionsAndDialogsOpenTheirHelp() {
  auto window = openExample();
  TForm1& w = *window;
  for (int tag = 0; tag < 14; ++tag) {
    QLabel* caption = PartOf<results::DisplaySettingsSaveController>(w)->Captions[static_cast<std::size_t>(tag)];
    QVERIFY2(caption, std::to_string(tag).c_str());
    QCOMPARE(caption->property("Tag").toInt(), tag);
    // Cleared for each caption, so that a message found afterwards belongs to this one.
    dialogs_.clear();
    PartOf<results::DisplaySettingsSaveController>(w)->LabelOutputClick(tag);
    QVERIFY2(dialogs_.messages.empty(), caption->objectName().toUtf8().constData());
    // The pages of the topics 3001..3014 ship with the program and are shown.
    QCOMPARE(w.HelpWindow->Browser->source().fileName(), QString("%1.html").arg(3001 + tag));
    QVERIFY(!w.HelpWindow->Browser->toPlainText().isEmpty());
  }
  QCOMPARE(PartOf<results::DisplaySettingsSaveController>(w)->Captions[1]->objectName(), QString("LabelOutputFile"));
  QCOMPARE(PartOf<results::DisplaySettingsSaveController>(w)->Captions[13]->objectName(), QString("Label163"));
  // Topic 3015 follows directly after those of the fourteen captions, whose last is 3001 + 13 =
  // 3014.
  PartOf<results::ArrangeCommands>(w)->Button3Click();
  QVERIFY(dialogs_.messages.empty());
  QCOMPARE(w.HelpWindow->Browser->source().fileName(), QString("3015.html"));
  std::ofstream(dir_ / "other.h") << "#define modeloptions 1001\n";
  // Loading replaces the known topics instead of adding to them, so both the button and the
  // caption fail to find theirs and give one message each.
  w.Help->LoadTopics((dir_ / "other.h").string());  // a map without these topics
  PartOf<results::ArrangeCommands>(w)->Button3Click();
  PartOf<results::DisplaySettingsSaveController>(w)->LabelOutputClick(0);
  QCOMPARE(dialogs_.messages,
           (std::vector<std::string>{"No such topic in help file !", "No such topic in help file !"}));
}

// The class with Q_OBJECT is declared in this source file, so its generated moc code has to be
// included below.
int main(int argc, char** argv) { return RunWindowTests<ArrangeAndSaveTest>(argc, argv); }

#include "arrange_and_save_test.moc"
