#pragma once
// What the window tests share: a fresh copy of the example site in a temporary
// directory of the test's own, and where screenshots go.
#include <QCoreApplication>
#include <QDir>
#include <QSize>
#include <QString>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "scripted_dialogs.h"
#include "studio/studio_app.h"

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

// A window test's own copy of the example site (<dir>/site) with a working
// directory <dir>/cwd the test runs in, so that nothing the program writes lands
// in the source tree or in another test's folder; all of it goes at the end.
class ExampleSiteCopy {
 public:
  explicit ExampleSiteCopy(const std::string& tag)
      : dir(CopyExampleSite(tag)), site(dir / "site" / "spruce_podzol.inp"), startDir_(QDir::currentPath()) {
    std::filesystem::create_directories(dir / "cwd");
    QDir::setCurrent(QString::fromStdString((dir / "cwd").string()));
  }
  ~ExampleSiteCopy() {
    QDir::setCurrent(startDir_);
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }
  ExampleSiteCopy(const ExampleSiteCopy&) = delete;
  ExampleSiteCopy& operator=(const ExampleSiteCopy&) = delete;

  const std::filesystem::path dir;
  const std::filesystem::path site;

 private:
  QString startDir_;
};

// The main window on the built libraries, answering through `dialogs`, with `site`
// opened as File, Open would; `size` (when given) is set before the site opens.
inline std::unique_ptr<studio::TForm1> OpenSiteWindow(ScriptedDialogs& dialogs, const std::filesystem::path& site,
                                                      QSize size = {}, std::vector<std::string> arguments = {}) {
  studio::StartOptions options;
  options.ProgramDir = KV_BIN_DIR;
  options.Dialogs = &dialogs;
  options.Arguments = std::move(arguments);
  auto window = studio::CreateStudioWindow(options);
  if (size.isValid()) window->resize(size);
  dialogs.openNames.push_back(site.string());
  window->OpenDataFileClick();
  return window;
}

// The one part of type Part the capabilities put on the window (a page, a command
// set); null when there is none.
template <class Part>
Part* PartOf(QObject& window) {
  return window.findChild<Part*>();
}

// The path of a screenshot a test writes for the developer to look at.
inline QString ScreenshotFile(const char* name) {
  const QString dir = qEnvironmentVariable("KV_SCREENSHOT_DIR", KV_SCREENSHOT_DIR);
  QDir().mkpath(dir);
  return dir + "/" + name;
}
