// The habitat trees as the species selection dialog fills them: from the habitat
// library of the program and from stand-in libraries that lack a routine, report
// a message or report more than the tables hold.
#include <gtest/gtest.h>

#include <string>

#include "veg/species_tree.h"

namespace {

using veg::ClassNode;
using veg::HabitatLibraryError;
using veg::SpeciesTree;

// Each variant is a folder of its own, since SpeciesTree is given a directory and looks for
// libCantrel.so inside it.
std::string fakeDir(const char* variant) { return std::string(KV_CANTREL_FAKES_DIR) + "/" + variant; }

// The result points into the vector passed in, so it is valid only while that vector lives
// unchanged. A null result lets a test check that a class has no node.
const ClassNode* findNode(const std::vector<ClassNode>& nodes, const std::string& text) {
  for (const auto& node : nodes)
    if (node.text == text) return &node;
  return nullptr;
}

TEST(SpeciesTreeOfTheProgram, ClassesWithHabitatsOnlyAndTheSpeciesOfAHabitat) {
  SpeciesTree tree(KV_BIN_DIR);
  ASSERT_TRUE(tree.IsBound()) << tree.LoadFailure();

  const auto units = tree.FillTree(1);
  ASSERT_FALSE(units.empty());
  EXPECT_EQ(units[0].text, "W1-Coniferous woodland");
  EXPECT_EQ(units[0].habitats[0].text, "( M11) - Spruce forest on podzol with bilberry and feather mosses");
  EXPECT_EQ(findNode(units, "W2-Broadleaved woodland"), nullptr);
  EXPECT_EQ(findNode(units, "A1-Open water"), nullptr);
  EXPECT_NE(findNode(units, "C1-Clearings and disturbed ground"), nullptr);

  // Takes the habitat node as FillTree returned it, because its code and name, not just its text,
  // are needed for the query.
  const auto spruce = tree.GetSpecies(units[0].habitats[0]);
  ASSERT_GT(spruce.size(), 10u);
  EXPECT_EQ(spruce[0], "Picea abies");

  // Filling again switches the tree to the other classification, and the same class can be present
  // in one and absent in the other: W2 and C1 change places here.
  const auto annex = tree.FillTree(2);
  EXPECT_EQ(tree.Classification(), 2);
  EXPECT_NE(findNode(annex, "W2-Broadleaved woodland"), nullptr);
  EXPECT_EQ(findNode(annex, "C1-Clearings and disturbed ground"), nullptr);
  // The species of a habitat of the tree last filled.
  EXPECT_FALSE(tree.GetSpecies(annex[0].habitats[0]).empty());
}

TEST(SpeciesTreeNodes, AClassWithoutHabitatsHasNoNodeAndAHabitatNodeKeepsItsHabitat) {
  SpeciesTree tree(fakeDir("WORKING"));
  ASSERT_TRUE(tree.IsBound()) << tree.LoadFailure();
  const auto nodes = tree.FillTree(1);
  ASSERT_EQ(nodes.size(), 2u);  // K2 has no habitats
  EXPECT_EQ(nodes[0].text, "K1-First class");
  EXPECT_EQ(nodes[1].text, "K3-Third class");
  ASSERT_EQ(nodes[0].habitats.size(), 2u);
  EXPECT_EQ(nodes[0].habitats[0].text, "(   A) - Unit habitat one");
  EXPECT_EQ(nodes[1].habitats[0].text, "(  C3) - Unit habitat three");

  // The whole name goes to the library, not what the node text holds from some position on.
  const auto& two = nodes[0].habitats[1];
  // The name is 23 characters plus 200 letters and itself contains brackets and \" - \", so
  // neither cutting the node text at a separator nor a short buffer would give it back whole.
  const std::string longName = "Unit habitat two (B) - " + std::string(200, 'w');
  EXPECT_EQ(two.code, "AB12");
  EXPECT_EQ(two.name, longName);
  const auto species = tree.GetSpecies(two);
  ASSERT_EQ(species.size(), 2u);
  // The expected entry repeats the classification number and the first 100 characters of the name,
  // which shows what was passed to the library: 23 fixed characters and 77 of the letters.
  EXPECT_EQ(species[0], "1:" + longName.substr(0, 100));
  EXPECT_EQ(species[1], "Picea abies");
  // Trailing blanks of a habitat name are removed before it is passed.
  EXPECT_EQ(tree.GetSpecies(nodes[1].habitats[0]).size(), 2u);

  const auto annex = tree.FillTree(2);
  ASSERT_EQ(annex.size(), 1u);
  // The prefix is now 2, so the query follows the classification of the latest FillTree and not
  // that of the first.
  EXPECT_EQ(tree.GetSpecies(annex[0].habitats[0])[0], "2:Annex habitat one");
}

// Every routine is needed: if just one is missing the tree is unbound, and the message names that
// routine. An unbound tree answers with empty results and does not throw, so callers can go on
// without a library.
TEST(SpeciesTreeFailures, AMissingLibraryOrRoutineLeavesTheTreeEmpty) {
  struct Case { std::string directory; std::string message; };
  const Case cases[] = {
      {fakeDir("none"), "Cannot load libCantrel.so!"},
      {fakeDir("OMIT_C_getEunis"), "Cannot find routine C_getEunis in libCantrel.so"},
      {fakeDir("OMIT_C_getHAB"), "Cannot find routine C_getHAB in libCantrel.so"},
      {fakeDir("OMIT_C_getSpecies"), "Cannot find routine C_getSpecies in libCantrel.so"},
      {fakeDir("OMIT_C_Init"), "Cannot find routine C_Init in libCantrel.so"},
  };
  for (const Case& c : cases) {
    SpeciesTree tree(c.directory);
    EXPECT_FALSE(tree.IsBound());
    EXPECT_EQ(tree.LoadFailure(), c.message);
    EXPECT_TRUE(tree.FillTree(1).empty());
    EXPECT_TRUE(tree.GetSpecies({"(   A) - x", "A", "x"}).empty());
  }
}

// These libraries load and bind, so LoadFailure has nothing to report. Their messages come out as
// exceptions of FillTree, even the one of C_Init, and callers must be ready for them there.
TEST(SpeciesTreeFailures, RoutineMessagesAreRaisedNamingRoutineAndFile) {
  struct Case { const char* variant; int classification; std::string message; };
  const Case cases[] = {
      {"INIT_FAILS", 1, "C_Init in libCantrel.so: habitat data not found"},
      {"EUNIS_FAILS", 2, "C_getEunis in libCantrel.so: class list damaged"},
      {"HAB_FAILS", 2, "C_getHAB in libCantrel.so: no habitats for K1"},
  };
  for (const Case& c : cases) {
    SpeciesTree tree(fakeDir(c.variant));
    ASSERT_TRUE(tree.IsBound()) << tree.LoadFailure();
    try {
      tree.FillTree(c.classification);
      // Reached only if nothing was thrown. ADD_FAILURE records the failure without leaving the
      // test, so the remaining variants still run.
      ADD_FAILURE() << c.variant << " raised nothing";
    } catch (const HabitatLibraryError& e) {
      EXPECT_EQ(e.what(), c.message);
    }
  }
  SpeciesTree tree(fakeDir("WORKING"));
  tree.FillTree(1);
  EXPECT_THROW(tree.GetSpecies({"x", "X", ""}), HabitatLibraryError);  // the library refuses an empty name
  // The same tree is filled again after an exception, so a refused query does not make it
  // unusable.
  const auto annex = tree.FillTree(2);
  try {
    // The error belongs to this one habitat: FillTree succeeded, and the message appears only when
    // its species are asked for.
    tree.GetSpecies(annex[0].habitats[1]);
    ADD_FAILURE() << "C_getSpecies raised nothing";
  } catch (const HabitatLibraryError& e) {
    EXPECT_EQ(std::string(e.what()), "C_getSpecies in libCantrel.so: species list damaged");
  }
}

TEST(SpeciesTreeTables, CountsBeyondTheTablesAreCutToThem) {
  SpeciesTree tree(fakeDir("BEYOND_TABLES"));
  const auto nodes = tree.FillTree(1);
  ASSERT_EQ(nodes.size(), 1u);  // of the 100 classes read, only B1 has habitats
  // The habitats of a class and the species of a habitat are both cut at 500 without an exception,
  // so a larger count from the library yields a shortened list and not a failed call.
  EXPECT_EQ(nodes[0].habitats.size(), 500u);
  EXPECT_EQ(tree.GetSpecies(nodes[0].habitats[0]).size(), 500u);
}

}  // namespace
