// The species selection commands against a recording vegetation tab, writer and
// dialogs: what each way of closing the dialogs does to the list and the selection.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "temporary_folder.h"
#include "veg/species_selection_commands.h"

namespace {

using veg::AddCandidate;
using veg::HabitatDialogResult;
using veg::SpeciesItem;

// Plays both the tab and the file writer. The displayed list and the selection are kept apart, so
// a test can see whether a command changed one without bringing the other along.
struct RecordingTab : veg::SpeciesListHost, veg::SpeciesFileWriter {
  std::string vegDataFile, siteDataFile = "/sites/forest/site.inp";
  std::vector<std::string> fileSpecies = {"Picea_abies", "Vaccinium_myrtillus", "Calluna_vulgaris"};
  std::vector<SpeciesItem> list;
  std::vector<std::string> selected;  // the vegetation object's selection
  std::string label;
  // Only synchronising, clearing the chart and getting ready are logged in calls, in the order
  // they happen; the other setters show their effect in the fields.
  std::vector<std::string> calls, written;

  std::string VegDataFile() const override { return vegDataFile; }
  std::string SiteDataFile() const override { return siteDataFile; }
  std::vector<std::string> FileSpecies() const override { return fileSpecies; }
  std::vector<SpeciesItem> SpeciesList() const override { return list; }
  // Replaces the list alone. The selection stays as it was until SyncSpeciesSelection runs, so a
  // command that replaces the list has to synchronise afterwards.
  void SetSpeciesList(const std::vector<SpeciesItem>& items) override { list = items; }
  // Adds to the list and the selection together, so no synchronising is needed after it.
  void AppendSpecies(const std::string& name) override {
    list.push_back({name, true});
    selected.push_back(name);
  }
  // Rebuilds the selection from the checked items in list order; names that were selected but are
  // no longer in the list drop out.
  void SyncSpeciesSelection() override {
    selected.clear();
    for (const auto& item : list)
      if (item.checked) selected.push_back(item.name);
    calls.push_back("sync");
  }
  void SetSpeciesLabel(const std::string& text) override { label = text; }
  void ClearOccurrenceChart() override { calls.push_back("clear chart"); }
  void ReadyForRun() override { calls.push_back("ready"); }
  // Records the name without touching the disk, so the save paths in the tests need not exist.
  void WriteSpeciesFile(const std::string& fileName) override { written.push_back(fileName); }
};

// Closes with the result a test has set. Of its three species, Homogyne alpina is missing from the
// tab's species file, so it shows what happens to a habitat species without model data.
struct ScriptedHabitatDialog : veg::HabitatDialog {
  HabitatDialogResult result = HabitatDialogResult::Closed;
  std::vector<std::string> species = {"Picea abies", "Homogyne alpina", "Vaccinium myrtillus"};
  int cleared = 0, shown = 0;
  void ClearPlantSpecies() override { ++cleared; }
  HabitatDialogResult ShowModal() override {
    ++shown;
    return result;
  }
  std::vector<std::string> PlantSpecies() const override { return species; }
};

struct ScriptedAddDialog : veg::AddSpeciesDialog {
  std::vector<AddCandidate> offered;
  std::vector<bool> checks;  // the user's ticks
  // Keeps the offer for inspection and leaves the choice to the real SpeciesToAdd, so the rule
  // about disabled candidates is tested too. The ticks are matched to the candidates by position.
  std::vector<std::string> ChooseSpecies(const std::vector<AddCandidate>& candidates) override {
    offered = candidates;
    return veg::SpeciesToAdd(candidates, checks);
  }
};

struct Dialogs : UserDialogs {
  std::vector<std::string> messages, saveStarts, saveFilters;
  // Stays empty unless a test sets it, and an empty name means that the user cancelled the save
  // dialog.
  std::string saveName;
  void ShowMessage(const std::string& text) override { messages.push_back(text); }
  bool AskYesNo(const std::string&, const std::string&) override { return false; }
  std::string AskOpenFileName(const std::string&, const std::string&) override { return {}; }
  std::string AskSaveFileName(const std::string& start, const std::string& filter) override {
    saveStarts.push_back(start);
    saveFilters.push_back(filter);
    return saveName;
  }
};

class SpeciesSelectionCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The file has to exist because ButtonSelVegClick looks for it before it shows the dialog; its
    // content is not used here, as the species come from the tab.
    tab.vegDataFile = (dir / "NIMBRA5d_20-5-2016_2s.csv.csv").string();
    std::ofstream(tab.vegDataFile) << "species\n";
    tab.list = {{"Calluna vulgaris", true}};
  }

  const TemporaryFolder dir{"species_selection"};
  RecordingTab tab;
  ScriptedHabitatDialog habitat;
  ScriptedAddDialog add;
  Dialogs dialogs;
  // Declared last because it is built from the members above. The tab is passed twice, once as the
  // list host and once as the file writer.
  veg::SpeciesSelectionCommands commands{tab, tab, habitat, add, dialogs};
};

TEST_F(SpeciesSelectionCommandsTest, UseThesePlantSpeciesMakesThemTheList) {
  habitat.result = HabitatDialogResult::UseHabitatSpecies;
  commands.ButtonSelVegClick();
  EXPECT_EQ(habitat.cleared, 1);
  // The habitat's species replace the list in the habitat's order. Checked are those that also
  // occur in the species file, where names have underscores instead of blanks: Picea_abies matches
  // Picea abies, and Homogyne alpina has no match.
  const std::vector<SpeciesItem> expected = {
      {"Picea abies", true}, {"Homogyne alpina", false}, {"Vaccinium myrtillus", true}};
  EXPECT_EQ(tab.list, expected);
  EXPECT_EQ(tab.selected, (std::vector<std::string>{"Picea abies", "Vaccinium myrtillus"}));
  EXPECT_EQ(tab.label, "3 species loaded;2 selected");
  // The selection is synchronised before the tab gets ready for a run, so the run sees the new
  // species.
  EXPECT_EQ(tab.calls, (std::vector<std::string>{"sync", "clear chart", "ready"}));
}

TEST_F(SpeciesSelectionCommandsTest, UseAllSpeciesChecksEveryOneAndTheCloseBoxKeepsTheList) {
  habitat.result = HabitatDialogResult::UseAllSpecies;
  commands.ButtonSelVegClick();
  // The list now comes from the species file, with underscores turned into blanks, and not from
  // the habitat.
  const std::vector<SpeciesItem> all = {
      {"Picea abies", true}, {"Vaccinium myrtillus", true}, {"Calluna vulgaris", true}};
  EXPECT_EQ(tab.list, all);
  EXPECT_EQ(tab.selected.size(), 3u);
  // Unlike the habitat choice, this one leaves the occurrence chart alone.
  EXPECT_EQ(tab.calls, (std::vector<std::string>{"sync", "ready"}));

  // An unchecked item shows that closing the dialog neither replaces the list nor changes its
  // checks; the tab is still made ready.
  tab.list = {{"Calluna vulgaris", false}};
  tab.calls.clear();
  habitat.result = HabitatDialogResult::Closed;
  commands.ButtonSelVegClick();
  EXPECT_EQ(tab.list, (std::vector<SpeciesItem>{{"Calluna vulgaris", false}}));
  EXPECT_EQ(tab.calls, std::vector<std::string>{"ready"});
}

TEST_F(SpeciesSelectionCommandsTest, AMissingSpeciesFileIsNamedAndNothingElseHappens) {
  // Only the upper-case spelling is created, so the second case needs a file system that
  // distinguishes case.
  std::ofstream(dir / "Species.CSV") << "x\n";
  struct Case {
    std::string file, message;
  } cases[] = {
      {(dir / "gone.csv").string(), "NIMBRA/VEG data file not found!\n" + (dir / "gone.csv").string()},
      // A name that differs only in case from a file that exists.
      {(dir / "species.csv").string(), "NIMBRA/VEG data file not found!\n" + (dir / "species.csv").string() + "\n" +
                                           (dir / "Species.CSV").string() +
                                           " exists there: file names that differ only by case are different names "
                                           "on this system."},
  };
  for (const Case& c : cases) {
    dialogs.messages.clear();
    tab.vegDataFile = c.file;
    commands.ButtonSelVegClick();
    EXPECT_EQ(dialogs.messages, std::vector<std::string>{c.message});
    // The check comes before the dialog, and not even the call that makes the tab ready follows.
    EXPECT_EQ(habitat.shown, 0);
    EXPECT_TRUE(tab.calls.empty());
  }
}

// The habitat dialog is offered only for the default species file, whose name is compared without
// its folder and without regard to case. Closing the dialog gives the full list, all checked, as
// does any other file.
TEST_F(SpeciesSelectionCommandsTest, FirstLoadOfAFile) {
  struct Case { const char* file; HabitatDialogResult result; int shown; std::vector<SpeciesItem> list; };
  const std::vector<SpeciesItem> all = {
      {"Picea abies", true}, {"Vaccinium myrtillus", true}, {"Calluna vulgaris", true}};
  const std::vector<SpeciesItem> habitatList = {
      {"Picea abies", true}, {"Homogyne alpina", false}, {"Vaccinium myrtillus", true}};
  const Case cases[] = {
      {"/d/NIMBRA5d_20-5-2016_2s.csv.csv", HabitatDialogResult::UseHabitatSpecies, 1, habitatList},
      {"/d/NIMBRA5d_20-5-2016_2s.csv.csv", HabitatDialogResult::UseAllSpecies, 1, all},
      {"/d/nimbra5d_20-5-2016_2s.csv.csv", HabitatDialogResult::Closed, 1, all},
      {"/d/other.csv", HabitatDialogResult::UseHabitatSpecies, 0, all},
  };
  for (const Case& c : cases) {
    tab.vegDataFile = c.file;
    // An empty list stands for the first load, and the counter restarts so that each case counts
    // its own dialog.
    tab.list.clear();
    habitat.shown = 0;
    habitat.result = c.result;
    commands.SettleInitialChecks("NIMBRA5d_20-5-2016_2s.csv.csv");
    EXPECT_EQ(habitat.shown, c.shown) << c.file;
    EXPECT_EQ(tab.list, c.list) << c.file;
  }
}

// Only the use of the habitat's species returns true. Use of all species returns false and leaves
// the list as it was, in contrast to ButtonSelVegClick, so the caller must handle that answer.
TEST_F(SpeciesSelectionCommandsTest, OfferingAHabitatChangesTheListOnlyOnUse) {
  habitat.result = HabitatDialogResult::UseAllSpecies;
  EXPECT_FALSE(commands.OfferHabitatSelection());
  habitat.result = HabitatDialogResult::Closed;
  EXPECT_FALSE(commands.OfferHabitatSelection());
  EXPECT_EQ(tab.list, (std::vector<SpeciesItem>{{"Calluna vulgaris", true}}));
  habitat.result = HabitatDialogResult::UseHabitatSpecies;
  EXPECT_TRUE(commands.OfferHabitatSelection());
  EXPECT_EQ(tab.list.size(), 3u);
  EXPECT_EQ(tab.label, "3 species loaded;2 selected");
}

TEST_F(SpeciesSelectionCommandsTest, AddSpeciesAddsEachSpeciesOnceCheckedAndSelected) {
  // Calluna vulgaris is already in the list and so is offered disabled; its tick has no effect.
  add.checks = {true, false, true};  // Picea abies and Calluna vulgaris ticked
  commands.SpeedButtonAddSpecClick();
  EXPECT_EQ(add.offered, (std::vector<AddCandidate>{
                             {"Picea abies", true}, {"Vaccinium myrtillus", true}, {"Calluna vulgaris", false}}));
  EXPECT_EQ(tab.list, (std::vector<SpeciesItem>{{"Calluna vulgaris", true}, {"Picea abies", true}}));
  // Only the added species appears, as the fixture put Calluna vulgaris in the list without
  // selecting it and adding does not synchronise.
  EXPECT_EQ(tab.selected, std::vector<std::string>{"Picea abies"});

  // The next time the added species is no longer offered.
  commands.SpeedButtonAddSpecClick();
  // The ticks are unchanged, but Picea abies is now disabled, so the list stays at two items.
  EXPECT_FALSE(add.offered[0].enabled);
  EXPECT_EQ(tab.list.size(), 2u);

  // Another species file: the offer follows it.
  tab.fileSpecies = {"Nardus_stricta"};
  // One tick for the single candidate of the new file.
  add.checks = {true};
  commands.SpeedButtonAddSpecClick();
  EXPECT_EQ(add.offered, (std::vector<AddCandidate>{{"Nardus stricta", true}}));
  EXPECT_EQ(tab.list.back(), (SpeciesItem{"Nardus stricta", true}));
}

TEST_F(SpeciesSelectionCommandsTest, SaveSelection) {
  commands.SpeedButtonSaveNimbraClick();  // cancelled
  EXPECT_TRUE(tab.written.empty());
  // The dialog starts in the folder of the site file, with its closing slash:
  // /sites/forest/site.inp gives /sites/forest/.
  EXPECT_EQ(dialogs.saveStarts, std::vector<std::string>{"/sites/forest/"});
  EXPECT_EQ(dialogs.saveFilters, std::vector<std::string>{"Nimbra files (*.csv)|*.csv"});

  dialogs.saveName = "/sites/forest/selection.csv";
  commands.SpeedButtonSaveNimbraClick();
  EXPECT_EQ(tab.written, std::vector<std::string>{"/sites/forest/selection.csv"});

  // The name has 7 + 130 + 4 = 141 characters, more than the 127 its field holds, so it is refused
  // with a message before the writer is called.
  dialogs.saveName = "/sites/" + std::string(130, 'x') + ".csv";
  commands.SpeedButtonSaveNimbraClick();
  EXPECT_EQ(tab.written.size(), 1u);
  ASSERT_EQ(dialogs.messages.size(), 1u);
  // Searching backwards from position 0 can match only at the start, so this checks the beginning
  // of the message and leaves the rest open.
  EXPECT_EQ(dialogs.messages[0].rfind("Write failed: the species selection file name is longer than its field of 127 characters", 0), 0u);
}

}  // namespace
