#include "site/scratch_location.h"

#include <QDir>
#include <QStandardPaths>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <system_error>

namespace site {

namespace {

// The name's bytes as they are: a folder whose name is not UTF-8 is one too.
bool isWritableFolder(const std::string& directory) {
  if (directory.empty()) return false;
  std::error_code error;
  return std::filesystem::is_directory(directory, error) && ::access(directory.c_str(), W_OK) == 0;
}

std::string withSlash(std::string directory) {
  if (!directory.empty() && directory.back() != '/') directory += '/';
  return directory;
}

std::string hostName() {
  char name[256] = {};
  if (::gethostname(name, sizeof name - 1) != 0) return "localhost";
  return name;
}

// Who wrote a lock file: "<process number> <host>".
struct LockOwner {
  long pid = 0;
  std::string host;
};

std::optional<LockOwner> ownerOf(const std::string& lockFile) {
  std::ifstream in(lockFile);
  LockOwner owner;
  if (!(in >> owner.pid >> owner.host) || owner.pid <= 0) return std::nullopt;
  return owner;
}

bool isThisProcess(const LockOwner& owner) { return owner.pid == ::getpid() && owner.host == hostName(); }

// A program on another computer cannot be asked: it is taken to run.
bool isRunning(const LockOwner& owner) {
  if (owner.host != hostName()) return true;
  return ::kill(static_cast<pid_t>(owner.pid), 0) == 0 || errno == EPERM;
}

// The folders this process holds, with the number of windows that hold each.
std::mutex locksMutex;
std::map<std::string, int>& processLocks() {
  static std::map<std::string, int> locks;
  return locks;
}

// Creates the lock file of `folder` for this process; false when another running
// program holds it or it cannot be created. A lock of a process that is gone is taken over.
bool createLock(const std::string& folder) {
  const std::string file = folder + ScratchLocation::kLockFileName;
  for (int attempt = 0; attempt < 2; ++attempt) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (fd >= 0) {
      const std::string owner = std::to_string(::getpid()) + " " + hostName() + "\n";
      const bool written = ::write(fd, owner.data(), owner.size()) == static_cast<ssize_t>(owner.size());
      ::close(fd);
      if (written) return true;
      ::unlink(file.c_str());
      return false;
    }
    if (errno != EEXIST) return false;
    const std::optional<LockOwner> owner = ownerOf(file);
    if (!owner) return false;  // being written this moment, or not ours to judge
    if (isThisProcess(*owner)) return true;
    if (isRunning(*owner)) return false;
    ::unlink(file.c_str());  // left by a program that ended without closing
  }
  return false;
}

}  // namespace

ScratchLocation::ScratchLocation() : writable_(isWritableFolder) {}

ScratchLocation::~ScratchLocation() { ReleaseAll(); }

bool ScratchLocation::CanUse(const std::string& directory) const {
  if (!IsWritable(directory)) return false;
  const std::string folder = withSlash(directory);
  if (held_.count(folder)) return true;
  const std::lock_guard<std::mutex> guard(locksMutex);
  auto& locks = processLocks();
  if (auto it = locks.find(folder); it != locks.end()) {
    ++it->second;
  } else {
    if (!createLock(folder)) return false;
    locks[folder] = 1;
  }
  held_.insert(folder);
  return true;
}

std::string ScratchLocation::FolderFor(const std::string& preferred) const {
  if (CanUse(preferred)) return withSlash(preferred);
  const std::string user = UserFolder();
  return user.empty() ? withSlash(preferred) : user;  // nowhere better: the writer reports the failure
}

std::string ScratchLocation::UserFolder() const {
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
  if (folder.isEmpty() || !QDir().mkpath(folder)) return {};
  return withSlash(QDir(folder).absolutePath().toStdString());
}

bool ScratchLocation::HeldByAnotherProgram(const std::string& directory) {
  const std::optional<LockOwner> owner = ownerOf(withSlash(directory) + kLockFileName);
  return owner && !isThisProcess(*owner) && isRunning(*owner);
}

void ScratchLocation::ReleaseAll() {
  const std::lock_guard<std::mutex> guard(locksMutex);
  auto& locks = processLocks();
  for (const std::string& folder : held_) {
    auto it = locks.find(folder);
    if (it == locks.end() || --it->second > 0) continue;
    locks.erase(it);
    const std::string file = folder + kLockFileName;
    if (const std::optional<LockOwner> owner = ownerOf(file); owner && isThisProcess(*owner)) ::unlink(file.c_str());
  }
  held_.clear();
}

}  // namespace site
