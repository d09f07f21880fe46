// The species selection dialog and the add-species dialog on their own, with the
// program's habitat library and with stand-ins that lack a routine, fail or report
// more than the tables hold.
#include <QApplication>
#include <QDir>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <filesystem>
#include <functional>
#include <memory>

#include "testing/window_fixture.h"
#include "studio/main_window.h"
#include "widgets/radio_group.h"
#include "studio/studio_app.h"
#include "vegui/add_species_dialog.h"
#include "vegui/sel_species_dialog.h"
#include "vegui/vegetation_controller.h"

using veg::TFormAddSpecies;
using veg::TFormSelSpecies;

namespace {

// The next modal dialog is answered by `act`, which clicks its buttons.
void whenDialogShows(ScriptedDialogs& dialogs, std::function<void()> act) {
  // Queuing runs nothing: `act` is called when a modal dialog is executed later. `dialog.result()`
  // is read only after `act`, so the caller gets whatever the clicked button or `reject()` set.
  // Anything `act` captures by reference must still be alive at that moment.
  dialogs.modalAnswers.push_back([act = std::move(act)](QDialog& dialog) {
    act();
    return dialog.result();
  });
}

QStringList topLevelTexts(const QTreeWidget* tree) {
  QStringList texts;
  for (int i = 0; i < tree->topLevelItemCount(); ++i) texts << tree->topLevelItem(i)->text(0);
  return texts;
}

QStringList listTexts(const QListWidget* list) {
  QStringList texts;
  for (int i = 0; i < list->count(); ++i) texts << list->item(i)->text();
  return texts;
}

// The habitat is counted from 0 within the first class whose text matches exactly. An unknown
// class gives nullptr, and so does an index past the class's children, because `child()` returns
// null out of range.
QTreeWidgetItem* habitatItem(QTreeWidget* tree, const QString& classText, int habitat) {
  for (int i = 0; i < tree->topLevelItemCount(); ++i)
    if (tree->topLevelItem(i)->text(0) == classText) return tree->topLevelItem(i)->child(habitat);
  return nullptr;
}

}  // namespace

class SelSpeciesTest : public QObject {
  Q_OBJECT
 private slots:
  void treesHoldClassesWithHabitatsOnly();
  void habitatDefinitionsSwitchTreesWithoutFetching();
  void aHabitatListsItsSpeciesAndEnablesUse();
  void eachWayOut();
  void theSpeciesListGivesTheFocusBack();
  void failingLibrariesShowOneMessageAndLeaveBothTreesEmpty_data();
  void failingLibrariesShowOneMessageAndLeaveBothTreesEmpty();
  void countsBeyondTheTablesAreCut();
  void aSpeciesMessageKeepsTheList();
  void addSpeciesAddsOnceAndDisablesTheItem();
  void theProgramBuildsBothDialogsAtStart();
  void theProgramStartsWithAFailingHabitatLibrary_data();
  void theProgramStartsWithAFailingHabitatLibrary();

 private:
  // One object serves all the tests and its messages pile up, so a test that counts messages calls
  // `clear()` first. treesHoldClassesWithHabitatsOnly goes without because Qt Test runs the slots
  // in declaration order and it is the first.
  ScriptedDialogs dialogs_;
};

// Checks the state right after construction, without `show()`: both trees are already filled,
// nothing can be used yet and the first tree is the preselected one.
void SelSpeciesTest::treesHoldClassesWithHabitatsOnly() {
  TFormSelSpecies form(KV_BIN_DIR, dialogs_);
  QVERIFY(dialogs_.messages.empty());
  QCOMPARE(form.objectName(), QString("FormSelSpecies"));
  // TreeView1 holds "Annex I Habitats", TreeView2 "CantrelMap Units"; the open-water class has no habitats in either.
  const QStringList annex = topLevelTexts(form.TreeView1);
  const QStringList units = topLevelTexts(form.TreeView2);
  // The two lists differ on purpose of the check: W2 appears only here and C1 only in the other
  // tree, so trees that were swapped or filled from the same classification would be noticed.
  QCOMPARE(annex, QStringList({"W1-Coniferous woodland", "W2-Broadleaved woodland",
                               "H1-Heath and dwarf-shrub communities", "G1-Acid grassland"}));
  QCOMPARE(units, QStringList({"W1-Coniferous woodland", "H1-Heath and dwarf-shrub communities", "G1-Acid grassland",
                               "C1-Clearings and disturbed ground"}));
  QCOMPARE(form.TreeView2->topLevelItem(0)->child(0)->text(0),
           QString("( M11) - Spruce forest on podzol with bilberry and feather mosses"));
  QVERIFY(!form.Button1->isEnabled());
  // Index 1 stands for TreeView1 and index 0 for TreeView2, the reverse of the trees' numbering.
  QCOMPARE(form.RadioGroup1->ItemIndex(), 1);
  QCOMPARE(form.Button2->text(), QString("Use all Species in NIMBRA fle"));
}

void SelSpeciesTest::habitatDefinitionsSwitchTreesWithoutFetching() {
  TFormSelSpecies form(KV_BIN_DIR, dialogs_);
  form.show();
  // `isVisible()` is true only inside a shown window, which is why the form is shown before the
  // trees are compared.
  QVERIFY(form.TreeView1->isVisible());
  QVERIFY(!form.TreeView2->isVisible());
  // The count is 2 before the first switch and must still be 2 after switching there and back: a
  // switch changes which tree is visible and does not ask the library again.
  QCOMPARE(form.TreeFetches(), 2);
  form.RadioGroup1->SetItemIndex(0);
  QVERIFY(form.TreeView2->isVisible());
  QVERIFY(!form.TreeView1->isVisible());
  form.RadioGroup1->SetItemIndex(1);
  QVERIFY(form.TreeView1->isVisible());
  QVERIFY(!form.TreeView2->isVisible());
  QCOMPARE(form.TreeFetches(), 2);
}

void SelSpeciesTest::aHabitatListsItsSpeciesAndEnablesUse() {
  TFormSelSpecies form(KV_BIN_DIR, dialogs_);
  form.show();
  form.RadioGroup1->SetItemIndex(0);
  QTreeWidgetItem* spruce = habitatItem(form.TreeView2, "W1-Coniferous woodland", 0);
  QVERIFY(spruce);
  form.TreeView2->expandAll();
  // Making the item current is enough to fill the list and enable Button1; no click or double
  // click is involved.
  form.TreeView2->setCurrentItem(spruce);
  const QStringList species = listTexts(form.ListBox1);
  QCOMPARE(species.size(), 15);
  QCOMPARE(species.front(), QString("Picea abies"));
  QVERIFY(species.contains("Vaccinium vitis-idaea"));
  QVERIFY(form.Button1->isEnabled());
  QCOMPARE(form.PlantSpecies().size(), std::size_t{15});
  QCoreApplication::processEvents();  // the layout follows the tree shown
  QVERIFY(form.grab().save(ScreenshotFile("species_selection_spruce_forest.png")));
  // At its smallest the dialog still shows both buttons whole.
  form.resize(1, 1);
  QCoreApplication::processEvents();
  for (QPushButton* button : {form.Button1, form.Button2}) {
    // The width needed is measured with the button's own font, so the check holds for whatever
    // font the platform supplies: a text 100 pixels wide asks for a button of at least 120.
    const int text = button->fontMetrics().horizontalAdvance(button->text());
    QVERIFY2(button->width() >= text + 20, qPrintable(button->text()));  // with room on both sides
    // `geometry()` is in the parent's coordinates, so comparing it with the form's rectangle is
    // right only while the buttons are direct children of the form.
    QVERIFY2(form.rect().contains(button->geometry()), qPrintable(button->text()));
  }
  QVERIFY(form.grab().save(ScreenshotFile("species_selection_smallest.png")));

  // A class node changes nothing; another habitat replaces the list.
  form.TreeView2->setCurrentItem(form.TreeView2->topLevelItem(1));
  QCOMPARE(form.ListBox1->count(), 15);
  form.TreeView2->setCurrentItem(habitatItem(form.TreeView2, "C1-Clearings and disturbed ground", 0));
  QVERIFY(listTexts(form.ListBox1).contains("Epilobium angustifolium"));

  // Clearing has to reset three things together: the visible list, the names behind
  // `PlantSpecies()` and the enabled state of Button1.
  form.ClearPlantSpecies();
  QCOMPARE(form.ListBox1->count(), 0);
  QVERIFY(form.PlantSpecies().empty());
  QVERIFY(!form.Button1->isEnabled());  // nothing to use until a habitat is chosen again
  // Qt reports a current item only when it changes. The C1 habitat is current here, so going back
  // to the spruce item counts as a change and fills the list with its 15 species again.
  form.TreeView2->setCurrentItem(spruce);
  QCOMPARE(form.ListBox1->count(), 15);
}

void SelSpeciesTest::eachWayOut() {
  TFormSelSpecies form(KV_BIN_DIR, dialogs_);
  // A habitat must be chosen first: Button1 is disabled without one, and `click()` on a disabled
  // button does nothing.
  form.TreeView1->setCurrentItem(habitatItem(form.TreeView1, "W1-Coniferous woodland", 0));
  struct Case { const char* button; veg::HabitatDialogResult result; };
  const Case cases[] = {{"Button1", veg::HabitatDialogResult::UseHabitatSpecies},
                        {"Button2", veg::HabitatDialogResult::UseAllSpecies},
                        {nullptr, veg::HabitatDialogResult::Closed}};
  // The same form is shown for each case, so every showing must set its own result. With the close
  // box last, a result left over from Button2 would turn up as UseAllSpecies instead of Closed.
  for (const Case& c : cases) {
    // Capturing `c` by reference is sound because `ShowModal()` uses the answer within the same
    // turn of the loop.
    whenDialogShows(dialogs_, [&form, &c] {
      if (c.button)
        form.findChild<QPushButton*>(c.button)->click();
      else
        form.reject();  // the close box
    });
    QCOMPARE(form.ShowModal(), c.result);
  }
  // Without an answer the dialog service gives Cancel, as the close box does.
  const int shown = dialogs_.modalDialogs;
  // Each queued answer was used up by its own case, so this showing finds none.
  QCOMPARE(form.ShowModal(), veg::HabitatDialogResult::Closed);
  QCOMPARE(dialogs_.modalDialogs, shown + 1);
}

// The species list does not keep the focus: it hands it to whichever tree is visible, TreeView1 at
// first and TreeView2 after the switch.
void SelSpeciesTest::theSpeciesListGivesTheFocusBack() {
  TFormSelSpecies form(KV_BIN_DIR, dialogs_);
  form.show();
  // `hasFocus()` can only be true in the active window. Where the platform does not activate one,
  // the test is skipped, since a failure there would say nothing about the form.
  QApplication::setActiveWindow(&form);
  if (!QTest::qWaitForWindowActive(&form)) QSKIP("no active window on this platform");
  form.ListBox1->setFocus();
  QVERIFY(form.TreeView1->hasFocus());
  form.RadioGroup1->SetItemIndex(0);
  form.ListBox1->setFocus();
  QVERIFY(form.TreeView2->hasFocus());
}

void SelSpeciesTest::failingLibrariesShowOneMessageAndLeaveBothTreesEmpty_data() {
  QTest::addColumn<QString>("variant");
  QTest::addColumn<QString>("message");
  QTest::newRow("no library") << "none" << "Cannot load libCantrel.so!";
  QTest::newRow("no C_getEunis") << "OMIT_C_getEunis" << "Cannot find routine C_getEunis in libCantrel.so";
  QTest::newRow("no C_getHAB") << "OMIT_C_getHAB" << "Cannot find routine C_getHAB in libCantrel.so";
  QTest::newRow("no C_getSpecies") << "OMIT_C_getSpecies" << "Cannot find routine C_getSpecies in libCantrel.so";
  QTest::newRow("no C_Init") << "OMIT_C_Init" << "Cannot find routine C_Init in libCantrel.so";
  QTest::newRow("C_Init fails") << "INIT_FAILS" << "C_Init in libCantrel.so: habitat data not found";
  QTest::newRow("C_getEunis fails") << "EUNIS_FAILS" << "C_getEunis in libCantrel.so: class list damaged";
  // Only the second tree's classification fails: the first tree is emptied as well.
  QTest::newRow("C_getHAB fails") << "HAB_FAILS" << "C_getHAB in libCantrel.so: no habitats for K1";
}

void SelSpeciesTest::failingLibrariesShowOneMessageAndLeaveBothTreesEmpty() {
  QFETCH(QString, variant);
  QFETCH(QString, message);
  // `dialogs_` still holds the message of the previous row, which would make the count below 2.
  dialogs_.clear();
  TFormSelSpecies form(std::string(KV_CANTREL_FAKES_DIR) + "/" + variant.toStdString(), dialogs_);
  // One message in all, not one for each tree that could not be filled.
  QCOMPARE(dialogs_.messages.size(), std::size_t{1});
  QCOMPARE(QString::fromStdString(dialogs_.messages[0]), message);
  QCOMPARE(form.TreeView1->topLevelItemCount(), 0);
  QCOMPARE(form.TreeView2->topLevelItemCount(), 0);
  // The dialog still opens and closes.
  whenDialogShows(dialogs_, [&form] { form.Button2->click(); });
  QCOMPARE(form.ShowModal(), veg::HabitatDialogResult::UseAllSpecies);
}

// Oversized counts are cut without a message. The limit seen here is 500, both for the habitats of
// a class and for the species of a habitat.
void SelSpeciesTest::countsBeyondTheTablesAreCut() {
  dialogs_.clear();
  TFormSelSpecies form(std::string(KV_CANTREL_FAKES_DIR) + "/BEYOND_TABLES", dialogs_);
  QVERIFY(dialogs_.messages.empty());
  for (QTreeWidget* tree : {form.TreeView1, form.TreeView2}) {
    QCOMPARE(tree->topLevelItemCount(), 1);
    QCOMPARE(tree->topLevelItem(0)->childCount(), 500);
  }
  // Index 499 is the last of the 500 habitats kept, so this also shows that the final entry can
  // still be looked up.
  form.TreeView1->setCurrentItem(form.TreeView1->topLevelItem(0)->child(499));
  QCOMPARE(form.ListBox1->count(), 500);
}

// The first habitat of K1 lists normally and the second one fails. The failure must leave the
// earlier list in place, in the list box and in `PlantSpecies()` alike, so that the two never
// disagree.
void SelSpeciesTest::aSpeciesMessageKeepsTheList() {
  dialogs_.clear();
  TFormSelSpecies form(std::string(KV_CANTREL_FAKES_DIR) + "/WORKING", dialogs_);
  QVERIFY(dialogs_.messages.empty());
  form.TreeView1->setCurrentItem(habitatItem(form.TreeView1, "K1-First class", 0));
  const QStringList one = {"2:Annex habitat one", "Picea abies"};
  QCOMPARE(listTexts(form.ListBox1), one);
  form.TreeView1->setCurrentItem(habitatItem(form.TreeView1, "K1-First class", 1));
  // Comparing the whole vector also proves that the failure was reported only once.
  QCOMPARE(dialogs_.messages, std::vector<std::string>{"C_getSpecies in libCantrel.so: species list damaged"});
  QCOMPARE(listTexts(form.ListBox1), one);
  QCOMPARE(form.PlantSpecies(), (std::vector<std::string>{"2:Annex habitat one", "Picea abies"}));
}

void SelSpeciesTest::addSpeciesAddsOnceAndDisablesTheItem() {
  TFormAddSpecies form(dialogs_);
  QCOMPARE(form.windowTitle(), QString("Add Species"));
  // The flag tells whether the candidate can still be added: Picea abies, with false, becomes a
  // disabled item.
  const std::vector<veg::AddCandidate> candidates = {
      {"Picea abies", false}, {"Vaccinium myrtillus", true}, {"Calluna vulgaris", true}};

  // Starts as true so that the check after the dialog fails if the answer never ran.
  bool firstEnabled = true;
  whenDialogShows(dialogs_, [&form, &firstEnabled] {
    firstEnabled = form.CheckListBox1->item(0)->flags() & Qt::ItemIsEnabled;
    // Qt's item flags hold back the user, not the program, so the check mark is set here although
    // the item is disabled.
    form.CheckListBox1->item(0)->setCheckState(Qt::Checked);  // a disabled item is never added
    form.CheckListBox1->item(2)->setCheckState(Qt::Checked);
    form.ButtonOK->click();
  });
  // Items 0 and 2 are both checked when OK is clicked, but only item 2 was enabled, so one name
  // comes back.
  QCOMPARE(form.ChooseSpecies(candidates), std::vector<std::string>{"Calluna vulgaris"});
  QVERIFY(!firstEnabled);
  QVERIFY(!(form.CheckListBox1->item(2)->flags() & Qt::ItemIsEnabled));
  QVERIFY(form.CheckListBox1->item(1)->flags() & Qt::ItemIsEnabled);
  form.CheckListBox1->item(2)->setCheckState(Qt::Checked);
  // The slot is called directly, with no dialog running. `Added()` is empty afterwards, so it
  // holds what the latest OK added and not a running total.
  form.ButtonOKClick();  // pressing OK again adds nothing twice
  QVERIFY(form.Added().empty());

  // Button1 leaves without adding: item 1 is enabled and checked, and still the result is empty.
  whenDialogShows(dialogs_, [&form] {
    form.CheckListBox1->item(1)->setCheckState(Qt::Checked);
    form.Button1->click();
  });
  QVERIFY(form.ChooseSpecies(candidates).empty());
}

namespace {

// A program directory with every file of the build's program directory, the habitat
// library replaced by a stand-in variant (or left out).
class ProgramDirWithHabitatLibrary {
 public:
  // The path depends only on the process id, which keeps test programs running side by side apart
  // but allows just one such object at a time within a process.
  explicit ProgramDirWithHabitatLibrary(const std::string& variant)
      : dir_(std::filesystem::temp_directory_path() /
             ("sel_species_program_" + std::to_string(QCoreApplication::applicationPid()))) {
    namespace fs = std::filesystem;
    // Removes what an interrupted run with the same process id may have left; `create_symlink`
    // fails on a name that already exists.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    for (const auto& entry : fs::directory_iterator(KV_BIN_DIR))
      if (entry.path().filename() != "libCantrel.so") fs::create_symlink(entry.path(), dir_ / entry.path().filename());
    const fs::path fake = fs::path(KV_CANTREL_FAKES_DIR) / variant / "libCantrel.so";
    // A variant without a library file, such as "none", leaves the directory without
    // libCantrel.so, which is the missing-library case.
    if (fs::exists(fake)) fs::copy_file(fake, dir_ / "libCantrel.so");
  }
  // `remove_all` deletes the links themselves and does not follow them, so the build's program
  // directory stays as it was.
  ~ProgramDirWithHabitatLibrary() { std::filesystem::remove_all(dir_); }
  std::string path() const { return dir_.string(); }

 private:
  std::filesystem::path dir_;
};

// The window gets `dialogs` as a pointer, so the object must outlive the returned window.
std::unique_ptr<studio::TForm1> startProgram(const std::string& programDir, ScriptedDialogs& dialogs) {
  studio::StartOptions options;
  options.ProgramDir = programDir;
  options.Dialogs = &dialogs;
  return studio::CreateStudioWindow(options);
}

veg::VegetationPage& vegetationPage(studio::TForm1& window) { return studio::VegetationOf(window).Page(); }

}  // namespace

void SelSpeciesTest::theProgramBuildsBothDialogsAtStart() {
  dialogs_.clear();
  auto window = startProgram(KV_BIN_DIR, dialogs_);
  QVERIFY(dialogs_.messages.empty());
  QVERIFY(vegetationPage(*window).FormSelSpecies);
  QVERIFY(vegetationPage(*window).FormAddSpecies);
  // The main window is the form's Qt parent and therefore deletes it; the page's pointer is valid
  // only as long as the window.
  QCOMPARE(vegetationPage(*window).FormSelSpecies->parent(), window.get());
  QCOMPARE(vegetationPage(*window).FormSelSpecies->TreeView1->topLevelItemCount(), 4);
  QCOMPARE(vegetationPage(*window).FormSelSpecies->TreeView2->topLevelItemCount(), 4);
  QCOMPARE(vegetationPage(*window).FormAddSpecies->objectName(), QString("FormAddSpecies"));
}

// An empty `message` means that no message may appear. `classes` is the number of top-level items
// expected in both trees.
void SelSpeciesTest::theProgramStartsWithAFailingHabitatLibrary_data() {
  QTest::addColumn<QString>("variant");
  QTest::addColumn<QString>("message");
  QTest::addColumn<int>("classes");
  QTest::newRow("no library") << "none" << "Cannot load libCantrel.so!" << 0;
  QTest::newRow("no C_getHAB") << "OMIT_C_getHAB" << "Cannot find routine C_getHAB in libCantrel.so" << 0;
  QTest::newRow("C_Init fails") << "INIT_FAILS" << "C_Init in libCantrel.so: habitat data not found" << 0;
  QTest::newRow("counts beyond the tables") << "BEYOND_TABLES" << "" << 1;
}

void SelSpeciesTest::theProgramStartsWithAFailingHabitatLibrary() {
  QFETCH(QString, variant);
  QFETCH(QString, message);
  QFETCH(int, classes);
  // Declared before the window, so that it is destroyed after it and the directory exists for the
  // window's whole life.
  const ProgramDirWithHabitatLibrary programDir(variant.toStdString());
  dialogs_.clear();
  auto window = startProgram(programDir.path(), dialogs_);
  QCOMPARE(dialogs_.messages.size(), std::size_t(message.isEmpty() ? 0 : 1));
  if (!message.isEmpty()) QCOMPARE(QString::fromStdString(dialogs_.messages[0]), message);
  TFormSelSpecies* form = vegetationPage(*window).FormSelSpecies;
  QCOMPARE(form->TreeView1->topLevelItemCount(), classes);
  QCOMPARE(form->TreeView2->topLevelItemCount(), classes);
  // The dialog must open and close even with empty trees, and opening it must not report the
  // library's failure a second time.
  whenDialogShows(dialogs_, [form] { form->reject(); });
  QCOMPARE(form->ShowModal(), veg::HabitatDialogResult::Closed);
  QCOMPARE(dialogs_.messages.size(), std::size_t(message.isEmpty() ? 0 : 1));  // shown once
}

int main(int argc, char** argv) { return RunWindowTests<SelSpeciesTest>(argc, argv); }

#include "sel_species_test.moc"
