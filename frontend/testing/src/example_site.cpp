/*
 * Gives a test its own copy of the example folder with a fresh current directory beside it, and on
 * destruction leaves that directory before deleting both.
 */
#include "testing/example_site.h"

#include <QCoreApplication>
#include <QDir>
#include <system_error>
#include "flib_testing/scratch_base.h"

std::filesystem::path CopyExampleSite(const std::string& tag) {
  namespace fs = std::filesystem;
  const fs::path dir = flib_testing::scratchBase() / (tag + "_" + std::to_string(QCoreApplication::applicationPid()));
  // Process ids recur, so what a killed run left under this name goes first; copying onto existing
  // files would throw.
  fs::remove_all(dir);
  fs::create_directories(dir);
  fs::copy(KV_EXAMPLES_DIR, dir / "site", fs::copy_options::recursive);
  return dir;
}

ExampleSiteCopy::ExampleSiteCopy(const std::string& tag)
    : dir(CopyExampleSite(tag)), site(dir / "site" / "spruce_podzol.inp"), startDir_(QDir::currentPath()) {
  std::filesystem::create_directories(dir / "cwd");
  QDir::setCurrent(QString::fromStdString((dir / "cwd").string()));
}

ExampleSiteCopy::~ExampleSiteCopy() {
  QDir::setCurrent(startDir_);
  std::error_code ignored;
  std::filesystem::remove_all(dir, ignored);
}
