#pragma once
// Where the working copy "korvelpdata.tmp" and a run's scratch files go. Sites often
// live where the user may read but not write (a shared or installed folder): the
// files then go to a working folder of this program's own in Qt's cache location. The
// writability check is injectable, so that a test run as root can have a folder refused.
//
// Two programs on one site would share these files, and the one that closes first
// would delete what the other still works from. So a program holds each folder it
// puts them in with the lock file "korvelpdata.lock" (FolderLock: process number,
// program and host, kept locked while held); a second program finds the folder held
// and works in a working folder of its own instead, as for a folder it cannot write.
// The working folders in the cache ("working-1", "working-2", ...) are held the same
// way, one per program. The windows of one process share its locks. A lock of this
// computer that no program holds locked (left by a crash, or not a lock at all) is
// taken over, atomically: of several programs taking it at once exactly one holds it.
// When no working folder in the cache can be held either (the cache cannot be made,
// or flock fails there, as on a network file system without locks), the program works
// in a private folder that nobody else can name, made anew under the temporary folder
// and removed with its last window; it never works in a folder another program holds.
#include <functional>
#include <map>
#include <set>
#include <string>

namespace site {

class ScratchLocation {
 public:
  using WritableCheck = std::function<bool(const std::string& directory)>;
  static constexpr const char* kLockFileName = "korvelpdata.lock";
  // The working folders in the cache: "working-1" to "working-<kUserFolders>".
  static constexpr int kUserFolders = 64;

  // Checks with the file system; the per-user folder is QStandardPaths' cache location.
  ScratchLocation();
  ~ScratchLocation();
  ScratchLocation(const ScratchLocation&) = delete;
  ScratchLocation& operator=(const ScratchLocation&) = delete;
  void SetWritableCheck(WritableCheck check) { writable_ = std::move(check); }

  bool IsWritable(const std::string& directory) const { return !directory.empty() && writable_(directory); }
  // Whether this program may put its working files into `directory`: it can be
  // written and no other running program works there. Holds the folder from now on.
  bool CanUse(const std::string& directory) const;
  // Why CanUse refused `directory`, naming it ("the folder /x/ cannot be written",
  // "/x/ is a file, not a folder", another program's lock, ...); empty when it did not.
  std::string WhyNotUsable(const std::string& directory) const;
  // `preferred` when this program can use it, else its own working folder in the
  // per-user cache folder, else its private folder, ending in "/". Empty when even a
  // private folder cannot be made: a refused folder is never used all the same.
  std::string FolderFor(const std::string& preferred) const;
  // This program's own working folder in the per-user cache folder, ending in "/":
  // the first of the working folders no other program holds, taken over (and emptied
  // of what a crash left there) when needed. Empty when none can be had.
  std::string UserFolder() const;
  // Whether `folder` is this program's working folder in the cache.
  static bool IsUserFolder(const std::string& folder);
  // Whether `folder` is this program's private folder, its working folder when none in
  // the cache could be held.
  static bool IsPrivateFolder(const std::string& folder);
  // Why no working folder in the cache could be had; empty when one could.
  std::string WhyNoUserFolder() const { return noUserFolder_; }
  // Why FolderFor found no folder of this program's own after the preferred one: the
  // cache's refusal and the temporary folder's, in one sentence.
  std::string WhyNoFolderOfItsOwn() const;
  // Gives back the folders held (closing the window); the lock file of a folder goes
  // with the last window of the process that holds it, and so does this program's
  // working folder in the cache when nothing is left in it, and its private folder.
  void ReleaseAll();

 private:
  bool hold(const std::string& folder, bool emptyWhenTaken) const;
  // The process's private folder, made at its first use; empty when it cannot be made.
  std::string privateFolder() const;

  WritableCheck writable_;
  mutable std::set<std::string> held_;  // folders this window counts among its process's locks
  mutable std::map<std::string, std::string> refusals_;  // folder: why CanUse refused it
  // Why UserFolder found none.
  mutable std::string noUserFolder_;
  // Whether this window counts among those that work in the process's private folder.
  mutable bool usesPrivateFolder_ = false;
};

}  // namespace site
