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
#include <limits>
#include <optional>
#include <sstream>
#include <thread>
#include <utility>

namespace site {

namespace {

// Another taker holds the folder's guard for the moment of one judgement and one unlink.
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

// What stands in the lock file's place, or nothing while it is being written.
std::optional<Judgement> judgeOnce(const std::string& file) {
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
    if (errno == ENOENT || errno == ELOOP) return std::nullopt;  // replaced meanwhile: look again
    return Judgement{Place::Blocked, failure(file, "cannot be read")};
  }
  if (::fstat(fd.get(), &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
  // Its holder keeps it locked.
  if (::flock(fd.get(), LOCK_SH | LOCK_NB) != 0) {
    if (errno == EWOULDBLOCK) return Judgement{Place::Held, FolderLock::kHeldByAnotherProgram};
    return Judgement{Place::Blocked, failure(file, "cannot be locked")};
  }
  std::string text(4096, '\0');
  const ssize_t got = ::read(fd.get(), text.data(), text.size());
  text.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
  if (const std::optional<LockOwner> owner = ownerIn(text))
    return isRunning(*owner) ? Judgement{Place::Held, FolderLock::kHeldByAnotherProgram} : Judgement{Place::Stale, {}};
  if (secondsSince(status.st_mtim) >= kWritingSeconds) return Judgement{Place::Stale, {}};
  return std::nullopt;
}

// What stands in the lock file's place. Only a regular file is opened, without
// following a link and without waiting: a FIFO would block its reader for ever. A
// young lock without an owner in it is looked at again, without holding it, until
// it has one or is old.
Judgement judge(const std::string& file) {
  for (;;) {
    if (std::optional<Judgement> judgement = judgeOnce(file)) return *judgement;
    std::this_thread::sleep_for(kWritingPause);
  }
}

// Removes a stale lock. Every taker holds the folder's guard (an flock of the folder
// itself, which goes with its holder whatever happens) while it judges and removes,
// so none removes a lock taken meanwhile. Where folders cannot be locked (some network
// file systems) the removal goes unguarded.
Judgement removeStale(const std::string& folder, const std::string& file) {
  const Descriptor guard(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (guard.get() >= 0) {
    const auto giveUp = std::chrono::steady_clock::now() + kGuardWait;
    while (::flock(guard.get(), LOCK_EX | LOCK_NB) != 0) {
      if (errno != EWOULDBLOCK && errno != EINTR) break;
      if (std::chrono::steady_clock::now() > giveUp)
        return {Place::Blocked, "the lock file " + file + " cannot be taken over: its folder stays locked"};
      std::this_thread::sleep_for(kGuardPause);
    }
  }
  const Judgement now = judge(file);
  if (now.place != Place::Stale) return now;
  if (::unlink(file.c_str()) != 0 && errno != ENOENT) return {Place::Blocked, failure(file, "cannot be removed")};
  return {Place::Free, {}};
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
    Judgement place = judge(file_);
    if (place.place == Place::Stale) place = removeStale(folder_, file_);
    if (place.place != Place::Free) return place.why;
    fd_ = createLock(file_);
    if (fd_ >= 0) return {};
    if (errno != EEXIST) return failure(file_, "cannot be created");
    // Another program took it first; it may have given it back already.
  }
  return kHeldByAnotherProgram;
}

}  // namespace site
