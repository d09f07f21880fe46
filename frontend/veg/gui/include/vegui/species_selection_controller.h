#pragma once
// The species selection commands of the vegetation tab as the window runs them:
// "Select vegetation type", "Add species", "Save selection to NIMBRA file" and the
// check marks of a freshly loaded species file, over the two dialogs built at start.
// A failure is shown through the dialog service; nothing escapes to the event loop.
#include <memory>
#include <string>
#include <vector>

#include "femodel/user_dialogs.h"
#include "veg/species_selection_commands.h"

class QListWidget;

namespace veg {

class TFormAddSpecies;
class TFormSelSpecies;

// A checkable list (the species check list) read as species items and written back.
std::vector<SpeciesItem> CheckListItems(const QListWidget& list);
void SetCheckListItems(QListWidget& list, const std::vector<SpeciesItem>& items);
void AppendCheckedItem(QListWidget& list, const std::string& name);

class SpeciesSelectionController {
 public:
  SpeciesSelectionController(TFormSelSpecies& selectDialog, TFormAddSpecies& addDialog, SpeciesListHost& host,
                             SpeciesFileWriter& writer, UserDialogs& dialogs);
  ~SpeciesSelectionController();

  void ButtonSelVegClick();
  void SpeedButtonAddSpecClick();
  void SpeedButtonSaveNimbraClick();
  // Empties the plant species list and shows the species selection dialog; true
  // when "Use these plant species" made the habitat's species the list.
  bool OfferHabitatSelection();
  // Steps 7 and 8 of loading a species file: the plant species list emptied, then
  // the dialog for the default species file, every species checked for any other.
  void SettleInitialChecks(const std::string& defaultFileName);

 private:
  template <class Command>
  void run(Command&& command);

  TFormSelSpecies& selectDialog_;
  UserDialogs& dialogs_;
  std::unique_ptr<SpeciesSelectionCommands> commands_;
};

}  // namespace veg
