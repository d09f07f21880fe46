/*
 * Gives the species selection commands their access to the vegetation tab, both as the host of the
 * species list and as the writer of species files. Construction connects the buttons and installs
 * the callback with which InitVeg offers the habitat selection. State and page are looked up
 * through the tab at each call, so a replaced vegetation object is picked up without further
 * notice.
 */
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
  // This object is passed twice, first as the list host and then as the file writer.
  controller_ =
      std::make_unique<SpeciesSelectionController>(selectDialog, addDialog, *this, *this, dialogs);
  // The callback and the connections below capture this, and the connections end with the tab
  // rather than with this object. It must therefore live as long as the tab can call it.
  tab.State().ShowSpeciesSelection = [this] { return controller_->OfferHabitatSelection(); };
  QObject::connect(tab.Page().ButtonSelVeg, &QPushButton::clicked, &tab, [this] { controller_->ButtonSelVegClick(); });
  QObject::connect(tab.Page().SpeedButtonAddSpec, &QToolButton::clicked, &tab,
                   [this] { controller_->SpeedButtonAddSpecClick(); });
  QObject::connect(tab.Page().SpeedButtonSaveNimbra, &QToolButton::clicked, &tab,
                   [this] { controller_->SpeedButtonSaveNimbraClick(); });
}

VegetationSpeciesSelection::~VegetationSpeciesSelection() = default;

std::string VegetationSpeciesSelection::VegDataFile() const { return tab_.State().VegDataFile; }
std::string VegetationSpeciesSelection::SiteDataFile() const { return tab_.Host().SiteDataFile(); }

std::vector<std::string> VegetationSpeciesSelection::FileSpecies() const {
  // Returns a copy, empty while there is no vegetation object.
  return tab_.State().VegModel ? tab_.State().VegModel->SpeciesNames : std::vector<std::string>{};
}

std::vector<SpeciesItem> VegetationSpeciesSelection::SpeciesList() const {
  return CheckListItems(*tab_.Page().CheckListBoxSpecies);
}

void VegetationSpeciesSelection::SetSpeciesList(const std::vector<SpeciesItem>& items) {
  SetCheckListItems(*tab_.Page().CheckListBoxSpecies, items);
}

void VegetationSpeciesSelection::AppendSpecies(const std::string& name) {
  AppendCheckedItem(*tab_.Page().CheckListBoxSpecies, name);
  // The new entry is checked, so its name is also selected in the object to keep both in
  // agreement.
  if (tab_.State().VegModel) tab_.State().VegModel->SelectSpecies(name);
}

void VegetationSpeciesSelection::SyncSpeciesSelection() { tab_.Files().SyncSpeciesSelection(); }

void VegetationSpeciesSelection::SetSpeciesLabel(const std::string& text) {
  tab_.Page().LabelSpecLoaded->setText(QString::fromStdString(text));
}

void VegetationSpeciesSelection::ClearOccurrenceChart() {
  for (QLineSeries* series : tab_.Page().SpeciesSeries) {
    series->clear();
    for (QLegendMarker* marker : tab_.Page().ChartVEG->chart()->legend()->markers(series)) marker->setVisible(false);
    // UpdateCoverLegend goes by this property and not by the visibility of the markers, so it must
    // be reset before the call below.
    series->setProperty("inLegend", false);
  }
  tab_.Charts().UpdateCoverLegend();
}

void VegetationSpeciesSelection::ReadyForRun() {
  tab_.Page().ButtonRunVeg->setEnabled(true);
  // ObjectRun, which guards saving and drawing, is left as it is.
  tab_.State().VegRunDone = false;
}

void VegetationSpeciesSelection::WriteSpeciesFile(const std::string& fileName) {
  if (tab_.State().VegModel) tab_.State().VegModel->WriteSpeciesFile(fileName, tab_.Host().VersionNumber());
}

}  // namespace veg
