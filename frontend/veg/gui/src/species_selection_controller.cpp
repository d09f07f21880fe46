/*
 * Runs the species selection commands behind the tab's buttons and turns their exceptions into a
 * message, so that none of them travels on into Qt's event handling. The commands work on plain
 * pairs of name and check, and the free functions convert these to and from the list widget.
 */
#include "vegui/species_selection_controller.h"

#include <QListWidget>
#include <exception>

#include "vegui/add_species_dialog.h"
#include "vegui/sel_species_dialog.h"

namespace veg {

std::vector<SpeciesItem> CheckListItems(const QListWidget& list) {
  std::vector<SpeciesItem> items;
  for (int i = 0; i < list.count(); ++i)
    items.push_back({list.item(i)->text().toStdString(), list.item(i)->checkState() == Qt::Checked});
  return items;
}

// Replaces the whole list. Signals are not blocked, so a handler connected to itemChanged runs
// while entries are still being added.
void SetCheckListItems(QListWidget& list, const std::vector<SpeciesItem>& items) {
  list.clear();
  for (const SpeciesItem& item : items) {
    auto* entry = new QListWidgetItem(QString::fromStdString(item.name), &list);
    entry->setFlags(entry->flags() | Qt::ItemIsUserCheckable);
    entry->setCheckState(item.checked ? Qt::Checked : Qt::Unchecked);
  }
}

void AppendCheckedItem(QListWidget& list, const std::string& name) {
  auto* entry = new QListWidgetItem(QString::fromStdString(name), &list);
  entry->setFlags(entry->flags() | Qt::ItemIsUserCheckable);
  entry->setCheckState(Qt::Checked);
}

SpeciesSelectionController::SpeciesSelectionController(TFormSelSpecies& selectDialog, TFormAddSpecies& addDialog,
                                                       SpeciesListHost& host, SpeciesFileWriter& writer,
                                                       UserDialogs& dialogs)
    : selectDialog_(selectDialog),
      dialogs_(dialogs),
      commands_(std::make_unique<SpeciesSelectionCommands>(host, writer, selectDialog, addDialog, dialogs)) {}

SpeciesSelectionController::~SpeciesSelectionController() = default;

// Catches what derives from std::exception. The command stops at the throw, and results it would
// have stored in captured variables keep their earlier values.
template <class Command>
void SpeciesSelectionController::run(Command&& command) {
  try {
    command();
  } catch (const std::exception& error) {
    dialogs_.ShowMessage(error.what());
  }
}

void SpeciesSelectionController::ButtonSelVegClick() {
  run([this] { commands_->ButtonSelVegClick(); });
}

void SpeciesSelectionController::SpeedButtonAddSpecClick() {
  run([this] { commands_->SpeedButtonAddSpecClick(); });
}

void SpeciesSelectionController::SpeedButtonSaveNimbraClick() {
  run([this] { commands_->SpeedButtonSaveNimbraClick(); });
}

bool SpeciesSelectionController::OfferHabitatSelection() {
  bool applied = false;
  // If the command throws, applied is still false, and InitVeg goes on as if no habitat had been
  // chosen: it checks every species.
  run([this, &applied] {
    selectDialog_.ClearPlantSpecies();
    applied = commands_->OfferHabitatSelection();
  });
  return applied;
}

void SpeciesSelectionController::SettleInitialChecks(const std::string& defaultFileName) {
  run([this, &defaultFileName] {
    // The dialog is cleared inside run as well, so an error from this step is also shown and the
    // command after it is skipped.
    selectDialog_.ClearPlantSpecies();
    commands_->SettleInitialChecks(defaultFileName);
  });
}

}  // namespace veg
