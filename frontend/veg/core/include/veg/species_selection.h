#pragma once
// The rules of the species selection, over plain lists of names: a habitat's plant
// species as the species list, the species that "Add species" offers, and the
// check of a species selection file name. Species files name species with '_'
// between words; the habitat library and every displayed list use blanks.
#include <cstddef>
#include <string>
#include <vector>

namespace veg {

// One item of the species check list.
struct SpeciesItem {
  std::string name;
  bool checked = false;
  bool operator==(const SpeciesItem&) const = default;
};

// The name a list shows for a species of a species file: every '_' a blank,
// trailing blanks removed.
std::string DisplayName(const std::string& fileName);

// Whether two names name the same species: '_' and blank alike, trailing blanks ignored.
bool SameSpecies(const std::string& a, const std::string& b);

// Whether the file name part of a species file path is the default species file
// (both trimmed, letter case ignored).
bool IsDefaultSpeciesFile(const std::string& path, const std::string& defaultFileName);

// The species list after "Use these plant species": the habitat's species in
// their order, checked where the species file holds them.
struct HabitatSelection {
  std::vector<SpeciesItem> items;
  int matches = 0;        // checked items
  std::string countText;  // "%i species loaded;%i selected"
};
HabitatSelection SelectHabitatSpecies(const std::vector<std::string>& habitatSpecies,
                                      const std::vector<std::string>& fileSpecies);

// Every species of the file, checked ("Use all Species in NIMBRA fle", first visit
// of a file other than the default).
std::vector<SpeciesItem> AllSpeciesChecked(const std::vector<std::string>& fileSpecies);

// An entry of the "Add species" list: a species of the file, offered (enabled)
// unless the species list already holds it.
struct AddCandidate {
  std::string name;
  bool enabled = true;
  bool operator==(const AddCandidate&) const = default;
};
std::vector<AddCandidate> AddSpeciesCandidates(const std::vector<std::string>& fileSpecies,
                                               const std::vector<SpeciesItem>& speciesList);

// The species to append: checked and enabled candidates, each once, in list order.
std::vector<std::string> SpeciesToAdd(const std::vector<AddCandidate>& candidates, const std::vector<bool>& checked);

// The longest species selection file name the vegetation object takes.
inline constexpr std::size_t kMaxSelectionFileName = 127;

// The message that refuses a species selection file name, or the empty text when it fits.
std::string SelectionFileNameProblem(const std::string& fileName);

}  // namespace veg
