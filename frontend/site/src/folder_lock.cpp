#include "site/folder_lock.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <limits>
#include <optional>
#include <sstream>
#include <thread>
#include <utility>

namespace site {

namespace {

// Another taker holds the folder's guard for the moment of one judgement, one unlink
// and the writing of its own lock.
constexpr auto kGuardWait = std::chrono::seconds(5);
constexpr auto kGuardPause = std::chrono::milliseconds(2);
// A lock file without an owner in it dated this close to now, either way (the clock of
// a network disk may run a little ahead), may be one a program is writing.
constexpr double kWritingSeconds = 1.0;
constexpr auto kWritingPause = std::chrono::milliseconds(50);
// Judging ends by then whatever stands in the lock's place: a writer has written its
// lock long before, and a date far ahead (a folder copied from a computer whose clock
// runs ahead, a clock set back) must not hold the program until that moment.
constexpr auto kLookingAtMost = std::chrono::milliseconds(1500);

std::string hostName() {
  char name[256] = {};
  if (::gethostname(name, sizeof name - 1) != 0) return "localhost";
  return name;
}

// The program's own file, as QLockFile names it.
std::string programPath() {
  std::string path(4096, '\0');
  const ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size() - 1);
  path.resize(length > 0 ? static_cast<std::size_t>(length) : 0);
  return path;
}

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  int release() { return std::exchange(fd_, -1); }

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

// Whether the process a lock of this computer names runs, for where flock cannot tell
// whether anybody holds the lock. This process holds its own locks, so its own number
// names one left by an earlier process.
bool isRunningHere(const LockOwner& owner) {
  if (owner.pid == ::getpid() || owner.pid > std::numeric_limits<pid_t>::max()) return false;
  return ::kill(static_cast<pid_t>(owner.pid), 0) == 0 || errno == EPERM;
}

// A program on another computer cannot be asked: the user is told which one it is, to
// judge whether its lock is left over.
std::string heldOnAnotherComputer(const LockOwner& owner) {
  return std::string(FolderLock::kHeldByAnotherProgram) + ": process " + std::to_string(owner.pid) +
         " on the computer " + owner.host;
}

// Whether a lock file dated `time` may be being written now.
bool mayBeBeingWritten(const struct timespec& time) {
  struct timespec now {};
  ::clock_gettime(CLOCK_REALTIME, &now);
  const double age =
      static_cast<double>(now.tv_sec - time.tv_sec) + static_cast<double>(now.tv_nsec - time.tv_nsec) * 1e-9;
  return age > -kWritingSeconds && age < kWritingSeconds;
}

enum class Place { Free, Stale, Held, Blocked };

struct Judgement {
  Place place;
  std::string why;
};

std::string failure(const std::string& file, const char* what) {
  return "the lock file " + file + " " + what + ": " + std::strerror(errno);
}

// What stands in the lock file's place, or nothing while it may be being written or
// was replaced while it was looked at; at the last look always a judgement.
std::optional<Judgement> judgeOnce(const std::string& file, bool lastLook) {
  // Replaced between two looks by a program busy with it: a moment later it is settled.
  const auto lookAgain = [lastLook]() -> std::optional<Judgement> {
    if (lastLook) return Judgement{Place::Held, FolderLock::kHeldByAnotherProgram};
    return std::nullopt;
  };
  struct stat status {};
  if (::lstat(file.c_str(), &status) != 0)
    return errno == ENOENT ? Judgement{Place::Free, {}}
                           : Judgement{Place::Blocked, failure(file, "cannot be examined")};
  if (S_ISDIR(status.st_mode))
    return Judgement{Place::Blocked, "the lock file " + file + " is a directory and cannot be taken over"};
  if (!S_ISREG(status.st_mode))
    return Judgement{Place::Stale, {}};  // a FIFO, link, socket or device is no program's lock
  const Descriptor fd(::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (fd.get() < 0) {
    if (errno == ENOENT || errno == ELOOP) return lookAgain();
    return Judgement{Place::Blocked, failure(file, "cannot be read")};
  }
  if (::fstat(fd.get(), &status) != 0 || !S_ISREG(status.st_mode)) return lookAgain();
  // A program of ours keeps its lock locked all the while it holds it, and locks it
  // before it writes it. Where flock fails (a network file system without locks) it
  // tells nothing, and nothing can be held there.
  bool locked = false;
  int flockError = 0;
  if (::flock(fd.get(), LOCK_SH | LOCK_NB) != 0) {
    if (errno == EWOULDBLOCK)
      locked = true;
    else
      flockError = errno;
  }
  const auto cannotBeLocked = [&file, flockError] {
    errno = flockError;
    return Judgement{Place::Blocked, failure(file, "cannot be locked")};
  };
  std::string text(4096, '\0');
  const ssize_t got = ::read(fd.get(), text.data(), text.size());
  text.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
  const std::optional<LockOwner> owner = ownerIn(text);
  // A program on another computer holds it, locked or not: its lock may stand unlocked
  // where the two computers share no locks.
  if (owner && owner->host != hostName()) return Judgement{Place::Held, heldOnAnotherComputer(*owner)};
  if (locked) return Judgement{Place::Held, FolderLock::kHeldByAnotherProgram};
  if (owner) {
    // Unlocked, this computer's: nobody holds it, whatever process the number names now.
    if (flockError == 0) return Judgement{Place::Stale, {}};
    if (isRunningHere(*owner)) return Judgement{Place::Held, FolderLock::kHeldByAnotherProgram};
    return cannotBeLocked();
  }
  if (!lastLook && mayBeBeingWritten(status.st_mtim)) return std::nullopt;
  if (flockError != 0) return cannotBeLocked();
  return Judgement{Place::Stale, {}};
}

// What stands in the lock file's place. Only a regular file is opened, without
// following a link and without waiting: a FIFO would block its reader for ever. A
// young lock without an owner in it is looked at again, without holding it, until it
// has one, is old, or the time for judging is up.
Judgement judge(const std::string& file) {
  const auto lastLook = std::chrono::steady_clock::now() + kLookingAtMost;
  for (;;) {
    if (std::optional<Judgement> judgement = judgeOnce(file, std::chrono::steady_clock::now() >= lastLook))
      return *judgement;
    std::this_thread::sleep_for(kWritingPause);
  }
}

// The folder's guard: an flock of the folder itself, which goes with its holder
// whatever happens. Every taker holds it while it removes a stale lock (judging it
// once more first, so none removes a lock taken meanwhile) and while it writes its
// own, so that the drafts it finds unlocked are left by writers that were killed.
// Where folders cannot be locked (some network file systems) takers go unguarded.
class FolderGuard {
 public:
  explicit FolderGuard(const std::string& folder) : fd_(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    if (fd_.get() < 0) return;
    const auto giveUp = std::chrono::steady_clock::now() + kGuardWait;
    while (::flock(fd_.get(), LOCK_EX | LOCK_NB) != 0) {
      if (errno != EWOULDBLOCK && errno != EINTR) return;
      if (std::chrono::steady_clock::now() > giveUp) {
        timedOut_ = true;
        return;
      }
      std::this_thread::sleep_for(kGuardPause);
    }
    held_ = true;
  }
  bool Held() const { return held_; }
  // Another holds it far longer than any taker does.
  bool TimedOut() const { return timedOut_; }

 private:
  Descriptor fd_;
  bool held_ = false;
  bool timedOut_ = false;
};

// Removes a stale lock, under the folder's guard.
Judgement removeStale(const std::string& file) {
  const Judgement now = judge(file);
  if (now.place != Place::Stale) return now;
  if (::unlink(file.c_str()) != 0 && errno != ENOENT) return {Place::Blocked, failure(file, "cannot be removed")};
  return {Place::Free, {}};
}

// Whether `name` is a lock's draft, "korvelpdata.lock.<number>.new".
bool isDraftName(const std::string& name) {
  const std::string start = std::string(FolderLock::kFileName) + ".", end = ".new";
  if (name.size() <= start.size() + end.size() || name.compare(0, start.size(), start) != 0 ||
      name.compare(name.size() - end.size(), end.size(), end) != 0)
    return false;
  const std::string number = name.substr(start.size(), name.size() - start.size() - end.size());
  return number.find_first_not_of("0123456789") == std::string::npos;
}

// Removes, under the folder's guard, the drafts of locks that no writer holds locked:
// left by writers killed while they wrote. Where flock fails they stay.
void removeAbandonedDrafts(const std::string& folder) {
  std::error_code error;
  for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
    if (!isDraftName(entry->path().filename().string())) continue;
    const std::string draft = entry->path().string();
    const Descriptor fd(::open(draft.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat status {};
    if (fd.get() < 0 || ::fstat(fd.get(), &status) != 0 || !S_ISREG(status.st_mode)) continue;
    if (::flock(fd.get(), LOCK_SH | LOCK_NB) == 0) ::unlink(draft.c_str());
  }
}

// Writes this process's number, program and host into a lock file, locked first.
bool writeOwner(int fd) {
  while (::flock(fd, LOCK_EX) != 0)
    if (errno != EINTR) return false;
  const std::string owner = std::to_string(::getpid()) + "\n" + programPath() + "\n" + hostName() + "\n";
  if (::write(fd, owner.data(), owner.size()) == static_cast<ssize_t>(owner.size())) return true;
  if (errno == 0) errno = ENOSPC;
  return false;
}

// Writes this process as the owner into `fd`; a file that could not be filled is
// removed again, keeping the write's errno for the caller.
bool writeOwnerOrRemove(int fd, const std::string& path) {
  if (writeOwner(fd)) return true;
  const int error = errno;
  ::unlink(path.c_str());
  errno = error;
  return false;
}

// Creates the lock file, locked and written before it appears under its name (a file
// of its own, linked into place), so that no judge ever finds it empty; -1 with errno
// when it cannot (EEXIST: another was first). Where files cannot be linked it is
// created in place.
int createLock(const std::string& file) {
  const std::string draft = file + "." + std::to_string(::getpid()) + ".new";
  ::unlink(draft.c_str());  // left by an earlier process with this number
  Descriptor fd(::open(draft.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
  if (fd.get() < 0) return -1;
  if (!writeOwnerOrRemove(fd.get(), draft)) return -1;
  const int linked = ::link(draft.c_str(), file.c_str());
  const int error = errno;
  ::unlink(draft.c_str());
  if (linked == 0) return fd.release();
  if (error != EPERM && error != ENOTSUP && error != EOPNOTSUPP) {
    errno = error;
    return -1;
  }
  Descriptor inPlace(::open(file.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
  if (inPlace.get() < 0) return -1;
  if (!writeOwnerOrRemove(inPlace.get(), file)) return -1;
  return inPlace.release();
}

}  // namespace

FolderLock::FolderLock(const std::string& folder) : folder_(folder), file_(folder + kFileName) {}

FolderLock::~FolderLock() {
  if (fd_ < 0) return;
  ::unlink(file_.c_str());  // while still locked: no judge takes the file for a stale one
  ::close(fd_);
}

std::string FolderLock::Take() {
  if (fd_ >= 0) return {};
  for (int attempt = 0; attempt < 3; ++attempt) {
    // A first look without the guard: waiting for a writer holds no other taker up.
    Judgement place = judge(file_);
    if (place.place != Place::Free && place.place != Place::Stale) return place.why;
    const FolderGuard guard(folder_);
    if (guard.TimedOut()) return "the lock file " + file_ + " cannot be taken: its folder stays locked";
    if (place.place == Place::Stale) place = removeStale(file_);
    if (place.place != Place::Free) return place.why;
    if (guard.Held()) removeAbandonedDrafts(folder_);
    fd_ = createLock(file_);
    if (fd_ >= 0) return {};
    if (errno != EEXIST) return failure(file_, "cannot be created");
    // Another program took it first; it may have given it back already.
  }
  return kHeldByAnotherProgram;
}

}  // namespace site
