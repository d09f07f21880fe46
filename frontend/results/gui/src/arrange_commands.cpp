/*
 * Puts reordering, merging or splitting, and graph settings of the displayed variables behind one
 * shared dialog. Each handler has setUp load that dialog from the display state, runs it, then
 * copies back the counters and flags it leaves. The dialog works on pointers to the display's own
 * records, so some edits stand even after Cancel and have to be detected. The outcome is left as
 * flags on the display state, which this code sets but does not clear.
 */
#include "results/arrange_commands.h"

#include <QWidget>
#include <QAction>
#include <QLineEdit>

#include "femodel/korvelp_model.h"
#include "results/arrange_graphs.h"
#include "results/reorder_dialog.h"
#include "results/results_controller.h"
#include "widgets/studio_dialogs.h"

namespace results {

ArrangeCommands::ArrangeCommands(ResultsHost& host, ResultsController& results)
    : QObject(&results.Pages().Window), host_(host), results_(results) {
  FormReorderPars = new TFormReorderPars(host_.Dialogs, &results.Pages().Window);
  FormReorderPars->OnHelp = [this] { Button3Click(); };
  auto command = [this](QAction*& target, const char* name, const char* caption, void (ArrangeCommands::*handler)()) {
    target = new QAction(caption, this);
    target->setObjectName(name);
    connect(target, &QAction::triggered, this, handler);
    host_.Window.AddToVariablesMenu(*target);
  };
  command(Reorderoutput1, "Reorderoutput1", "Reorder display variables", &ArrangeCommands::Reorderoutput1Click);
  command(Mergeorsplit1, "Mergeorsplit1", "Merge or split display variables", &ArrangeCommands::Mergeorsplit1Click);
  command(Changegraphsettings1, "Changegraphsettings1", "Change graph settings",
          &ArrangeCommands::Changegraphsettings1Click);
  using Command = WindowServices::Command;
  host_.Window.ConnectCommand(Command::Reorder, *this, [this] { Reorderoutput1Click(); });
  host_.Window.ConnectCommand(Command::MergeOrSplit, *this, [this] { Mergeorsplit1Click(); });
  host_.Window.ConnectCommand(Command::GraphSettings, *this, [this] { Changegraphsettings1Click(); });
}

// Has to run before each ExecDialog, since it sets the dialog's mode and hands it the present
// records, period text and merge count. With no displayed variables it returns false before
// touching the page or the dialog, and the callers stop silently.
bool ArrangeCommands::setUp(const char* mode) {
  if (host_.Display.OutPars.empty()) return false;
  host_.Window.BringToFront(&results_.Pages().Variables);
  FormReorderPars->Setup(mode, host_.Display.Pointers(), results_.EditModule->text().toStdString(),
                         host_.Display.NMergedGraphs);
  return true;
}

void ArrangeCommands::Reorderoutput1Click() {
  if (!setUp("Reorder")) return;
  // Cancel leaves here, before the order or the merge count is taken over.
  if (host_.Dialogs.ExecDialog(*FormReorderPars) != QDialog::Accepted) return;
  host_.Display.DisplayOrderChanged = true;
  host_.Display.NMergedGraphs = FormReorderPars->MergeCounter;
  std::vector<COutParam*> records = host_.Display.Pointers();
  ApplyRowOrder(FormReorderPars->ReorderedRows(), records);
  if (FormReorderPars->SettingsChanged) host_.Display.GraphSettingsChanged = true;
  FormReorderPars->SettingsChanged = false;  // taken over
}

void ArrangeCommands::Mergeorsplit1Click() {
  if (!setUp("MergeOrSplit")) return;
  const int before = FormReorderPars->MergeCounter;
  // The count alone can hide a change: one merge and one split may bring MergeCounter from 2 back
  // to 2 while the groups differ. Comparing each record's position and group catches that.
  auto arrangement = [this] {
    std::vector<std::pair<int, int>> positionsAndGroups;
    for (const COutParam* r : host_.Display.Pointers()) positionsAndGroups.emplace_back(r->DisplayPos, r->MergeGroup);
    return positionsAndGroups;
  };
  const auto arrangedBefore = arrangement();
  const bool accepted = host_.Dialogs.ExecDialog(*FormReorderPars) == QDialog::Accepted;
  // Merges and splits changed the records already: Cancel cannot take them back.
  const bool changed = accepted || FormReorderPars->MergeCounter != before || arrangement() != arrangedBefore;
  if (changed) {
    host_.Display.DisplayOrderChanged = true;
    host_.Display.NMergedGraphs = FormReorderPars->MergeCounter;
  }
  results_.RecolourOutputVariableChecks();
}

void ArrangeCommands::Changegraphsettings1Click() {
  if (!setUp("Settings")) return;
  const bool accepted = host_.Dialogs.ExecDialog(*FormReorderPars) == QDialog::Accepted;
  // A confirmed "Graph Settings" changed the records already, and the charts draw
  // them: Cancel in the list cannot take it back, so the change is marked all the same.
  if (FormReorderPars->SettingsChanged) {
    host_.Display.GraphSettingsChanged = true;
    FormReorderPars->SettingsChanged = false;  // taken over
  }
  if (accepted) {
    const QString period = QString::fromStdString(FormReorderPars->IntegrationPeriod);
    if (results_.EditModule->text() != period) {
      results_.EditModule->setText(period);
      // setText clears a line edit's modified flag, so it is set again to mark the new period as
      // an edit.
      results_.EditModule->setModified(true);
    }
  }
  // This tests the display's flag, not the dialog's, so a change still pending from an earlier
  // command is copied too. Record v goes to table row v as far as the shorter list reaches: with 5
  // records and 3 rows, rows 0 to 2 are written.
  if (host_.Display.GraphSettingsChanged && host_.Site.Model()) {
    const std::vector<COutParam*> records = host_.Display.Pointers();
    auto& table = host_.Site.Model()->OutVarTable;
    for (std::size_t v = 0; v < records.size() && v < table.size(); ++v) {
      table[v].axisMin = records[v]->Ymin;
      table[v].axisMax = records[v]->Ymax;
      table[v].intervals = records[v]->NIntervals;
    }
  }
  results_.RecolourOutputVariableChecks();
}

// Reached through the dialog's OnHelp; a context of 0 or less counts as not found.
void ArrangeCommands::Button3Click() {
  const int context = host_.Window.FindHelpTopic("outputvariables");
  if (context <= 0) {
    host_.Dialogs.ShowMessage("No such topic in help file !");
    return;
  }
  host_.Window.ShowHelpContext(context);
}

}  // namespace results
