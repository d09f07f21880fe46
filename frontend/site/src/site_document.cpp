#include "site/site_document.h"

#include <QDir>

#include <filesystem>

#include "femodel/korvelp_model.h"
#include "femodel/mod_param.h"
#include "femodel/model_error.h"
#include "femodel/reference_form.h"
#include "fetools/gentools.h"
#include "site/folder_lock.h"
#include "site/site_window.h"
#include "widgets/studio_dialogs.h"

namespace site {

SiteDocument::SiteDocument(SiteWindow& window, studio::StudioDialogs& dialogs) : window_(window), dialogs_(dialogs) {}

SiteDocument::~SiteDocument() = default;

// ---------------------------------------------------------------------------------
// Saving

bool SiteDocument::SaveWorkingCopyForRun() { return save(SaveMode::WorkingCopyForRun); }
bool SiteDocument::SaveWorkingCopyForLoadRun() { return save(SaveMode::WorkingCopyForLoadRun); }
bool SiteDocument::SaveExplicitly() { return save(SaveMode::Explicit); }
bool SiteDocument::AskAndSave() { return save(SaveMode::AskFirst); }

bool SiteDocument::save(SaveMode mode) {
  CModParamList* paramList = window_.ParamList();
  CKorvelp* model = window_.Model();
  if (!paramList || !model) return true;
  const bool workingCopy = mode == SaveMode::WorkingCopyForRun || mode == SaveMode::WorkingCopyForLoadRun;
  // A load-tab run saves the list with its own period and deposition, not the sheet.
  if (mode != SaveMode::WorkingCopyForLoadRun) TakeSheetIntoList();
  if (window_.BalanceFileModified()) paramsChanged_ = true;
  WorkFileName = "korvelpdata.tmp";

  std::string target;
  if (workingCopy) {
    const std::string folder = WorkingDirectory();
    // Without a folder the name would be the current folder's, perhaps another program's.
    if (folder.empty())
      throw ModelError("The working copy of " + DataFile + " cannot be written: no folder can be had for it (" +
                       scratch_.WhyNoFolder(DataDir) + ")");
    WorkFileName = folder + "korvelpdata.tmp";
    target = WorkFileName;
    WrittenWorkingCopies.insert(target);
  } else {
    if (!IsChanged()) return true;
    if (mode == SaveMode::AskFirst) {
      const bool onlyObservations = obsChanged_ && !paramsChanged_ && !optionsChanged_;
      const studio::SaveAnswer answer = dialogs_.AskSaveDiscardCancel(
          "Save changes to data file ?",
          onlyObservations ? "Only observations changed, save anyway" : "Parameter values changed..");
      if (answer == studio::SaveAnswer::Discard) return true;
      if (answer == studio::SaveAnswer::Cancel) return false;
    }
    // A value of the sheet was told and not taken: the file would not say what the sheet shows.
    if (window_.SheetHoldsUnwritableText()) return false;
    target = dialogs_.AskSaveFileName(DirectoryOfPath(DataFile), "Data files (*.*)|*.*");
    if (target.empty()) return false;
    // Another program saved the site since: its change is not overwritten unasked.
    if (stamp_.ChangedSince(target) &&
        !dialogs_.AskYesNo(target + " was changed by another program since it was opened. Replace it?",
                           "Save Korvel+ data file"))
      return false;
  }

  // The site becomes the file chosen only once it is written: a refused or failed
  // write leaves it the file it was.
  std::string directory = DirectoryOfPath(workingCopy ? DataFile : target);
  if (directory.empty()) directory = DataDir;
  try {
    paramList->WriteDataFile(target, directory, model->OutVarNames(), BalFileName, window_.SeaSaltOption(),
                             window_.VegetationRun(), workingCopy ? SiteFileUse::WorkingCopy : SiteFileUse::UserFile);
  } catch (const FolderNotNameable& refusal) {
    throw ModelError(workingCopy ? WithRemedy(refusal) : std::string(refusal.what()) + ". Save into the site's folder.");
  }

  if (!workingCopy) {
    DataFile = target;
    stamp_.Take(target);
    paramList->AdoptLastWrittenFile();  // messages about values name the saved file's lines
    window_.ClearSheetModified();
    window_.ClearBalanceFileModified();
    optionsChanged_ = false;
    obsChanged_ = false;
    paramsChanged_ = false;
    window_.ShowSavedFileName(target);
  }
  OpenedDataFile = target;
  return true;
}

void SiteDocument::ForgetChanges() { paramsChanged_ = obsChanged_ = optionsChanged_ = calibrated_ = false; }

void SiteDocument::TakeSheetIntoList() { paramsChanged_ = window_.SheetToParamList(); }

// ---------------------------------------------------------------------------------
// Working copy and scratch files

std::string SiteDocument::siteFolder() const {
  const std::string folder = DirectoryOfPath(DataFile);
  return folder.empty() ? BrowseDir : folder;
}

std::string SiteDocument::WorkingDirectory() const {
  if (!DataDir.empty()) {
    const std::string dataFolder = scratch_.FolderFor(DataDir);
    const std::string site = siteFolder();
    // Judged at every call against the site's present folder: a Save as may have moved it.
    if (site.empty() || (!dataFolder.empty() &&
                         ReferenceForm::WhyUnnameable(site, dataFolder + CMOD::kWorkingDataFile,
                                                      SiteFileUse::WorkingCopy).empty())) {
      if (!dataFolder.empty()) scratchFolders_.insert(dataFolder);
      return dataFolder;
    }
    // From the data directory the site's files cannot be named: the copy and the
    // scratch files go where the model writes its own copy, the site's folder or the
    // working folder that stands in for it.
    const std::string modelFolder = scratch_.FolderFor(site);
    if (!modelFolder.empty()) scratchFolders_.insert(modelFolder);
    return modelFolder;
  }
  // No data directory yet: a private scratch directory, removed with the document.
  // Where $TMPDIR names no folder that exists Qt names none, and the pattern alone would lie in "/".
  if (!scratchDir_ && !QDir::tempPath().isEmpty())
    scratchDir_ = std::make_unique<QTemporaryDir>(QDir::tempPath() + "/korvelpstudio-XXXXXX");
  return scratchDir_ && scratchDir_->isValid() ? scratchDir_->path().toStdString() + "/" : std::string();
}

void SiteDocument::DeleteScratchFiles() {
  // Only the data directory (or the folder standing in for it) holds scratch files;
  // without one nothing is deleted.
  if (DataDir.empty()) return;
  // Those of the present working folder (which WorkingDirectory adds to the folders
  // it handed out) and of every folder handed out since the last call.
  WorkingDirectory();
  std::error_code ignored;
  for (const std::string& folder : scratchFolders_)
    for (const char* name : kScratchFiles) std::filesystem::remove(folder + name, ignored);
  scratchFolders_.clear();
}

void SiteDocument::GiveModelItsDirectory() {
  CKorvelp* model = window_.Model();
  if (!model) return;
  model->DataDir = scratch_.CanUse(BrowseDir) ? BrowseDir : WorkingDirectory();
  WrittenWorkingCopies.insert(model->DataDir + CMOD::kWorkingDataFile);  // the model writes its copy there
  noteScratchFolder(model->DataDir, BrowseDir);
  // The run's scratch files, unless they go with the model's copy (noted above).
  if (const std::string scratch = WorkingDirectory(); scratch != model->DataDir) noteScratchFolder(scratch, DataDir);
}

std::string SiteDocument::WithRemedy(const FolderNotNameable& refusal) const {
  // The copy lies away from the site's folder only because that folder cannot be
  // used: the way out depends on why.
  const std::string why = scratch_.WhyNotUsable(siteFolder());
  const std::string remedy = why.rfind(FolderLock::kHeldByAnotherProgram, 0) == 0
                                 ? "Close the other program that works on this site, then open it again here."
                                 : "Copy the site into a folder whose name has no such character.";
  return std::string(refusal.what()) + ". " + remedy;
}

// Working files away from the site: the status bars under the input file's name say where and why.
void SiteDocument::noteScratchFolder(const std::string& folder, const std::string& preferred) {
  if (folder.empty()) {
    window_.AppendToFileNameStatus("   (working files cannot be written anywhere: " + scratch_.WhyNoFolder(preferred) +
                                   ")");
    return;
  }
  const bool privateFolder = ScratchLocation::IsPrivateFolder(folder);
  if (!privateFolder && !ScratchLocation::IsUserFolder(folder)) return;
  std::string why = scratch_.WhyNotUsable(preferred);
  if (why.empty()) why = "the folder they belong in cannot be written";
  if (privateFolder) why += "; and no working folder in the cache can be had: " + scratch_.WhyNoUserFolder();
  window_.AppendToFileNameStatus("   (working files go to " + folder + ": " + why + ")");
}

void SiteDocument::RemoveWorkingCopies() {
  // Wherever a copy went: beside each site opened, and in every data directory
  // used, also one that "Save as" has since moved away from.
  std::error_code ignored;
  for (const std::string& copy : WrittenWorkingCopies) std::filesystem::remove(copy, ignored);
  WrittenWorkingCopies.clear();
}

// ---------------------------------------------------------------------------------
// The open dialog

std::string SiteDocument::AskInputFileName(bool useLast, bool mustExist, const std::string& startDirectory,
                                           const std::string& filter) {
  const QString current = QDir::currentPath();
  // The dialog starts in the start directory, proposing the last data file (or "Korvelp.in").
  std::string proposal = startDirectory;
  if (useLast) {
    const std::string name = LastDataFileName.empty() ? std::string("Korvelp.in") : LastDataFileName;
    if (name.front() == '/' || startDirectory.empty())
      proposal = name;
    else
      proposal = startDirectory + (startDirectory.back() == '/' ? "" : "/") + name;
  }
  for (;;) {
    std::string chosen = dialogs_.AskOpenFileName(proposal, filter);
    QDir::setCurrent(current);
    // Cancelling opens nothing, not even the last data file.
    if (chosen.empty()) return {};
    if (mustExist && !std::filesystem::exists(chosen)) {
      dialogs_.ShowMessage(studio::MissingInputFileMessage(chosen));
      continue;
    }
    return chosen;
  }
}

}  // namespace site
