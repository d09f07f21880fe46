#pragma once
// What the vegetation tab holds between commands: the vegetation object, the
// species and comparison files, and where the tab stands.
#include <functional>
#include <memory>
#include <string>

#include "veg/cveg.h"

namespace veg {

struct VegetationState {
  std::unique_ptr<CVEG> VegModel;
  std::string VegCompFile;
  bool VegRunDone = false;
  std::string DefaultNimbraFile = "NIMBRA5d_20-5-2016_2s.csv.csv";  // the species file in the data directory
  std::string VegDataFile;  // the species file loaded
  bool VegTabPending = true;  // the tab is still to be set up at a visit
  bool AddSpeciesPending = true;
  bool UseAllSpecies = false;
  bool VegHintShown = false;  // the sub-title names the species under the mouse
  bool ObjectRun = false;     // the current object holds a run

  // Step 8 of InitVeg for the default species file: shows the species selection
  // dialog, checks the chosen species in the list and returns true when the user
  // took them ("Use these plant species"). Unset: as if closed without OK.
  std::function<bool()> ShowSpeciesSelection;
};

}  // namespace veg
