#pragma once
// What the window tests share: a fresh copy of the example site in a temporary
// directory of the test's own, and where screenshots go.
#include <QCoreApplication>
#include <QDir>
#include <QString>
#include <filesystem>
#include <string>

// Removes and recreates <temp>/<tag>_<pid> and copies the example site into its
// folder "site"; returns the directory.
inline std::filesystem::path CopyExampleSite(const std::string& tag) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / (tag + "_" + std::to_string(QCoreApplication::applicationPid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  fs::copy(KV_EXAMPLES_DIR, dir / "site", fs::copy_options::recursive);
  return dir;
}

// The path of a screenshot a test writes for the developer to look at.
inline QString ScreenshotFile(const char* name) {
  const QString dir = qEnvironmentVariable("KV_SCREENSHOT_DIR", KV_SCREENSHOT_DIR);
  QDir().mkpath(dir);
  return dir + "/" + name;
}
