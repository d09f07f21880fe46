// The site document on a stand-in window and scripted dialogs: which save asks what,
// what it writes and which change flags it keeps; where the working copy goes.
#include <QDir>
#include <QStandardPaths>
#include <QtTest>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <sys/stat.h>

#include "example_site_model.h"
#include "flib_testing/folder_names.h"
#include "site/site_document.h"
#include "site/site_window.h"
#include "testing/isolated_settings.h"
#include "testing/scripted_dialogs.h"

namespace {

std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// A save replaces the file (a new one renamed over it) even where the text stays the same.
ino_t fileIdentity(const std::filesystem::path& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 ? status.st_ino : 0;
}

void writeFile(const std::filesystem::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// The window as a save sees it: the sheet is "edited" or not, and every call is counted.
class StandInWindow : public site::SiteWindow {
 public:
  explicit StandInWindow(ExampleSiteModel& site) : site_(site) {}

  CModParamList* ParamList() override { return site_.list.get(); }
  CKorvelp* Model() override { return site_.model.get(); }
  // As the window's: the sheet's modified marks say whether parameters changed.
  bool SheetToParamList() override {
    ++sheetReads;
    return sheetEdited;
  }
  bool SheetHoldsUnwritableText() const override { return false; }
  void ClearSheetModified() override {
    ++sheetClears;
    sheetEdited = false;
  }
  bool BalanceFileModified() const override { return balanceEdited; }
  void ClearBalanceFileModified() override { balanceEdited = false; }
  void ShowListAnew() override { ++listsShown; }
  void ShowSiteTitle() override {}
  void ShowSavedFileName(const std::string& fileName) override { shownNames.push_back(fileName); }
  void AppendToFileNameStatus(const std::string& note) override { notes.push_back(note); }
  int SeaSaltOption() override { return 0; }
  bool VegetationRun() override { return false; }

  bool sheetEdited = false;
  bool balanceEdited = false;
  int sheetReads = 0;
  int sheetClears = 0;
  int listsShown = 0;
  std::vector<std::string> shownNames;
  std::vector<std::string> notes;

 private:
  ExampleSiteModel& site_;
};

constexpr const char* kAskQuestion = "Save changes to data file ? | Parameter values changed..";
constexpr const char* kObservationsQuestion = "Save changes to data file ? | Only observations changed, save anyway";
constexpr const char* kOtherProgramText = "written by another program\n";

}  // namespace

Q_DECLARE_METATYPE(studio::SaveAnswer)

class SiteDocumentTest : public QObject {
  Q_OBJECT
 private slots:
  void saveCommandsAskWriteAndKeepFlagsAsTheirIntentSays_data();
  void saveCommandsAskWriteAndKeepFlagsAsTheirIntentSays();
  void withoutDataDirectoryTheWorkingCopyGoesToAPrivateFolderThatGoesWithTheDocument();
  void withNoFolderOfItsOwnToHoldTheWorkingCopyGoesToAPrivateOneAndTheNoteSaysWhy();
  void withNoFolderAtAllTheNoteAndTheRefusalNameEveryFolderTried();
  void theChangedOnDiskQuestionKnowsTheSiteFileUnderAnotherSpelling();
  void withADataInstallationFolderASiteInAnyFolderRunsAndItsScratchFilesGo();
  void aRefusedWorkingCopySaysTheWayOutThatFitsWhy();
};

// mode: "ask" (AskAndSave), "explicit" (SaveExplicitly), "run" (SaveWorkingCopyForRun).
// saveAs: the file dialog's answer, "new" (a new file beside the site), "site" (the
// site's own file) or "" (cancelled). written: where the list went ("new", "site",
// "work" for the working copy) or "" (nothing written).
void SiteDocumentTest::saveCommandsAskWriteAndKeepFlagsAsTheirIntentSays_data() {
  QTest::addColumn<QString>("mode");
  QTest::addColumn<bool>("sheetEdited");
  QTest::addColumn<bool>("balanceEdited");
  QTest::addColumn<bool>("obsChanged");
  QTest::addColumn<bool>("optionsChanged");
  QTest::addColumn<studio::SaveAnswer>("answer");
  QTest::addColumn<QString>("saveAs");
  QTest::addColumn<bool>("changedElsewhere");
  QTest::addColumn<bool>("replace");
  QTest::addColumn<bool>("result");
  QTest::addColumn<QStringList>("questions");
  QTest::addColumn<int>("saveDialogs");
  QTest::addColumn<QString>("written");
  QTest::addColumn<bool>("stillChanged");
  QTest::addColumn<int>("sheetReads");

  using studio::SaveAnswer;
  const QStringList none;
  const QStringList ask{kAskQuestion};
  const QStringList replaceQuestion{
      "SITE was changed by another program since it was opened. Replace it? | Save Korvel+ data file"};
  // clang-format off
  QTest::newRow("nothing changed: no question before another site")
      << "ask" << false << false << false << false << SaveAnswer::Save << "new" << false << false
      << true << none << 0 << "" << false << 1;
  QTest::newRow("nothing changed: File Save opens no dialog")
      << "explicit" << false << false << false << false << SaveAnswer::Save << "new" << false << false
      << true << none << 0 << "" << false << 1;
  QTest::newRow("edited sheet, Save: asked, then the file dialog, flags cleared")
      << "ask" << true << false << false << false << SaveAnswer::Save << "new" << false << false
      << true << ask << 1 << "new" << false << 1;
  QTest::newRow("edited sheet, Discard: nothing written, the site may go")
      << "ask" << true << false << false << false << SaveAnswer::Discard << "new" << false << false
      << true << ask << 0 << "" << true << 1;
  QTest::newRow("edited sheet, Cancel: the site stays with its changes")
      << "ask" << true << false << false << false << SaveAnswer::Cancel << "new" << false << false
      << false << ask << 0 << "" << true << 1;
  QTest::newRow("only observations changed: the question says so")
      << "ask" << false << false << true << false << SaveAnswer::Cancel << "new" << false << false
      << false << QStringList{kObservationsQuestion} << 0 << "" << true << 1;
  QTest::newRow("balance-file field edited counts as a changed parameter")
      << "ask" << false << true << false << false << SaveAnswer::Save << "new" << false << false
      << true << ask << 1 << "new" << false << 1;
  QTest::newRow("changed options, File Save: no question, straight to the file dialog")
      << "explicit" << false << false << false << true << SaveAnswer::Cancel << "new" << false << false
      << true << none << 1 << "new" << false << 1;
  QTest::newRow("File Save, file dialog cancelled: flags kept")
      << "explicit" << true << false << false << false << SaveAnswer::Save << "" << false << false
      << false << none << 1 << "" << true << 1;
  QTest::newRow("site changed by another program, not replaced")
      << "explicit" << true << false << false << false << SaveAnswer::Save << "site" << true << false
      << false << replaceQuestion << 1 << "" << true << 1;
  QTest::newRow("site changed by another program, replaced")
      << "explicit" << true << false << false << false << SaveAnswer::Save << "site" << true << true
      << true << replaceQuestion << 1 << "site" << false << 1;
  QTest::newRow("site saved over itself, unchanged elsewhere: no question")
      << "explicit" << true << false << false << false << SaveAnswer::Save << "site" << false << false
      << true << none << 1 << "site" << false << 1;
  QTest::newRow("a run's working copy: no question, the changes still unsaved")
      << "run" << true << false << true << false << SaveAnswer::Save << "new" << false << false
      << true << none << 0 << "work" << true << 1;
  QTest::newRow("a load tab's run: the list as that run left it, not the sheet")
      << "loadrun" << false << false << false << false << SaveAnswer::Save << "new" << false << false
      << true << none << 0 << "work" << false << 0;
  // clang-format on
}

void SiteDocumentTest::saveCommandsAskWriteAndKeepFlagsAsTheirIntentSays() {
  QFETCH(QString, mode);
  QFETCH(bool, sheetEdited);
  QFETCH(bool, balanceEdited);
  QFETCH(bool, obsChanged);
  QFETCH(bool, optionsChanged);
  QFETCH(studio::SaveAnswer, answer);
  QFETCH(QString, saveAs);
  QFETCH(bool, changedElsewhere);
  QFETCH(bool, replace);
  QFETCH(bool, result);
  QFETCH(QStringList, questions);
  QFETCH(int, saveDialogs);
  QFETCH(QString, written);
  QFETCH(bool, stillChanged);
  QFETCH(int, sheetReads);

  ExampleSiteModel example("site_document_test");
  StandInWindow window(example);
  ScriptedDialogs dialogs;
  site::SiteDocument document(window, dialogs);
  const std::filesystem::path site = example.siteFile();
  const std::filesystem::path newFile = example.dir / "saved.inp";
  document.DataFile = document.OpenedDataFile = site.string();
  document.DataDir = document.BrowseDir = example.dir.string() + "/";
  document.Stamp().Take(site.string());
  document.PlaceWorkingFiles();  // as the opening does

  window.sheetEdited = sheetEdited;
  window.balanceEdited = balanceEdited;
  if (obsChanged) document.NoteObsChanged();
  if (optionsChanged) document.NoteOptionsChanged();
  dialogs.saveAnswers.push_back(answer);
  if (saveAs == "new") dialogs.saveNames.push_back(newFile.string());
  if (saveAs == "site") dialogs.saveNames.push_back(site.string());
  dialogs.yesNo.push_back(replace);
  if (changedElsewhere) writeFile(site, kOtherProgramText);
  const std::string siteBefore = readFile(site);
  const ino_t siteFileBefore = fileIdentity(site);

  bool saved = false;
  if (mode == "ask") saved = document.AskAndSave();
  if (mode == "explicit") saved = document.SaveExplicitly();
  if (mode == "run") saved = document.SaveWorkingCopyForRun();
  if (mode == "loadrun") saved = document.SaveWorkingCopyForLoadRun();

  QCOMPARE(saved, result);
  QStringList asked;
  for (const std::string& question : dialogs.questions)
    asked << QString::fromStdString(question).replace(QString::fromStdString(site.string()), "SITE");
  QCOMPARE(asked, questions);
  QCOMPARE(dialogs.saveDialogs, saveDialogs);
  QCOMPARE(window.sheetReads, sheetReads);
  QCOMPARE(document.IsChanged(), stillChanged);

  const std::string workingCopy = document.WorkingDirectory() + "korvelpdata.tmp";
  QCOMPARE(std::filesystem::exists(newFile), written == "new");
  QCOMPARE(std::filesystem::exists(workingCopy), written == "work");
  QCOMPARE(fileIdentity(site) != siteFileBefore, written == "site");
  if (written != "site") QCOMPARE(readFile(site), siteBefore);
  if (written == "new" || written == "site") {
    // The file the user saved is the site now: named, shown and noted as read.
    const std::string target = written == "new" ? newFile.string() : site.string();
    QCOMPARE(document.DataFile, target);
    QCOMPARE(document.OpenedDataFile, target);
    QCOMPARE(window.shownNames, std::vector<std::string>{target});
    QCOMPARE(window.sheetClears, 1);
    QVERIFY(!window.balanceEdited);
    QVERIFY(!readFile(target).empty());
    if (changedElsewhere) QVERIFY(readFile(target) != kOtherProgramText);
  } else {
    QCOMPARE(document.DataFile, site.string());
    QVERIFY(window.shownNames.empty());
    QCOMPARE(window.sheetClears, 0);
    QCOMPARE(window.balanceEdited, balanceEdited);
  }
  if (written == "work") {
    // The model reads the working copy; the site's file stays the user's.
    QCOMPARE(document.OpenedDataFile, workingCopy);
    QVERIFY(document.WrittenWorkingCopies.count(workingCopy) == 1);
    document.RemoveWorkingCopies();
    QVERIFY(!std::filesystem::exists(workingCopy));
  } else if (written.isEmpty()) {
    QCOMPARE(document.OpenedDataFile, site.string());
  }
}

void SiteDocumentTest::withoutDataDirectoryTheWorkingCopyGoesToAPrivateFolderThatGoesWithTheDocument() {
  ExampleSiteModel example("site_document_private");
  StandInWindow window(example);
  ScriptedDialogs dialogs;
  std::filesystem::path folder;
  {
    site::SiteDocument document(window, dialogs);
    example.list->StartNewSite("");  // File, New with no site before: nowhere of the user's to write
    document.PlaceWorkingFiles();
    folder = document.WorkingDirectory();
    QVERIFY(!folder.empty());
    QCOMPARE(example.model->DataDir, folder.string());
    QVERIFY(document.SaveWorkingCopyForRun());
    QVERIFY(std::filesystem::exists(folder / "korvelpdata.tmp"));
    QVERIFY(dialogs.questions.empty() && dialogs.saveDialogs == 0);
    // Without a data directory there is nothing of a site's to delete.
    document.DeleteScratchFiles();
    QVERIFY(std::filesystem::exists(folder / "korvelpdata.tmp"));
  }
  QVERIFY(!std::filesystem::exists(folder));
}

// The site's folder is held by a program on another computer, and the cache cannot be
// made: the working copy goes to a private folder, never beside the site, and the note
// names that computer, the process and why no folder in the cache could be had.
void SiteDocumentTest::withNoFolderOfItsOwnToHoldTheWorkingCopyGoesToAPrivateOneAndTheNoteSaysWhy() {
  ExampleSiteModel example("site_document_held_elsewhere");
  const std::filesystem::path lock = example.dir / "korvelpdata.lock";
  const std::string otherProgram = "4711\nkorvelpstudio\nlaptop-7.invalid\n";
  writeFile(lock, otherProgram);
  writeFile(example.dir / "a file", "not a folder\n");
  const ScopedCacheHome cacheHome(QByteArray::fromStdString((example.dir / "a file" / "cache").string()));
  const std::string cache =
      QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation)).absolutePath().toStdString() + "/";
  StandInWindow window(example);
  ScriptedDialogs dialogs;
  std::string folder;
  {
    site::SiteDocument document(window, dialogs);
    document.DataFile = document.OpenedDataFile = example.siteFile();
    document.DataDir = document.BrowseDir = example.dir.string() + "/";
    document.PlaceWorkingFiles();
    folder = document.WorkingDirectory();
    QVERIFY2(folder.rfind(example.dir.string(), 0) != 0, folder.c_str());
    QCOMPARE(example.model->DataDir, folder);
    const std::string note = "   (working files go to " + folder +
                             ": another program works in the folder they belong in: process 4711 on the computer "
                             "laptop-7.invalid; and no working folder in the cache can be had: the cache folder " +
                             cache + " cannot be made)";
    QVERIFY(!window.notes.empty());
    for (const std::string& written : window.notes) QCOMPARE(written, note);
    QVERIFY(document.SaveWorkingCopyForRun());
    QVERIFY(std::filesystem::exists(folder + "korvelpdata.tmp"));
    QVERIFY(!std::filesystem::exists(example.dir / "korvelpdata.tmp"));
  }
  QVERIFY(!std::filesystem::exists(folder));
  QCOMPARE(readFile(lock), otherProgram);  // not this program's to take
}

// No folder at all for the working files: the site's folder is held by a program of
// another computer, or the site's folder, the cache and the temporary folder cannot be
// written. From the opening on, the status note names each folder tried and why it
// could not be used; the run's working copy is refused with the same reasons and the
// way out, and the model's copy and the working copy are written nowhere, least of all
// into the site's folder or the folder the program was started in.
void SiteDocumentTest::withNoFolderAtAllTheNoteAndTheRefusalNameEveryFolderTried() {
  struct Case {
    const char* name;
    bool heldElsewhere;  // else nothing can be written
  } const cases[] = {{"held by another computer, no cache, no temporary folder", true},
                     {"site, cache and temporary folder not writable", false}};
  for (const Case& c : cases) {
    ExampleSiteModel example("site_document_nowhere");
    const std::string site = example.dir.string() + "/";
    writeFile(example.dir / "a file", "not a folder\n");
    const std::filesystem::path cacheRoot = c.heldElsewhere ? example.dir / "a file" / "cache" : example.dir / "cache";
    const std::filesystem::path temporary = c.heldElsewhere ? example.dir / "a file" / "tmp" : example.dir / "tmp";
    if (c.heldElsewhere) writeFile(example.dir / "korvelpdata.lock", "4711\nkorvelpstudio\nlaptop-7.invalid\n");
    std::filesystem::create_directories(example.dir / "tmp");
    const ScopedCacheHome cacheHome(QByteArray::fromStdString(cacheRoot.string()));
    const std::string cache =
        QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation)).absolutePath().toStdString() + "/";
    const bool hadTmpDir = qEnvironmentVariableIsSet("TMPDIR");
    const QByteArray tmpBefore = qgetenv("TMPDIR");
    qputenv("TMPDIR", QByteArray::fromStdString(temporary.string()));
    const std::filesystem::path startedIn = example.dir / "started here";
    std::filesystem::create_directory(startedIn);
    const std::filesystem::path cwdBefore = std::filesystem::current_path();
    std::filesystem::current_path(startedIn);
    StandInWindow window(example);
    ScriptedDialogs dialogs;
    std::string refusal;
    bool modelRefused = false;
    {
      site::SiteDocument document(window, dialogs);
      if (!c.heldElsewhere) document.Scratch().SetWritableCheck([](const std::string&) { return false; });
      document.DataFile = document.OpenedDataFile = example.siteFile();
      document.DataDir = document.BrowseDir = site;
      document.PlaceWorkingFiles();
      QCOMPARE(document.WorkingDirectory(), std::string());
      QCOMPARE(example.model->DataDir, std::string());
      try {
        example.model->ReadModelInput();  // as a run reads the site
      } catch (const std::exception&) {
        modelRefused = true;
      }
      try {
        document.SaveWorkingCopyForRun();
      } catch (const std::exception& e) {
        refusal = e.what();
      }
    }
    std::filesystem::current_path(cwdBefore);
    if (hadTmpDir)
      qputenv("TMPDIR", tmpBefore);
    else
      qunsetenv("TMPDIR");

    const std::string why =
        c.heldElsewhere
            ? "another program works in the folder they belong in: process 4711 on the computer laptop-7.invalid; "
              "no working folder in the cache: the cache folder " + cache + " cannot be made; and no temporary "
              "folder is named"
            : "the folder " + site + " cannot be written; no working folder in the cache: the folder " + cache +
                  "working-1/ cannot be written; and no private folder can be made in the temporary folder " +
                  temporary.string();
    QCOMPARE(window.notes, std::vector<std::string>{"   (working files cannot be written anywhere: " + why + ")"});
    QVERIFY2(refusal.find("(" + why + "). ") != std::string::npos, refusal.c_str());
    QVERIFY2(refusal.ends_with("copy the site into a folder you can write and open it there."), refusal.c_str());
    QVERIFY2(refusal.find(site + "korvelpdata.tmp") == std::string::npos, refusal.c_str());
    QVERIFY2(modelRefused, c.name);
    QVERIFY2(std::filesystem::is_empty(startedIn), c.name);
    QVERIFY2(!std::filesystem::exists(example.dir / "korvelpdata.tmp"), c.name);
  }
}

void SiteDocumentTest::theChangedOnDiskQuestionKnowsTheSiteFileUnderAnotherSpelling() {
  ExampleSiteModel example("site_document_spelling");
  const std::filesystem::path real = example.dir;
  std::filesystem::create_directory_symlink(real, real / "link");
  std::filesystem::create_hard_link(real / "spruce_podzol.inp", real / "hard.inp");
  const std::string site = (real / "spruce_podzol.inp").string();
  struct Case {
    const char* name;
    std::string openedAs, savedAs;
  };
  const Case cases[] = {
      {"opened through a linked folder, saved in the real one", (real / "link/spruce_podzol.inp").string(), site},
      {"opened in the real folder, saved through the link", site, (real / "link/spruce_podzol.inp").string()},
      {"saved with \"..\" in the name", site, (real / ".." / real.filename() / "spruce_podzol.inp").string()},
      {"opened by a hard link", (real / "hard.inp").string(), site},
  };
  const std::string original = readFile(site);
  for (const Case& c : cases) {
    writeFile(site, original);
    StandInWindow window(example);
    ScriptedDialogs dialogs;
    site::SiteDocument document(window, dialogs);
    document.DataFile = document.OpenedDataFile = c.openedAs;
    document.DataDir = document.BrowseDir = real.string() + "/";
    document.Stamp().Take(c.openedAs);
    writeFile(site, kOtherProgramText);  // in place: the hard link sees it too
    window.sheetEdited = true;
    dialogs.saveNames.push_back(c.savedAs);
    dialogs.yesNo.push_back(false);
    QVERIFY2(!document.SaveExplicitly(), c.name);
    QVERIFY2(dialogs.questions.size() == 1 &&
                 dialogs.questions.front().find("was changed by another program") != std::string::npos,
             c.name);
    QCOMPARE(readFile(site), std::string(kOtherProgramText));
  }
}

// The settings name a data installation folder: the data directory is that folder,
// whatever site is opened. A site whose folder's name holds a character a reader
// takes for syntax cannot be named from there: its working copy and scratch files go
// where the model writes its own copy, beside the site, and it runs as the plain one
// does; opening the next site clears them there.
void SiteDocumentTest::withADataInstallationFolderASiteInAnyFolderRunsAndItsScratchFilesGo() {
  const std::filesystem::path root =
      flib_testing::scratchBase() / ("site_document_installation_" + std::to_string(::getpid()));
  const std::filesystem::path installation = root / "installed data";
  std::filesystem::create_directories(installation);
  std::vector<float> plainResults;
  for (const flib_testing::FolderName& folder : flib_testing::SiteFolderNames()) {
    ExampleSiteModel example(root / folder.name, {});
    StandInWindow window(example);
    ScriptedDialogs dialogs;
    const std::string siteFolder = example.dir.string() + "/";
    std::string workingFolder;
    {
      site::SiteDocument document(window, dialogs);
      document.DataDir = installation.string() + "/";
      document.DataFile = document.OpenedDataFile = example.siteFile();
      document.BrowseDir = siteFolder;
      document.PlaceWorkingFiles();
      QCOMPARE(example.model->DataDir, siteFolder);
      try {
        QVERIFY(document.SaveWorkingCopyForRun());
        QVERIFY(example.model->Run());
      } catch (const std::exception& e) {
        QFAIL(qPrintable(QString::fromStdString(folder.name + ": " + e.what())));
      }
      workingFolder = document.WorkingDirectory();
      QCOMPARE(document.OpenedDataFile, workingFolder + "korvelpdata.tmp");
      // Beside the site where the data directory cannot name its files, else in the data directory.
      QVERIFY2(workingFolder == siteFolder || workingFolder == document.DataDir, workingFolder.c_str());
      if (folder.syntax == 0) QCOMPARE(workingFolder, document.DataDir);
      std::vector<float> results;
      for (int row = 0; row < example.model->NOutVars; ++row)
        for (int y = example.model->FirstSimYear; y <= example.model->LastSimYear; ++y)
          results.push_back(example.model->ResultAt(row, y));
      if (plainResults.empty()) plainResults = results;
      QVERIFY2(results == plainResults, folder.label);

      writeFile(workingFolder + "monitor.tmp", "a run's scratch file\n");
      document.DeleteScratchFiles();  // as the next site opens
      QVERIFY2(!std::filesystem::exists(workingFolder + "korvelpdata.tmp"), folder.label);
      QVERIFY2(!std::filesystem::exists(workingFolder + "monitor.tmp"), folder.label);
    }
  }
  std::filesystem::remove_all(root);
}

// A site whose folder's name no working copy in the cache can name, and whose folder
// cannot be used: the run is refused before anything is written, naming the folder and
// the character, with the one way out that fits why the copy lay away from the site.
void SiteDocumentTest::aRefusedWorkingCopySaysTheWayOutThatFitsWhy() {
  struct Case {
    const char* why;
    bool readOnly;       // else a program of another computer holds the folder
    const char* remedy;
  } const cases[] = {
      {"read-only", true, "Copy the site into a folder whose name has no such character."},
      {"held", false, "Close the other program that works on this site, then open it again here."},
  };
  const std::filesystem::path root =
      flib_testing::scratchBase() / ("site_document_remedy_" + std::to_string(::getpid()));
  std::filesystem::create_directories(root);
  for (const Case& c : cases) {
    ExampleSiteModel example(root / "semi;colon", {});
    const ScopedCacheHome cacheHome(QByteArray::fromStdString((root / "cache").string()));
    if (!c.readOnly) writeFile(example.dir / "korvelpdata.lock", "4711\nkorvelpstudio\nlaptop-7.invalid\n");
    StandInWindow window(example);
    ScriptedDialogs dialogs;
    std::string refusal, workingFolder;
    {
      site::SiteDocument document(window, dialogs);
      const std::string siteFolder = example.dir.string() + "/";
      if (c.readOnly)
        document.Scratch().SetWritableCheck(
            [siteFolder](const std::string& folder) { return folder.rfind(siteFolder, 0) != 0; });
      document.DataFile = document.OpenedDataFile = example.siteFile();
      document.DataDir = document.BrowseDir = siteFolder;
      document.PlaceWorkingFiles();
      workingFolder = document.WorkingDirectory();
      try {
        document.SaveWorkingCopyForRun();
      } catch (const std::exception& e) {
        refusal = e.what();
      }
      QVERIFY2(!std::filesystem::exists(workingFolder + "korvelpdata.tmp"), c.why);
    }
    QVERIFY2(workingFolder.rfind(example.dir.string() + "/", 0) != 0, workingFolder.c_str());
    QVERIFY2(refusal.find("the folder " + example.dir.string() + "/ holds the character ;") != std::string::npos,
             refusal.c_str());
    QVERIFY2(refusal.size() > std::strlen(c.remedy) &&
                 refusal.compare(refusal.size() - std::strlen(c.remedy), std::string::npos, c.remedy) == 0,
             refusal.c_str());
  }
  std::filesystem::remove_all(root);
}

int main(int argc, char** argv) {
  IsolateSettings();
  QCoreApplication app(argc, argv);
  SiteDocumentTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "document_test.moc"
