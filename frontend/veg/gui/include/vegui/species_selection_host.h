#pragma once
// The species selection wired into the vegetation tab: the tab's check list and
// vegetation object as the species selection sees them, and its three buttons and
// the first load of the default species file routed to the selection commands.
#include <memory>

#include "veg/species_selection_commands.h"

class UserDialogs;

namespace veg {

class SpeciesSelectionController;
class TFormAddSpecies;
class TFormSelSpecies;
class VegetationController;

class VegetationSpeciesSelection : public SpeciesListHost, public SpeciesFileWriter {
 public:
  VegetationSpeciesSelection(VegetationController& tab, TFormSelSpecies& selectDialog,
                             TFormAddSpecies& addDialog, UserDialogs& dialogs);
  ~VegetationSpeciesSelection() override;

  std::string VegDataFile() const override;
  std::string SiteDataFile() const override;
  std::vector<std::string> FileSpecies() const override;
  std::vector<SpeciesItem> SpeciesList() const override;
  void SetSpeciesList(const std::vector<SpeciesItem>& items) override;
  void AppendSpecies(const std::string& name) override;
  void SyncSpeciesSelection() override;
  void SetSpeciesLabel(const std::string& text) override;
  void ClearOccurrenceChart() override;
  void ReadyForRun() override;
  void WriteSpeciesFile(const std::string& fileName) override;

 private:
  VegetationController& tab_;
  std::unique_ptr<SpeciesSelectionController> controller_;
};

}  // namespace veg
