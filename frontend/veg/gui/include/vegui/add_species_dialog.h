#pragma once
// TFormAddSpecies: the "Add Species" dialog, a check list of the species of the
// species file; those the species list already holds are disabled. OK adds the
// checked ones, each once, and disables their items.
#include <QDialog>
#include <string>
#include <vector>

#include "widgets/studio_dialogs.h"
#include "veg/species_selection_commands.h"

class QListWidget;
class QPushButton;

namespace veg {

class TFormAddSpecies : public QDialog, public AddSpeciesDialog {
  Q_OBJECT
 public:
  explicit TFormAddSpecies(studio::StudioDialogs& dialogs, QWidget* parent = nullptr);

  // AddSpeciesDialog: fills the list, shows the dialog through the dialog
  // service; the species to add on OK.
  std::vector<std::string> ChooseSpecies(const std::vector<AddCandidate>& candidates) override;

  void Fill(const std::vector<AddCandidate>& candidates);
  void ButtonOKClick();
  // The species OK added last.
  const std::vector<std::string>& Added() const { return added_; }

  QListWidget* CheckListBox1 = nullptr;
  QPushButton *Button1 = nullptr, *ButtonOK = nullptr;

 private:
  studio::StudioDialogs& dialogs_;
  std::vector<AddCandidate> candidates_;
  std::vector<std::string> added_;
};

}  // namespace veg
