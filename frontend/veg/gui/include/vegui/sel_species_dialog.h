#pragma once
// TFormSelSpecies: the species selection dialog "Select vegetation type". Two habitat
// trees (TreeView1: "Annex I Habitats", TreeView2: "CantrelMap Units"), the plant
// species of the chosen habitat and the two ways out: "Use these plant species"
// (OK) and "Use all Species in NIMBRA fle" (a result code of its own, since the
// close box gives Cancel). Built once at start; the trees are filled then and never again.
#include <QDialog>
#include <memory>
#include <string>
#include <vector>

#include "widgets/studio_dialogs.h"
#include "veg/species_selection_commands.h"
#include "veg/species_tree.h"

class QLabel;
class QListWidget;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace studio {
class RadioGroup;
}  // namespace studio

namespace veg {

class TFormSelSpecies : public QDialog, public HabitatDialog {
  Q_OBJECT
 public:
  // The result code of "Use all Species in NIMBRA fle".
  static constexpr int kUseAllSpecies = 2;

  // Loads the habitat library from `libraryDirectory` for each tree and fills them;
  // a missing library or routine, or a message of the library, is shown once and
  // leaves both trees empty.
  TFormSelSpecies(const std::string& libraryDirectory, studio::StudioDialogs& dialogs, QWidget* parent = nullptr);
  ~TFormSelSpecies() override;

  // HabitatDialog
  void ClearPlantSpecies() override;
  // Shown through the dialog service.
  HabitatDialogResult ShowModal() override;
  std::vector<std::string> PlantSpecies() const override { return plantSpecies_; }

  void RadioGroup1Click(int item);
  void TreeView1Change(QTreeWidget* view, QTreeWidgetItem* node);
  // How often each tree asked the library for its classes (once, at construction).
  int TreeFetches() const { return treeFetches_; }

  QLabel *Label1 = nullptr, *Label2 = nullptr;
  QTreeWidget *TreeView1 = nullptr, *TreeView2 = nullptr;
  QListWidget* ListBox1 = nullptr;
  QPushButton *Button1 = nullptr, *Button2 = nullptr;
  studio::RadioGroup* RadioGroup1 = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // One tree view with the habitat tree behind it and the habitats of its nodes.
  struct HabitatView {
    QTreeWidget* view = nullptr;
    std::unique_ptr<SpeciesTree> tree;
    std::vector<HabitatNode> habitats;  // a habitat item holds its index here
  };
  void fill(HabitatView& target, const std::vector<ClassNode>& nodes);
  HabitatView* viewOf(QTreeWidget* view);

  studio::StudioDialogs& dialogs_;
  HabitatView annex_, units_;
  std::vector<std::string> plantSpecies_;
  int treeFetches_ = 0;
};

}  // namespace veg
