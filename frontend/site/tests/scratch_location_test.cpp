// The lock file "korvelpdata.lock" that holds a folder for one program, taken by
// separate programs (lock_taker) as two programs on one site would: what stands in
// the lock's place is taken over or respected, nothing makes a taker wait, of
// several takers taking one stale lock at once exactly one holds the folder, and the
// drafts of a killed lock writer go. Then the working folder in the cache of a program
// that cannot have its site's folder, and its private folder when none in the cache
// can be held either.
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "site/scratch_location.h"
#include "testing/isolated_settings.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kLockFile = "korvelpdata.lock";
constexpr int kAnswerWaitMs = 10000;  // a taker that has not answered by then hangs

std::string hostName() {
  char name[256] = {};
  ::gethostname(name, sizeof name - 1);
  return name;
}

// A lock file as a program writes it: process number, program, host.
std::string lockText(long long pid, const std::string& host) {
  return std::to_string(pid) + "\nkorvelpstudio\n" + host + "\n";
}

// A lock file dated `age` ago (ahead for a negative age, as from a computer whose clock runs ahead).
void writeDatedFile(const fs::path& path, const std::string& text, std::chrono::hours age) {
  std::ofstream(path, std::ios::binary) << text;
  fs::last_write_time(path, fs::file_time_type::clock::now() - age);
}

// A lock file left long ago: no program is writing it this moment.
void writeOldFile(const fs::path& path, const std::string& text) { writeDatedFile(path, text, std::chrono::hours(1)); }

constexpr std::chrono::hours kAnHour(1);
constexpr std::chrono::hours kAYear(24 * 365);

// A file kept locked by this process, as its lock by a program that holds it.
class LockedFile {
 public:
  explicit LockedFile(const fs::path& path) : fd_(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644)) {
    locked_ = fd_ >= 0 && ::flock(fd_, LOCK_EX | LOCK_NB) == 0;
  }
  ~LockedFile() {
    if (fd_ >= 0) ::close(fd_);
  }
  LockedFile(const LockedFile&) = delete;
  LockedFile& operator=(const LockedFile&) = delete;
  bool Locked() const { return locked_; }

 private:
  int fd_;
  bool locked_ = false;
};

// Takers of one folder, each a program of its own: told at once, they take it together.
class Takers {
 public:
  Takers(const fs::path& folder, int count, const std::vector<std::pair<QString, QString>>& environment = {}) {
    QProcessEnvironment theirs = QProcessEnvironment::systemEnvironment();
    for (const auto& [name, value] : environment) theirs.insert(name, value);
    for (int i = 0; i < count; ++i) {
      auto taker = std::make_unique<QProcess>();
      taker->setProcessEnvironment(theirs);
      taker->start(KV_LOCK_TAKER, {QString::fromStdString(folder.string())});
      takers_.push_back(std::move(taker));
    }
    for (auto& taker : takers_) ready_ = lineOf(*taker) == "ready" && ready_;
  }
  ~Takers() { End(); }
  Takers(const Takers&) = delete;
  Takers& operator=(const Takers&) = delete;

  // Each one's answer, "held" or "refused: <why>", after all were told at once to
  // take the folder; "no answer" from one that hangs.
  std::vector<std::string> TakeAtOnce() {
    // A moment all of them will have been told of by then.
    const auto moment = std::chrono::system_clock::now() + std::chrono::milliseconds(20);
    const auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(moment.time_since_epoch());
    return toAll(("take " + std::to_string(nanoseconds.count()) + "\n").c_str());
  }
  // Each one's working folder, where it put its working copy ("working in <folder>").
  std::vector<std::string> Work() { return toAll("work\n"); }
  // Each removes its working copy and gives the folders back (while it keeps running).
  bool Release() {
    for (const std::string& answer : toAll("release\n"))
      if (answer != "released") return false;
    return true;
  }
  // They end (a hanging one is killed).
  void End() {
    for (auto& taker : takers_) taker->closeWriteChannel();
    for (auto& taker : takers_)
      if (!taker->waitForFinished(5000)) {
        taker->kill();
        taker->waitForFinished(5000);
      }
    takers_.clear();
  }

 private:
  std::vector<std::string> toAll(const char* command) {
    if (!ready_) return {"not started"};
    for (auto& taker : takers_) {
      taker->write(command);
      taker->waitForBytesWritten(1000);  // now, not when its answer is awaited
    }
    std::vector<std::string> answers;
    for (auto& taker : takers_) answers.push_back(lineOf(*taker));
    return answers;
  }
  static std::string lineOf(QProcess& taker) {
    QElapsedTimer waited;
    waited.start();
    while (!taker.canReadLine()) {
      if (waited.elapsed() > kAnswerWaitMs || taker.state() == QProcess::NotRunning) return "no answer";
      taker.waitForReadyRead(100);
    }
    return taker.readLine().trimmed().toStdString();
  }

  std::vector<std::unique_ptr<QProcess>> takers_;
  bool ready_ = true;
};

bool existsOrDangles(const fs::path& path) {
  std::error_code error;
  return fs::symlink_status(path, error).type() != fs::file_type::not_found;
}

}  // namespace

class ScratchLocationTest : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase();
  void init();
  void cleanup();
  void whatStandsInTheLocksPlaceIsTakenOverOrRespected();
  void ofManyProgramsTakingOneStaleLockAtOnceExactlyOneHoldsIt();
  void draftsOfAKilledLockWriterGoWhenTheFolderIsNextTaken();
  void aProgramAwayFromItsSiteFolderWorksInACacheFolderOfItsOwn();
  void withoutAWorkingFolderInTheCacheAProgramWorksInAPrivateOne();

 private:
  fs::path dir_, folder_;
  long long endedPid_ = 0;
};

void ScratchLocationTest::initTestCase() {
  QProcess ended;
  ended.start("sleep", {"0.1"});
  QVERIFY(ended.waitForStarted(10000));
  endedPid_ = ended.processId();
  QVERIFY(ended.waitForFinished(10000));
}

void ScratchLocationTest::init() {
  dir_ = fs::temp_directory_path() / ("scratch_location_test_" + std::to_string(::getpid()));
  fs::remove_all(dir_);
  folder_ = dir_ / "site";
  fs::create_directories(folder_);
}

void ScratchLocationTest::cleanup() { fs::remove_all(dir_); }

void ScratchLocationTest::whatStandsInTheLocksPlaceIsTakenOverOrRespected() {
  QVERIFY(endedPid_ > 0);
  const fs::path lock = folder_ / kLockFile;
  const fs::path fifo = dir_ / "fifo";
  const long long running = ::getpid();
  struct Case {
    const char* name;
    std::function<void()> make;
    const char* answer;   // "held" when taken over, else the refusal
    bool locked = false;  // kept locked meanwhile, as by the program that holds it
  };
  const std::string directoryRefusal =
      "refused: the lock file " + lock.string() + " is a directory and cannot be taken over";
  const std::string anotherComputer =
      "refused: another program works in the folder they belong in: process 4711 on the computer "
      "another-computer.invalid";
  const char* garbage = "\x01\x02 not a lock \xff\n";
  const Case cases[] = {
      {"garbage", [&] { writeOldFile(lock, garbage); }, "held"},
      {"an empty file", [&] { writeOldFile(lock, ""); }, "held"},
      // From a computer whose clock runs ahead: judged at once, not when that time comes.
      {"garbage dated an hour ahead", [&] { writeDatedFile(lock, garbage, -kAnHour); }, "held"},
      {"garbage dated a year ahead", [&] { writeDatedFile(lock, garbage, -kAYear); }, "held"},
      {"an empty file dated an hour ahead", [&] { writeDatedFile(lock, "", -kAnHour); }, "held"},
      {"an empty file dated a year ahead", [&] { writeDatedFile(lock, "", -kAYear); }, "held"},
      {"a process number alone", [&] { writeOldFile(lock, std::to_string(running) + "\n"); }, "held"},
      {"process number 0", [&] { writeOldFile(lock, lockText(0, hostName())); }, "held"},
      {"process number -5", [&] { writeOldFile(lock, lockText(-5, hostName())); }, "held"},
      {"a process that ended", [&] { std::ofstream(lock) << lockText(endedPid_, hostName()); }, "held"},
      {"the earlier one-line form", [&] { writeOldFile(lock, std::to_string(endedPid_) + " " + hostName() + "\n"); },
       "held"},
      {"a dangling link", [&] { fs::create_symlink(dir_ / "nothing", lock); }, "held"},
      {"a FIFO", [&] { QCOMPARE(::mkfifo(lock.c_str(), 0644), 0); }, "held"},
      {"a link to a FIFO",
       [&] {
         QCOMPARE(::mkfifo(fifo.c_str(), 0644), 0);
         fs::create_symlink(fifo, lock);
       },
       "held"},
      // A program of ours keeps its lock locked: one of this computer that nobody holds
      // is left over, whatever process its number names now.
      {"a running process of this host, unlocked", [&] { std::ofstream(lock) << lockText(running, hostName()); },
       "held"},
      {"process 1 of this host, unlocked", [&] { std::ofstream(lock) << lockText(1, hostName()); }, "held"},
      {"a running program's lock, locked", [&] { std::ofstream(lock) << lockText(running, hostName()); },
       "refused: another program works in the folder they belong in", true},
      // The user is told which computer, to judge whether it is left over.
      {"a program on another computer", [&] { std::ofstream(lock) << lockText(4711, "another-computer.invalid"); },
       anotherComputer.c_str()},
      {"a directory", [&] { fs::create_directory(lock); }, directoryRefusal.c_str()},
  };
  for (const Case& c : cases) {
    c.make();
    const bool taken = std::string(c.answer) == "held";
    std::optional<LockedFile> holder;
    if (c.locked) QVERIFY2(holder.emplace(lock).Locked(), c.name);
    Takers taker(folder_, 1);
    const std::vector<std::string> answers = taker.TakeAtOnce();
    QVERIFY2(answers.size() == 1 && answers.front() == c.answer,
             qPrintable(QString("%1: %2").arg(c.name, QString::fromStdString(answers.front()))));
    if (taken) {
      std::ifstream written(lock);
      std::string pid;
      QVERIFY2(std::getline(written, pid) && pid != std::to_string(running) && pid != std::to_string(endedPid_),
               c.name);
    }
    taker.End();
    holder.reset();
    // One taken over goes with its holder; what another program holds, or what cannot be removed, stays.
    QVERIFY2(existsOrDangles(lock) == !taken, c.name);
    if (fs::exists(fifo)) QVERIFY2(fs::is_fifo(fifo), c.name);  // the link went, not what it led to
    fs::remove_all(lock);
    fs::remove(fifo);
  }
}

void ScratchLocationTest::ofManyProgramsTakingOneStaleLockAtOnceExactlyOneHoldsIt() {
  QVERIFY(endedPid_ > 0);
  constexpr int kTrials = 100;
  constexpr int kTakersAtOnce = 8;
  const fs::path lock = folder_ / kLockFile;
  const std::vector<std::pair<const char*, std::function<void()>>> staleLocks = {
      {"a process that ended", [&] { std::ofstream(lock) << lockText(endedPid_, hostName()); }},
      {"garbage", [&] { writeOldFile(lock, "garbage\n"); }},
      {"a FIFO", [&] { ::mkfifo(lock.c_str(), 0644); }},
      {"a dangling link", [&] { fs::create_symlink(dir_ / "nothing", lock); }},
  };
  Takers takers(folder_, kTakersAtOnce);
  QStringList faults;
  for (int trial = 0; trial < kTrials; ++trial) {
    const auto& [name, make] = staleLocks[static_cast<std::size_t>(trial) % staleLocks.size()];
    make();
    int holders = 0;
    QStringList others;
    for (const std::string& answer : takers.TakeAtOnce()) {
      if (answer == "held")
        ++holders;
      else if (answer != "refused: another program works in the folder they belong in")
        others << QString::fromStdString(answer);
    }
    if (holders != 1 || !others.isEmpty())
      faults << QString("trial %1 (%2): %3 holders %4").arg(trial).arg(name).arg(holders).arg(others.join(", "));
    if (!takers.Release()) faults << QString("trial %1 (%2): not given back").arg(trial).arg(name);
    if (existsOrDangles(lock)) faults << QString("trial %1 (%2): the lock stayed").arg(trial).arg(name);
    fs::remove_all(lock);
  }
  QVERIFY2(faults.isEmpty(), qPrintable(faults.join("\n")));
}

void ScratchLocationTest::draftsOfAKilledLockWriterGoWhenTheFolderIsNextTaken() {
  const std::string lock = (folder_ / kLockFile).string();
  // A writer killed while it wrote its lock, "korvelpdata.lock.<its number>.new": it
  // kept its draft locked until it died. It learns the draft's name through a pipe, as
  // a forked child does nothing that might wait for a lock of the test's threads.
  int toWriter[2], fromWriter[2];
  QVERIFY(::pipe(toWriter) == 0 && ::pipe(fromWriter) == 0);
  const pid_t writer = ::fork();
  QVERIFY(writer >= 0);
  if (writer == 0) {
    char draft[4096] = {};
    const int fd =
        ::read(toWriter[0], draft, sizeof draft - 1) > 0 ? ::open(draft, O_RDWR | O_CREAT | O_EXCL, 0644) : -1;
    if (fd >= 0 && ::flock(fd, LOCK_EX) == 0 && ::write(fd, "4711\n", 5) == 5 && ::write(fromWriter[1], "w", 1) == 1)
      for (;;) ::pause();
    ::_exit(1);
  }
  const fs::path killed = lock + "." + std::to_string(writer) + ".new";
  const bool told = ::write(toWriter[1], killed.c_str(), killed.string().size()) > 0;
  char wrote = 0;
  const bool written = told && ::read(fromWriter[0], &wrote, 1) == 1;
  ::kill(writer, SIGKILL);
  ::waitpid(writer, nullptr, 0);
  for (int fd : {toWriter[0], toWriter[1], fromWriter[0], fromWriter[1]}) ::close(fd);
  QVERIFY(written && fs::exists(killed));
  // A draft its writer holds locked as it writes it, and a file of the user's named like one.
  const fs::path beingWritten = lock + "." + std::to_string(::getpid()) + ".new";
  const LockedFile writing(beingWritten);
  QVERIFY(writing.Locked());
  const fs::path users = lock + ".mine.new";
  std::ofstream(users) << "the user's\n";

  Takers taker(folder_, 1);
  QCOMPARE(taker.TakeAtOnce(), std::vector<std::string>{"held"});
  QVERIFY2(!fs::exists(killed), "the killed writer's draft stayed");
  QVERIFY2(fs::exists(beingWritten), "a draft being written went");
  QVERIFY(fs::exists(users));
}

void ScratchLocationTest::aProgramAwayFromItsSiteFolderWorksInACacheFolderOfItsOwn() {
  QVERIFY(endedPid_ > 0);
  const ScopedCacheHome cacheHome(QByteArray::fromStdString((dir_ / "cache").string()));
  const fs::path cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation).toStdString();
  QVERIFY(cache.string().rfind((dir_ / "cache").string(), 0) == 0);
  // The first working folder is another program's; the second one's program crashed.
  fs::create_directories(cache / "working-1");
  Takers other(cache / "working-1", 1);
  QCOMPARE(other.TakeAtOnce(), std::vector<std::string>{"held"});
  const fs::path crashed = cache / "working-2";
  fs::create_directories(crashed / "subfolder");
  std::ofstream(crashed / kLockFile) << lockText(endedPid_, hostName());
  for (const char* left : {"korvelpdata.tmp", "bcrunstat_00.tmp", "calpar.lst"})
    std::ofstream(crashed / left) << "left\n";

  const std::string site = folder_.string();
  const auto refuseSite = [site](const std::string& folder) { return folder.rfind(site, 0) != 0; };
  site::ScratchLocation first;
  first.SetWritableCheck(refuseSite);
  const std::string own = first.FolderFor(site);
  QCOMPARE(own, crashed.string() + "/");
  QCOMPARE(first.WhyNotUsable(site), "the folder " + site + "/ cannot be written");
  QVERIFY(site::ScratchLocation::IsUserFolder(own));
  // Taken over: emptied of what the crash left, held by this program.
  std::vector<std::string> inside;
  for (const auto& entry : fs::directory_iterator(crashed)) inside.push_back(entry.path().filename().string());
  QCOMPARE(inside, std::vector<std::string>{kLockFile});
  std::ifstream written(crashed / kLockFile);
  std::string pid;
  QVERIFY(std::getline(written, pid));
  QCOMPARE(pid, std::to_string(::getpid()));

  // Another window of this program shares it; the folder goes with the last window.
  site::ScratchLocation second;
  second.SetWritableCheck(refuseSite);
  QCOMPARE(second.FolderFor(site), own);
  std::ofstream(own + "korvelpdata.tmp") << "the window's working copy\n";
  first.ReleaseAll();
  QVERIFY(fs::exists(own + "korvelpdata.tmp"));
  fs::remove(own + "korvelpdata.tmp");
  second.ReleaseAll();
  QVERIFY(!fs::exists(crashed));
  QVERIFY(!site::ScratchLocation::IsUserFolder(own));
  // The other program's folder is left alone.
  QVERIFY(fs::exists(cache / "working-1" / kLockFile));
}

void ScratchLocationTest::withoutAWorkingFolderInTheCacheAProgramWorksInAPrivateOne() {
  const fs::path temp = dir_ / "temp";
  const fs::path cache = dir_ / "cache";
  fs::create_directories(temp);
  std::ofstream(dir_ / "a file") << "not a folder\n";
  const auto text = [](const fs::path& path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
  };
  struct Case {
    const char* name;
    std::vector<std::pair<QString, QString>> environment;
  };
  const QString temporary = QString::fromStdString(temp.string());
  const Case cases[] = {
      // The first program holds the site's folder; the second finds no cache to work in.
      {"a cache that cannot be made",
       {{"XDG_CACHE_HOME", QString::fromStdString((dir_ / "a file" / "cache").string())}, {"TMPDIR", temporary}}},
      // Nothing can be held, by the first program nor the second, beside the site or in the cache.
      {"flock failing everywhere",
       {{"XDG_CACHE_HOME", QString::fromStdString(cache.string())}, {"KV_FLOCK_FAILS", "1"}, {"TMPDIR", temporary}}},
  };
  const std::string working = "working in ";
  for (const Case& c : cases) {
    Takers first(folder_, 1, c.environment);
    const std::vector<std::string> firstAnswer = first.Work();
    QVERIFY2(firstAnswer.size() == 1 && firstAnswer.front().rfind(working, 0) == 0, c.name);
    const std::string firstFolder = firstAnswer.front().substr(working.size());
    const std::string firstCopy = text(firstFolder + "korvelpdata.tmp");
    QVERIFY2(!firstCopy.empty(), c.name);

    Takers second(folder_, 1, c.environment);
    const std::vector<std::string> secondAnswer = second.Work();
    QVERIFY2(secondAnswer.size() == 1 && secondAnswer.front().rfind(working, 0) == 0, c.name);
    const std::string secondFolder = secondAnswer.front().substr(working.size());
    QVERIFY2(secondFolder != firstFolder, qPrintable(QString("%1: both in %2").arg(c.name, firstFolder.c_str())));
    QVERIFY2(secondFolder.rfind(temp.string() + "/", 0) == 0,
             qPrintable(QString("%1: %2").arg(c.name, secondFolder.c_str())));
    // The second closes: its private folder goes, the first one's working copy stays as it was.
    QVERIFY2(second.Release(), c.name);
    QVERIFY2(!fs::exists(secondFolder), c.name);
    QVERIFY2(text(firstFolder + "korvelpdata.tmp") == firstCopy, c.name);
    // No working folder it could not hold is left behind, nor the cache folders made for them.
    QVERIFY2(!fs::exists(cache), c.name);
    QVERIFY2(first.Release(), c.name);
    QVERIFY2(fs::is_empty(temp), c.name);
    QVERIFY2(fs::is_empty(folder_), c.name);
  }
}

int main(int argc, char** argv) {
  IsolateSettings();
  QCoreApplication app(argc, argv);
  ScratchLocationTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "scratch_location_test.moc"
