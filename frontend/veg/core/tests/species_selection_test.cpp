// The selection rules over plain lists of names: '_' in species files against
// blanks in the habitat library, the species "Add species" offers, the default
// species file and the species selection file name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "veg/species_selection.h"

namespace {

using veg::AddCandidate;
using veg::SpeciesItem;

// The order matters: candidates are expected in this order, whatever the order of the check list.
// The last name has a hyphen as well as '_', to show that only '_' is turned into a blank.
const std::vector<std::string> kFileSpecies = {"Picea_abies", "Vaccinium_myrtillus", "Deschampsia_flexuosa",
                                               "Calluna_vulgaris", "Vaccinium_vitis-idaea"};

// Trailing blanks and the choice between '_' and blank do not count, but everything else does: a
// doubled inner blank, a different case or a name that is only the start of the other makes two
// species.
TEST(SpeciesNames, UnderscoresAndBlanksNameTheSameSpecies) {
  struct Case { std::string a, b; bool same; };
  const Case cases[] = {
      {"Picea_abies", "Picea abies", true},
      {"Picea abies   ", "Picea_abies", true},
      {"Vaccinium_vitis-idaea", "Vaccinium vitis-idaea", true},
      {"Picea_abies", "Picea  abies", false},
      {"Picea_abies", "picea abies", false},
      {"Picea", "Picea abies", false},
  };
  for (const Case& c : cases) EXPECT_EQ(veg::SameSpecies(c.a, c.b), c.same) << c.a << " | " << c.b;
  EXPECT_EQ(veg::DisplayName("Vaccinium_vitis-idaea  "), "Vaccinium vitis-idaea");
}

TEST(HabitatSpecies, CheckedWhereTheFileHoldsThemInTheHabitatsOrder) {
  const auto selection = veg::SelectHabitatSpecies(
      {"Vaccinium myrtillus", "Homogyne alpina", "Picea abies", "Vaccinium vitis-idaea  "}, kFileSpecies);
  // The last item keeps its two trailing blanks although it is matched without them, so the text
  // of the habitat library reaches the list unaltered.
  const std::vector<SpeciesItem> expected = {{"Vaccinium myrtillus", true},
                                             {"Homogyne alpina", false},
                                             {"Picea abies", true},
                                             {"Vaccinium vitis-idaea  ", true}};
  EXPECT_EQ(selection.items, expected);
  EXPECT_EQ(selection.matches, 3);
  // The first number counts the species of the file, 5, and not the 4 of the habitat; the second
  // counts the matches.
  EXPECT_EQ(selection.countText, "5 species loaded;3 selected");

  // A habitat without species is not an error: the list is empty, and the text still gives the
  // size of the file.
  const auto none = veg::SelectHabitatSpecies({}, kFileSpecies);
  EXPECT_TRUE(none.items.empty());
  EXPECT_EQ(none.countText, "5 species loaded;0 selected");
}

TEST(HabitatSpecies, AllSpeciesCheckedShowBlanks) {
  const auto items = veg::AllSpeciesChecked({"Picea_abies", "Calluna_vulgaris"});
  const std::vector<SpeciesItem> expected = {{"Picea abies", true}, {"Calluna vulgaris", true}};
  EXPECT_EQ(items, expected);
}

TEST(AddSpecies, OffersEverySpeciesOfTheFileNotInTheList) {
  // The flag of a candidate tells whether it can be chosen. Calluna is listed but unchecked and
  // spelled with '_', and it is still not offered again; Homogyne is listed but not in the file,
  // so it gives no candidate.
  const std::vector<SpeciesItem> list = {{"Picea abies", true}, {"Homogyne alpina", false}, {"Calluna_vulgaris", false}};
  const std::vector<AddCandidate> expected = {{"Picea abies", false},
                                              {"Vaccinium myrtillus", true},
                                              {"Deschampsia flexuosa", true},
                                              {"Calluna vulgaris", false},
                                              {"Vaccinium vitis-idaea", true}};
  EXPECT_EQ(veg::AddSpeciesCandidates(kFileSpecies, list), expected);

  // No limit on the number of species.
  std::vector<std::string> many;
  for (int i = 0; i < 6000; ++i) many.push_back("Species_" + std::to_string(i));
  const auto candidates = veg::AddSpeciesCandidates(many, {});
  ASSERT_EQ(candidates.size(), 6000u);
  std::vector<bool> checked(6000, false);
  // The very last candidate is the one checked, so a cut anywhere below 6000 would lose it.
  checked[5999] = true;
  EXPECT_EQ(veg::SpeciesToAdd(candidates, checked), std::vector<std::string>{"Species 5999"});
}

// Of the four, the first is checked but disabled, the third is enabled but unchecked, and the
// fourth repeats the second. One name is left.
TEST(AddSpecies, OnlyCheckedEnabledCandidatesOnce) {
  const std::vector<AddCandidate> candidates = {
      {"Picea abies", false}, {"Vaccinium myrtillus", true}, {"Deschampsia flexuosa", true}, {"Vaccinium myrtillus", true}};
  EXPECT_EQ(veg::SpeciesToAdd(candidates, {true, true, false, true}), std::vector<std::string>{"Vaccinium myrtillus"});
  // A flag list shorter than the candidates is accepted, and candidates without a flag count as
  // unchecked.
  EXPECT_TRUE(veg::SpeciesToAdd(candidates, {}).empty());
}

// Only the last part of the path is compared, ignoring case and trailing blanks. A folder that
// bears the default name does not make the file inside it the default.
TEST(SpeciesFiles, TheDefaultFileByItsNameAlone) {
  const std::string defaultName = "NIMBRA5d_20-5-2016_2s.csv.csv";
  struct Case { std::string path; bool isDefault; };
  const Case cases[] = {
      {"/data/NIMBRA5d_20-5-2016_2s.csv.csv", true},
      {"/data/nimbra5d_20-5-2016_2S.CSV.csv  ", true},
      {"NIMBRA5d_20-5-2016_2s.csv.csv", true},
      {"/NIMBRA5d_20-5-2016_2s.csv.csv/other.csv", false},
      {"/data/my_selection.csv", false},
  };
  for (const Case& c : cases) EXPECT_EQ(veg::IsDefaultSpeciesFile(c.path, defaultName), c.isDefault) << c.path;
}

TEST(SpeciesFiles, ASelectionFileNameLongerThanTheObjectTakesIsRefused) {
  // One slash and 126 letters make 127 characters, the longest name accepted; the single letter
  // added below makes 128 and is refused.
  const std::string fits = "/" + std::string(126, 'a');
  EXPECT_EQ(veg::SelectionFileNameProblem(fits), "");
  const std::string tooLong = fits + "b";
  EXPECT_EQ(veg::SelectionFileNameProblem(tooLong),
            "Write failed: the species selection file name is longer than its field of 127 characters: " + tooLong);
}

}  // namespace
