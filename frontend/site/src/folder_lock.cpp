#include "site/folder_lock.h"

#include <QByteArray>
#include <QFile>
#include <QLockFile>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <limits>
#include <optional>
#include <sstream>
#include <thread>

namespace site {

namespace {

// Another remover holds the guard for the moment of one judgement and one unlink.
constexpr auto kGuardWait = std::chrono::seconds(5);
constexpr auto kGuardPause = std::chrono::milliseconds(2);
// A lock file this young without an owner in it may be one a program is writing.
constexpr double kWritingSeconds = 1.0;
constexpr auto kWritingPause = std::chrono::milliseconds(50);

std::string hostName() {
  char name[256] = {};
  if (::gethostname(name, sizeof name - 1) != 0) return "localhost";
  return name;
}

QString qtName(const std::string& file) { return QFile::decodeName(QByteArray::fromStdString(file)); }

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

// Who a lock file names, as QLockFile writes it: process number, program, host.
struct LockOwner {
  long long pid = 0;
  std::string host;
};

std::optional<LockOwner> ownerIn(const std::string& text) {
  std::istringstream in(text);
  std::string pid, program, host;
  if (!std::getline(in, pid) || !std::getline(in, program) || !std::getline(in, host)) return std::nullopt;
  for (std::string* line : {&pid, &host})
    if (!line->empty() && line->back() == '\r') line->pop_back();
  if (pid.empty() || pid.size() > 18 || pid.find_first_not_of("0123456789") != std::string::npos || host.empty())
    return std::nullopt;
  LockOwner owner{std::stoll(pid), host};
  if (owner.pid <= 0) return std::nullopt;
  return owner;
}

// A program on another computer cannot be asked: it is taken to run. This process
// holds its own locks, so its own number names one left by an earlier process.
bool isRunning(const LockOwner& owner) {
  if (owner.host != hostName()) return true;
  if (owner.pid == ::getpid() || owner.pid > std::numeric_limits<pid_t>::max()) return false;
  return ::kill(static_cast<pid_t>(owner.pid), 0) == 0 || errno == EPERM;
}

double secondsSince(const struct timespec& time) {
  struct timespec now {};
  ::clock_gettime(CLOCK_REALTIME, &now);
  return static_cast<double>(now.tv_sec - time.tv_sec) + static_cast<double>(now.tv_nsec - time.tv_nsec) * 1e-9;
}

enum class Place { Free, Stale, Held, Blocked };

struct Judgement {
  Place place;
  std::string why;
};

std::string failure(const std::string& file, const char* what) {
  return "the lock file " + file + " " + what + ": " + std::strerror(errno);
}

// What stands in the lock file's place. Only a regular file is opened, without
// following a link and without waiting: a FIFO would block its reader for ever.
Judgement judge(const std::string& file) {
  for (;;) {
    struct stat status {};
    if (::lstat(file.c_str(), &status) != 0)
      return errno == ENOENT ? Judgement{Place::Free, {}} : Judgement{Place::Blocked, failure(file, "cannot be examined")};
    if (S_ISDIR(status.st_mode)) return {Place::Blocked, "the lock file " + file + " is a directory and cannot be taken over"};
    if (!S_ISREG(status.st_mode)) return {Place::Stale, {}};  // a FIFO, link, socket or device is no program's lock
    const Descriptor fd(::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (fd.get() < 0) {
      if (errno == ENOENT || errno == ELOOP) continue;  // replaced meanwhile: look again
      return {Place::Blocked, failure(file, "cannot be read")};
    }
    if (::fstat(fd.get(), &status) != 0 || !S_ISREG(status.st_mode)) continue;
    // Its holder keeps it locked.
    if (::flock(fd.get(), LOCK_SH | LOCK_NB) != 0) {
      if (errno == EWOULDBLOCK) return {Place::Held, FolderLock::kHeldByAnotherProgram};
      return {Place::Blocked, failure(file, "cannot be locked")};
    }
    std::string text(4096, '\0');
    const ssize_t got = ::read(fd.get(), text.data(), text.size());
    text.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    if (const std::optional<LockOwner> owner = ownerIn(text))
      return isRunning(*owner) ? Judgement{Place::Held, FolderLock::kHeldByAnotherProgram} : Judgement{Place::Stale, {}};
    if (secondsSince(status.st_mtim) >= kWritingSeconds) return {Place::Stale, {}};
    std::this_thread::sleep_for(kWritingPause);
  }
}

// Removes a stale lock. Every remover (QLockFile's own too) holds the guard
// "<lock>.rmlock" while it judges and removes, so none removes a lock taken meanwhile.
Judgement removeStale(const std::string& file) {
  QLockFile guard(qtName(file + ".rmlock"));
  // Asked again and again rather than with QLockFile's own wait, which sleeps a tenth of a second at least.
  const auto giveUp = std::chrono::steady_clock::now() + kGuardWait;
  while (!guard.tryLock(0) && std::chrono::steady_clock::now() < giveUp) std::this_thread::sleep_for(kGuardPause);
  if (!guard.isLocked())
    return {Place::Blocked, "the lock file " + file + " cannot be taken over (" + file + ".rmlock stays locked)"};
  const Judgement now = judge(file);
  if (now.place != Place::Stale) return now;
  if (::unlink(file.c_str()) != 0 && errno != ENOENT) return {Place::Blocked, failure(file, "cannot be removed")};
  return {Place::Free, {}};
}

}  // namespace

FolderLock::FolderLock(const std::string& folder) : file_(folder + kFileName) {}

FolderLock::~FolderLock() = default;

std::string FolderLock::Take() {
  if (lock_) return {};
  std::string why = kHeldByAnotherProgram;
  for (int attempt = 0; attempt < 3; ++attempt) {
    Judgement place = judge(file_);
    if (place.place == Place::Stale) place = removeStale(file_);
    if (place.place != Place::Free) return place.why;
    auto lock = std::make_unique<QLockFile>(qtName(file_));
    lock->setStaleLockTime(0);  // staleness is judged above: a running holder's lock never ages out
    if (lock->tryLock(0)) {
      lock_ = std::move(lock);
      return {};
    }
    if (lock->error() == QLockFile::PermissionError)
      return "the lock file " + file_ + " cannot be created: permission denied";
    if (lock->error() == QLockFile::UnknownError) return "the lock file " + file_ + " cannot be created";
    // Another program took it first; it may have given it back already.
  }
  return why;
}

}  // namespace site
