// The species selection on the vegetation tab of the program, on a copy of the
// example site: the first visit with the default species file shows the dialog.
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <filesystem>

#include "testing/window_fixture.h"
#include "studio/main_window.h"
#include "widgets/radio_group.h"
#include "studio/studio_app.h"
#include "veg/species_selection.h"
#include "vegui/add_species_dialog.h"
#include "vegui/sel_species_dialog.h"
#include "vegui/vegetation_controller.h"

namespace fs = std::filesystem;
using studio::TForm1;

namespace {

veg::VegetationPage& vegetationPage(TForm1& window) { return studio::VegetationOf(window).Page(); }

}  // namespace

class SpeciesSelectionTabTest : public QObject {
  Q_OBJECT
 private slots:
  // Runs before each test: fresh settings, a new dialog script and a new copy of the site, so that
  // nothing written by a test reaches the next.
  void init() {
    ResetSettings();
    dialogs_ = ScriptedDialogs();
    dir_ = CopyExampleSite("species_tab");
  }
  void cleanup() { fs::remove_all(dir_); }

  // Follows one selection through the program: habitat dialog, species list, one added species,
  // the vegetation run, the saved file and a new model that reads it. Each step builds on the
  // state left by the one before, so the order matters.
  void firstVisitChoosesAHabitatAndRunModelUsesIt() {
    studio::StartOptions options;
    options.ProgramDir = KV_BIN_DIR;
    options.Dialogs = &dialogs_;
    auto window = studio::CreateStudioWindow(options);
    // The file name is queued first, because `OpenDataFileClick()` asks for it while it runs.
    dialogs_.openNames.push_back((dir_ / "site" / "spruce_podzol.inp").string());
    window->OpenDataFileClick();
    window->Site().SaveWorkingCopyForRun();
    window->Model->Run();
    // The model was run directly instead of through the window, so the flag and the enabled tab
    // are set by hand.
    window->Shared.HasResults = true;
    window->TabSheetVEG->setEnabled(true);  // as a successful run leaves it

    veg::TFormSelSpecies* form = vegetationPage(*window).FormSelSpecies;
    // Queued before the tab is opened, since the dialog appears during the tab change itself.
    dialogs_.modalAnswers.push_back([form](QDialog& d) {
      form->RadioGroup1->SetItemIndex(0);
      form->TreeView2->setCurrentItem(form->TreeView2->topLevelItem(0)->child(0));  // spruce forest
      form->Button1->click();
      return d.result();
    });
    // Resets the record so that the count of 1 below belongs to the tab change alone; the answer
    // queued above is still used.
    dialogs_.clear();
    // Going to another tab first makes the next line a real change; `QTabWidget` signals nothing
    // when the current page is set again.
    window->PageControl1->setCurrentWidget(window->TabSheetValues);
    window->PageControl1->setCurrentWidget(window->TabSheetVEG);
    QCOMPARE(dialogs_.modalDialogs, 1);
    veg::VegetationController& tab = studio::VegetationOf(*window);
    veg::VegetationPage& page = tab.Page();
    veg::VegetationState& state = tab.State();
    QCOMPARE(page.CheckListBoxSpecies->count(), 15);
    QCOMPARE(page.CheckListBoxSpecies->item(0)->text(), QString("Picea abies"));
    QCOMPARE(page.CheckListBoxSpecies->item(0)->checkState(), Qt::Checked);
    QCOMPARE(page.LabelSpecLoaded->text(), QString("42 species loaded;15 selected"));  // the habitat's count stays
    int checked = 0;
    for (int i = 0; i < page.CheckListBoxSpecies->count(); ++i)
      checked += page.CheckListBoxSpecies->item(i)->checkState() == Qt::Checked;
    // A habitat species absent from the loaded file would leave this below the 15 listed.
    QCOMPARE(checked, 15);  // every spruce-forest species is in the bundled file

    // Add species: Calluna vulgaris.
    veg::TFormAddSpecies* add = vegetationPage(*window).FormAddSpecies;
    dialogs_.modalAnswers.push_back([add](QDialog& d) {
      for (int i = 0; i < add->CheckListBox1->count(); ++i)
        if (add->CheckListBox1->item(i)->text() == "Calluna vulgaris") add->CheckListBox1->item(i)->setCheckState(Qt::Checked);
      add->ButtonOK->click();
      return d.result();
    });
    page.SpeedButtonAddSpec->click();
    // The 15 habitat species plus the one added.
    QCOMPARE(page.CheckListBoxSpecies->count(), 16);

    QTest::mouseClick(page.ButtonRunVeg, Qt::LeftButton);
    QVERIFY2(dialogs_.messages.empty(), dialogs_.messages.empty() ? "" : dialogs_.messages.front().c_str());
    // The model is read only after the run, which is what carries the page's check marks into
    // `Selected`.
    const veg::CVEG& v = *state.VegModel;
    std::vector<std::string> selected;
    for (int s = 0; s < v.NSpecies; ++s)
      if (v.Selected[static_cast<std::size_t>(s)]) selected.push_back(v.SpeciesNames[static_cast<std::size_t>(s)]);
    QCOMPARE(selected.size(), std::size_t{16});
    // Together with the equal counts of 16, finding each selected name on the page shows that the
    // model took over the page's list. Names are matched with `SameSpecies`, the program's own
    // comparison, rather than as identical text.
    for (const auto& name : selected) {
      bool listed = false;
      for (int i = 0; i < page.CheckListBoxSpecies->count(); ++i)
        listed |= veg::SameSpecies(page.CheckListBoxSpecies->item(i)->text().toStdString(), name);
      QVERIFY2(listed, name.c_str());
    }

    // Save selection: read back by a new object.
    const std::string saved = (dir_ / "selection.csv").string();
    dialogs_.saveNames.push_back(saved);
    page.SpeedButtonSaveNimbra->click();
    QVERIFY2(dialogs_.messages.empty(), dialogs_.messages.empty() ? "" : dialogs_.messages.front().c_str());
    // A separate object shares no state with the window's model, so what it knows of the selection
    // can only come from the saved file.
    veg::CVEG back("NIMBRA", 200, KV_BIN_DIR);
    back.InitSpecies(1900, 2000, saved);
    QCOMPARE(back.NSpecies, 16);
    // The vectors must agree element by element, so the file has to keep the order of the species
    // as well as their names.
    QCOMPARE(back.SpeciesNames, selected);
  }

 private:
  ScriptedDialogs dialogs_;
  fs::path dir_;
};

int main(int argc, char** argv) { return RunWindowTests<SpeciesSelectionTabTest>(argc, argv); }

#include "species_selection_tab_test.moc"
