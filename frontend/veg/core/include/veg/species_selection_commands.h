#pragma once
// The commands of the species selection on the vegetation tab: "Select vegetation
// type", "Add species", "Save selection to NIMBRA file", and the check marks a
// species file gets when it is first loaded. Plain C++ over the tab, the vegetation
// object and the two dialogs as narrow interfaces, so they run without windows.
#include <string>
#include <vector>

#include "femodel/user_dialogs.h"
#include "veg/species_selection.h"

namespace veg {

// "NIMBRA/VEG data file not found!" and the file looked for, with the file of that
// name in another case where there is one.
std::string SpeciesFileNotFound(const std::string& fileName);

// What the species selection needs of the vegetation tab and its vegetation object.
class SpeciesListHost {
 public:
  virtual ~SpeciesListHost() = default;
  virtual std::string VegDataFile() const = 0;   // the species file the tab shows
  virtual std::string SiteDataFile() const = 0;  // the site data file (start directory of the save dialog)
  // The species names of the vegetation object in species order (as the file names them).
  virtual std::vector<std::string> FileSpecies() const = 0;
  // The species check list.
  virtual std::vector<SpeciesItem> SpeciesList() const = 0;
  virtual void SetSpeciesList(const std::vector<SpeciesItem>& items) = 0;
  // Appends a species to the check list, checked, and selects it in the vegetation object.
  virtual void AppendSpecies(const std::string& name) = 0;
  // The checked items become the vegetation object's selection.
  virtual void SyncSpeciesSelection() = 0;
  virtual void SetSpeciesLabel(const std::string& text) = 0;
  // Empties every series of the occurrence chart and hides it from the legend.
  virtual void ClearOccurrenceChart() = 0;
  // Enables "Run Model" and forgets the last vegetation run.
  virtual void ReadyForRun() = 0;
};

// Writes the selected species of the vegetation object as a species file; a library
// failure is shown as "Write failed: " and its message.
class SpeciesFileWriter {
 public:
  virtual ~SpeciesFileWriter() = default;
  virtual void WriteSpeciesFile(const std::string& fileName) = 0;
};

// How the species selection dialog was closed.
enum class HabitatDialogResult { UseHabitatSpecies, UseAllSpecies, Closed };

// The species selection dialog as the commands use it.
class HabitatDialog {
 public:
  virtual ~HabitatDialog() = default;
  virtual void ClearPlantSpecies() = 0;
  virtual HabitatDialogResult ShowModal() = 0;
  // The plant species of the chosen habitat.
  virtual std::vector<std::string> PlantSpecies() const = 0;
};

// The add-species dialog: shows the candidates and returns the species to add
// (empty unless closed with OK).
class AddSpeciesDialog {
 public:
  virtual ~AddSpeciesDialog() = default;
  virtual std::vector<std::string> ChooseSpecies(const std::vector<AddCandidate>& candidates) = 0;
};

class SpeciesSelectionCommands {
 public:
  static constexpr const char* kNimbraFilter = "Nimbra files (*.csv)|*.csv";

  SpeciesSelectionCommands(SpeciesListHost& host, SpeciesFileWriter& writer, HabitatDialog& habitatDialog,
                           AddSpeciesDialog& addDialog, UserDialogs& dialogs);

  // "Select vegetation type".
  void ButtonSelVegClick();
  // The chosen plant species become the species list; returns the count text.
  std::string ApplyHabitatSelection();
  // "Add species".
  void SpeedButtonAddSpecClick();
  // "Save selection to NIMBRA file".
  void SpeedButtonSaveNimbraClick();
  // Shows the species selection dialog; "Use these plant species" applies the
  // habitat (true); any other close changes nothing (false).
  bool OfferHabitatSelection();
  // The check marks of a freshly loaded species file: for the default species file
  // the species selection dialog decides ("Use these plant species" applies the
  // habitat, any other close checks every species); any other file gets every species checked.
  void SettleInitialChecks(const std::string& defaultFileName);

 private:
  void checkAllSpecies();

  SpeciesListHost& host_;
  SpeciesFileWriter& writer_;
  HabitatDialog& habitatDialog_;
  AddSpeciesDialog& addDialog_;
  UserDialogs& dialogs_;
};

}  // namespace veg
