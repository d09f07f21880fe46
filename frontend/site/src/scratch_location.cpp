#include "site/scratch_location.h"

#include <QDir>
#include <QStandardPaths>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <mutex>
#include <system_error>

#include "site/folder_lock.h"

namespace site {

namespace {

constexpr const char* kNotWritable = "the folder they belong in cannot be written";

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

// A folder this process holds, with the number of windows that hold it.
struct HeldFolder {
  std::unique_ptr<FolderLock> lock;
  int windows = 0;
};

// The folders this process holds, and which of them is its working folder in the cache.
std::mutex locksMutex;
std::map<std::string, HeldFolder>& processLocks() {
  static std::map<std::string, HeldFolder> locks;
  return locks;
}
std::string& processUserFolder() {
  static std::string folder;
  return folder;
}

// A working folder just taken over holds what the crashed program before left: only the lock stays.
void emptyExceptLock(const std::string& folder) {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error))
    if (entry.path().filename() != FolderLock::kFileName) std::filesystem::remove_all(entry.path(), error);
}

}  // namespace

ScratchLocation::ScratchLocation() : writable_(isWritableFolder) {}

ScratchLocation::~ScratchLocation() { ReleaseAll(); }

bool ScratchLocation::hold(const std::string& folder, bool emptyWhenTaken) const {
  if (held_.count(folder)) return true;
  const std::lock_guard<std::mutex> guard(locksMutex);
  auto& locks = processLocks();
  if (auto it = locks.find(folder); it != locks.end()) {
    ++it->second.windows;
  } else {
    auto lock = std::make_unique<FolderLock>(folder);
    if (std::string why = lock->Take(); !why.empty()) {
      refusals_[folder] = std::move(why);
      return false;
    }
    if (emptyWhenTaken) emptyExceptLock(folder);
    locks[folder] = HeldFolder{std::move(lock), 1};
  }
  refusals_.erase(folder);
  held_.insert(folder);
  return true;
}

bool ScratchLocation::CanUse(const std::string& directory) const {
  const std::string folder = withSlash(directory);
  if (!IsWritable(directory)) {
    refusals_[folder] = kNotWritable;
    return false;
  }
  return hold(folder, false);
}

std::string ScratchLocation::WhyNotUsable(const std::string& directory) const {
  const auto it = refusals_.find(withSlash(directory));
  return it == refusals_.end() ? std::string() : it->second;
}

std::string ScratchLocation::FolderFor(const std::string& preferred) const {
  if (CanUse(preferred)) return withSlash(preferred);
  const std::string user = UserFolder();
  return user.empty() ? withSlash(preferred) : user;  // nowhere better: the writer reports the failure
}

std::string ScratchLocation::UserFolder() const {
  {
    const std::lock_guard<std::mutex> guard(locksMutex);
    const std::string& taken = processUserFolder();
    if (!taken.empty() && held_.count(taken)) return taken;
  }
  const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
  if (cache.isEmpty() || !QDir().mkpath(cache)) return {};
  const std::string root = withSlash(QDir(cache).absolutePath().toStdString());
  std::string taken;
  {
    const std::lock_guard<std::mutex> guard(locksMutex);
    taken = processUserFolder();
  }
  // Another window of this process has one already: they share it, as they share the site's folder.
  if (!taken.empty() && hold(taken, false)) return taken;
  for (int number = 1; number <= kUserFolders; ++number) {
    const std::string folder = root + "working-" + std::to_string(number) + "/";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (!IsWritable(folder) || !hold(folder, true)) continue;
    const std::lock_guard<std::mutex> guard(locksMutex);
    processUserFolder() = folder;
    return folder;
  }
  return {};
}

bool ScratchLocation::IsUserFolder(const std::string& folder) {
  const std::lock_guard<std::mutex> guard(locksMutex);
  return !folder.empty() && processUserFolder() == withSlash(folder);
}

void ScratchLocation::ReleaseAll() {
  const std::lock_guard<std::mutex> guard(locksMutex);
  auto& locks = processLocks();
  for (const std::string& folder : held_) {
    auto it = locks.find(folder);
    if (it == locks.end() || --it->second.windows > 0) continue;
    locks.erase(it);  // the lock file goes
    if (processUserFolder() == folder) {
      processUserFolder().clear();
      ::rmdir(folder.c_str());  // only when empty: what is left the next program clears
    }
  }
  held_.clear();
}

}  // namespace site
