#include "site/site_document.h"

#include <QDir>

#include <filesystem>

#include "femodel/korvelp_model.h"
#include "femodel/mod_param.h"
#include "femodel/model_error.h"
#include "femodel/reference_form.h"
#include "femodel/site_title.h"
#include "fetools/gentools.h"
#include "site/folder_lock.h"
#include "site/site_window.h"
#include "widgets/studio_dialogs.h"

namespace site {

namespace {

// The title opening the file `list` last wrote gives: that of the SiteInfo value
// written, "0" when the file has none.
std::string titleOfWrittenFile(const CModParamList& list) {
  const std::string* written = list.LastWrittenValue("SiteInfo");
  const std::string title = written ? SiteTitleOf(*written) : std::string();
  return title.empty() ? std::string("0") : title;
}

}  // namespace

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
                       nowhere_ + "). Let one of these folders be written, or copy the site into a folder you can " +
                       "write and open it there.");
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
  const std::string directory = workingCopy ? SiteFolder() : DirectoryOfPath(target);
  try {
    paramList->WriteDataFile(target, directory, model->OutVarNames(), BalFileName, window_.SeaSaltOption(),
                             window_.VegetationRun(), workingCopy ? SiteFileUse::WorkingCopy : SiteFileUse::UserFile);
  } catch (const FolderNotNameable& refusal) {
    throw ModelError(workingCopy ? WithRemedy(refusal) : std::string(refusal.what()) + ". Save into the site's folder.");
  }

  if (!workingCopy) {
    const bool firstSave = !stamp_.HoldsFile();  // of a new site
    DataFile = target;
    stamp_.Take(target);
    // The saved file is the site now, as if it had been opened: messages about values
    // name its lines, and saved into another folder, the sheet shows its values, and
    // runs and dialogs read the files it names.
    const bool moved = paramList->AdoptLastWrittenFile();
    BrowseDir = DirectoryOfPath(target);
    if (moved) window_.ShowListAnew();
    window_.ClearSheetModified();
    window_.ClearBalanceFileModified();
    optionsChanged_ = false;
    obsChanged_ = false;
    paramsChanged_ = false;
    window_.ShowSavedFileName(target);
    if (moved)
      PlaceWorkingFiles();
    else if (!notes_.empty())
      window_.AppendToFileNameStatus(notes_);
    if (firstSave) {
      SiteTitle = titleOfWrittenFile(*paramList);
      window_.ShowSiteTitle();
    }
  }
  OpenedDataFile = target;
  return true;
}

void SiteDocument::ForgetChanges() { paramsChanged_ = obsChanged_ = optionsChanged_ = calibrated_ = false; }

void SiteDocument::TakeSheetIntoList() { paramsChanged_ = window_.SheetToParamList(); }

// ---------------------------------------------------------------------------------
// Working copy and scratch files

std::string SiteDocument::SiteFolder() const {
  const CModParamList* list = window_.ParamList();
  return list ? list->SourceDir() : std::string();
}

void SiteDocument::PlaceWorkingFiles() {
  const std::string site = SiteFolder();
  const std::string modelFolder = site.empty() ? std::string() : scratch_.FolderFor(site);
  std::vector<std::string> refused;  // the folders tried, for a note when none could be had
  if (!site.empty()) refused.push_back(site);
  if (DataDir.empty()) {
    runFolder_ = privateScratchFolder();
  } else if (DataDir == site) {
    runFolder_ = modelFolder;  // one folder, judged once
  } else {
    runFolder_ = scratch_.FolderFor(DataDir);
    refused.insert(refused.begin(), DataDir);
    // From the data directory the site's files must be nameable; else the copy and the
    // scratch files go where the model writes its own copy.
    if (!site.empty() && (runFolder_.empty() || !unnameableFrom(runFolder_).empty())) runFolder_ = modelFolder;
  }
  if (!runFolder_.empty()) scratchFolders_.insert(runFolder_);
  const std::string placedModel = site.empty() ? runFolder_ : modelFolder;

  // One note for the model's copy and the run's files, from this decision alone.
  nowhere_.clear();
  if (runFolder_.empty()) {
    for (const std::string& folder : refused) nowhere_ += whyRefused(folder) + "; ";
    nowhere_ += scratch_.WhyNoFolderOfItsOwn();
  }
  notes_ = placementNote(placedModel, site.empty() ? DataDir : site);
  if (runFolder_ != placedModel) notes_ += placementNote(runFolder_, DataDir);
  if (!notes_.empty()) window_.AppendToFileNameStatus(notes_);

  CKorvelp* model = window_.Model();
  if (!model) return;
  model->DataDir = placedModel;
  if (!placedModel.empty()) WrittenWorkingCopies.insert(placedModel + CMOD::kWorkingDataFile);
}

std::string SiteDocument::unnameableFrom(const std::string& folder) const {
  return ReferenceForm::WhyUnnameable(SiteFolder(), folder + CMOD::kWorkingDataFile, SiteFileUse::WorkingCopy);
}

std::string SiteDocument::whyRefused(const std::string& folder) const {
  const std::string why = scratch_.WhyNotUsable(folder);
  // Only the settings file names the data installation folder: the user is told where to mend it.
  if (why.empty() || DataDirNamedBy.empty() || folder != DataDir) return why;
  return why + " (the data folder, named by " + DataDirNamedBy + ")";
}

std::string SiteDocument::placementNote(const std::string& folder, const std::string& preferred) const {
  if (folder.empty()) return "   (working files cannot be written anywhere: " + nowhere_ + ")";
  const bool privateFolder = ScratchLocation::IsPrivateFolder(folder);
  if (!privateFolder && !ScratchLocation::IsUserFolder(folder)) return {};
  std::string why = whyRefused(preferred);
  if (privateFolder) why += "; and no working folder in the cache can be had: " + scratch_.WhyNoUserFolder();
  // A working folder from which the site's files cannot be named takes no file either.
  if (const std::string unnameable = unnameableFrom(folder); !unnameable.empty() && !SiteFolder().empty())
    return "   (no working copy can be written: " + why + "; " + unnameable + ")";
  return "   (working files go to " + folder + ": " + why + ")";
}

std::string SiteDocument::privateScratchFolder() {
  // Where $TMPDIR names no folder that exists Qt names none, and the pattern alone would lie in "/".
  if (!scratchDir_ && !QDir::tempPath().isEmpty())
    scratchDir_ = std::make_unique<QTemporaryDir>(QDir::tempPath() + "/korvelpstudio-XXXXXX");
  return scratchDir_ && scratchDir_->isValid() ? scratchDir_->path().toStdString() + "/" : std::string();
}

void SiteDocument::DeleteScratchFiles() {
  // Only the data directory (or the folder standing in for it) holds scratch files;
  // without one nothing is deleted.
  if (DataDir.empty()) return;
  std::error_code ignored;
  for (const std::string& folder : scratchFolders_)
    for (const char* name : kScratchFiles) std::filesystem::remove(folder + name, ignored);
  scratchFolders_.clear();
}

std::string SiteDocument::WithRemedy(const FolderNotNameable& refusal) const {
  // The copy lies away from the site's folder only because that folder cannot be
  // used: the way out depends on why.
  const std::string why = scratch_.WhyNotUsable(SiteFolder());
  const std::string remedy = why.rfind(FolderLock::kHeldByAnotherProgram, 0) == 0
                                 ? "Close the other program that works on this site, then open it again here."
                                 : "Copy the site into a folder whose name has no such character.";
  return std::string(refusal.what()) + ". " + remedy;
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
