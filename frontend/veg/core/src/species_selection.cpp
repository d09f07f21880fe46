/*
 * Matches species names between a habitat, the loaded species file and the list on screen, and
 * derives check marks, add candidates and a count text from the matches. Names are compared in
 * display form, so underscores and blanks count as the same. The functions keep no state: the
 * candidates from AddSpeciesCandidates go back into SpeciesToAdd together with the user's check
 * marks.
 */
#include "veg/species_selection.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "fetools/gentools.h"

namespace veg {
namespace {

std::string lowerCase(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

bool listHolds(const std::vector<SpeciesItem>& list, const std::string& name) {
  return std::any_of(list.begin(), list.end(), [&](const SpeciesItem& item) { return SameSpecies(item.name, name); });
}

}  // namespace

// Underscores turn into blanks before the end is trimmed, so "Picea_abies_" becomes "Picea abies"
// and a name of underscores alone becomes empty.
std::string DisplayName(const std::string& fileName) {
  std::string name = fileName;
  std::replace(name.begin(), name.end(), '_', ' ');
  const auto end = name.find_last_not_of(' ');
  return end == std::string::npos ? std::string() : name.substr(0, end + 1);
}

bool SameSpecies(const std::string& a, const std::string& b) { return DisplayName(a) == DisplayName(b); }

bool IsDefaultSpeciesFile(const std::string& path, const std::string& defaultFileName) {
  // Without a slash the whole path is taken as the file name.
  const auto slash = path.find_last_of('/');
  const std::string fileName = slash == std::string::npos ? path : path.substr(slash + 1);
  return lowerCase(TrimText(fileName)) == lowerCase(TrimText(defaultFileName));
}

HabitatSelection SelectHabitatSpecies(const std::vector<std::string>& habitatSpecies,
                                      const std::vector<std::string>& fileSpecies) {
  HabitatSelection selection;
  for (const std::string& chosen : habitatSpecies) {
    const bool inFile = std::any_of(fileSpecies.begin(), fileSpecies.end(),
                                    [&](const std::string& species) { return SameSpecies(species, chosen); });
    // A habitat species missing from the file stays in the list, unchecked, under the name the
    // habitat gives it.
    selection.items.push_back({chosen, inFile});
    selection.matches += inFile;
  }
  char text[64];
  std::snprintf(text, sizeof text, "%i species loaded;%i selected", static_cast<int>(fileSpecies.size()),
                selection.matches);
  selection.countText = text;
  return selection;
}

std::vector<SpeciesItem> AllSpeciesChecked(const std::vector<std::string>& fileSpecies) {
  std::vector<SpeciesItem> items;
  for (const std::string& species : fileSpecies) items.push_back({DisplayName(species), true});
  return items;
}

// Species already in the list are still offered, but disabled, so the candidates keep the file's
// order and length.
std::vector<AddCandidate> AddSpeciesCandidates(const std::vector<std::string>& fileSpecies,
                                               const std::vector<SpeciesItem>& speciesList) {
  std::vector<AddCandidate> candidates;
  for (const std::string& species : fileSpecies)
    candidates.push_back({DisplayName(species), !listHolds(speciesList, species)});
  return candidates;
}

std::vector<std::string> SpeciesToAdd(const std::vector<AddCandidate>& candidates, const std::vector<bool>& checked) {
  std::vector<std::string> names;
  // Check marks belong to candidates by position; the loop ends with the shorter of the two.
  for (std::size_t i = 0; i < candidates.size() && i < checked.size(); ++i) {
    if (!checked[i] || !candidates[i].enabled) continue;
    // A file naming both "Picea_abies" and "Picea abies" adds the species once, under the first
    // candidate's name.
    if (std::none_of(names.begin(), names.end(), [&](const std::string& n) { return SameSpecies(n, candidates[i].name); }))
      names.push_back(candidates[i].name);
  }
  return names;
}

std::string SelectionFileNameProblem(const std::string& fileName) {
  // A name of exactly the maximum length passes; an empty result means there is no problem.
  if (fileName.size() <= kMaxSelectionFileName) return {};
  return "Write failed: the species selection file name is longer than its field of " +
         std::to_string(kMaxSelectionFileName) + " characters: " + fileName;
}

}  // namespace veg
