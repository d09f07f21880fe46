#pragma once
// The lock file that holds one folder for this program, "korvelpdata.lock" in it, as
// QLockFile writes one (process number, program and host, one a line) and kept
// locked with flock while held; of several programs that take one folder at once
// exactly one holds it. It is not a QLockFile itself, which names files in UTF-8
// only: a folder whose name is not UTF-8 is held as well. What stands in the lock
// file's place is judged before anything opens it, within a second or two whatever
// it holds and however it is dated:
// - nothing: the lock is created;
// - a locked lock: the folder is another program's;
// - a lock from another computer, locked or not (that program cannot be asked, and
//   the two computers may share no locks): the folder is that program's, and the
//   reason names the computer and the process number;
// - anything else (an unlocked lock of this computer, whatever process it names, as
//   a program of ours keeps its lock locked; garbage, an empty file, a FIFO, a link):
//   stale, removed and taken over; a FIFO is never opened, so nothing blocks;
// - a directory, or what cannot be removed: the folder cannot be had, with the reason.
// Where flock fails (a network file system without locks) nothing can be held: a lock
// there is judged by the process it names, and the folder is refused with the reason.
// Drafts of the lock ("korvelpdata.lock.<number>.new") that no writer holds locked,
// left by a writer that was killed, go when the folder is next taken.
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
