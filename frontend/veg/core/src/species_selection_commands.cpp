/*
 * Carries out the species-list commands of the user interface: checking all species, choosing by
 * habitat, adding species and saving a selection. The class owns no list of its own. It reads from
 * and writes to the host, asks the user through the dialogs and leaves matching to the selection
 * functions. Whenever the list is replaced, the host's selection is synchronised afterwards. The
 * host, writer and dialogs are held by reference and must outlive this object.
 */
#include "veg/species_selection_commands.h"

#include <filesystem>

#include "fetools/file_name_case.h"
#include "fetools/gentools.h"

namespace veg {

std::string SpeciesFileNotFound(const std::string& fileName) {
  return "NIMBRA/VEG data file not found!\n" + fileName + CaseMismatchNote(fileName);
}

SpeciesSelectionCommands::SpeciesSelectionCommands(SpeciesListHost& host, SpeciesFileWriter& writer,
                                                   HabitatDialog& habitatDialog, AddSpeciesDialog& addDialog,
                                                   UserDialogs& dialogs)
    : host_(host), writer_(writer), habitatDialog_(habitatDialog), addDialog_(addDialog), dialogs_(dialogs) {}

void SpeciesSelectionCommands::checkAllSpecies() {
  host_.SetSpeciesList(AllSpeciesChecked(host_.FileSpecies()));
  host_.SyncSpeciesSelection();
}

void SpeciesSelectionCommands::ButtonSelVegClick() {
  std::error_code error;
  // With the error code, a failed lookup returns false instead of throwing, so it is reported as a
  // missing file.
  if (!std::filesystem::exists(host_.VegDataFile(), error)) {
    dialogs_.ShowMessage(SpeciesFileNotFound(host_.VegDataFile()));
    return;
  }
  // Cleared before the dialog opens, so plants from an earlier opening do not carry over into this
  // choice.
  habitatDialog_.ClearPlantSpecies();
  switch (habitatDialog_.ShowModal()) {
    case HabitatDialogResult::UseHabitatSpecies:
      ApplyHabitatSelection();
      host_.ClearOccurrenceChart();
      break;
    case HabitatDialogResult::UseAllSpecies:
      checkAllSpecies();
      break;
    case HabitatDialogResult::Closed:  // list and selection stay as they were
      break;
  }
  // Reached after all three dialog results, including Closed, but not when the data file is
  // missing.
  host_.ReadyForRun();
}

// Sets the list before the sync, which has to work from the new items. The returned text is the
// one shown in the label.
std::string SpeciesSelectionCommands::ApplyHabitatSelection() {
  const HabitatSelection selection = SelectHabitatSpecies(habitatDialog_.PlantSpecies(), host_.FileSpecies());
  host_.SetSpeciesList(selection.items);
  host_.SyncSpeciesSelection();
  host_.SetSpeciesLabel(selection.countText);
  return selection.countText;
}

void SpeciesSelectionCommands::SpeedButtonAddSpecClick() {
  // Offered afresh each time from the current file and list, so an added species
  // always belongs to the file the list came from and is added once.
  for (const std::string& name : addDialog_.ChooseSpecies(AddSpeciesCandidates(host_.FileSpecies(), host_.SpeciesList())))
    host_.AppendSpecies(name);
}

void SpeciesSelectionCommands::SpeedButtonSaveNimbraClick() {
  const std::string fileName = dialogs_.AskSaveFileName(DirectoryOfPath(host_.SiteDataFile()), kNimbraFilter);
  // An empty name ends the command without a message.
  if (fileName.empty()) return;
  // Checked before the writer is called, so a name too long for its field creates no file.
  const std::string problem = SelectionFileNameProblem(fileName);
  if (!problem.empty()) {
    dialogs_.ShowMessage(problem);
    return;
  }
  writer_.WriteSpeciesFile(fileName);
}

// The habitat dialog is offered for the default species file alone. Unlike in ButtonSelVegClick,
// closing it here does not leave the list as it was: all species get checked.
void SpeciesSelectionCommands::SettleInitialChecks(const std::string& defaultFileName) {
  if (!IsDefaultSpeciesFile(host_.VegDataFile(), defaultFileName)) {
    checkAllSpecies();
    return;
  }
  if (!OfferHabitatSelection()) checkAllSpecies();
}

bool SpeciesSelectionCommands::OfferHabitatSelection() {
  if (habitatDialog_.ShowModal() != HabitatDialogResult::UseHabitatSpecies) return false;
  ApplyHabitatSelection();
  return true;
}

}  // namespace veg
