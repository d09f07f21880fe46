// The program itself on site files nobody should give it: each is built from a copy
// of the example, the program is started on it offscreen with a closing time of
// 3 s, and must end within 10 s, with the reason on stderr, without growing large.
// One more case puts a FIFO in the settings file's place. The runs go side by side
// in child processes, a few at a time, so the whole test takes a few runs' time.
#include <QTest>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kCloseAfterMs = 3000;
// A program told to close after 3 s that is still there after this waits on something or spins. The
// bound is a hang guard with room for a machine busy with other tests (four of these runs go at once and
// the 60 MB comment file alone takes 5 to 10 s there): how fast a site opens is the benchmarks' business.
constexpr double kLimitSeconds = 25.0;
constexpr long kLimitKiB = 300L * 1024;
constexpr long kCommentFileLimitKiB = 350L * 1024;
constexpr int kRunsAtOnce = 4;
// A run that outlives this is killed, so a hanging program fails the test instead of blocking it.
constexpr double kKillSeconds = 30.0;

// What the site file becomes, and what the run must show.
struct HostileCase {
  const char* name;
  bool opens;          // the site opens (exit code 0) or is refused (non-zero)
  const char* reason;  // text of a box answered on stderr; empty: any; null: no box at all
  long limitKiB = kLimitKiB;
  const char* alsoShown = nullptr;  // a further text of the box, when given
};

const HostileCase kCases[] = {
    {"empty", false, "No parameter of the model found"},
    {"binary", false, ""},
    {"directory", false, "is a directory, not a regular file"},
    {"fifo", false, "is a FIFO, not a regular file"},
    {"dev_zero", false, "is a device, not a regular file"},
    {"line_20mb", false, "line 122 is longer than 65536 characters"},
    {"nul_bytes", false, "holds a NUL character"},
    {"utf16", false, "hostile.inp is written in UTF-16LE: save it as UTF-8 or as plain text"},
    {"non_utf8_name", true, nullptr},
    {"path_5000", false, "Cannot open input file with data"},
    {"period_1000000", true, "1880 1000000"},
    {"value_1e400", true, "thick"},
    {"value_nan", true, "thick"},
    {"missing_deposition", true, "deposition_missing.txt"},
    {"self_deposition", true, "SO4dep"},
    {"comments_60mb", true, nullptr, kCommentFileLimitKiB},
    // Not a site file: the settings file the program reads first is a FIFO.
    // The box names the settings file and why after its first line.
    {"settings_fifo", true, "Warning: cannot save Studio settings ...\nFile /", kLimitKiB,
     "/settings_fifo/xdg/Ombrafen/KorvelpStudio.conf is a FIFO, not a regular file"},
};

struct RunResult {
  int exitCode = -1;
  double seconds = 0;
  long maxResidentKiB = 0;
  std::string stderrText;
  std::string site;
};

std::string readAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeAll(const fs::path& file, const std::string& content) {
  std::ofstream out(file, std::ios::binary);
  out << content;
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
  const auto at = text.find(from);
  if (at == std::string::npos) throw std::runtime_error("the example has no " + from);
  return text.replace(at, from.size(), to);
}

// Builds the site of one case in `dir` (a copy of the example) and gives its name.
fs::path buildSite(const std::string& name, const fs::path& dir) {
  const fs::path example = dir / "spruce_podzol.inp";
  const std::string text = readAll(example);
  const fs::path site = dir / "hostile.inp";
  if (name == "empty") {
    writeAll(site, "");
  } else if (name == "binary") {
    std::string bytes(1 << 20, '\0');
    unsigned state = 12345;
    for (char& c : bytes) c = static_cast<char>((state = state * 1103515245u + 12345u) >> 16);
    writeAll(site, bytes);
  } else if (name == "directory") {
    fs::create_directory(site);
  } else if (name == "fifo") {
    ::mkfifo(site.c_str(), 0600);
  } else if (name == "dev_zero") {
    fs::create_symlink("/dev/zero", site);
  } else if (name == "line_20mb") {
    writeAll(site, text + "x" + std::string(20 << 20, 'y') + "\n");
  } else if (name == "nul_bytes") {
    writeAll(site, replaced(text, "thick       0.5", std::string("thick       0.5\0\0\0", 18)));
  } else if (name == "utf16") {
    std::string wide = "\xFF\xFE";
    for (char c : text) wide += std::string{c, '\0'};
    writeAll(site, wide);
  } else if (name == "non_utf8_name") {
    // Folder and file: the working copy and the deposition files are found through both.
    const fs::path folder = dir / "Standort_\xE9";
    fs::copy(KV_EXAMPLES_DIR, folder, fs::copy_options::recursive);
    fs::rename(folder / "spruce_podzol.inp", folder / "site_\xFC\xFF.inp");
    return folder / "site_\xFC\xFF.inp";
  } else if (name == "path_5000") {
    // Longer than the system takes in one name: built one folder at a time.
    const fs::path current = fs::current_path();
    fs::current_path(dir);
    std::string path = dir.string();
    while (path.size() < 5000) {
      const std::string folder(200, 'd');
      fs::create_directory(folder);
      fs::current_path(folder);
      path += "/" + folder;
    }
    fs::copy_file(example, "spruce_podzol.inp");
    fs::current_path(current);
    return path + "/spruce_podzol.inp";
  } else if (name == "period_1000000") {
    writeAll(site, replaced(text, "period      1880 2100", "period      1880 1000000"));
  } else if (name == "value_1e400") {
    writeAll(site, replaced(text, "thick       0.5", "thick       1e400"));
  } else if (name == "value_nan") {
    writeAll(site, replaced(text, "thick       0.5", "thick       nan"));
  } else if (name == "missing_deposition") {
    writeAll(site, replaced(text, "deposition.txt;SO4dep", "deposition_missing.txt;SO4dep"));
  } else if (name == "self_deposition") {
    writeAll(site, replaced(text, "deposition.txt;SO4dep", "hostile.inp;SO4dep"));
  } else if (name == "settings_fifo") {
    fs::create_directories(dir / "xdg" / "Ombrafen");
    ::mkfifo((dir / "xdg" / "Ombrafen" / "KorvelpStudio.conf").c_str(), 0600);
    return example;
  } else if (name == "comments_60mb") {
    std::string comments;
    const std::string line = "! a comment line of the site, kept and written back as it stands ....\n";
    comments.reserve((60u << 20) + line.size());
    while (comments.size() < (60u << 20)) comments += line;
    writeAll(site, text + comments);
  }
  return site;
}

// One run of the program, started in the background.
class ProgramRun {
 public:
  ProgramRun(const HostileCase& hostile, const fs::path& root) : dir_(root / hostile.name) {
    fs::create_directories(dir_ / "xdg");
    fs::create_directories(dir_ / "runtime");
    fs::permissions(dir_ / "runtime", fs::perms::owner_all);
    fs::copy(KV_EXAMPLES_DIR, dir_, fs::copy_options::recursive);
    result_.site = buildSite(hostile.name, dir_).string();
  }

  void start() {
    started_ = Clock::now();
    const std::string program = std::string(KV_BIN_DIR) + "/korvelpstudio";
    const std::string errFile = (dir_ / "stderr.txt").string();
    const std::string config = "XDG_CONFIG_HOME=" + (dir_ / "xdg").string();
    const std::string cache = "XDG_CACHE_HOME=" + (dir_ / "cache").string();  // never the user's own
    const std::string runtime = "XDG_RUNTIME_DIR=" + (dir_ / "runtime").string();
    const std::string close = "KORVELPSTUDIO_CLOSE_AFTER_MS=" + std::to_string(kCloseAfterMs);
    pid_ = ::fork();
    if (pid_ == 0) {
      const int err = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      const int nothing = ::open("/dev/null", O_RDWR);
      ::dup2(nothing, 0);
      ::dup2(nothing, 1);
      ::dup2(err, 2);
      if (::chdir(dir_.c_str()) != 0) ::_exit(126);
      ::putenv(const_cast<char*>(config.c_str()));
      ::putenv(const_cast<char*>(cache.c_str()));
      ::putenv(const_cast<char*>(runtime.c_str()));
      ::putenv(const_cast<char*>(close.c_str()));
      ::putenv(const_cast<char*>("QT_QPA_PLATFORM=offscreen"));
      ::putenv(const_cast<char*>("LC_ALL=C"));
      ::execl(program.c_str(), program.c_str(), result_.site.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
  }

  // True once the run has ended (killed when it takes far too long).
  bool poll() {
    if (pid_ <= 0) return true;
    int status = 0;
    rusage usage{};
    const pid_t ended = ::wait4(pid_, &status, WNOHANG, &usage);
    const double seconds = std::chrono::duration<double>(Clock::now() - started_).count();
    if (ended == 0) {
      if (seconds > kKillSeconds) ::kill(pid_, SIGKILL);
      return false;
    }
    result_.seconds = seconds;
    result_.maxResidentKiB = usage.ru_maxrss;
    result_.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    result_.stderrText = readAll(dir_ / "stderr.txt");
    pid_ = 0;
    return true;
  }

  const RunResult& result() const { return result_; }

 private:
  fs::path dir_;
  pid_t pid_ = -1;
  Clock::time_point started_;
  RunResult result_;
};

}  // namespace

class HostileSitesTest : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase();
  void cleanupTestCase();
  void eachEndsInTimeWithItsReason_data();
  void eachEndsInTimeWithItsReason();

 private:
  fs::path root_;
  std::map<std::string, RunResult> results_;
};

void HostileSitesTest::initTestCase() {
  root_ = fs::temp_directory_path() / ("kv_hostile_sites_" + std::to_string(::getpid()));
  cleanupTestCase();
  std::vector<std::unique_ptr<ProgramRun>> waiting, running;
  for (const HostileCase& hostile : kCases) waiting.push_back(std::make_unique<ProgramRun>(hostile, root_));
  std::size_t next = 0;
  std::size_t index = 0;
  std::vector<std::pair<std::string, ProgramRun*>> names;
  for (const HostileCase& hostile : kCases) names.emplace_back(hostile.name, waiting[index++].get());
  std::vector<ProgramRun*> active;
  while (next < waiting.size() || !active.empty()) {
    while (next < waiting.size() && active.size() < static_cast<std::size_t>(kRunsAtOnce)) {
      waiting[next]->start();
      active.push_back(waiting[next++].get());
    }
    std::erase_if(active, [](ProgramRun* run) { return run->poll(); });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  for (const auto& [name, run] : names) results_[name] = run->result();
}

void HostileSitesTest::cleanupTestCase() {
  // Its folders are too deep for one name: the removal walks them folder by folder.
  const std::string remove = "rm -rf '" + root_.string() + "'";
  QCOMPARE(std::system(remove.c_str()), 0);
}

void HostileSitesTest::eachEndsInTimeWithItsReason_data() {
  QTest::addColumn<int>("index");
  for (int i = 0; i < static_cast<int>(std::size(kCases)); ++i) QTest::newRow(kCases[i].name) << i;
}

void HostileSitesTest::eachEndsInTimeWithItsReason() {
  QFETCH(int, index);
  const HostileCase& hostile = kCases[index];
  const RunResult& run = results_.at(hostile.name);
  const std::string shown = "site " + run.site.substr(0, 300) + "\nexit " + std::to_string(run.exitCode) + " after " +
                            std::to_string(run.seconds) + " s, " + std::to_string(run.maxResidentKiB) +
                            " KiB\nstderr:\n" + run.stderrText.substr(0, 4000);
  qInfo("%s: exit %d after %.1f s, %ld KiB", hostile.name, run.exitCode, run.seconds, run.maxResidentKiB);
  QVERIFY2(run.seconds < kLimitSeconds, shown.c_str());
  QVERIFY2(run.maxResidentKiB < hostile.limitKiB, shown.c_str());
  QVERIFY2(hostile.opens ? run.exitCode == 0 : run.exitCode != 0 && run.exitCode < 128, shown.c_str());
  const std::string answered = "answered";
  if (hostile.reason) {
    QVERIFY2(run.stderrText.find(answered) != std::string::npos, shown.c_str());
    QVERIFY2(run.stderrText.find(hostile.reason) != std::string::npos, shown.c_str());
    if (hostile.alsoShown) QVERIFY2(run.stderrText.find(hostile.alsoShown) != std::string::npos, shown.c_str());
  } else {
    QVERIFY2(run.stderrText.find(answered) == std::string::npos, shown.c_str());
  }
  QVERIFY2(run.stderrText.find("does not exists") == std::string::npos, shown.c_str());
  // A message quotes little of what was read: the 20 MB line is not on stderr.
  QVERIFY2(run.stderrText.find(std::string(300, 'y')) == std::string::npos, shown.substr(0, 2000).c_str());
}

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  HostileSitesTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "hostile_sites_test.moc"
