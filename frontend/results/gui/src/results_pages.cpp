/*
 * Creates the lasting widgets of the output and settings pages and keeps track of whether results
 * are on display. That state has no variable of its own: it is the visibility of the first note,
 * set by ShowNoResults and read by ResultsShown. The constructor's two layouts are later extended
 * by ResultsController, which relies on their types.
 */
#include "widgets/named_controls.h"
#include "results/results_pages.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QWidget>

#include "widgets/status_bar.h"

namespace results {

OutputFields::OutputFields(QWidget& outputPage, QWidget& settingsPage)
    : QObject(&outputPage), OutputPage(outputPage), SettingsPage(settingsPage) {
  auto* out = new QVBoxLayout(&outputPage);
  LabelNoResYet = new QLabel(kNoResultsNote, &outputPage);
  LabelNoResYet->setObjectName("LabelNoResYet");
  LabelNoResYetXY = new QLabel("No Results Yet; Run the Model (F9) !", &outputPage);
  LabelNoResYetXY->setObjectName("LabelNoResYetXY");
  out->addWidget(LabelNoResYet);
  out->addWidget(LabelNoResYetXY);
  out->addStretch();
  StatusBar5 = new studio::StatusBar("StatusBar5", 1, &outputPage);
  out->addWidget(StatusBar5);

  auto* settings = new QFormLayout(&settingsPage);
  EditOutFile = studio::makeEdit("EditOutFile", &settingsPage);
  EditCompFile = studio::makeEdit("EditCompFile", &settingsPage);
  EditPSFile = studio::makeEdit("EditPSFile", &settingsPage);
  settings->addRow("Output file", EditOutFile);
  settings->addRow("Comparison files", EditCompFile);
  settings->addRow("PostScript file", EditPSFile);
}

void OutputFields::ShowNoResults() {
  LabelNoResYet->setText(kNoResultsNote);
  LabelNoResYet->show();
  LabelNoResYetXY->show();
}

// Uses isHidden() and not isVisible(), which would also be false while the note merely sits on a
// page behind another.
bool OutputFields::ResultsShown() const { return LabelNoResYet->isHidden(); }

void OutputFields::ClearFileNames() {
  for (QLineEdit* edit : {EditOutFile, EditCompFile, EditPSFile}) edit->clear();
}

}  // namespace results
