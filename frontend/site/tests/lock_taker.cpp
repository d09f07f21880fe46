// A program that takes one folder with ScratchLocation::CanUse, for the tests of the
// lock file. It writes "ready", then answers each line on stdin: "take <t>" takes the
// folder at the moment t (nanoseconds of the system clock, waited for without
// sleeping, so that several takers take it at the same moment), answering "held" or
// "refused: <why>"; "work" puts its working copy where a window on a site in that
// folder would (ScratchLocation::FolderFor), answering "working in <folder>";
// "release" removes the working copy it wrote, as a closing window does, and gives
// the folders back ("released"). It ends with stdin.
//
// Each unlink the lock code makes first waits a random moment of up to 0.3 ms, as on
// a busy machine or in a network folder: a lock taken over between judging a lock
// stale and removing it then shows within a few trials instead of one in thousands.
// With KV_FLOCK_FAILS set every flock fails, as on a network file system without locks.
#include <QCoreApplication>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <sstream>
#include <string>
#include <thread>

#include "site/scratch_location.h"

// Linked with --wrap=unlink: the calls of the lock code come here.
extern "C" int __real_unlink(const char* path);
extern "C" int __wrap_unlink(const char* path) {
  thread_local std::minstd_rand random(std::random_device{}());
  std::this_thread::sleep_for(std::chrono::microseconds(random() % 300));
  return __real_unlink(path);
}

// Linked with --wrap=flock as well.
extern "C" int __real_flock(int fd, int operation);
extern "C" int __wrap_flock(int fd, int operation) {
  static const bool fails = std::getenv("KV_FLOCK_FAILS") != nullptr;
  if (!fails) return __real_flock(fd, operation);
  errno = ENOLCK;
  return -1;
}

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc != 2) {
    std::cerr << "usage: lock_taker <folder>\n";
    return 2;
  }
  const std::string folder = argv[1];
  site::ScratchLocation scratch;
  std::string workingCopy;
  std::cout << "ready" << std::endl;
  for (std::string line; std::getline(std::cin, line);) {
    std::istringstream words(line);
    std::string command;
    long long moment = 0;
    words >> command >> moment;
    if (command == "take") {
      while (std::chrono::system_clock::now().time_since_epoch() < std::chrono::nanoseconds(moment)) {
      }
      if (scratch.CanUse(folder))
        std::cout << "held" << std::endl;
      else
        std::cout << "refused: " << scratch.WhyNotUsable(folder) << std::endl;
    } else if (command == "work") {
      const std::string working = scratch.FolderFor(folder);
      workingCopy = working + "korvelpdata.tmp";
      std::ofstream(workingCopy) << "the working copy of process " << ::getpid() << "\n";
      std::cout << "working in " << working << std::endl;
    } else if (command == "release") {
      if (!workingCopy.empty()) std::filesystem::remove(workingCopy);
      workingCopy.clear();
      scratch.ReleaseAll();
      std::cout << "released" << std::endl;
    }
  }
  return 0;
}
