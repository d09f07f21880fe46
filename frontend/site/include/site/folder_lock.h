#pragma once
// The lock file that holds one folder for this program, "korvelpdata.lock" in it. It
// is a QLockFile (process number, program and host, one a line, kept locked with
// flock while held), so of several programs that take one folder at once exactly one
// holds it. What stands in the lock file's place is judged before anything opens it:
// - nothing: the lock is created;
// - a lock naming a running process of this host, or locked, or a lock from another
//   host (that program cannot be asked): the folder is another program's;
// - anything else (a lock left by a crash, garbage, an empty file, a FIFO, a link):
//   stale, removed and taken over; a FIFO is never opened, so nothing blocks;
// - a directory, or what cannot be removed: the folder cannot be had, with the reason.
#include <memory>
#include <string>

class QLockFile;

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
  std::string file_;
  std::unique_ptr<QLockFile> lock_;
};

}  // namespace site
