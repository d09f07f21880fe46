// Two programs on one site. Program A is a window of this test: it runs the model
// (F9) and calibrates from its working copy "korvelpdata.tmp" beside the site while
// program B, in a process of its own, opens the same site (which writes the model's
// working copy), runs it and closes (which deletes the working files it wrote): once
// the real korvelpstudio, which closes itself before running, once this program as a
// window that runs F9. A's working copy must come through both as A wrote it. Then
// three programs: the second and the third work from folders of their own in one
// cache folder, and the second's close leaves the third's working copy alone. Then
// the lock file that keeps the folder A's: taken over when nobody holds it locked,
// whatever process it names, respected while a program holds it or when it names
// another computer, which the status bar then names.
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QTableWidget>
#include <QElapsedTimer>
#include <QTest>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>

#include "calib/prior_grid.h"
#include "calibgui/bayes_calibration.h"
#include "flib_testing/folder_names.h"
#include "testing/window_fixture.h"
#include "studio/main_window.h"
#include "studio/options_dialog.h"
#include "studio/param_sheet.h"
#include "studio/studio_app.h"
#include "widgets/status_bar.h"

namespace fs = std::filesystem;
using studio::TForm1;

namespace {

constexpr const char* kLockFile = "korvelpdata.lock";
// Set for a second run of this test's program: it is then program B on that site.
constexpr const char* kSecondProgramSite = "KV_SECOND_PROGRAM_SITE";
// Set as well when that program, after its run, says where it works and waits for a line before it closes.
constexpr const char* kSecondProgramWaits = "KV_SECOND_PROGRAM_WAITS";

// The value of a key in a site data file ("" when the file or the line is missing).
std::string fileValue(const fs::path& path, const std::string& key) {
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream items(line);
    std::string first, value;
    if (items >> first >> value && first == key) return value;
  }
  return {};
}

studio::ParamEdit* editOf(TForm1& window, const QString& name) {
  for (auto& pair : window.Sheet->Pairs)
    for (std::size_t k = 0; k < pair.Labels.size(); ++k)
      if (!pair.Labels[k]->isHidden() && pair.Labels[k]->text() == name) return pair.Edits[k];
  return nullptr;
}

std::string hostName() {
  char name[256] = {};
  ::gethostname(name, sizeof name - 1);
  return name;
}

// The lines of a file ("" for the lines it does not have).
std::vector<std::string> linesOf(const fs::path& path, std::size_t count) {
  std::ifstream in(path);
  std::vector<std::string> lines(count);
  for (std::string& line : lines) std::getline(in, line);
  return lines;
}

// The next line a program writes, "" when none comes within the time.
std::string lineOf(QProcess& program, int waitMs) {
  QElapsedTimer waited;
  waited.start();
  while (!program.canReadLine()) {
    if (waited.elapsed() > waitMs || program.state() == QProcess::NotRunning) return {};
    program.waitForReadyRead(100);
  }
  return program.readLine().trimmed().toStdString();
}

// `program` set up as another user's program would run: offscreen, in the C locale,
// with its own settings folder `config` and cache folder `cache`, started in `cwd`,
// and with `extra` in its environment.
void prepareProgram(QProcess& program, const fs::path& config, const fs::path& cache, const fs::path& cwd,
                    const std::vector<std::pair<QString, QString>>& extra) {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("QT_QPA_PLATFORM", "offscreen");
  environment.insert("LC_ALL", "C");
  environment.insert("XDG_CONFIG_HOME", QString::fromStdString(config.string()));
  environment.insert("XDG_CACHE_HOME", QString::fromStdString(cache.string()));
  for (const auto& [name, value] : extra) environment.insert(name, value);
  program.setProcessEnvironment(environment);
  fs::create_directories(cwd);
  program.setWorkingDirectory(QString::fromStdString(cwd.string()));
}

}  // namespace

class TwoProgramsTest : public WindowTestFixture {
  Q_OBJECT
 private slots:
  void init();
  void cleanup();
  void aSecondProgramLeavesTheFirstOnesWorkingCopyAlone();
  void aThirdProgramKeepsItsWorkingCopyWhenTheSecondCloses();
  void aSecondProgramOnASiteInAnOddFolderRunsOrSaysWhatToDo_data();
  void aSecondProgramOnASiteInAnOddFolderRunsOrSaysWhatToDo();
  void aLockNobodyHoldsIsTakenOverAndOneHeldOrOfAnotherComputerRespected();
};

void TwoProgramsTest::init() {
  StartTest("two_programs");
  qputenv("XDG_CACHE_HOME", QByteArray::fromStdString((copy_->dir / "cache_a").string()));
}

void TwoProgramsTest::cleanup() { copy_.reset(); }

void TwoProgramsTest::aSecondProgramLeavesTheFirstOnesWorkingCopyAlone() {
  const fs::path siteDir = copy_->dir / "site";
  const fs::path copyBeside = siteDir / "korvelpdata.tmp";
  // B: the program itself, which opens the site and closes after a while, or this
  // test's program as a second program that opens the site, runs it (F9) and closes.
  struct SecondProgram {
    const char* name;
    QString program;
    QStringList arguments;
    std::vector<std::pair<QString, QString>> environment;
  };
  const QString site = QString::fromStdString(copy_->site.string());
  const SecondProgram seconds[] = {
      {"korvelpstudio", QString(KV_BIN_DIR) + "/korvelpstudio", {site}, {{"KORVELPSTUDIO_CLOSE_AFTER_MS", "1500"}}},
      {"a window running F9", QCoreApplication::applicationFilePath(), {}, {{kSecondProgramSite, site}}}};
  for (const SecondProgram& second : seconds) {
    // A: a changed CEC on the sheet, F9, and a chain started from the working copy.
    dialogs_ = ScriptedDialogs();
    auto a = OpenSiteWindow(dialogs_, copy_->site);
    QVERIFY2(dialogs_.messages.empty(), dialogs_.messages.empty() ? "" : dialogs_.messages.front().c_str());
    QCOMPARE(a->Site().WorkingDirectory(), siteDir.string() + "/");
    studio::ParamEdit* cec = editOf(*a, "CEC");
    QVERIFY(cec);
    cec->setText("81.5");
    cec->setModified(true);
    a->MIRunModel->trigger();
    QVERIFY(a->Shared.HasResults);
    QCOMPARE(fileValue(copyBeside, "CEC"), std::string("81.5"));

    calibgui::BayesCalibration& bayes = studio::BayesCalibrationOf(*a);
    QVERIFY(AddUniformPrior(bayes, "lgKAlBC"));
    a->FormOptions->EditNrRunBC->setText("15000");  // long enough to outlast B, mostly
    bayes.ButtonRunQuirra->click();
    QVERIFY(!bayes.ButtonRunQuirra->isEnabled());
    QCOMPARE(a->Site().OpenedDataFile, copyBeside.string());

    // B on the same site, with settings and a cache folder of its own.
    QProcess b;
    prepareProgram(b, copy_->dir / "config_b", copy_->dir / "cache_b", copy_->dir / "cwd_b", second.environment);
    b.start(second.program, second.arguments);
    QVERIFY2(b.waitForStarted(10000), second.name);
    QTRY_VERIFY_WITH_TIMEOUT(b.state() == QProcess::NotRunning, 60000);
    const QString bErrors = QString::fromLocal8Bit(b.readAllStandardError());
    QVERIFY2(b.exitStatus() == QProcess::NormalExit && b.exitCode() == 0,
             qPrintable(QString("%1: exit %2\n%3").arg(second.name).arg(b.exitCode()).arg(bErrors)));
    qInfo("%s ended %s A's chain", second.name, bayes.Run().ChainRunning() ? "during" : "after");

    // A's working copy is still there as A wrote it; B worked in its own cache folder.
    QVERIFY2(fs::exists(copyBeside), (std::string(second.name) + " deleted A's working copy").c_str());
    QCOMPARE(fileValue(copyBeside, "CEC"), std::string("81.5"));
    QVERIFY(fs::exists(siteDir / kLockFile));
    QVERIFY(fs::exists(copy_->dir / "cache_b"));

    QTRY_VERIFY_WITH_TIMEOUT(bayes.ButtonRunQuirra->isEnabled(), 120000);
    QVERIFY(bayes.Run().Results.HasChainResults);
    a->MIRunModel->trigger();
    QVERIFY(a->Shared.HasResults);
    QCOMPARE(fileValue(copyBeside, "CEC"), std::string("81.5"));

    // A closes: its working files and its lock go.
    dialogs_.saveAnswers.push_back(studio::SaveAnswer::Discard);
    QVERIFY(a->close());
    QVERIFY(!fs::exists(copyBeside));
    QVERIFY(!fs::exists(siteDir / kLockFile));
  }
}

void TwoProgramsTest::aThirdProgramKeepsItsWorkingCopyWhenTheSecondCloses() {
  const fs::path siteDir = copy_->dir / "site";
  const fs::path cache = copy_->dir / "cache_bc";
  // A holds the site's folder.
  auto a = OpenSiteWindow(dialogs_, copy_->site);
  QCOMPARE(a->Site().WorkingDirectory(), siteDir.string() + "/");
  a->MIRunModel->trigger();
  QVERIFY(a->Shared.HasResults);

  // B and C, this test's program as windows that run F9, of one user: one cache folder.
  struct Program {
    const char* name = "";
    std::string folder;
    QProcess process;
  };
  Program programs[2];
  programs[0].name = "B";
  programs[1].name = "C";
  for (Program& program : programs) {
    prepareProgram(program.process, copy_->dir / (std::string("config_") + program.name), cache,
                   copy_->dir / "cwd_bc",
                   {{kSecondProgramSite, QString::fromStdString(copy_->site.string())}, {kSecondProgramWaits, "1"}});
    program.process.start(QCoreApplication::applicationFilePath(), {});
    QVERIFY2(program.process.waitForStarted(10000), program.name);
    const std::string line = lineOf(program.process, 60000);
    const std::string start = "working in ";
    QVERIFY2(line.rfind(start, 0) == 0, (std::string(program.name) + ": " + line).c_str());
    program.folder = line.substr(start.size());
    QVERIFY2(program.folder.rfind(cache.string(), 0) == 0, program.folder.c_str());
    QVERIFY2(fs::exists(program.folder + "korvelpdata.tmp"), program.name);
  }
  Program& b = programs[0];
  Program& c = programs[1];
  QVERIFY2(b.folder != c.folder, b.folder.c_str());

  // B closes: its own folder goes, C's working copy stays; C checks it, runs again and closes.
  for (Program* program : {&b, &c}) {
    program->process.write("close\n");
    QVERIFY2(program->process.waitForFinished(60000), program->name);
    const QString errors = QString::fromLocal8Bit(program->process.readAllStandardError());
    QVERIFY2(program->process.exitStatus() == QProcess::NormalExit && program->process.exitCode() == 0,
             qPrintable(QString("%1: exit %2\n%3").arg(program->name).arg(program->process.exitCode()).arg(errors)));
    QVERIFY2(!fs::exists(program->folder), program->folder.c_str());
    if (program == &b) QVERIFY2(fs::exists(c.folder + "korvelpdata.tmp"), "B deleted C's working copy");
  }
  QVERIFY(fs::exists(siteDir / "korvelpdata.tmp"));
  dialogs_.saveAnswers.push_back(studio::SaveAnswer::Discard);
  QVERIFY(a->close());
}

void TwoProgramsTest::aSecondProgramOnASiteInAnOddFolderRunsOrSaysWhatToDo_data() {
  QTest::addColumn<QString>("folder");
  QTest::addColumn<bool>("runs");
  // Its working copy lies in the cache and names the site's files absolutely where
  // its readers read that name back: a "!" after a letter starts no comment for them.
  for (const flib_testing::FolderName& folder : flib_testing::OddSiteFolderNames())
    QTest::newRow(folder.label) << QString::fromStdString(folder.name) << (folder.name == "bang!site");
}

// A holds a site whose folder's name holds a character of a value's syntax; B, this
// test's program as a second program, opens it, works in its cache folder and runs,
// or, where no name of the site's files reads back from there, says so and what to do.
void TwoProgramsTest::aSecondProgramOnASiteInAnOddFolderRunsOrSaysWhatToDo() {
  QFETCH(QString, folder);
  QFETCH(bool, runs);
  const ExampleSiteCopy odd(folder.toStdString());
  auto a = OpenSiteWindow(dialogs_, odd.site);
  QVERIFY2(dialogs_.messages.empty(), dialogs_.messages.empty() ? "" : dialogs_.messages.front().c_str());
  a->MIRunModel->trigger();
  QVERIFY(a->Shared.HasResults);

  QProcess b;
  prepareProgram(b, copy_->dir / "config_b", copy_->dir / "cache_b", copy_->dir / "cwd_b",
                 {{kSecondProgramSite, QString::fromStdString(odd.site.string())}});
  b.start(QCoreApplication::applicationFilePath(), {});
  QVERIFY(b.waitForStarted(10000));
  QVERIFY(b.waitForFinished(120000));
  const QString errors = QString::fromLocal8Bit(b.readAllStandardError());
  if (runs) {
    QVERIFY2(b.exitStatus() == QProcess::NormalExit && b.exitCode() == 0,
             qPrintable(QString("exit %1\n%2").arg(b.exitCode()).arg(errors)));
  } else {
    // Told which character of which folder, and what to do.
    QVERIFY2(b.exitCode() != 0, qPrintable(errors));
    const QString siteFolder = QString::fromStdString(odd.site.parent_path().string() + "/");
    QVERIFY2(errors.contains("the folder " + siteFolder + " holds "), qPrintable(errors));
    QVERIFY2(errors.contains("Close the other program that works on this site"), qPrintable(errors));
  }
  dialogs_.saveAnswers.push_back(studio::SaveAnswer::Discard);
  QVERIFY(a->close());
}

void TwoProgramsTest::aLockNobodyHoldsIsTakenOverAndOneHeldOrOfAnotherComputerRespected() {
  const fs::path siteDir = copy_->dir / "site";
  const fs::path lock = siteDir / kLockFile;
  // A program that has ended, and one that runs.
  QProcess ended;
  ended.start("sleep", {"0.2"});
  QVERIFY(ended.waitForStarted(10000));
  const qint64 endedPid = ended.processId();
  QVERIFY(ended.waitForFinished(10000));
  QProcess running;
  running.start("sleep", {"60"});
  QVERIFY(running.waitForStarted(10000));

  struct Case {
    const char* name;
    qint64 pid;
    std::string host;
    bool locked;      // kept locked, as by a program of ours that holds it
    std::string why;  // why A works in its cache folder; empty when it works beside the site
  };
  const std::string heldHere = "another program works in the folder they belong in";
  const Case cases[] = {
      {"a program that ended", endedPid, hostName(), false, ""},
      // A program of ours keeps its lock locked: unlocked, a lock of this computer is
      // left over whatever process its number names now.
      {"process 1, unlocked", 1, hostName(), false, ""},
      {"a running program, unlocked", running.processId(), hostName(), false, ""},
      {"a running program, locked", running.processId(), hostName(), true, heldHere},
      {"a program on another computer", 4711, "another-computer.invalid", false,
       heldHere + ": process 4711 on the computer another-computer.invalid"},
  };
  const std::string cacheFolderStart = (copy_->dir / "cache_a").string();
  for (const Case& c : cases) {
    QVERIFY2(c.pid > 0, c.name);
    std::ofstream(lock) << c.pid << "\nsleep\n" << c.host << "\n";
    const int holder = c.locked ? ::open(lock.c_str(), O_RDONLY | O_CLOEXEC) : -1;
    if (c.locked) QVERIFY2(holder >= 0 && ::flock(holder, LOCK_EX | LOCK_NB) == 0, c.name);
    dialogs_.clear();
    {
      auto window = OpenSiteWindow(dialogs_, copy_->site);
      QVERIFY2(dialogs_.messages.empty(), dialogs_.messages.empty() ? "" : dialogs_.messages.front().c_str());
      const std::string folder = window->Site().WorkingDirectory();
      if (c.why.empty()) {
        QVERIFY2(folder == siteDir.string() + "/", qPrintable(QString("%1: %2").arg(c.name, folder.c_str())));
        QCOMPARE(window->Model->DataDir, siteDir.string() + "/");
      } else {
        QVERIFY2(folder.rfind(cacheFolderStart, 0) == 0, folder.c_str());
        QCOMPARE(window->Model->DataDir, folder);
        QVERIFY2(window->StatusBar1->PanelText(0).endsWith(
                     QString::fromStdString("(working files go to " + folder + ": " + c.why + ")")),
                 qPrintable(window->StatusBar1->PanelText(0)));
      }
      window->MIRunModel->trigger();
      QVERIFY(window->Shared.HasResults);
      QCOMPARE(fs::exists(siteDir / "korvelpdata.tmp"), c.why.empty());
      QVERIFY(window->close());
    }
    if (holder >= 0) ::close(holder);
    // A lock another program holds stays as it was; one taken over goes with the window.
    QVERIFY2(fs::exists(lock) == !c.why.empty(), c.name);
    if (fs::exists(lock))
      QCOMPARE(linesOf(lock, 3), (std::vector<std::string>{std::to_string(c.pid), "sleep", c.host}));
    fs::remove(lock);
  }
  running.kill();
  running.waitForFinished(5000);
}

// Program B as a window of this program: opens the site, runs it (F9) and closes.
// When it waits, it says where it works after the run and, told to close, checks that
// its working copy is still there and runs once more.
int RunAsSecondProgram(const std::string& site, bool waits) {
  ScriptedDialogs dialogs;
  auto window = OpenSiteWindow(dialogs, site);
  // What it was told goes to the first program, which reads its errors.
  const auto tell = [&dialogs](int code) {
    for (const std::string& message : dialogs.messages) std::cerr << message << std::endl;
    return code;
  };
  if (window->Site().OpenedDataFile.empty()) return tell(2);
  window->MIRunModel->trigger();
  if (!window->Shared.HasResults) return tell(3);
  if (waits) {
    const std::string folder = window->Site().WorkingDirectory();
    std::cout << "working in " << folder << std::endl;
    std::string line;
    std::getline(std::cin, line);
    if (!fs::exists(folder + "korvelpdata.tmp")) return 5;
    window->MIRunModel->trigger();
    if (!window->Shared.HasResults) return 6;
  }
  dialogs.saveAnswers.push_back(studio::SaveAnswer::Discard);
  return window->close() ? 0 : 4;
}

int main(int argc, char** argv) {
  const QByteArray site = qgetenv(kSecondProgramSite);
  // As the second program it keeps the settings and cache folders the first one gave it.
  if (site.isEmpty()) IsolateSettings();
  QApplication app(argc, argv);
  studio::UseCNumericLocale();
  if (!site.isEmpty()) return RunAsSecondProgram(site.toStdString(), !qgetenv(kSecondProgramWaits).isEmpty());
  TwoProgramsTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "two_programs_test.moc"
