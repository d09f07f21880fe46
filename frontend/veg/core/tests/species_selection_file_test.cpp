// "Save selection to NIMBRA file" through the vegetation model library: a habitat's
// species and an added species are written as a species file that the library
// reads back with exactly those species (names with '_') and their coefficients.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "kvabi/dynamic_library.h"
#include "kvabi/fixed_text.h"
#include "kvabi/message.h"
#include "kvabi/nimbra.h"
#include "temporary_folder.h"
#include "veg/species_selection_commands.h"

namespace {

namespace fs = std::filesystem;
using veg::HabitatDialogResult;
using veg::SpeciesItem;

// A few species of the bundled species file, in its format.
constexpr const char* kSpeciesFile =
    "! Species of a spruce forest and a heath\n"
    "!\n"
    "   3.5000000,   8.5000000,  10.0000000,  45.0000000,   0.0050000,   0.4000000, 400.0000000,2000.0000000,"
    "  -2.0000000,  14.0000000,\n"
    "   5,   5.200000000,   3.100000000,  -2.600000000,   6.700000000,   7.500000000,   1.100000000,   0.350000000,"
    "   0.900000000,   0.450000000,   2.800000000\n"
    "!SpecNr,vegtype,veggrp,Species,Npresent,MeanDev,Con,LinpH,LinCN,LinNdep,eLinP,eLinT,QadpH,QadCN,QadNdep,QadP,QadT\n"
    "1,Trees,1,Picea_abies,812,0.7123,-1.2345,0.4120,-0.2210,0.1530,0.0870,-0.1120,-0.3310,-0.1450,-0.0920,-0.0410,-0.0730\n"
    "2,Trees,1,Pinus_sylvestris,640,0.7710,0.3562,-0.9830,0.5540,-0.2150,0.1410,-0.2030,-0.1620,-0.2210,-0.0550,-0.0880,-0.1170\n"
    "7,Dwarf_shrubs,2,Vaccinium_myrtillus,1502,0.6604,0.8113,-0.5530,0.3310,-0.0920,0.2450,-0.3320,-0.4150,-0.0660,-0.1330,-0.0250,-0.1510\n"
    "9,Dwarf_shrubs,2,Calluna_vulgaris,980,0.8450,-1.5542,-0.2750,0.1880,0.4470,-0.1030,0.0640,-0.2880,-0.1990,-0.3120,-0.0770,-0.0940\n"
    "13,Graminoids,3,Deschampsia_flexuosa,1201,1.0123,-3.1021,1.1030,-0.3920,-0.5510,-0.4410,0.2280,-0.5120,-0.0820,-0.1870,-0.1360,-0.0450\n";

// The species of a species file as the vegetation model library reads them.
struct SpeciesTable {
  // INITNIMBRA gets bare pointers and no capacities, so every array is allocated at its maximum
  // size before the call. Entries from count onward are unused slots and must not be read as
  // species.
  std::vector<kvabi::SpeciesRecord> species = std::vector<kvabi::SpeciesRecord>(kvabi::kNimbraMaxSpecies);
  std::int32_t count = 0, groups = 0;
  std::vector<char> groupNames = std::vector<char>(kvabi::kNimbraGroupSlots * kvabi::kNimbraGroupNameSize);
  kvabi::ScalingRecord scaling{};
  kvabi::LimitsRecord limits{};
  // The record holds the name in a fixed-width field, so the field's size goes along with it. The
  // index is not checked; only values below count name a species that was read.
  std::string name(std::size_t i) const { return kvabi::fromFixed(species[i].Species, sizeof species[i].Species); }
};

// Looks up each routine by name at every call, so IsLoaded must be true before Read or Write is
// used; the test asserts that first. Both return the library's message, and an empty one means
// success.
class NimbraLibrary {
 public:
  NimbraLibrary() : library_("libnimbra2s.so", KV_BIN_DIR) {}
  bool IsLoaded() const { return library_.isLoaded(); }
  // Fills the table in place through the pointers handed over and returns the message buffer as a
  // string. The buffer starts zeroed, so a library that writes nothing to it reports an empty
  // message.
  std::string Read(const std::string& file, SpeciesTable& table) const {
    char message[kvabi::kMessageSize] = {};
    char name[128];
    kvabi::toCString(name, sizeof name, file);
    // The function type comes from the header's own declaration, so the arguments are checked
    // against that prototype although the routine is found only at run time.
    library_.symbol<decltype(::INITNIMBRA)>("INITNIMBRA")(name, &table.count, table.species.data(), &table.groups,
                                                          table.groupNames.data(), &table.scaling, &table.limits,
                                                          message);
    return kvabi::message(message);
  }
  // selected is passed without a length, next to the table's count. It therefore needs one flag
  // for each of the count species, in table order, where 1 means the species is written and 0 that
  // it is left out.
  std::string Write(const std::string& file, const SpeciesTable& table, const std::vector<std::int32_t>& selected) const {
    char message[kvabi::kMessageSize] = {};
    char name[128];
    kvabi::toCString(name, sizeof name, file);
    char header[64];
    kvabi::toCString(header, sizeof header, "Korvel+ Studio 5.6.3");
    library_.symbol<decltype(::WRITENIMBRAFILE)>("WRITENIMBRAFILE")(name, header, &table.scaling, &table.limits,
                                                                    &table.count, table.species.data(),
                                                                    selected.data(), message);
    return kvabi::message(message);
  }

 private:
  kvabi::DynamicLibrary library_;
};

// The vegetation tab over a species table: its check list and the selection that
// the species file writer uses.
class TabOverTable : public veg::SpeciesListHost, public veg::SpeciesFileWriter {
 public:
  // The flags are sized from table.count, so the table must have been read before the tab is
  // built. The library and the table are kept as references and have to outlive the tab.
  TabOverTable(const NimbraLibrary& nimbra, SpeciesTable& table, std::string file)
      : nimbra_(nimbra), table_(table), file_(std::move(file)), selected_(static_cast<std::size_t>(table.count), 0) {}
  std::string VegDataFile() const override { return file_; }
  std::string SiteDataFile() const override { return file_; }
  // Runs over the flags, not over table_.species: the flags number exactly the species read, while
  // the species vector also holds the empty slots up to the maximum.
  std::vector<std::string> FileSpecies() const override {
    std::vector<std::string> names;
    for (std::size_t i = 0; i < selected_.size(); ++i) names.push_back(table_.name(i));
    return names;
  }
  std::vector<SpeciesItem> SpeciesList() const override { return list_; }
  void SetSpeciesList(const std::vector<SpeciesItem>& items) override { list_ = items; }
  // Sets only the flag of the new species and leaves the others as they are, so an addition needs
  // no full rebuild by SyncSpeciesSelection.
  void AppendSpecies(const std::string& name) override {
    list_.push_back({name, true});
    select(name);
  }
  // Clears every flag before setting those of the checked items; without that a species unchecked
  // since the last call would still be written. A checked item that the file lacks matches no
  // record and sets nothing.
  void SyncSpeciesSelection() override {
    std::fill(selected_.begin(), selected_.end(), 0);
    for (const auto& item : list_)
      if (item.checked) select(item.name);
  }
  void SetSpeciesLabel(const std::string&) override {}
  void ClearOccurrenceChart() override {}
  void ReadyForRun() override {}
  // Keeps the library's message instead of throwing, so the test can compare it after the save
  // command has returned.
  void WriteSpeciesFile(const std::string& fileName) override { writeMessage = nimbra_.Write(fileName, table_, selected_); }

  std::string writeMessage;

 private:
  // List items carry blanks and the table carries '_', so the names are compared by SameSpecies
  // and not by ==. The loop goes on after a match, so every record of that name is flagged.
  void select(const std::string& name) {
    for (std::size_t i = 0; i < selected_.size(); ++i)
      if (veg::SameSpecies(table_.name(i), name)) selected_[i] = 1;
  }
  const NimbraLibrary& nimbra_;
  SpeciesTable& table_;
  std::string file_;
  std::vector<SpeciesItem> list_;
  std::vector<std::int32_t> selected_;
};

// Answers at once as if the user had accepted a habitat. Two of its species are in the species
// file and the third, Homogyne alpina, is not, which covers both outcomes of the check.
struct SpruceForestDialog : veg::HabitatDialog {
  void ClearPlantSpecies() override {}
  HabitatDialogResult ShowModal() override { return HabitatDialogResult::UseHabitatSpecies; }
  std::vector<std::string> PlantSpecies() const override {
    return {"Picea abies", "Vaccinium myrtillus", "Homogyne alpina"};
  }
};

// Builds one flag per candidate in the candidates' order, because SpeciesToAdd pairs the two lists
// by position. The choice itself is left to that function, so its filtering is part of the test.
struct TickCalluna : veg::AddSpeciesDialog {
  std::vector<std::string> ChooseSpecies(const std::vector<veg::AddCandidate>& candidates) override {
    std::vector<bool> checks;
    for (const auto& c : candidates) checks.push_back(c.name == "Calluna vulgaris");
    return veg::SpeciesToAdd(candidates, checks);
  }
};

// fileName is read at the moment the save dialog is asked for, so the test can set it after the
// commands object has been built. Messages are collected so that their absence can be checked.
struct SaveAs : UserDialogs {
  std::string fileName;
  std::vector<std::string> messages;
  void ShowMessage(const std::string& text) override { messages.push_back(text); }
  bool AskYesNo(const std::string&, const std::string&) override { return false; }
  std::string AskOpenFileName(const std::string&, const std::string&) override { return {}; }
  std::string AskSaveFileName(const std::string&, const std::string&) override { return fileName; }
};

TEST(SpeciesSelectionFile, ReadsBackWithExactlyTheSelectedSpeciesAndTheirCoefficients) {
  const NimbraLibrary nimbra;
  ASSERT_TRUE(nimbra.IsLoaded());
  const TemporaryFolder dir("species_selection_file");
  const std::string speciesFile = (dir / "NIMBRA5d_20-5-2016_2s.csv.csv").string();
  // The stream is a temporary that is destroyed at the end of this statement, which flushes and
  // closes the file before the library opens it.
  std::ofstream(speciesFile) << kSpeciesFile;

  SpeciesTable table;
  ASSERT_EQ(nimbra.Read(speciesFile, table), "");
  ASSERT_EQ(table.count, 5);

  TabOverTable tab(nimbra, table, speciesFile);
  SpruceForestDialog habitat;
  TickCalluna add;
  SaveAs dialogs;
  // The same tab is passed twice, once as the owner of the check list and once as the writer of
  // the file, so the flags set through the list are the ones written.
  veg::SpeciesSelectionCommands commands(tab, tab, habitat, add, dialogs);
  // The file bears the default name, so the initial checks come from the habitat dialog and not
  // from checking every species of the file.
  commands.SettleInitialChecks("NIMBRA5d_20-5-2016_2s.csv.csv");
  EXPECT_EQ(tab.SpeciesList(), (std::vector<SpeciesItem>{
                                   {"Picea abies", true}, {"Vaccinium myrtillus", true}, {"Homogyne alpina", false}}));
  commands.SpeedButtonAddSpecClick();
  dialogs.fileName = (dir / "selection.csv").string();
  commands.SpeedButtonSaveNimbraClick();
  // The message is also empty before any write, so it is the reading back below that shows a file
  // was really produced.
  EXPECT_EQ(tab.writeMessage, "");
  EXPECT_TRUE(dialogs.messages.empty());

  SpeciesTable back;
  ASSERT_EQ(nimbra.Read(dialogs.fileName, back), "");
  ASSERT_EQ(back.count, 3);
  // The flags after both steps are 1, 0, 1, 1, 0: two from the habitat and Calluna from the add
  // dialog. The records at positions 0, 2 and 3 are therefore expected, in the order of the source
  // file.
  const std::size_t original[] = {0, 2, 3};  // Picea_abies, Vaccinium_myrtillus, Calluna_vulgaris
  for (std::size_t k = 0; k < 3; ++k) {
    const auto& a = table.species[original[k]];
    const auto& b = back.species[k];
    EXPECT_EQ(back.name(k), table.name(original[k]));
    EXPECT_EQ(b.SpecNr, a.SpecNr);
    EXPECT_EQ(b.veggrp, a.veggrp);
    const double as[] = {a.Con, a.LinpH, a.LinCN, a.LinNdep, a.eLinP, a.eLinT, a.QadpH, a.QadCN, a.QadNdep, a.QadP, a.QadT};
    const double bs[] = {b.Con, b.LinpH, b.LinCN, b.LinNdep, b.eLinP, b.eLinT, b.QadpH, b.QadCN, b.QadNdep, b.QadP, b.QadT};
    // The source coefficients have four decimals, so 5e-5 allows half a unit in the last one:
    // -1.2345 may come back as -1.23446 but not as -1.2344.
    for (std::size_t c = 0; c < std::size(as); ++c) EXPECT_NEAR(bs[c], as[c], 5e-5) << back.name(k) << " " << c;
  }
  EXPECT_EQ(back.name(0), "Picea_abies");
  // The scaling belongs to the whole file and not to single species, so it must survive the write
  // unchanged whichever species are selected.
  for (int v = 0; v < kvabi::kNimbraVariables; ++v) EXPECT_NEAR(back.scaling.mean[v], table.scaling.mean[v], 1e-6);
}

}  // namespace
