// The whole window on the example site copied into folders whose names hold blanks,
// non-ASCII letters, or what a site file's value uses for its syntax ("!", a quote
// mark, ";", a TAB): it opens without a message, runs (F9), saves under a name with
// blanks through File, Save, opens that file again with the same values, saves over
// the site file itself and, opened again, gives the results of the first run.
// (What the libraries compute from such folders is walked headless in the roads test.)
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "calib/prior_grid.h"
#include "calibgui/bayes_calibration.h"
#include "flib_testing/folder_names.h"
#include "studio/main_window.h"
#include "studio/options_dialog.h"
#include "studio/param_sheet.h"
#include "testing/window_fixture.h"

namespace fs = std::filesystem;

namespace {

std::string readAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The sheet's edit of a parameter; null when it is not shown.
studio::ParamEdit* editOf(studio::TForm1& window, const QString& name) {
  for (auto& pair : window.Sheet->Pairs)
    for (std::size_t k = 0; k < pair.Labels.size(); ++k)
      if (!pair.Labels[k]->isHidden() && pair.Labels[k]->text() == name) return pair.Edits[k];
  return nullptr;
}

std::string firstMessage(const ScriptedDialogs& dialogs) {
  return dialogs.messages.empty() ? std::string() : dialogs.messages.front();
}

// Every output variable of the last run, year by year.
std::vector<float> resultsOf(studio::TForm1& window) {
  std::vector<float> out;
  const CKorvelp& model = *window.Model;
  for (int row = 0; row < model.NOutVars; ++row)
    for (int y = model.FirstSimYear; y <= model.LastSimYear; ++y) out.push_back(model.ResultAt(row, y));
  return out;
}

void typeInto(studio::ParamEdit* edit, const char* text) {
  edit->selectAll();
  QTest::keyClicks(edit, text);
}

// The value of `key` in a site file, without its comment; empty when it has none.
std::string fileValue(const fs::path& file, const std::string& key) {
  std::istringstream lines(readAll(file));
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind(key + " ", 0) != 0) continue;
    if (line.ends_with('\r')) line.pop_back();  // the example's CRLF, kept by a save
    std::string value = line.substr(0, line.find(" !")).substr(key.size());
    value.erase(0, value.find_first_not_of(' '));
    return value.substr(0, value.find_last_not_of(' ') + 1);
  }
  return {};
}

// A site folder of its own: the example's climate and percolation files, and its
// deposition with every value doubled.
void writeOwnDataFiles(const fs::path& example, const fs::path& folder) {
  fs::create_directories(folder);
  for (const char* name : {"climate.txt", "percol.txt"}) fs::copy_file(example / name, folder / name);
  std::istringstream lines(readAll(example / "deposition.txt"));
  std::ofstream out(folder / "deposition.txt");
  for (std::string line; std::getline(lines, line);) {
    if (line.empty() || line.front() == '!') {
      out << line << "\n";
      continue;
    }
    std::istringstream items(line);
    std::string year;
    items >> year;
    out << year;
    for (double value = 0; items >> value;) out << "  " << 2 * value;
    out << "\n";
  }
}

}  // namespace

class BlankFolderTest : public WindowTestFixture {
  Q_OBJECT

 private slots:
  void initTestCase() { IsolateSettings(); }
  void cleanup() { copy_.reset(); }
  void openRunSaveAndReopen_data();
  void openRunSaveAndReopen();
  void aSaveIntoAnotherFolderThatWouldNotReadBackIsRefused();
  void aSiteOpenedAfterAPlainOneRunsAndCalibrates_data();
  void aSiteOpenedAfterAPlainOneRunsAndCalibrates();
  void aSiteSavedIntoAnotherFolderReadsWhatTheSavedFileNames_data();
  void aSiteSavedIntoAnotherFolderReadsWhatTheSavedFileNames();
  void aNewSiteOnceSavedReadsTheFilesOfItsOwnFolder_data();
  void aNewSiteOnceSavedReadsTheFilesOfItsOwnFolder();
};

void BlankFolderTest::openRunSaveAndReopen_data() {
  QTest::addColumn<QString>("tag");
  // A folder whose name holds what a value's syntax uses: the saved file names its
  // files relative to itself, since an absolute name would not read back.
  QTest::addColumn<bool>("relative");
  for (const flib_testing::FolderName& folder : flib_testing::SiteFolderNames())
    QTest::newRow(folder.label) << QString::fromStdString(folder.name) << (folder.syntax != 0);
}

void BlankFolderTest::openRunSaveAndReopen() {
  QFETCH(QString, tag);
  QFETCH(bool, relative);
  StartTest(tag.toStdString());
  const fs::path site = copy_->site;
  auto window = OpenSiteWindow(dialogs_, site);
  QVERIFY2(dialogs_.messages.empty(), firstMessage(dialogs_).c_str());
  QCOMPARE(window->Site().OpenedDataFile, site.string());

  window->MIRunModelClick();  // F9
  QVERIFY2(dialogs_.messages.empty(), firstMessage(dialogs_).c_str());
  QVERIFY(window->Shared.HasResults);
  QVERIFY(window->Model->HasPrecip);
  const std::vector<float> firstRun = resultsOf(*window);

  // File, Save: every reference of the saved file names the files of the copy's folder.
  const fs::path saved = site.parent_path() / "Kopie  von spruce.inp";
  studio::ParamEdit* thick = editOf(*window, "thick");
  QVERIFY(thick);
  typeInto(thick, "0.55");
  dialogs_.saveNames.push_back(saved.string());
  window->SaveDataFileClick();
  QVERIFY2(dialogs_.messages.empty(), firstMessage(dialogs_).c_str());
  const std::string text = readAll(saved);
  const std::string folder = relative ? std::string() : site.parent_path().string() + "/";
  for (const std::string& reference : {std::string("thick       0.55"),
                                       "Precip      " + folder + "climate.txt;0.001*Precip ! m/yr",
                                      "SO2_dep     " + folder + "deposition.txt;SO4dep",
                                      "percol      " + folder + "percol.txt  ! first value column",
                                      "bsatobs     " + folder + "obs/bsat.obs;\\1 \\2"})
    QVERIFY2(text.find(reference) != std::string::npos, (reference + "\nnot in\n" + text).c_str());

  dialogs_.openNames.push_back(saved.string());
  window->OpenDataFileClick();
  QVERIFY2(dialogs_.messages.empty(), firstMessage(dialogs_).c_str());
  QCOMPARE(window->Site().OpenedDataFile, saved.string());
  QCOMPARE(editOf(*window, "thick")->text(), QString("0.55"));
  window->MIRunModelClick();
  QVERIFY2(dialogs_.messages.empty(), firstMessage(dialogs_).c_str());
  QVERIFY(window->Model->HasPrecip);

  // Saved over the site file itself with the first value, opened again and run: the
  // results of the first run.
  typeInto(editOf(*window, "thick"), "0.5");
  dialogs_.saveNames.push_back(site.string());
  window->SaveDataFileClick();
  QVERIFY2(dialogs_.messages.empty(), firstMessage(dialogs_).c_str());
  dialogs_.openNames.push_back(site.string());
  window->OpenDataFileClick();
  QVERIFY2(dialogs_.messages.empty(), firstMessage(dialogs_).c_str());
  QCOMPARE(editOf(*window, "thick")->text(), QString("0.5"));
  window->MIRunModelClick();
  QVERIFY2(dialogs_.messages.empty(), firstMessage(dialogs_).c_str());
  QVERIFY(resultsOf(*window) == firstRun);
  QVERIFY(window->close());
}

// From a folder whose name holds ";": a save beside it names the site's files
// relative to itself ("../site/"); a save into a folder outside it would name them
// through the ";", and no form of that name reads back: File, Save says so, naming
// the character and the folder, writes nothing and keeps the sheet's change and
// the site's file.
void BlankFolderTest::aSaveIntoAnotherFolderThatWouldNotReadBackIsRefused() {
  StartTest("semi;colon");
  const fs::path site = copy_->site;
  auto window = OpenSiteWindow(dialogs_, site);
  QVERIFY2(dialogs_.messages.empty(), firstMessage(dialogs_).c_str());
  typeInto(editOf(*window, "thick"), "0.55");
  // Beside the site, within the folder named with ";", a relative name reads back.
  const fs::path beside = copy_->dir / "Kopien";
  fs::create_directories(beside);
  dialogs_.saveNames.push_back((beside / "spruce.inp").string());
  window->SaveDataFileClick();
  QVERIFY2(dialogs_.messages.empty(), firstMessage(dialogs_).c_str());
  QVERIFY(readAll(beside / "spruce.inp").find("SO2_dep     ../site/deposition.txt;SO4dep") != std::string::npos);

  typeInto(editOf(*window, "thick"), "0.6");
  const fs::path elsewhere = copy_->dir.parent_path() / ("elsewhere " + std::to_string(::getpid()));
  fs::create_directories(elsewhere);
  dialogs_.saveNames.push_back((elsewhere / "spruce.inp").string());
  window->SaveDataFileClick();
  const bool written = fs::exists(elsewhere / "spruce.inp");
  fs::remove_all(elsewhere);
  QVERIFY(!written);
  QCOMPARE(dialogs_.messages.size(), std::size_t(1));
  // Saved beside it, the site is the saved file: its folder is the one named.
  const std::string expected = "the folder " + beside.string() + "/ holds the character ;";
  QVERIFY2(dialogs_.messages.front().find(expected) != std::string::npos, dialogs_.messages.front().c_str());
  QVERIFY2(dialogs_.messages.front().find("Save into the site's folder.") != std::string::npos,
           dialogs_.messages.front().c_str());
  QCOMPARE(window->Site().DataFile, (beside / "spruce.inp").string());
  QVERIFY(window->Site().IsChanged());
  dialogs_.messages.clear();
  dialogs_.saveNames.push_back(site.string());  // saved where it reads back
  window->SaveDataFileClick();
  QVERIFY2(dialogs_.messages.empty(), firstMessage(dialogs_).c_str());
  QVERIFY(!window->Site().IsChanged());
  QVERIFY(readAll(site).find("thick       0.6") != std::string::npos);
  QVERIFY(window->close());
}

void BlankFolderTest::aSiteOpenedAfterAPlainOneRunsAndCalibrates_data() {
  QTest::addColumn<QString>("folder");
  for (const flib_testing::FolderName& folder : flib_testing::OddSiteFolderNames())
    QTest::newRow(folder.label) << QString::fromStdString(folder.name);
}

// Started on a site in a plain folder, which becomes the data directory, the program
// opens a site whose folder's name the readers take for syntax: from the data
// directory no working copy could name that site's files, so F9 and a Bayesian chain
// work beside the site, and give what the plain site gave.
void BlankFolderTest::aSiteOpenedAfterAPlainOneRunsAndCalibrates() {
  QFETCH(QString, folder);
  StartTest("plain first");
  auto window = OpenSiteWindow(dialogs_, copy_->site);
  QVERIFY2(dialogs_.messages.empty(), firstMessage(dialogs_).c_str());
  window->MIRunModelClick();
  QVERIFY(window->Shared.HasResults);
  const std::vector<float> plainRun = resultsOf(*window);

  const ExampleSiteCopy odd(folder.toStdString());
  dialogs_.openNames.push_back(odd.site.string());
  window->OpenDataFileClick();
  QVERIFY2(dialogs_.messages.empty(), firstMessage(dialogs_).c_str());
  QCOMPARE(window->Site().DataFile, odd.site.string());
  QCOMPARE(window->Site().DataDir, copy_->site.parent_path().string() + "/");
  window->MIRunModelClick();  // F9
  QVERIFY2(dialogs_.messages.empty(), firstMessage(dialogs_).c_str());
  QVERIFY(window->Shared.HasResults);
  QVERIFY(resultsOf(*window) == plainRun);

  calibgui::BayesCalibration& bayes = studio::BayesCalibrationOf(*window);
  QVERIFY(AddUniformPrior(bayes, "lgKAlBC"));
  window->FormOptions->EditNrRunBC->setText("60");
  bayes.ButtonRunQuirra->click();
  QTRY_VERIFY_WITH_TIMEOUT(bayes.ButtonRunQuirra->isEnabled(), 120000);
  QVERIFY2(dialogs_.messages.empty(), firstMessage(dialogs_).c_str());
  QVERIFY(bayes.Run().Results.HasChainResults);
  // The chain read the working copy the run wrote: it lies where its references read back.
  const std::string workingCopy = window->Site().OpenedDataFile;
  QVERIFY2(workingCopy.rfind(odd.site.parent_path().string() + "/", 0) == 0 ||
               workingCopy.rfind(window->Site().DataDir, 0) == 0,
           workingCopy.c_str());

  dialogs_.saveAnswers.push_back(studio::SaveAnswer::Discard);
  QVERIFY(window->close());
}

void BlankFolderTest::aSiteSavedIntoAnotherFolderReadsWhatTheSavedFileNames_data() {
  QTest::addColumn<QString>("folder");
  QTest::newRow("a plain folder") << "elsewhere";
  QTest::newRow("a folder with ;") << "a;b";
}

// Saved from a plain folder into another one, which holds data files of its own, the
// site is the saved file, as if it had been opened: the sheet shows the values the
// saved file holds (the first folder's files), F9 reads those, and a name typed
// afterwards names a file of the other folder, as after reopening the saved file.
void BlankFolderTest::aSiteSavedIntoAnotherFolderReadsWhatTheSavedFileNames() {
  QFETCH(QString, folder);
  StartTest("saved from here");
  const fs::path plain = copy_->site.parent_path();
  auto window = OpenSiteWindow(dialogs_, copy_->site);
  window->MIRunModelClick();
  QVERIFY(window->Shared.HasResults);
  const std::vector<float> plainRun = resultsOf(*window);

  const fs::path other = copy_->dir / folder.toStdString();
  writeOwnDataFiles(plain, other);
  const fs::path saved = other / "spruce.inp";
  typeInto(editOf(*window, "thick"), "0.5");
  dialogs_.saveNames.push_back(saved.string());
  window->SaveDataFileClick();
  QVERIFY2(dialogs_.messages.empty(), firstMessage(dialogs_).c_str());
  for (const char* key : {"SO2_dep", "TempC", "percol"})
    QCOMPARE(editOf(*window, key)->text().toStdString(), fileValue(saved, key));
  QCOMPARE(fileValue(saved, "SO2_dep"), plain.string() + "/deposition.txt;SO4dep");
  window->MIRunModelClick();
  QVERIFY2(dialogs_.messages.empty(), firstMessage(dialogs_).c_str());
  QVERIFY(resultsOf(*window) == plainRun);

  // A name typed now lies in the saved file's folder.
  typeInto(editOf(*window, "SO2_dep"), "deposition.txt;SO4dep");
  window->MIRunModelClick();
  QVERIFY2(dialogs_.messages.empty(), firstMessage(dialogs_).c_str());
  const std::vector<float> typedRun = resultsOf(*window);
  QVERIFY(typedRun != plainRun);
  dialogs_.saveNames.push_back(saved.string());
  window->SaveDataFileClick();
  dialogs_.openNames.push_back(saved.string());
  window->OpenDataFileClick();
  window->MIRunModelClick();
  QVERIFY2(dialogs_.messages.empty(), firstMessage(dialogs_).c_str());
  QVERIFY(resultsOf(*window) == typedRun);
  QVERIFY(window->close());
}

void BlankFolderTest::aNewSiteOnceSavedReadsTheFilesOfItsOwnFolder_data() {
  QTest::addColumn<bool>("afterSite");
  QTest::newRow("opened after a site") << true;
  QTest::newRow("on a fresh start") << false;
}

// File, New, the example's values typed as a colleague's site has them (data files
// named relative), saved into a folder of its own that holds those files, with twice
// the deposition of the site opened before: F9 reads the new folder's files, with no
// message, and gives what the saved file gives when it is opened. Before the save, a
// new site opened after another resolves its names against that site's folder.
void BlankFolderTest::aNewSiteOnceSavedReadsTheFilesOfItsOwnFolder() {
  QFETCH(bool, afterSite);
  StartTest("new site");
  const fs::path before = copy_->site.parent_path();
  std::unique_ptr<studio::TForm1> window;
  if (afterSite) {
    window = OpenSiteWindow(dialogs_, copy_->site);
  } else {
    studio::StartOptions options;
    options.ProgramDir = KV_BIN_DIR;
    options.Dialogs = &dialogs_;
    window = studio::CreateStudioWindow(options);
  }
  window->NewDataFileClick();
  std::istringstream lines(readAll(copy_->site));
  for (std::string line; std::getline(lines, line);) {
    const std::string key = line.substr(0, line.find(' '));
    studio::ParamEdit* edit = line.front() == '!' ? nullptr : editOf(*window, QString::fromStdString(key));
    if (edit && edit->isEnabled()) typeInto(edit, fileValue(copy_->site, key).c_str());
  }
  std::vector<float> beforeSave;
  if (afterSite) {
    window->MIRunModelClick();
    QVERIFY2(dialogs_.messages.empty(), firstMessage(dialogs_).c_str());
    QCOMPARE(window->Model->ReferenceDir(), before.string() + "/");
    beforeSave = resultsOf(*window);
  }

  const fs::path own = copy_->dir / "own site";
  writeOwnDataFiles(before, own);
  const fs::path saved = own / "rel2.inp";
  dialogs_.saveNames.push_back(saved.string());
  window->SaveDataFileClick();
  QVERIFY2(dialogs_.messages.empty(), firstMessage(dialogs_).c_str());
  QCOMPARE(fileValue(saved, "SO2_dep"), own.string() + "/deposition.txt;SO4dep");
  window->MIRunModelClick();
  QVERIFY2(dialogs_.messages.empty(), firstMessage(dialogs_).c_str());
  QVERIFY(window->Shared.HasResults);
  const std::vector<float> afterSave = resultsOf(*window);
  if (afterSite) QVERIFY(afterSave != beforeSave);

  dialogs_.openNames.push_back(saved.string());
  window->OpenDataFileClick();
  window->MIRunModelClick();
  QVERIFY2(dialogs_.messages.empty(), firstMessage(dialogs_).c_str());
  QVERIFY(resultsOf(*window) == afterSave);
  QVERIFY(window->close());
}

int main(int argc, char** argv) { return RunWindowTests<BlankFolderTest>(argc, argv); }

#include "blank_folder_test.moc"
