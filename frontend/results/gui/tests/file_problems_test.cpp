// Files of a run that cannot be read or written, as the window reports them:
// observation files when a site opens (what stands in the file's place: a FIFO, a
// device, links in a loop; or a path that the 255-character field of a reference
// would cut), and a model output file that the disk cannot take whole.
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>

#include "testing/window_fixture.h"
#include "flib_testing/save_faults.h"
#include "studio/main_window.h"
#include "studio/studio_app.h"

namespace fs = std::filesystem;

namespace {

// Replaces the first `from` in the site file with `to`.
void replaceInFile(const fs::path& file, const std::string& from, const std::string& to) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  in.close();
  std::string content = text.str();
  const auto at = content.find(from);
  if (at == std::string::npos) throw std::runtime_error("the example has no " + from);
  content.replace(at, from.size(), to);
  std::ofstream(file, std::ios::binary) << content;
}

}  // namespace

class FileProblemsTest : public QObject {
  Q_OBJECT
 private slots:
  void anUnreadableObservationFileIsNamedWithWhatStandsThere();
  void aModelOutputFileTheDiskCannotTakeWholeIsReportedAndTheOldOneKept();
};

void FileProblemsTest::anUnreadableObservationFileIsNamedWithWhatStandsThere() {
  struct Case {
    const char* what;
    std::function<std::string(const fs::path& siteDir)> prepare;  // gives the file's path as the message names it
    std::string says;
  };
  const Case cases[] = {
      {"FIFO",
       [](const fs::path& siteDir) {
         fs::remove(siteDir / "obs" / "bsat.obs");
         ::mkfifo((siteDir / "obs" / "bsat.obs").c_str(), 0600);
         return (siteDir / "obs" / "bsat.obs").string();
       },
       " is a FIFO, not a regular file"},
      {"device",
       [](const fs::path& siteDir) {
         fs::remove(siteDir / "obs" / "bsat.obs");
         fs::create_symlink("/dev/null", siteDir / "obs" / "bsat.obs");
         return (siteDir / "obs" / "bsat.obs").string();
       },
       " is a device, not a regular file"},
      {"links in a loop",
       [](const fs::path& siteDir) {
         fs::remove(siteDir / "obs" / "bsat.obs");
         fs::create_symlink("bsat_b.obs", siteDir / "obs" / "bsat.obs");
         fs::create_symlink("bsat.obs", siteDir / "obs" / "bsat_b.obs");
         return (siteDir / "obs" / "bsat.obs").string();
       },
       " is a loop of symbolic links"},
      {"path longer than 255 characters",
       [](const fs::path& siteDir) {
         const fs::path deep = siteDir / std::string(120, 'd') / std::string(120, 'e');
         fs::create_directories(deep);
         fs::copy_file(siteDir / "obs" / "bsat.obs", deep / "bsat.obs");
         replaceInFile(siteDir / "spruce_podzol.inp", "obs/bsat.obs;", (deep / "bsat.obs").string() + ";");
         return (deep / "bsat.obs").string();
       },
       " is longer than 255 characters"},
  };
  for (const Case& c : cases) {
    ScriptedDialogs dialogs;
    ExampleSiteCopy copy("results_observation_files");
    const std::string file = c.prepare(copy.site.parent_path());
    const std::string expected =
        (c.says == " is longer than 255 characters" ? "the path of " + file : "File " + file) + c.says +
        "\nObservation file ignored !";
    auto window = OpenSiteWindow(dialogs, copy.site);
    // The box's own text first; the lines after it say what becomes of the line.
    QVERIFY2(std::find_if(dialogs.messages.begin(), dialogs.messages.end(),
                          [&](const std::string& m) { return m.starts_with(expected + "\n"); }) != dialogs.messages.end(),
             (std::string(c.what) + ": " + (dialogs.messages.empty() ? "no message" : dialogs.messages.front())).c_str());
  }
}

// A full disk, as a file size limit stands in for one: the run says which file and
// why, draws nothing, and the output file of the last run stays as it was.
void FileProblemsTest::aModelOutputFileTheDiskCannotTakeWholeIsReportedAndTheOldOneKept() {
  ScriptedDialogs dialogs;
  ExampleSiteCopy copy("results_output_disk_full");
  const fs::path output = copy.site.parent_path() / "run.out";
  std::ofstream(output) << "the last run's output\n";
  auto window = OpenSiteWindow(dialogs, copy.site, QSize(1600, 1000));
  Named<QLineEdit>(*window, "EditOutFile")->setText(QString::fromStdString(output.string()));
  dialogs.messages.clear();
  {
    // The working copies of the site (a few kB) still fit; the output file (tens of kB) does not.
    flib_testing::FileSizeLimit limit(16 * 1024);
    window->MIRunModel->trigger();
  }
  QCOMPARE(dialogs.messages.size(), std::size_t{1});
  QCOMPARE(dialogs.messages[0], "xcannot write model output file " + output.string() + " (File too large)");
  QVERIFY(!window->Shared.HasResults);
  QCOMPARE(flib_testing::contentOf(output), std::string("the last run's output\n"));
}

int main(int argc, char** argv) { return RunWindowTests<FileProblemsTest>(argc, argv); }

#include "file_problems_test.moc"
