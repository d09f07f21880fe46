#include "site/scratch_location.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <filesystem>
#include <memory>
#include <mutex>
#include <system_error>
#include <vector>

#include "site/folder_lock.h"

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

// Why files cannot go into `folder`, naming it: a folder that is missing or a plain
// file (a setting that names the wrong place) is told apart from one that cannot be written.
std::string whyNotWritable(const std::string& folder) {
  const std::string path = folder.substr(0, folder.size() - 1);  // a plain file named with "/" is none
  std::error_code error;
  const auto status = std::filesystem::status(path, error);
  if (!std::filesystem::exists(status)) return "the folder " + folder + " does not exist";
  if (!std::filesystem::is_directory(status)) return path + " is a file, not a folder";
  return "the folder " + folder + " cannot be written";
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
// The process's private folder, made when no folder of its own could be held, with the
// number of windows that work in it.
struct PrivateFolder {
  std::string path;
  int windows = 0;
};
PrivateFolder& processPrivateFolder() {
  static PrivateFolder folder;
  return folder;
}

// Makes `folder` and what is missing above it; the folders it made, outermost first.
std::vector<std::string> makeFolders(const std::string& folder) {
  std::vector<std::string> missing;
  std::error_code error;
  for (std::filesystem::path path = std::filesystem::path(folder).lexically_normal();
       !path.empty() && !std::filesystem::exists(path, error); path = path.parent_path()) {
    if (path.has_filename()) missing.insert(missing.begin(), path.string());
    if (path == path.parent_path()) break;
  }
  std::vector<std::string> made;
  for (const std::string& path : missing) {
    if (::mkdir(path.c_str(), 0777) == 0)
      made.push_back(path);
    else if (errno != EEXIST)  // one made meanwhile by another program is not this one's to remove
      break;
  }
  return made;
}

// Removes again the folders it made that nobody put anything in, innermost first.
void removeIfEmpty(const std::vector<std::string>& made) {
  for (auto it = made.rbegin(); it != made.rend(); ++it) ::rmdir(it->c_str());
}

// A working folder just taken over holds what the crashed program before left: only the lock stays.
void emptyExceptLock(const std::string& folder) {
  std::error_code error;
  // Stepped with an error code: a folder that cannot be read to its end is left as it is, without throwing.
  for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
    std::error_code ignored;
    if (entry->path().filename() != FolderLock::kFileName) std::filesystem::remove_all(entry->path(), ignored);
  }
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
  if (directory.empty()) return false;
  const std::string folder = withSlash(directory);
  if (!IsWritable(directory)) {
    refusals_[folder] = whyNotWritable(folder);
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
  if (usesPrivateFolder_) return privateFolder();  // it stays where it went
  if (std::string user = UserFolder(); !user.empty()) return user;
  // Nowhere at all: never a folder already refused, not even one that merely cannot be written.
  return privateFolder();
}

std::string ScratchLocation::WhyNoFolderOfItsOwn() const {
  const QString temporary = QDir::tempPath();
  // Without a data directory the cache is not tried: only the temporary folder is named.
  const std::string cache =
      noUserFolder_.empty() ? std::string() : "no working folder in the cache: " + noUserFolder_ + "; and ";
  return cache + (temporary.isEmpty() ? std::string("no temporary folder is named")
                                      : "no private folder can be made in the temporary folder " +
                                            QFile::encodeName(temporary).toStdString());
}

std::string ScratchLocation::UserFolder() const {
  {
    const std::lock_guard<std::mutex> guard(locksMutex);
    const std::string& taken = processUserFolder();
    if (!taken.empty() && held_.count(taken)) return taken;
  }
  const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
  const std::string root = cache.isEmpty() ? std::string() : withSlash(QDir(cache).absolutePath().toStdString());
  const std::vector<std::string> madeRoot = root.empty() ? std::vector<std::string>() : makeFolders(root);
  std::error_code error;
  if (root.empty() || !std::filesystem::is_directory(root, error)) {
    removeIfEmpty(madeRoot);
    noUserFolder_ = root.empty() ? "there is no cache folder" : "the cache folder " + root + " cannot be made";
    return {};
  }
  std::string taken;
  {
    const std::lock_guard<std::mutex> guard(locksMutex);
    taken = processUserFolder();
  }
  // Another window of this process has one already: they share it, as they share the site's folder.
  if (!taken.empty() && hold(taken, false)) {
    noUserFolder_.clear();
    return taken;
  }
  std::string why;  // the first refusal that is not another program's holding the folder
  for (int number = 1; number <= kUserFolders; ++number) {
    const std::string folder = root + "working-" + std::to_string(number) + "/";
    const std::vector<std::string> made = makeFolders(folder);
    const bool writable = IsWritable(folder);
    if (!writable || !hold(folder, true)) {
      const std::string refusal = writable ? WhyNotUsable(folder) : whyNotWritable(folder);
      if (why.empty() && refusal.rfind(FolderLock::kHeldByAnotherProgram, 0) != 0) why = refusal;
      refusals_.erase(folder);
      removeIfEmpty(made);  // a folder it made and could not hold is no use to anybody
      continue;
    }
    noUserFolder_.clear();
    const std::lock_guard<std::mutex> guard(locksMutex);
    processUserFolder() = folder;
    return folder;
  }
  noUserFolder_ =
      why.empty() ? "other programs hold working-1 to working-" + std::to_string(kUserFolders) + " in " + root : why;
  removeIfEmpty(madeRoot);
  return {};
}

std::string ScratchLocation::privateFolder() const {
  const std::lock_guard<std::mutex> guard(locksMutex);
  PrivateFolder& own = processPrivateFolder();
  if (usesPrivateFolder_) return own.path;
  if (own.path.empty()) {
    // Under the temporary folder with a name of its own that nobody else can name.
    // Qt names no temporary folder where $TMPDIR names none that exists: then there is none, not "/".
    const QString temporary = QDir::tempPath();
    if (temporary.isEmpty() || !IsWritable(QFile::encodeName(temporary).toStdString())) return {};
    std::string pattern = QFile::encodeName(temporary).toStdString() + "/korvelpstudio-working-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) return {};
    own.path = pattern + "/";
  }
  ++own.windows;
  usesPrivateFolder_ = true;
  return own.path;
}

bool ScratchLocation::IsUserFolder(const std::string& folder) {
  const std::lock_guard<std::mutex> guard(locksMutex);
  return !folder.empty() && processUserFolder() == withSlash(folder);
}

bool ScratchLocation::IsPrivateFolder(const std::string& folder) {
  const std::lock_guard<std::mutex> guard(locksMutex);
  return !folder.empty() && processPrivateFolder().path == withSlash(folder);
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
  if (usesPrivateFolder_ && --processPrivateFolder().windows == 0) {
    // Nobody else can name it: what is left in it is this program's alone.
    std::error_code error;
    std::filesystem::remove_all(processPrivateFolder().path, error);
    processPrivateFolder().path.clear();
  }
  usesPrivateFolder_ = false;
}

}  // namespace site
