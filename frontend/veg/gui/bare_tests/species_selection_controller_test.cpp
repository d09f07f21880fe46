// The species selection commands as the window runs them: the real dialogs and the
// habitat library of the program over a species check list and a vegetation object
// that holds a few species of the bundled species file.
#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>

#include "testing/side_fixture.h"
#include "widgets/radio_group.h"
#include "vegui/add_species_dialog.h"
#include "vegui/sel_species_dialog.h"
#include "vegui/species_selection_controller.h"

namespace fs = std::filesystem;
using veg::SpeciesItem;

namespace {

// The next modal dialog is answered by `act`, which clicks its buttons.
void whenDialogShows(ScriptedDialogs& dialogs, std::function<void()> act) {
  // Only queues the answer, so it must be called before the command that opens the dialog. The
  // click in act sets the dialog's result, which is then returned as if the user had closed it.
  // Lambdas that capture local variables by reference must run before the test function ends.
  dialogs.modalAnswers.push_back([act = std::move(act)](QDialog& dialog) {
    act();
    return dialog.result();
  });
}

// The vegetation tab: its check list, and the species and selection of its vegetation object.
class CheckListTab : public veg::SpeciesListHost, public veg::SpeciesFileWriter {
 public:
  std::string VegDataFile() const override { return vegDataFile; }
  std::string SiteDataFile() const override { return "/sites/spruce_podzol.inp"; }
  std::vector<std::string> FileSpecies() const override { return species; }
  // The widget itself is the only store of the list, so what the test reads is what the window
  // would show, including the check states.
  std::vector<SpeciesItem> SpeciesList() const override { return veg::CheckListItems(list); }
  void SetSpeciesList(const std::vector<SpeciesItem>& items) override { veg::SetCheckListItems(list, items); }
  // The widget and the flags are separate, so both have to be updated here; otherwise the species
  // would appear checked but not be selected.
  void AppendSpecies(const std::string& name) override {
    veg::AppendCheckedItem(list, name);
    select(name);
  }
  // Starts from zeros at the size of the species list, so unchecked species drop out. Items that
  // are not in the file match nothing and are passed over.
  void SyncSpeciesSelection() override {
    selected.assign(species.size(), 0);
    for (const auto& item : SpeciesList())
      if (item.checked) select(item.name);
  }
  void SetSpeciesLabel(const std::string& text) override { label = text; }
  void ClearOccurrenceChart() override {}
  void ReadyForRun() override { ++readyForRun; }
  void WriteSpeciesFile(const std::string& fileName) override {
    // Throws before the name is recorded, so written holds successful saves only.
    if (writeFailure) throw std::runtime_error("Write failed: xcannot open " + fileName);
    written.push_back(fileName);
  }

  std::string vegDataFile;
  // The positions in this list are those of the flags in selected and of the candidates in the add
  // dialog: Calluna_vulgaris, for example, is number 3 in both.
  std::vector<std::string> species = {"Picea_abies", "Pinus_sylvestris", "Vaccinium_myrtillus", "Calluna_vulgaris",
                                      "Deschampsia_flexuosa", "Oxalis_acetosella", "Pleurozium_schreberi"};
  // One flag for each of the seven species above. select writes to it by species index without a
  // check, so the two sizes have to agree.
  std::vector<int> selected = std::vector<int>(7, 0);
  QListWidget list;
  std::string label;
  int readyForRun = 0;
  bool writeFailure = false;
  std::vector<std::string> written;

 private:
  void select(const std::string& name) {
    for (std::size_t i = 0; i < species.size(); ++i)
      if (veg::SameSpecies(species[i], name)) selected[i] = 1;
  }
};

// Picks the first habitat of the first class, as a user would before pressing a button. The tree
// must hold at least one class with a habitat, since neither pointer is checked.
void chooseSpruceForest(veg::TFormSelSpecies& form) {
  form.RadioGroup1->SetItemIndex(0);
  QTreeWidgetItem* spruce = form.TreeView2->topLevelItem(0)->child(0);
  form.TreeView2->setCurrentItem(spruce);
}

}  // namespace

// Qt Test calls init before and cleanup after each of the test slots, so every test starts with
// fresh dialogs, an empty list and its own controller.
class SpeciesSelectionControllerTest : public QObject {
  Q_OBJECT
 private slots:
  void init();
  void cleanup();
  void theDefaultFileAsksForAHabitat();
  void useAllSpeciesAndAnotherFileCheckEveryOne();
  void addSpeciesOnce();
  void offeringAHabitatForTheVegetationTab();
  void saveSelectionFailuresAreShown();

 private:
  fs::path dir_;
  ScriptedDialogs dialogs_;
  std::unique_ptr<veg::TFormSelSpecies> select_;
  std::unique_ptr<veg::TFormAddSpecies> add_;
  std::unique_ptr<CheckListTab> tab_;
  // Declared last, so it is destroyed first, while the dialogs and the tab that were handed to it
  // by reference still exist.
  std::unique_ptr<veg::SpeciesSelectionController> controller_;
};

void SpeciesSelectionControllerTest::init() {
  // The process id keeps runs that go on at the same time apart, and remove_all clears what an
  // earlier run with the same id may have left.
  dir_ = fs::temp_directory_path() / ("species_selection_controller_" + std::to_string(QCoreApplication::applicationPid()));
  fs::remove_all(dir_);
  fs::create_directories(dir_);
  dialogs_.clear();
  select_ = std::make_unique<veg::TFormSelSpecies>(KV_BIN_DIR, dialogs_);
  add_ = std::make_unique<veg::TFormAddSpecies>(dialogs_);
  tab_ = std::make_unique<CheckListTab>();
  tab_->vegDataFile = (dir_ / "NIMBRA5d_20-5-2016_2s.csv.csv").string();
  // Just gives the path an existing file. The content does not matter to the tab, which reports
  // its own fixed list of species.
  std::ofstream(tab_->vegDataFile) << "species\n";
  controller_ = std::make_unique<veg::SpeciesSelectionController>(*select_, *add_, *tab_, *tab_, dialogs_);
}

void SpeciesSelectionControllerTest::cleanup() {
  // Goes before the dialogs and the tab, which the next init replaces; a controller still alive
  // then would be left with references to destroyed objects.
  controller_.reset();
  fs::remove_all(dir_);
}

void SpeciesSelectionControllerTest::theDefaultFileAsksForAHabitat() {
  whenDialogShows(dialogs_, [this] {
    chooseSpruceForest(*select_);
    select_->Button1->click();
  });
  controller_->SettleInitialChecks("NIMBRA5d_20-5-2016_2s.csv.csv");
  const auto items = veg::CheckListItems(tab_->list);
  // All 15 species of the habitat are listed, whether or not the file has them. Only 5 find a
  // match among the file's 7, which gives the label and the five ones in the flags below.
  QCOMPARE(items.size(), std::size_t{15});
  QCOMPARE(items[0], (SpeciesItem{"Picea abies", true}));
  QCOMPARE(items[1], (SpeciesItem{"Sorbus aucuparia", false}));  // not in the species file
  QCOMPARE(items[2], (SpeciesItem{"Vaccinium myrtillus", true}));
  QCOMPARE(tab_->label, std::string("7 species loaded;5 selected"));
  QCOMPARE(tab_->selected, (std::vector<int>{1, 0, 1, 0, 1, 1, 1}));
  QVERIFY(dialogs_.messages.empty());

  // "Select vegetation type" empties the plant species list before it shows the dialog;
  // the close box leaves list and selection alone.
  int plantSpeciesShown = -1;
  whenDialogShows(dialogs_, [this, &plantSpeciesShown] {
    plantSpeciesShown = select_->ListBox1->count();
    select_->reject();
  });
  controller_->ButtonSelVegClick();
  QCOMPARE(plantSpeciesShown, 0);
  QCOMPARE(veg::CheckListItems(tab_->list), items);
  QCOMPARE(tab_->selected, (std::vector<int>{1, 0, 1, 0, 1, 1, 1}));
  // Counted over both commands together: accepting a habitat and then closing the dialog add up to
  // a single call.
  QCOMPARE(tab_->readyForRun, 1);
}

void SpeciesSelectionControllerTest::useAllSpeciesAndAnotherFileCheckEveryOne() {
  whenDialogShows(dialogs_, [this] {
    chooseSpruceForest(*select_);
    // The second button ignores the chosen habitat's species: the list becomes the seven species
    // of the file, shown with blanks, and all flags are 1.
    select_->Button2->click();
  });
  controller_->ButtonSelVegClick();
  QCOMPARE(tab_->list.count(), 7);
  QCOMPARE(tab_->list.item(0)->text(), QString("Picea abies"));
  QCOMPARE(tab_->selected, std::vector<int>(7, 1));

  tab_->vegDataFile = (dir_ / "other.csv").string();
  // Emptied so that the seven items found below can only come from the call that follows, not from
  // the step before.
  tab_->list.clear();
  controller_->SettleInitialChecks("NIMBRA5d_20-5-2016_2s.csv.csv");  // no dialog
  QCOMPARE(tab_->list.count(), 7);
  QCOMPARE(tab_->list.item(6)->checkState(), Qt::Checked);
}

void SpeciesSelectionControllerTest::addSpeciesOnce() {
  veg::SetCheckListItems(tab_->list, {{"Picea abies", true}, {"Homogyne alpina", false}});
  // Filling the widget does not touch the flags, so they are brought in line by hand. After this
  // only Picea abies is selected, since Homogyne alpina is unchecked and not in the file.
  tab_->SyncSpeciesSelection();
  std::vector<bool> offered;
  // Reads the state while the dialog is open. An item that is not enabled is shown but cannot be
  // chosen, and that is how species already in the list appear.
  const auto enabledItems = [this] {
    std::vector<bool> enabled;
    for (int i = 0; i < add_->CheckListBox1->count(); ++i)
      enabled.push_back(add_->CheckListBox1->item(i)->flags() & Qt::ItemIsEnabled);
    return enabled;
  };
  whenDialogShows(dialogs_, [this, &offered, &enabledItems] {
    offered = enabledItems();
    add_->CheckListBox1->item(3)->setCheckState(Qt::Checked);  // Calluna vulgaris
    add_->ButtonOK->click();
  });
  controller_->SpeedButtonAddSpecClick();
  // Picea abies is listed already.
  QCOMPARE(offered, (std::vector<bool>{false, true, true, true, true, true, true}));
  QCOMPARE(tab_->list.count(), 3);
  QCOMPARE(tab_->list.item(2)->text(), QString("Calluna vulgaris"));
  QCOMPARE(tab_->list.item(2)->checkState(), Qt::Checked);
  // The flag of Picea abies survives and that of Calluna is added at position 3; the other five
  // stay 0.
  QCOMPARE(tab_->selected, (std::vector<int>{1, 0, 0, 1, 0, 0, 0}));

  // Second round without ticking anything: Calluna is now disabled, and pressing OK leaves the
  // list at three items, so a tick from the first round is not applied again.
  whenDialogShows(dialogs_, [this, &offered, &enabledItems] {
    offered = enabledItems();
    add_->ButtonOK->click();
  });
  controller_->SpeedButtonAddSpecClick();
  QCOMPARE(offered, (std::vector<bool>{false, true, true, false, true, true, true}));  // added once
  QCOMPARE(tab_->list.count(), 3);
}

void SpeciesSelectionControllerTest::offeringAHabitatForTheVegetationTab() {
  whenDialogShows(dialogs_, [this] {
    chooseSpruceForest(*select_);
    select_->reject();
  });
  // Choosing a habitat is not enough; closing the dialog without a button gives false and leaves
  // the list empty, so the caller can tell that nothing was set up.
  QVERIFY(!controller_->OfferHabitatSelection());
  QCOMPARE(tab_->list.count(), 0);
  whenDialogShows(dialogs_, [this] {
    chooseSpruceForest(*select_);
    select_->Button1->click();
  });
  QVERIFY(controller_->OfferHabitatSelection());
  QCOMPARE(tab_->list.count(), 15);
  QCOMPARE(tab_->label, std::string("7 species loaded;5 selected"));
}

void SpeciesSelectionControllerTest::saveSelectionFailuresAreShown() {
  // One name for each of the three saves, used in this order. The second has 7 + 130 + 4 = 141
  // characters, more than the 127 allowed.
  dialogs_.saveNames = {"/sites/selection.csv", "/sites/" + std::string(130, 'n') + ".csv", "/sites/fails.csv"};
  controller_->SpeedButtonSaveNimbraClick();
  QCOMPARE(tab_->written, std::vector<std::string>{"/sites/selection.csv"});
  // The save dialog starts in the folder of the site data file, not in the temporary folder that
  // holds the species file.
  QCOMPARE(dialogs_.saveStarts, std::vector<std::string>{"/sites/"});
  controller_->SpeedButtonSaveNimbraClick();
  // Set only now, so that the second save fails on its name alone and the third on the writer
  // alone.
  tab_->writeFailure = true;
  controller_->SpeedButtonSaveNimbraClick();
  // Still one entry: the long name is refused before the writer is called, and the last call
  // throws. Both failures end as messages, so no exception leaves the command.
  QCOMPARE(tab_->written.size(), std::size_t{1});
  QCOMPARE(dialogs_.messages.size(), std::size_t{2});
  // Compares only the beginning, because the message goes on with the long file name.
  QVERIFY(dialogs_.messages[0].rfind("Write failed: the species selection file name is longer than its field of 127 characters", 0) == 0);
  QCOMPARE(dialogs_.messages[1], std::string("Write failed: xcannot open /sites/fails.csv"));
}

int main(int argc, char** argv) { return RunSideTests<SpeciesSelectionControllerTest>(argc, argv); }

#include "species_selection_controller_test.moc"
