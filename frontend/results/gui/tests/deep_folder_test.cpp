// A site in a deep folder on the built libraries: it opens and runs as in a short
// one, up to the fields of the readers the model calls; a PostScript name longer
// than the plot writer's field leaves the plot out and the run goes on.
#include <QLineEdit>
#include <QTest>

#include <filesystem>
#include <string>
#include <vector>

#include "testing/window_fixture.h"

namespace fs = std::filesystem;

class DeepFolderTest : public WindowTestFixture {
  Q_OBJECT
 private slots:
  void init() { StartTest("results_deep_folder"); }
  void cleanup() { copy_.reset(); }
  void aSiteInADeepFolderOpensAndRunsAsInAShortOne();
  void aPostScriptNameTooLongForItsFieldLeavesThePlotOutAndTheRunGoesOn();

 private:
  // The example site copied into a folder of `bytes` bytes (its "/" at the end included).
  fs::path deepCopy(std::size_t bytes);
  // Opens the site, runs it with F9 and returns every result of the simulated years.
  std::vector<float> openAndRun(const fs::path& site);
};

fs::path DeepFolderTest::deepCopy(std::size_t bytes) {
  // Blanks and letters beyond ASCII, as users name their folders.
  std::string folder = (copy_->dir / "Standort Fl\xc3\xa4" "che" / "Bodenpr\xc3\xb6" "fil 1").string() + "/";
  if (folder.size() + 2 > bytes) return {};  // the temporary folder alone is deeper
  folder += std::string(bytes - 1 - folder.size(), 'd') + "/";
  fs::create_directories(folder);
  fs::copy(copy_->site.parent_path(), folder, fs::copy_options::recursive);
  return fs::path(folder) / copy_->site.filename();
}

std::vector<float> DeepFolderTest::openAndRun(const fs::path& site) {
  dialogs_.clear();
  auto window = OpenSiteWindow(dialogs_, site, QSize(1600, 1000));
  window->show();
  [&] { QVERIFY(QTest::qWaitForWindowExposed(window.get())); }();
  window->activateWindow();
  [&] { QVERIFY(QTest::qWaitForWindowActive(window.get())); }();
  QTest::keyClick(window.get(), Qt::Key_F9);
  [&] {
    QVERIFY2(dialogs_.messages.empty(), dialogs_.messages.empty() ? "" : dialogs_.messages.front().c_str());
    QVERIFY(window->Shared.HasResults);
  }();
  std::vector<float> results;
  const CKorvelp& model = *window->Model;
  for (int row = 0; row < model.NOutVars; ++row)
    for (int year = model.FirstSimYear; year <= model.LastSimYear; ++year) results.push_back(model.ResultAt(row, year));
  return results;
}

void DeepFolderTest::aSiteInADeepFolderOpensAndRunsAsInAShortOne() {
  const std::vector<float> shortFolder = openAndRun(copy_->site);
  QVERIFY(!shortFolder.empty());
  const fs::path deepSite = deepCopy(200);
  if (deepSite.empty()) QSKIP("the temporary folder is deeper than the site folder to test");
  QCOMPARE(deepSite.parent_path().string().size() + 1, std::size_t{200});
  const std::vector<float> deepFolder = openAndRun(deepSite);
  QVERIFY(deepFolder == shortFolder);
}

void DeepFolderTest::aPostScriptNameTooLongForItsFieldLeavesThePlotOutAndTheRunGoesOn() {
  const fs::path site = deepCopy(100);
  if (site.empty()) QSKIP("the temporary folder is deeper than the plot writer's field");
  auto window = OpenSiteWindow(dialogs_, site, QSize(1600, 1000));
  const std::string folder = site.parent_path().string() + "/";
  const std::string psFile = folder + std::string(127 - folder.size() - 3, 'p') + ".ps";  // 127 and the NUL fit
  const std::string tooLong = folder + std::string(128 - folder.size() - 3, 'p') + ".ps";
  for (const std::string& name : {psFile, tooLong}) {
    Named<QLineEdit>(*window, "EditPSFile")->setText(QString::fromStdString(fs::path(name).filename().string()));
    dialogs_.clear();
    window->MIRunModel->trigger();
    QVERIFY(window->Shared.HasResults);
    if (name == psFile) {
      QVERIFY2(dialogs_.messages.empty(), dialogs_.messages.empty() ? "" : dialogs_.messages.front().c_str());
      QVERIFY(fs::exists(psFile));
    } else {
      QCOMPARE(dialogs_.messages, std::vector<std::string>{"PostScript file name longer than its field of 127 "
                                                           "characters; the run goes on without the plot file: " +
                                                           tooLong});
      QVERIFY(!fs::exists(tooLong));
    }
  }
}

int main(int argc, char** argv) { return RunWindowTests<DeepFolderTest>(argc, argv); }

#include "deep_folder_test.moc"
