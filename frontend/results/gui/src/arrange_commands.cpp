#include "results/arrange_commands.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>
#include <QToolButton>

#include "results/arrange_graphs.h"
#include "results/reorder_dialog.h"
#include "results/results_controller.h"
#include "studio/main_window.h"

namespace results {

ArrangeCommands::ArrangeCommands(studio::TForm1& window, ResultsController& results)
    : QObject(&window), window_(window), results_(results) {
  FormReorderPars = new TFormReorderPars(window.Dialogs(), &window);
  FormReorderPars->OnHelp = [this] { Button3Click(); };
  QMenu* menu = window.MIVariables->menu();
  Reorderoutput1 = menu->addAction("Reorder display variables", this, &ArrangeCommands::Reorderoutput1Click);
  Reorderoutput1->setObjectName("Reorderoutput1");
  Mergeorsplit1 = menu->addAction("Merge or split display variables", this, &ArrangeCommands::Mergeorsplit1Click);
  Mergeorsplit1->setObjectName("Mergeorsplit1");
  Changegraphsettings1 =
      menu->addAction("Change graph settings", this, &ArrangeCommands::Changegraphsettings1Click);
  Changegraphsettings1->setObjectName("Changegraphsettings1");
  connect(window.SpeedButtonReorder, &QToolButton::clicked, this, &ArrangeCommands::Reorderoutput1Click);
  connect(window.SpeedButtonMergeOrSplit, &QToolButton::clicked, this, &ArrangeCommands::Mergeorsplit1Click);
  connect(window.SpeedButtonSettings, &QToolButton::clicked, this, &ArrangeCommands::Changegraphsettings1Click);
}

bool ArrangeCommands::setUp(const char* mode) {
  if (window_.OutPars.empty()) return false;
  window_.PageControl1->setCurrentWidget(window_.TabSheetVars);
  FormReorderPars->Setup(mode, window_.OutParamPointers(), results_.EditModule->text().toStdString(),
                         window_.NMergedGraphs);
  return true;
}

void ArrangeCommands::Reorderoutput1Click() {
  if (!setUp("Reorder")) return;
  if (window_.Dialogs().ExecDialog(*FormReorderPars) != QDialog::Accepted) return;
  window_.DisplayOrderChanged = true;
  window_.NMergedGraphs = FormReorderPars->MergeCounter;
  std::vector<COutParam*> records = window_.OutParamPointers();
  ApplyRowOrder(FormReorderPars->ReorderedRows(), records);
  if (FormReorderPars->SettingsChanged) window_.GraphSettingsChanged = true;
  FormReorderPars->SettingsChanged = false;  // taken over
}

void ArrangeCommands::Mergeorsplit1Click() {
  if (!setUp("MergeOrSplit")) return;
  const int before = FormReorderPars->MergeCounter;
  auto arrangement = [this] {
    std::vector<std::pair<int, int>> positionsAndGroups;
    for (const COutParam* r : window_.OutParamPointers()) positionsAndGroups.emplace_back(r->DisplayPos, r->MergeGroup);
    return positionsAndGroups;
  };
  const auto arrangedBefore = arrangement();
  const bool accepted = window_.Dialogs().ExecDialog(*FormReorderPars) == QDialog::Accepted;
  // Merges and splits changed the records already: Cancel cannot take them back.
  const bool changed = accepted || FormReorderPars->MergeCounter != before || arrangement() != arrangedBefore;
  if (changed) {
    window_.DisplayOrderChanged = true;
    window_.NMergedGraphs = FormReorderPars->MergeCounter;
  }
  results_.RefreshOutputVarChecks();
}

void ArrangeCommands::Changegraphsettings1Click() {
  if (!setUp("Settings")) return;
  const bool accepted = window_.Dialogs().ExecDialog(*FormReorderPars) == QDialog::Accepted;
  // A confirmed "Graph Settings" changed the records already, and the charts draw
  // them: Cancel in the list cannot take it back, so the change is marked all the same.
  if (FormReorderPars->SettingsChanged) {
    window_.GraphSettingsChanged = true;
    FormReorderPars->SettingsChanged = false;  // taken over
  }
  if (accepted) {
    const QString period = QString::fromStdString(FormReorderPars->IntegrationPeriod);
    if (results_.EditModule->text() != period) {
      results_.EditModule->setText(period);
      results_.EditModule->setModified(true);
    }
  }
  if (window_.GraphSettingsChanged && window_.Model) {
    const std::vector<COutParam*> records = window_.OutParamPointers();
    auto& table = window_.Model->OutVarTable;
    for (std::size_t v = 0; v < records.size() && v < table.size(); ++v) {
      table[v].axisMin = records[v]->Ymin;
      table[v].axisMax = records[v]->Ymax;
      table[v].intervals = records[v]->NIntervals;
    }
  }
  results_.RefreshOutputVarChecks();
}

void ArrangeCommands::Button3Click() {
  const int context = window_.Help ? window_.Help->FindTopic("outputvariables") : 0;
  if (context <= 0) {
    window_.Dialogs().ShowMessage("No such topic in help file !");
    return;
  }
  window_.ShowHelpContext(context);
}

}  // namespace results
