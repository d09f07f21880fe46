// What the program does with a site folder whose lock file "korvelpdata.lock" is no
// file: a FIFO, or a link to one, is never opened (it would block the window for
// ever) but taken over, and so is a lock without an owner dated ahead (from a computer
// whose clock runs ahead), at once rather than when that time comes; so the program
// itself starts on the site, runs from the site's folder and closes as always. A
// directory cannot be taken over, so the working files go to the cache folder and the
// status bar says why.
#include <QElapsedTimer>
#include <QProcess>
#include <QTest>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "testing/isolated_settings.h"
#include "testing/window_fixture.h"
#include "studio/main_window.h"
#include "widgets/status_bar.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kLockFile = "korvelpdata.lock";
constexpr int kCloseAfterMs = 1500;
// A program told to close after 1.5 s that still runs after this hangs.
constexpr int kKillAfterMs = 30000;

// A lock file dated `ahead` from now, as one from a computer whose clock runs ahead.
bool writeDatedAhead(const fs::path& path, const std::string& text, std::chrono::hours ahead) {
  std::ofstream(path, std::ios::binary) << text;
  std::error_code error;
  fs::last_write_time(path, fs::file_time_type::clock::now() + ahead, error);
  return !error;
}

}  // namespace

class LockFileTest : public WindowTestFixture {
  Q_OBJECT
 private slots:
  void init() { StartTest("lock_file"); }
  void cleanup() { copy_.reset(); }
  void aLockThatIsAFifoOrDatedAheadIsTakenOverWithoutWaiting();
  void aLockThatIsADirectorySendsTheWorkingFilesToTheCacheSayingWhy();
};

void LockFileTest::aLockThatIsAFifoOrDatedAheadIsTakenOverWithoutWaiting() {
  const fs::path siteDir = copy_->dir / "site";
  const fs::path lock = siteDir / kLockFile;
  const fs::path fifo = copy_->dir / "fifo";
  struct Case {
    const char* name;
    std::function<bool()> make;
  };
  const Case cases[] = {
      {"a FIFO", [&] { return ::mkfifo(lock.c_str(), 0644) == 0; }},
      {"a link to a FIFO",
       [&] {
         if (::mkfifo(fifo.c_str(), 0644) != 0) return false;
         fs::create_symlink(fifo, lock);
         return true;
       }},
      {"an empty lock dated a year ahead", [&] { return writeDatedAhead(lock, "", std::chrono::hours(24 * 365)); }},
      {"garbage dated an hour ahead",
       [&] { return writeDatedAhead(lock, "\x01 not a lock\n", std::chrono::hours(1)); }},
  };
  for (const Case& c : cases) {
    QVERIFY2(c.make(), c.name);
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("LC_ALL", "C");
    environment.insert("XDG_CONFIG_HOME", QString::fromStdString((copy_->dir / "config").string()));
    environment.insert("XDG_CACHE_HOME", QString::fromStdString((copy_->dir / "cache").string()));
    environment.insert("KORVELPSTUDIO_CLOSE_AFTER_MS", QString::number(kCloseAfterMs));
    program.setProcessEnvironment(environment);
    program.setWorkingDirectory(QString::fromStdString((copy_->dir / "cwd").string()));
    QElapsedTimer took;
    took.start();
    program.start(QString(KV_BIN_DIR) + "/korvelpstudio", {QString::fromStdString(copy_->site.string())});
    QVERIFY2(program.waitForStarted(10000), c.name);
    if (!program.waitForFinished(kKillAfterMs)) {
      program.kill();
      program.waitForFinished(5000);
      QFAIL(qPrintable(QString("%1: the program still ran after %2 s").arg(c.name).arg(kKillAfterMs / 1000)));
    }
    const QString errors = QString::fromLocal8Bit(program.readAllStandardError());
    QVERIFY2(program.exitStatus() == QProcess::NormalExit && program.exitCode() == 0,
             qPrintable(QString("%1: exit %2\n%3").arg(c.name).arg(program.exitCode()).arg(errors)));
    qInfo("%s: the program ran %.1f s", c.name, static_cast<double>(took.elapsed()) / 1000.0);
    // It held the site's folder and gave it back, leaving nothing there.
    QVERIFY2(fs::symlink_status(lock).type() == fs::file_type::not_found, c.name);
    QVERIFY2(!fs::exists(siteDir / "korvelpdata.tmp"), c.name);
    if (fs::exists(fifo)) QVERIFY2(fs::is_fifo(fifo), c.name);  // the link went, not what it led to
    fs::remove(fifo);
  }
}

void LockFileTest::aLockThatIsADirectorySendsTheWorkingFilesToTheCacheSayingWhy() {
  const fs::path siteDir = copy_->dir / "site";
  const fs::path lock = siteDir / kLockFile;
  fs::create_directory(lock);
  const ScopedCacheHome cacheHome(QByteArray::fromStdString((copy_->dir / "cache").string()));
  {
    auto window = OpenSiteWindow(dialogs_, copy_->site);
    QVERIFY2(dialogs_.messages.empty(), dialogs_.messages.empty() ? "" : dialogs_.messages.front().c_str());
    const std::string folder = window->Site().WorkingDirectory();
    QVERIFY2(folder.rfind((copy_->dir / "cache").string(), 0) == 0, folder.c_str());
    QCOMPARE(window->Model->DataDir, folder);
    const std::string note = "(working files go to " + folder + ": the lock file " + lock.string() +
                             " is a directory and cannot be taken over)";
    for (studio::StatusBar* bar :
         {window->StatusBar1, Named<studio::StatusBar>(*window, "StatusBar2"), window->StatusBar5})
      QVERIFY2(bar->PanelText(0).endsWith(QString::fromStdString(note)), qPrintable(bar->PanelText(0)));
    window->resize(1200, 800);
    QVERIFY(window->grab().save(ScreenshotFile("site_whose_lock_file_is_a_directory.png")));

    window->MIRunModelClick();  // F9
    QVERIFY2(dialogs_.messages.empty(), dialogs_.messages.empty() ? "" : dialogs_.messages.front().c_str());
    QVERIFY(window->Shared.HasResults);
    QVERIFY(fs::exists(folder + "korvelpdata.tmp"));
    QVERIFY(!fs::exists(siteDir / "korvelpdata.tmp"));
    dialogs_.saveAnswers.push_back(studio::SaveAnswer::Discard);
    QVERIFY(window->close());
    QVERIFY(!fs::exists(folder));
  }
  QVERIFY(fs::is_directory(lock));  // not the program's to remove
}

int main(int argc, char** argv) { return RunWindowTests<LockFileTest>(argc, argv); }

#include "lock_file_test.moc"
#include "named_control.h"
