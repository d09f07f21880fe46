#pragma once
// Where the working copy "korvelpdata.tmp" and a run's scratch files go. Sites often
// live where the user may read but not write (a shared or installed folder): the
// files then go to a per-user folder in Qt's cache location. The writability check
// is injectable, so that a test run as root can have a folder refused.
//
// Two programs on one site would share these files, and the one that closes first
// would delete what the other still works from. So a program holds each folder it
// puts them in with the lock file "korvelpdata.lock" (its process number and host);
// a second program finds the folder held and works in the per-user folder instead,
// as for a folder it cannot write. The windows of one process share its locks. A
// lock left by a program that ended without closing (a crash) is taken over once
// that process is gone.
#include <functional>
#include <set>
#include <string>

namespace site {

class ScratchLocation {
 public:
  using WritableCheck = std::function<bool(const std::string& directory)>;
  static constexpr const char* kLockFileName = "korvelpdata.lock";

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
  // `preferred` when this program can use it, else the per-user folder (created),
  // ending in "/".
  std::string FolderFor(const std::string& preferred) const;
  // The per-user folder, ending in "/"; empty when it cannot be created.
  std::string UserFolder() const;
  // Whether another running program holds `directory`.
  static bool HeldByAnotherProgram(const std::string& directory);
  // Gives back the folders held (closing the window); the lock file of a folder goes
  // with the last window of the process that holds it.
  void ReleaseAll();

 private:
  WritableCheck writable_;
  mutable std::set<std::string> held_;  // folders this window counts among its process's locks
};

}  // namespace site
