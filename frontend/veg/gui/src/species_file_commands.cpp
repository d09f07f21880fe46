/*
 * Loads species files into the vegetation object, keeps the tab's check list and the object's
 * selection in step, and saves or compares results. Opening a file builds a second object beside
 * the current one and swaps it in once its species have loaded; InitVeg then loads the file into
 * the object held by the state and refills the list. The checks are the source of the selection,
 * which is rewritten from them as a whole. Errors from the object's file calls end as a message.
 */
#include "vegui/species_file_commands.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>

#include <algorithm>
#include <filesystem>

#include "femodel/korvelp_model.h"
#include "veg/species_selection.h"
#include "veg/species_selection_commands.h"
#include "widgets/radio_group.h"
#include "widgets/studio_dialogs.h"
#include "vegui/veg_options_dialog.h"
#include "vegui/vegetation_charts.h"
#include "vegui/vegetation_host.h"
#include "vegui/vegetation_page.h"
#include "vegui/vegetation_state.h"

namespace veg {

namespace {

QString q(const std::string& text) { return QString::fromStdString(text); }

constexpr int kMaxVegYears = 1500;  // the longest period the tab takes

}  // namespace

SpeciesFileCommands::SpeciesFileCommands(VegetationPage& page, VegetationState& state, VegetationHost& host,
                                         studio::StudioDialogs& dialogs, VegetationCharts& charts,
                                         std::function<void()> afterNewObject,
                                         std::function<void()> enableObjectCommands)
    : page_(page),
      state_(state),
      host_(host),
      dialogs_(dialogs),
      charts_(charts),
      afterNewObject_(std::move(afterNewObject)),
      enableObjectCommands_(std::move(enableObjectCommands)) {}

void SpeciesFileCommands::showError(const std::exception& error) { dialogs_.ShowMessage(error.what()); }

// Once the soil model has results, their years win over the configured ones, which may differ. The
// host's model is dereferenced without a test, so callers check Model() first.
std::pair<int, int> SpeciesFileCommands::soilPeriod() const {
  const CKorvelp& model = *host_.Model();
  if (model.HasRunResults()) return {model.FirstRunYear, model.LastRunYear};
  return {model.FirstSimYear, model.LastSimYear};
}

void SpeciesFileCommands::fillSpeciesList(bool checkAll) {
  // Setting flags and checks makes the list emit itemChanged. The controller's handler tests this
  // flag and skips its sync, which would otherwise run for a half-filled list.
  filling_ = true;
  page_.CheckListBoxSpecies->clear();
  for (const std::string& name : state_.VegModel->SpeciesNames) {
    auto* item = new QListWidgetItem(q(DisplayName(name)), page_.CheckListBoxSpecies);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(checkAll ? Qt::Checked : Qt::Unchecked);
  }
  filling_ = false;
}

void SpeciesFileCommands::InitVeg() {
  const std::string fileName = page_.EditVegDataFile->text().toStdString();
  // The test reads the edit, while the load below reads state_.VegDataFile, so both must hold the
  // same path before the call.
  if (!std::filesystem::exists(fileName)) {
    dialogs_.ShowMessage(SpeciesFileNotFound(fileName));
    return;
  }
  if (!state_.VegModel || !host_.Model()) return;
  for (QWidget* w : {static_cast<QWidget*>(page_.SpeedButtonIsoLines), static_cast<QWidget*>(page_.SpeedButtonSaveNimbra),
                     static_cast<QWidget*>(page_.ButtonSelVeg)}) {
    w->show();
    w->setEnabled(true);
  }
  // Emptied before the load, so that a failing file does not leave the names of an earlier one in
  // the list.
  page_.CheckListBoxSpecies->clear();
  page_.ButtonRunVeg->setEnabled(false);
  const auto [first, last] = soilPeriod();
  try {
    state_.VegModel->InitSpecies(first, last, state_.VegDataFile);
  } catch (const std::exception& error) {
    showError(error);
    enableObjectCommands_();
    return;
  }
  page_.FormVegOptions->Prepare();
  try {
    // A limit that is not a number throws; the object then keeps its threshold and the set-up goes
    // on.
    state_.VegModel->Threshold = page_.FormVegOptions->GetLowerLimit();
  } catch (const std::exception& error) {
    showError(error);
  }
  // Step 8: the default species file offers the species selection dialog first.
  auto lowered = [](std::string text) {
    // Outer spaces and letter case do not count in the comparison: " Plants.CSV" equals
    // "plants.csv". A text of spaces alone becomes empty.
    const auto b = text.find_first_not_of(' '), e = text.find_last_not_of(' ');
    text = b == std::string::npos ? std::string() : text.substr(b, e - b + 1);
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
  };
  const bool defaultFile =
      lowered(std::filesystem::path(state_.VegDataFile).filename().string()) == lowered(state_.DefaultNimbraFile);
  // Filled unchecked first, so that the selection dialog starts from a complete list. The list is
  // filled again, checked, when the dialog is not offered or returns false.
  fillSpeciesList(false);
  bool chosen = false;
  if (defaultFile && state_.ShowSpeciesSelection) chosen = state_.ShowSpeciesSelection();
  // Every species is checked whatever the answer to "Use all species from this file":
  // an empty selection leaves a run with nothing to show.
  if (!chosen) fillSpeciesList(true);
  // A chosen habitat has said how many of its species were selected; that stays.
  if (!chosen) page_.LabelSpecLoaded->setText(QString("%1 species loaded !").arg(state_.VegModel->NSpecies));
  page_.LabelSpecLoaded->show();
  page_.ButtonVegOptions->setEnabled(true);
  // Runs after the dialog or the refill has settled the checks. SyncSpeciesSelection is not used
  // here because it would overwrite the label text set above.
  copyChecksToSelection();
  page_.RadioGroupScale->SetItemIndex(1);
  page_.RadioGroupScale->setEnabled(false);
  enableObjectCommands_();
  page_.LabelNoSoilRes->setVisible(!host_.Model()->HasRunResults());
}

int SpeciesFileCommands::copyChecksToSelection() {
  if (!state_.VegModel) return 0;
  state_.VegModel->ClearSelection();
  int checked = 0;
  for (int i = 0; i < page_.CheckListBoxSpecies->count(); ++i) {
    const QListWidgetItem* item = page_.CheckListBoxSpecies->item(i);
    if (item->checkState() != Qt::Checked) continue;
    // The object gets the trimmed label cut to 63 characters, so a label of 70 characters is
    // passed as its first 63.
    state_.VegModel->SelectSpecies(item->text().trimmed().left(63).toStdString());
    ++checked;
  }
  return checked;
}

void SpeciesFileCommands::SyncSpeciesSelection() {
  if (!state_.VegModel) return;
  const int checked = copyChecksToSelection();
  page_.LabelSpecLoaded->setText(QString("%1 species loaded;  %2 selected").arg(state_.VegModel->NSpecies).arg(checked));
}

void SpeciesFileCommands::SpeedButtonSelAllClick() {
  // The flag holds back the sync for each changed item; one sync after the loop covers them
  // together.
  filling_ = true;
  for (int i = 0; i < page_.CheckListBoxSpecies->count(); ++i) page_.CheckListBoxSpecies->item(i)->setCheckState(Qt::Checked);
  filling_ = false;
  SyncSpeciesSelection();
}

void SpeciesFileCommands::SpeedButtonDeSelAllClick() {
  filling_ = true;
  for (int i = 0; i < page_.CheckListBoxSpecies->count(); ++i) page_.CheckListBoxSpecies->item(i)->setCheckState(Qt::Unchecked);
  filling_ = false;
  SyncSpeciesSelection();
}

void SpeciesFileCommands::SpeedButtonOpenVegDataFileClick() {
  const std::string chosen =
      dialogs_.AskOpenFileName(host_.DataDir(), "Species files (*.csv)|*.csv|All files (*.*)|*.*");
  if (chosen.empty() || !host_.Model()) return;
  const auto [first, last] = soilPeriod();
  // Both end years count: 1990 to 2020 is 31 years. A period of exactly 1500 years is still
  // accepted.
  const int years = last - first + 1;
  if (years > kMaxVegYears) {
    dialogs_.ShowMessage("Max. length of simulation period for vegetation (1500 years) exceeded");
    return;
  }
  // The current object stays until the new one is built and holds the new species.
  std::unique_ptr<CVEG> candidate;
  try {
    candidate = std::make_unique<CVEG>(page_.ComboBoxVegModel->currentText().toStdString(), years,
                                       host_.ProgramDir());
    candidate->InitSpecies(first, last, chosen);
  } catch (const std::exception& error) {
    showError(error);
    return;
  }
  state_.UseAllSpecies = dialogs_.AskYesNo("Use all species from this file", "Species selection");
  // Keeps the threshold in use. InitVeg replaces it with the dialog's limit if that text is a
  // number.
  if (state_.VegModel) candidate->Threshold = state_.VegModel->Threshold;
  // The old object ends here. The paths must follow before InitVeg, which loads the species again
  // from state_.VegDataFile.
  state_.VegModel = std::move(candidate);
  state_.VegDataFile = chosen;
  page_.EditVegDataFile->setText(q(chosen));
  state_.VegCompFile.clear();
  page_.EditVegCompFile->clear();
  afterNewObject_();
  InitVeg();
}

void SpeciesFileCommands::ButtonSaveVegResClick() {
  if (!state_.VegModel || !state_.ObjectRun) return;
  const std::string name =
      dialogs_.AskSaveFileName(host_.BrowseDir(), "Vegetation results (*.veg)|*.veg|All files (*.*)|*.*");
  if (name.empty()) return;
  try {
    // Index 1 is the choice for all species, so the flag is true for that one and false for the
    // selected species.
    state_.VegModel->WriteVegResults(name, page_.FormVegOptions->GetFileOutputOption() == 1);
  } catch (const std::exception& error) {
    showError(error);
  }
}

void SpeciesFileCommands::SpeedButtonOpenVegCompFileClick() {
  if (!state_.VegModel || !state_.ObjectRun) return;
  const std::string name =
      dialogs_.AskOpenFileName(host_.BrowseDir(), "Vegetation results (*.veg)|*.veg|All files (*.*)|*.*");
  if (name.empty()) return;
  try {
    state_.VegModel->ReadVegComparison(name);  // a failing file leaves the comparison as it was
  } catch (const std::exception& error) {
    showError(error);
    return;
  }
  // Path and edit change only after a successful read, so they keep naming the comparison the
  // object holds.
  state_.VegCompFile = name;
  page_.EditVegCompFile->setText(q(name));
  page_.CheckBoxShowCompVeg->setEnabled(true);
  charts_.DrawOccurrenceCharts();
  charts_.DrawDiversityCharts();
}

}  // namespace veg
