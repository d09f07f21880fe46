// A program that takes one folder with ScratchLocation::CanUse, for the tests of the
// lock file. It writes "ready", then answers each line on stdin: "take <t>" takes the
// folder at the moment t (nanoseconds of the system clock, waited for without
// sleeping, so that several takers take it at the same moment), answering "held" or
// "refused: <why>"; "release" gives it back ("released"). It ends with stdin.
//
// Each unlink the lock code makes first waits a random moment of up to 0.3 ms, as on
// a busy machine or in a network folder: a lock taken over between judging a lock
// stale and removing it then shows within a few trials instead of one in thousands.
#include <QCoreApplication>
#include <unistd.h>

#include <chrono>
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

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc != 2) {
    std::cerr << "usage: lock_taker <folder>\n";
    return 2;
  }
  const std::string folder = argv[1];
  site::ScratchLocation scratch;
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
    } else if (command == "release") {
      scratch.ReleaseAll();
      std::cout << "released" << std::endl;
    }
  }
  return 0;
}
