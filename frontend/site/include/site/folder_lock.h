#pragma once
// The lock file that holds one folder for this program, "korvelpdata.lock" in it, as
// QLockFile writes one (process number, program and host, one a line) and kept
// locked with flock while held; of several programs that take one folder at once
// exactly one holds it. It is not a QLockFile itself, which names files in UTF-8
// only: a folder whose name is not UTF-8 is held as well. What stands in the lock
// file's place is judged before anything opens it:
// - nothing: the lock is created;
// - a lock naming a running process of this host, or locked, or a lock from another
//   host (that program cannot be asked): the folder is another program's;
// - anything else (a lock left by a crash, garbage, an empty file, a FIFO, a link):
//   stale, removed and taken over; a FIFO is never opened, so nothing blocks;
// - a directory, or what cannot be removed: the folder cannot be had, with the reason.
#include <string>

namespace site {

class FolderLock {
 public:
  static constexpr const char* kFileName = "korvelpdata.lock";
  // The reason when another running program holds the folder.
  static constexpr const char* kHeldByAnotherProgram = "another program works in the folder they belong in";

  // `folder` ends in "/".
  explicit FolderLock(const std::string& folder);
  ~FolderLock();  // gives the folder back: the lock file goes
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

  // Takes the folder; empty when it is held now, else why it cannot be had.
  std::string Take();

 private:
  std::string folder_, file_;
  int fd_ = -1;  // the lock file, locked while held
};

}  // namespace site
