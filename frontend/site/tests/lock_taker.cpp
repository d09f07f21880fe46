// A program that takes one folder with ScratchLocation::CanUse, for the tests of the
// lock file. It writes "ready", then answers each line on stdin: "take" takes the
// folder ("held" or "refused: <why>"), "release" gives it back ("released"); it ends
// with stdin. Several takers told at once take the folder at the same moment.
#include <QCoreApplication>

#include <iostream>
#include <string>

#include "site/scratch_location.h"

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
    if (line == "take") {
      if (scratch.CanUse(folder))
        std::cout << "held" << std::endl;
      else
        std::cout << "refused: " << scratch.WhyNotUsable(folder) << std::endl;
    } else if (line == "release") {
      scratch.ReleaseAll();
      std::cout << "released" << std::endl;
    }
  }
  return 0;
}
