#pragma once
// The site as a document of its own: the site data file's name and folders, what
// changed since it was read or saved, the working copy the model reads and the
// scratch files of runs, and the commands that save it, one per intent. What a save
// needs of the window comes through SiteWindow; every question goes through the
// dialog service.
#include <QTemporaryDir>
#include <array>
#include <memory>
#include <set>
#include <string>

#include "shell/site_edits.h"
#include "site/scratch_location.h"
#include "site/site_file_stamp.h"

class FolderNotNameable;

namespace studio {
class StudioDialogs;
}

namespace site {

class SiteWindow;

class SiteDocument : public shell::SiteEdits {
 public:
  static constexpr std::array<const char*, 11> kScratchFiles = {
      "korvelpdata.tmp",  "korvelpin.tmp",    "monitor.tmp",      "tlftimed.mon",
      "tlftimedev.out",   "tlftimedev.prev",  "obs.tmp",          "bcrunstat_00.tmp",
      "bcrunstat_01.tmp", "bcrunstat_02.tmp", "calpar.lst"};

  SiteDocument(SiteWindow& window, studio::StudioDialogs& dialogs);
  ~SiteDocument() override;
  SiteDocument(const SiteDocument&) = delete;
  SiteDocument& operator=(const SiteDocument&) = delete;

  // The save commands. Each writes the sheet and returns false when the user
  // cancelled (the data stay as they are); a file that cannot be written throws.
  // The working copy the model reads ("korvelpdata.tmp" in the working directory), no
  // question.
  bool SaveWorkingCopyForRun() override;
  // The working copy of a load-tab run: the list as that run set it (its own period and
  // deposition), without taking the sheet over them.
  bool SaveWorkingCopyForLoadRun() override;
  // "Save Korvel+ data file": no question, straight to the file dialog, when anything changed.
  bool SaveExplicitly();
  // Before another site is opened or created, or the window closes: asks first when
  // anything changed.
  bool AskAndSave();

  void NoteParamsChanged() override { paramsChanged_ = true; }
  void NoteObsChanged() override { obsChanged_ = true; }
  void NoteCalibrated() override { calibrated_ = true; }
  void NoteOptionsChanged() { optionsChanged_ = true; }
  // Another site's data come: nothing of them has changed yet.
  void ForgetChanges();
  // The sheet was read into the parameter list: the parameters changed when an edit
  // of the sheet is modified (what the list held before counts no more).
  void TakeSheetIntoList();
  // Something a save would write changed since the site was read or saved.
  bool IsChanged() const { return paramsChanged_ || obsChanged_ || optionsChanged_; }
  bool ParamsChanged() const { return paramsChanged_; }
  bool ObsChanged() const { return obsChanged_; }
  bool OptionsChanged() const { return optionsChanged_; }
  // Calibrated values were taken since the site was opened.
  bool Calibrated() const { return calibrated_; }

  // Decides where the model writes its own copy ("korvelpdata.tmp" in the site's
  // folder, or the working folder standing in for it where that folder cannot be
  // used) and where a run's working copy and the scratch files go (the data
  // directory, or a private folder while none is set; where that cannot be used
  // either, the cache's working folder; where no file there could name the site's
  // files, the folder of the model's copy). Gives the model its folder and notes in
  // the status bars where the files go and why, or why they can go nowhere. Called
  // when a site is opened or created and after a save that moves it: the answer is
  // kept, and no folder already refused is tried again until then.
  void PlaceWorkingFiles();
  // The folder of a run's working copy and the scratch files, as last decided; empty
  // when none can be had.
  std::string WorkingDirectory() const { return runFolder_; }
  // The site's folder, as the parameter list holds it (that of the file read or
  // saved; for a new site before its first save, that of the site before it); empty
  // for a new site with no site before it.
  std::string SiteFolder() const;
  // Where scratch files may go; tests replace its writability check.
  ScratchLocation& Scratch() { return scratch_; }
  // The site file as this program last read or wrote it.
  SiteFileStamp& Stamp() { return stamp_; }
  // The scratch files of runs, in every folder they went to since the last call;
  // none without a data directory.
  void DeleteScratchFiles();
  // Every working copy written, wherever it went.
  void RemoveWorkingCopies();
  // A working copy's refusal to name the site's folder, with the one way out that
  // fits why the copy lies away from that folder.
  std::string WithRemedy(const FolderNotNameable& refusal) const;
  // The open dialog, proposing the last data file when `useLast`; asks again while a
  // file that must exist does not. Empty when cancelled.
  std::string AskInputFileName(bool useLast, bool mustExist, const std::string& startDirectory,
                               const std::string& filter);

  std::string DataFile, OpenedDataFile, DataDir, BrowseDir, LastDataFileName;
  // Where the data directory was named when the settings named it ("DataInstallDir in
  // <settings file>"), for the note when that folder cannot be used; else empty.
  std::string DataDirNamedBy;
  std::string WorkFileName = "korvelpdata.tmp";
  std::set<std::string> WrittenWorkingCopies;  // every "korvelpdata.tmp" written, removed at exit
  std::string BalFileName;
  // The site's title as opening its file gives it: the "SiteInfo" value, "0" when the
  // file has none. A new site's is the one its own sheet gives until its first save.
  std::string SiteTitle = "0";

 private:
  enum class SaveMode { AskFirst, Explicit, WorkingCopyForRun, WorkingCopyForLoadRun };
  bool save(SaveMode mode);
  // The private folder of a run's files while no data directory is set.
  std::string privateScratchFolder();
  // Why the files that belong in `preferred` went to `folder` instead, or why they
  // could go nowhere; empty when they went where they belong.
  std::string placementNote(const std::string& folder, const std::string& preferred) const;
  // Why `folder` was refused, and where it was named when the settings named it.
  std::string whyRefused(const std::string& folder) const;
  // Why a working copy in `folder` could not name the site's files; empty when it can.
  std::string unnameableFrom(const std::string& folder) const;

  SiteWindow& window_;
  studio::StudioDialogs& dialogs_;
  bool paramsChanged_ = false, obsChanged_ = false, optionsChanged_ = false, calibrated_ = false;
  std::unique_ptr<QTemporaryDir> scratchDir_;
  std::set<std::string> scratchFolders_;  // every folder scratch files may have gone to
  std::string runFolder_;                 // as last placed; empty when none can be had
  std::string notes_;                     // what the status bars say of it
  std::string nowhere_;                   // why no folder could be had; empty when one was
  ScratchLocation scratch_;
  SiteFileStamp stamp_;
};

}  // namespace site
