// The habitat catalogue: both classifications hold a class without habitats, every
// habitat lists species, and the forest habitats name species of the bundled species file.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <stdexcept>
#include <string>

#include "cantrel/habitat_catalogue.h"

namespace {

using cantrel::Classification;

// The species of the program's bundled species file, words joined by '_' there.
const std::set<std::string> kBundledSpecies = {
    "Picea abies", "Pinus sylvestris", "Betula pubescens", "Sorbus aucuparia", "Fagus sylvatica", "Quercus robur",
    "Vaccinium myrtillus", "Vaccinium vitis-idaea", "Calluna vulgaris", "Erica tetralix", "Empetrum nigrum",
    "Vaccinium uliginosum", "Deschampsia flexuosa", "Molinia caerulea", "Nardus stricta", "Agrostis capillaris",
    "Festuca ovina", "Holcus lanatus", "Anthoxanthum odoratum", "Calamagrostis epigejos", "Carex pilulifera",
    "Luzula pilosa", "Oxalis acetosella", "Maianthemum bifolium", "Trientalis europaea", "Melampyrum pratense",
    "Galium saxatile", "Potentilla erecta", "Rumex acetosella", "Dryopteris carthusiana",
    "Epilobium angustifolium", "Rubus idaeus", "Urtica dioica", "Galeopsis tetrahit", "Senecio sylvaticus",
    "Digitalis purpurea", "Pleurozium schreberi", "Hylocomium splendens", "Dicranum scoparium",
    "Polytrichum formosum", "Leucobryum glaucum", "Sphagnum girgensohnii"};

// Gives the list by reference, so the tests can run the same loops over either classification
// without copying. Any value other than MapUnits selects annexHabitats.
const std::vector<cantrel::Habitat>& habitatsIn(const cantrel::HabitatClass& c, Classification classification) {
  return classification == Classification::MapUnits ? c.mapUnits : c.annexHabitats;
}

constexpr Classification kBoth[] = {Classification::MapUnits, Classification::AnnexHabitats};

TEST(HabitatCatalogue, EachClassificationHasAClassWithoutHabitatsAndHabitatsListSpecies) {
  for (Classification classification : kBoth) {
    int emptyClasses = 0, habitats = 0;
    // Starts empty for each classification but spans all its classes: a name may occur once in
    // each classification, yet not under two classes of the same one, since habitatNamed looks it
    // up without being told the class.
    std::set<std::string> names;
    for (const auto& c : cantrel::habitatClasses()) {
      if (habitatsIn(c, classification).empty()) ++emptyClasses;
      for (const auto& h : habitatsIn(c, classification)) {
        ++habitats;
        EXPECT_FALSE(h.species.empty()) << h.name;
        // insert gives false in second when the name is already in the set, which is how a repeat
        // shows up.
        EXPECT_TRUE(names.insert(h.name).second) << "habitat named twice: " << h.name;
        for (const auto& s : h.species) {
          // Names are written with spaces here, as in kBundledSpecies; an underscore would make
          // the comparisons with that set miss.
          EXPECT_EQ(s.name.find('_'), std::string::npos) << s.name;
          EXPECT_TRUE(s.layer == "tree" || s.layer == "shrub" || s.layer == "field" || s.layer == "ground");
        }
      }
    }
    EXPECT_GE(emptyClasses, 1);
    EXPECT_GE(habitats, 4);
  }
}

TEST(HabitatCatalogue, SpruceForestsListSpeciesOfTheBundledFile) {
  int spruceForests = 0;
  for (Classification classification : kBoth)
    for (const auto& c : cantrel::habitatClasses())
      for (const auto& h : habitatsIn(c, classification)) {
        // The first letter is left out so that "Spruce forest" at the start of a name and "spruce
        // forest" inside one both match.
        if (h.name.find("pruce forest") == std::string::npos) continue;
        ++spruceForests;
        const auto bundled = std::count_if(h.species.begin(), h.species.end(),
                                           [](const auto& s) { return kBundledSpecies.count(s.name) > 0; });
        EXPECT_GE(bundled, 10) << h.name;
        EXPECT_TRUE(std::any_of(h.species.begin(), h.species.end(),
                                [](const auto& s) { return s.name == "Picea abies"; }));
      }
  // Counted over both classifications together. Without this check the test would pass with
  // nothing examined if no name matched the search text.
  EXPECT_EQ(spruceForests, 2);
}

TEST(HabitatCatalogue, SomeListedSpeciesAreNotInTheBundledFile) {
  // Each listing absent from the set adds 1, so a species under two habitats counts twice; the
  // test needs just one.
  int others = 0;
  for (Classification classification : kBoth)
    for (const auto& c : cantrel::habitatClasses())
      for (const auto& h : habitatsIn(c, classification))
        for (const auto& s : h.species) others += kBundledSpecies.count(s.name) == 0;
  EXPECT_GT(others, 0);
}

TEST(HabitatCatalogue, LookUps) {
  EXPECT_EQ(cantrel::classificationOf(1), Classification::MapUnits);
  EXPECT_EQ(cantrel::classificationOf(2), Classification::AnnexHabitats);
  EXPECT_THROW(cantrel::classificationOf(0), std::invalid_argument);
  EXPECT_THROW(cantrel::classificationOf(3), std::invalid_argument);

  // Trailing blanks do not count in a code: "W1  " finds W1. W2 is a known class with an empty
  // list, which must stay distinct from the unknown Q9, which throws.
  EXPECT_EQ(cantrel::habitatsOf(Classification::MapUnits, "W1  ").size(), 2u);
  EXPECT_TRUE(cantrel::habitatsOf(Classification::MapUnits, "W2").empty());
  EXPECT_THROW(cantrel::habitatsOf(Classification::MapUnits, "Q9"), std::invalid_argument);

  const auto& heath = cantrel::habitatNamed(Classification::MapUnits, "Dry heath with heather and crowberry   ");
  EXPECT_EQ(heath.code, "M21");
  // A habitat of the other classification is not found.
  EXPECT_THROW(cantrel::habitatNamed(Classification::AnnexHabitats, "Dry heath with heather and crowberry"),
               std::invalid_argument);
}

TEST(HabitatCatalogue, FitsTheRecordsAndRefusesWhatWouldNot) {
  // The limits that pass; each call below lowers one of them, so the exception can be put down to
  // that limit. A first limit of 1 is too small for the two characters of "W1", and 3 in the fifth
  // place is too small for six classes.
  EXPECT_NO_THROW(cantrel::checkCatalogue(4, 250, 255, 127, 100, 500, 500));
  EXPECT_THROW(cantrel::checkCatalogue(1, 250, 255, 127, 100, 500, 500), std::length_error);  // codes "W1"
  EXPECT_THROW(cantrel::checkCatalogue(4, 250, 255, 127, 3, 500, 500), std::length_error);    // six classes
  EXPECT_THROW(cantrel::checkCatalogue(4, 250, 255, 127, 100, 500, 5), std::length_error);    // species
}

}  // namespace
