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

  // The directory where scratch files and the working data file live: the data
  // directory, or a private scratch directory while none is set. A data directory
  // the user cannot write, or one another program works in, gives way to the
  // per-user cache folder. Where no file in it could name the site's files (the site's
  // folder holds a character a reader takes for syntax), they go where the model
  // writes its own copy: the site's folder, or the folder standing in for it.
  std::string WorkingDirectory() const;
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
  // The model object works in the site's folder, or where it can write; the status
  // bars say when its files go elsewhere.
  void GiveModelItsDirectory();

  // The open dialog, proposing the last data file when `useLast`; asks again while a
  // file that must exist does not. Empty when cancelled.
  std::string AskInputFileName(bool useLast, bool mustExist, const std::string& startDirectory,
                               const std::string& filter);

  std::string DataFile, OpenedDataFile, DataDir, BrowseDir, LastDataFileName;
  std::string WorkFileName = "korvelpdata.tmp";
  std::set<std::string> WrittenWorkingCopies;  // every "korvelpdata.tmp" written, removed at exit
  std::string BalFileName;
  std::string SiteTitle = "0";

 private:
  enum class SaveMode { AskFirst, Explicit, WorkingCopyForRun, WorkingCopyForLoadRun };
  bool save(SaveMode mode);
  // The site's present folder: that of the site file, or the folder it was opened from.
  std::string siteFolder() const;
  void noteScratchFolder(const std::string& folder, const std::string& preferred);

  SiteWindow& window_;
  studio::StudioDialogs& dialogs_;
  bool paramsChanged_ = false, obsChanged_ = false, optionsChanged_ = false, calibrated_ = false;
  mutable std::unique_ptr<QTemporaryDir> scratchDir_;
  mutable std::set<std::string> scratchFolders_;  // every folder scratch files may have gone to
  ScratchLocation scratch_;
  SiteFileStamp stamp_;
};

}  // namespace site
