// An unattended run's end (KORVELPSTUDIO_CLOSE_AFTER_MS): the real message boxes
// are answered for nobody and logged, the window closes saving nothing; and file
// names whose bytes are not UTF-8 are kept and shown escaped.
#include <QApplication>
#include <QCloseEvent>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <tuple>

#include "testing/window_fixture.h"
#include "studio/studio_app.h"
#include "widgets/studio_dialogs.h"
#include "studio/unattended_close.h"

namespace fs = std::filesystem;

namespace {

// A window that asks the closing question, as the main window does.
class AskingWindow : public QWidget {
 public:
  // The service is held by reference, so it must outlive this window; the test declares it first
  // and so destroys it last.
  explicit AskingWindow(studio::StudioDialogs& dialogs) : dialogs_(dialogs) {}
  // One entry per close event, in order, so the list also shows how often the question was asked.
  std::vector<studio::SaveAnswer> closingAnswers;

 protected:
  void closeEvent(QCloseEvent* event) override {
    const studio::SaveAnswer answer =
        dialogs_.AskSaveDiscardCancel("Save changes to data file ?", "Parameter values changed..");
    closingAnswers.push_back(answer);
    // Cancel keeps the window open; Save and Discard both let it close, and nothing is written
    // here, so the recorded answer is what tells them apart.
    if (answer == studio::SaveAnswer::Cancel)
      event->ignore();
    else
      event->accept();
  }

 private:
  studio::StudioDialogs& dialogs_;
};

}  // namespace

class UnattendedCloseTest : public QObject {
  Q_OBJECT
 private slots:
  void boxesAreAnsweredWithEscapeAndTheCloseSavesNothing();
  void openDialogIsRejected();
  void everyDialogOfTheServiceAnswersAtOnce();
  void textThatIsNotUtf8IsShownEscaped();
  void siteFileNameKeepsItsBytes();
  void nameTheFileDialogCouldNotShowIsReportedWithItsBytes();
  void siteInAFolderNamedWithoutUtf8OpensWithEverythingItNames();
};

void UnattendedCloseTest::boxesAreAnsweredWithEscapeAndTheCloseSavesNothing() {
  studio::QtDialogs dialogs;
  AskingWindow window(dialogs);
  dialogs.SetParent(&window);
  window.show();
  std::ostringstream log;
  auto* closer = new studio::UnattendedClose(window, dialogs, log);

  // A command shows a message and then asks: the message is up when the time is up.
  bool yes = true;
  // Like yes above, this starts at a value the test does not expect, so a question that changed
  // nothing would fail the checks below.
  studio::SaveAnswer beforeClosing = studio::SaveAnswer::Save;
  bool commandDone = false;
  // A zero timer fires only once events are processed, which first happens in the wait below. The
  // closer is therefore started before the message blocks this lambda in its own event loop.
  QTimer::singleShot(0, &window, [&] {
    dialogs.ShowMessage("cannot read data file site.inp: line 2 is longer than 65536 characters");
    yes = dialogs.AskYesNo("Save display settings ?", "Display settings changed..");
    beforeClosing = dialogs.AskSaveDiscardCancel("Save changes to data file ?", "Parameter values changed..");
    commandDone = true;
  });
  closer->Start(200);
  // Both conditions are needed: commandDone shows that all three calls returned, and the hidden
  // window shows that the closing question then let it close.
  QTRY_VERIFY_WITH_TIMEOUT(commandDone && !window.isVisible(), 5000);

  QVERIFY(!yes);
  QCOMPARE(beforeClosing, studio::SaveAnswer::Cancel);  // Escape while a command still runs
  // Comparing with a one-element list proves that the window was asked once and that the answer
  // changed from Cancel to Discard for the close itself.
  QCOMPARE(window.closingAnswers, std::vector<studio::SaveAnswer>{studio::SaveAnswer::Discard});
  const std::string text = log.str();
  QVERIFY2(text.find("answered Escape for nobody: cannot read data file site.inp: line 2") != std::string::npos,
           text.c_str());
  // The log puts the second argument of AskYesNo before the first, joined by a colon.
  QVERIFY2(text.find("answered No for nobody: Display settings changed..: Save display settings ?") !=
               std::string::npos,
           text.c_str());
}

void UnattendedCloseTest::openDialogIsRejected() {
  QWidget window;
  window.show();
  studio::QtDialogs dialogs(&window);
  std::ostringstream log;
  auto* closer = new studio::UnattendedClose(window, dialogs, log);
  // This dialog runs its own exec() and does not go through the dialog service, so the closer has
  // to reach it as an open window.
  QDialog dialog(&window);
  dialog.setWindowTitle("Options");
  // -1 is neither Rejected (0) nor Accepted (1), so any other value means that exec() has
  // returned.
  int result = -1;
  QTimer::singleShot(0, &window, [&] { result = dialog.exec(); });
  closer->Start(100);
  QTRY_VERIFY_WITH_TIMEOUT(result != -1 && !window.isVisible(), 5000);
  QCOMPARE(result, int(QDialog::Rejected));
  QVERIFY2(log.str().find("answered Escape for nobody: Options") != std::string::npos, log.str().c_str());
}

void UnattendedCloseTest::everyDialogOfTheServiceAnswersAtOnce() {
  QWidget window;
  window.show();
  studio::QtDialogs dialogs(&window);
  std::ostringstream log;
  // No UnattendedClose takes part here: the service is switched over directly, so each answer
  // comes from the service alone.
  dialogs.AnswerAtOnce(studio::AutoAnswer::Escape, log);
  // A dialog that waits for somebody is closed after a while and counted.
  int waited = 0;
  QTimer watchdog;
  // A dialog that waited would block ask() in a nested event loop; the timer still fires there,
  // closes it and turns a hang into a failed check.
  QObject::connect(&watchdog, &QTimer::timeout, [&] {
    if (QWidget* modal = QApplication::activeModalWidget()) {
      ++waited;
      modal->close();
    }
  });
  watchdog.start(1500);
  QDialog own(&window);
  own.setWindowTitle("Options");
  // Three different values, so that a refused colour question that overwrote or swapped them shows
  // in the comparison after the loop.
  int red = 1, green = 2, blue = 3;
  // A check that fails inside a lambda returns from that lambda only: the failure is recorded and
  // the loop goes on to its own checks.
  const std::pair<const char*, std::function<void()>> cases[] = {
      {"message", [&] { dialogs.ShowMessage("a message"); }},
      {"captioned message", [&] { dialogs.ShowCaptionedMessage("Error", "a message"); }},
      {"yes/no", [&] { QVERIFY(!dialogs.AskYesNo("Save display settings ?", "Display settings changed..")); }},
      {"open file", [&] { QCOMPARE(dialogs.AskOpenFileName("/tmp", "All files (*.*)|*.*"), std::string()); }},
      {"save file", [&] { QCOMPARE(dialogs.AskSaveFileName("/tmp", "All files (*.*)|*.*"), std::string()); }},
      {"file written by a run", [&] { QCOMPARE(dialogs.AskFileToWrite("/tmp", "Output files (*.out)|*.out"), std::string()); }},
      {"save, discard or cancel",
       [&] { QCOMPARE(dialogs.AskSaveDiscardCancel("Save changes to data file ?", "x"), studio::SaveAnswer::Cancel); }},
      {"colour", [&] { QVERIFY(!dialogs.AskColor(red, green, blue)); }},
      {"printer", [&] { QVERIFY(!dialogs.AskPrinter()); }},
      {"own dialog", [&] { QCOMPARE(dialogs.ExecDialog(own), int(QDialog::Rejected)); }},
  };
  for (const auto& [what, ask] : cases) {
    // The log only grows, so a greater length after ask() proves that this case wrote an entry,
    // whatever its wording.
    const std::size_t logged = log.str().size();
    ask();
    QVERIFY2(waited == 0, what);
    QVERIFY2(log.str().size() > logged, what);  // the answer is logged
    waited = 0;
  }
  QCOMPARE(std::make_tuple(red, green, blue), std::make_tuple(1, 2, 3));
  QVERIFY2(log.str().find("answered Cancel for nobody: Save file in /tmp") != std::string::npos, log.str().c_str());
}

// Each byte outside a valid sequence becomes four characters: the 8 bytes of caf\xE9.inp turn into
// 11. C0 AF would be an overlong "/" and ED A0 80 the surrogate U+D800, so all their bytes are
// escaped.
void UnattendedCloseTest::textThatIsNotUtf8IsShownEscaped() {
  const struct {
    std::string bytes;
    std::string shown;
  } cases[] = {
      {"site.inp", "site.inp"},
      {"Gr\xC3\xBCnland.inp", "Gr\xC3\xBCnland.inp"},  // valid UTF-8 stays
      {"caf\xE9.inp", "caf\\xE9.inp"},
      {"\xFF\xFE", "\\xFF\\xFE"},
      {"\xC3", "\\xC3"},                   // a sequence cut short
      {"\xC0\xAF", "\\xC0\\xAF"},          // an overlong form
      {"\xED\xA0\x80", "\\xED\\xA0\\x80"},  // a surrogate
  };
  for (const auto& c : cases) QCOMPARE(studio::DisplayableText(c.bytes), c.shown);
}

// A relative name gains the current folder and keeps its bytes. An absolute one is normalised: "."
// is dropped and "x/.." cancels out, which leaves /data/site.inp.
void UnattendedCloseTest::siteFileNameKeepsItsBytes() {
  const std::string odd = "Standort_\xE9/site_\xFC\xFF.inp";
  const std::string absolute = studio::AbsoluteSiteFileName(odd);
  QCOMPARE(absolute, fs::current_path().string() + "/" + odd);
  QCOMPARE(studio::AbsoluteSiteFileName("/data/./x/../site.inp"), std::string("/data/site.inp"));
}

void UnattendedCloseTest::nameTheFileDialogCouldNotShowIsReportedWithItsBytes() {
  // The process id keeps runs at the same time out of each other's folder.
  const fs::path dir =
      fs::temp_directory_path() / ("studio_unattended_" + std::to_string(QCoreApplication::applicationPid()));
  fs::create_directories(dir);
  // The temporary stream closes at the end of the statement, so the file is complete before it is
  // looked for.
  std::ofstream(dir / "caf\xE9.inp") << "thick 0.5\n";
  // The dialog hands back what it showed: the byte that is not UTF-8 as U+FFFD.
  const std::string fromDialog = (dir / "caf\xEF\xBF\xBD.inp").string();
  const std::string message = studio::MissingInputFileMessage(fromDialog);
  // Removed after the message is built, which needs the folder, and before the checks, since a
  // failing one returns and would leave the folder behind.
  fs::remove_all(dir);
  // "does not exist" is also the start of "does not exists !", so this search rules out the plain
  // answer compared below.
  QVERIFY2(message.find("does not exist") == std::string::npos, message.c_str());
  QVERIFY2(message.find((dir / "caf\\xE9.inp").string()) != std::string::npos, message.c_str());
  QCOMPARE(studio::MissingInputFileMessage((dir / "none.inp").string()),
           std::string("Input data file does not exists !"));
}

// The folder's name is not UTF-8: the site, its deposition and observation files
// and the working copy beside it are all found through the same bytes.
void UnattendedCloseTest::siteInAFolderNamedWithoutUtf8OpensWithEverythingItNames() {
  ExampleSiteCopy copy("studio_not_utf8");
  const fs::path folder = copy.dir / "Standort_\xE9";
  // The folder is renamed first, because the site file's new path already lies inside it.
  fs::rename(copy.dir / "site", folder);
  const fs::path site = folder / "site_\xFC.inp";
  fs::rename(folder / "spruce_podzol.inp", site);
  ScriptedDialogs dialogs;
  auto window = OpenSiteWindow(dialogs, site);
  // The description may be evaluated even when the check passes, so an empty list must not be
  // indexed.
  QVERIFY2(dialogs.messages.empty(), dialogs.messages.empty() ? "" : dialogs.messages[0].c_str());
  QCOMPARE(window->Site().OpenedDataFile, site.string());
  QCOMPARE(window->Model->DataDir, folder.string() + "/");
  QVERIFY(fs::exists(folder / "korvelpdata.tmp"));
  // Only the status bar text is escaped; the opened file name and DataDir above hold the raw
  // bytes.
  const std::string shown = " Input file: " + (copy.dir / "Standort_\\xE9" / "site_\\xFC.inp").string();
  QCOMPARE(window->StatusBar1->PanelText(0), QString::fromStdString(shown));
}

int main(int argc, char** argv) {
  IsolateSettings();
  QApplication app(argc, argv);
  // The tests close their windows, and by default closing the last one would ask the application
  // to quit before the later tests have run.
  app.setQuitOnLastWindowClosed(false);
  UnattendedCloseTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "unattended_close_test.moc"
