#include "vegui/species_selection_host.h"

#include <QChart>
#include <QChartView>
#include <QLabel>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>

#include "vegui/species_selection_controller.h"
#include "vegui/vegetation_controller.h"

namespace veg {

VegetationSpeciesSelection::VegetationSpeciesSelection(VegetationController& tab,
                                                       TFormSelSpecies& selectDialog,
                                                       TFormAddSpecies& addDialog, UserDialogs& dialogs)
    : tab_(tab) {
  controller_ =
      std::make_unique<SpeciesSelectionController>(selectDialog, addDialog, *this, *this, dialogs);
  tab.ShowSpeciesSelection = [this] { return controller_->OfferHabitatSelection(); };
  QObject::connect(tab.ButtonSelVeg, &QPushButton::clicked, &tab, [this] { controller_->ButtonSelVegClick(); });
  QObject::connect(tab.SpeedButtonAddSpec, &QToolButton::clicked, &tab,
                   [this] { controller_->SpeedButtonAddSpecClick(); });
  QObject::connect(tab.SpeedButtonSaveNimbra, &QToolButton::clicked, &tab,
                   [this] { controller_->SpeedButtonSaveNimbraClick(); });
}

VegetationSpeciesSelection::~VegetationSpeciesSelection() = default;

std::string VegetationSpeciesSelection::VegDataFile() const { return tab_.VegDataFile; }
std::string VegetationSpeciesSelection::SiteDataFile() const { return tab_.Host().SiteDataFile(); }

std::vector<std::string> VegetationSpeciesSelection::FileSpecies() const {
  return tab_.VegModel ? tab_.VegModel->SpeciesNames : std::vector<std::string>{};
}

std::vector<SpeciesItem> VegetationSpeciesSelection::SpeciesList() const {
  return CheckListItems(*tab_.CheckListBoxSpecies);
}

void VegetationSpeciesSelection::SetSpeciesList(const std::vector<SpeciesItem>& items) {
  SetCheckListItems(*tab_.CheckListBoxSpecies, items);
}

void VegetationSpeciesSelection::AppendSpecies(const std::string& name) {
  AppendCheckedItem(*tab_.CheckListBoxSpecies, name);
  if (tab_.VegModel) tab_.VegModel->SelectSpecies(name);
}

void VegetationSpeciesSelection::SyncSpeciesSelection() { tab_.SyncSpeciesSelection(); }

void VegetationSpeciesSelection::SetSpeciesLabel(const std::string& text) {
  tab_.LabelSpecLoaded->setText(QString::fromStdString(text));
}

void VegetationSpeciesSelection::ClearOccurrenceChart() {
  for (QLineSeries* series : tab_.SpeciesSeries) {
    series->clear();
    for (QLegendMarker* marker : tab_.ChartVEG->chart()->legend()->markers(series)) marker->setVisible(false);
    series->setProperty("inLegend", false);
  }
  tab_.UpdateCoverLegend();
}

void VegetationSpeciesSelection::ReadyForRun() {
  tab_.ButtonRunVeg->setEnabled(true);
  tab_.VegRunDone = false;
}

void VegetationSpeciesSelection::WriteSpeciesFile(const std::string& fileName) {
  if (tab_.VegModel) tab_.VegModel->WriteSpeciesFile(fileName, tab_.Host().VersionNumber());
}

}  // namespace veg
