/*
 * Offers a list of candidate species to tick and hands back the ones taken with OK. ChooseSpecies
 * refills the list, runs the dialog and returns what ButtonOKClick stored; leaving the dialog
 * without OK gives an empty result. The list rows and candidates_ keep the same order, so a row
 * number is an index into both.
 */
#include "vegui/add_species_dialog.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace veg {

TFormAddSpecies::TFormAddSpecies(studio::StudioDialogs& dialogs, QWidget* parent) : QDialog(parent), dialogs_(dialogs) {
  setObjectName("FormAddSpecies");
  setWindowTitle("Add Species");
  resize(360, 480);
  CheckListBox1 = new QListWidget(this);
  CheckListBox1->setObjectName("CheckListBox1");
  CheckListBox1->setAccessibleName("Species");
  Button1 = new QPushButton("Cancel", this);
  Button1->setObjectName("Button1");
  ButtonOK = new QPushButton("OK", this);
  ButtonOK->setObjectName("ButtonOK");
  ButtonOK->setDefault(true);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(Button1);
  buttons->addWidget(ButtonOK);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(CheckListBox1, 1);
  layout->addLayout(buttons);
  connect(Button1, &QPushButton::clicked, this, &QDialog::reject);
  connect(ButtonOK, &QPushButton::clicked, this, &TFormAddSpecies::ButtonOKClick);
}

void TFormAddSpecies::Fill(const std::vector<AddCandidate>& candidates) {
  // A copy is kept because ButtonOKClick needs the candidates again when the dialog is closed.
  candidates_ = candidates;
  added_.clear();
  CheckListBox1->clear();
  for (const AddCandidate& candidate : candidates_) {
    auto* item = new QListWidgetItem(QString::fromStdString(candidate.name), CheckListBox1);
    // Without ItemIsEnabled the row stays visible but the user cannot tick it, so it stays
    // unchecked.
    item->setFlags(candidate.enabled ? Qt::ItemIsUserCheckable | Qt::ItemIsEnabled | Qt::ItemIsSelectable
                                     : Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
  }
}

std::vector<std::string> TFormAddSpecies::ChooseSpecies(const std::vector<AddCandidate>& candidates) {
  Fill(candidates);
  if (dialogs_.ExecDialog(*this) != QDialog::Accepted) return {};
  return added_;
}

void TFormAddSpecies::ButtonOKClick() {
  std::vector<bool> checked;
  for (int i = 0; i < CheckListBox1->count(); ++i)
    checked.push_back(CheckListBox1->item(i)->checkState() == Qt::Checked);
  // Must be set before accept(), since ChooseSpecies reads it as soon as the dialog returns.
  added_ = SpeciesToAdd(candidates_, checked);
  // A species is added once: its item is disabled.
  for (int i = 0; i < CheckListBox1->count(); ++i)
    if (checked[static_cast<std::size_t>(i)]) {
      candidates_[static_cast<std::size_t>(i)].enabled = false;
      CheckListBox1->item(i)->setFlags(Qt::ItemIsUserCheckable);
    }
  accept();
}

}  // namespace veg
