#pragma once
// A test's own fresh copy of the example site in a temporary directory.
#include <QString>
#include <filesystem>
#include <string>

// Removes and recreates <temp>/<tag>_<pid> and copies the example site into its
// folder "site"; returns the directory.
std::filesystem::path CopyExampleSite(const std::string& tag);

// A window test's own copy of the example site (<dir>/site) with a working
// directory <dir>/cwd the test runs in, so that nothing the program writes lands
// in the source tree or in another test's folder; all of it goes at the end.
class ExampleSiteCopy {
 public:
  explicit ExampleSiteCopy(const std::string& tag);
  ~ExampleSiteCopy();
  ExampleSiteCopy(const ExampleSiteCopy&) = delete;
  ExampleSiteCopy& operator=(const ExampleSiteCopy&) = delete;

  const std::filesystem::path dir;
  const std::filesystem::path site;

 private:
  QString startDir_;
};
