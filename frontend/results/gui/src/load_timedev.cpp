/*
 * Runs the model for the point chosen on the critical load page to show its development in time.
 * run copies the sheet into the parameter list, writes a deposition file for the point, points the
 * run's inputs at that file, runs the model and puts the old inputs back. The parameter list and
 * the display records are reached through the shared host, so once the inputs have been swapped
 * they are restored on success and on failure alike.
 */
#include "loads/load_timedev.h"

#include <QLineEdit>
#include <QPushButton>

#include "femodel/korvelp_model.h"
#include "femodel/mod_param.h"
#include "loads/critical_load_page.h"
#include "results/deposition_file.h"
#include "results/point_run.h"
#include "results/results_controller.h"
#include "widgets/shared_state.h"
#include "widgets/studio_dialogs.h"

namespace loads {

PointTimeDevelopment::PointTimeDevelopment(results::ResultsHost& host, CriticalLoadPage& criticalLoads)
    : QObject(&criticalLoads), host_(host), criticalLoads_(criticalLoads) {
  connect(criticalLoads_.ButtonShowTimeDevKorvelp, &QPushButton::clicked, this,
          [this] { ButtonShowTimeDevKorvelpClick(); });
}

// May be null: the uses of runSide_ below are guarded, but without it no model run takes place.
void PointTimeDevelopment::SetRunSide(results::ResultsController* runSide) { runSide_ = runSide; }

void PointTimeDevelopment::ButtonShowTimeDevClick() {
  if (!host_.Shared.Calibration.Allow(host_.Dialogs)) return;
  try {
    run();
  } catch (const std::exception& error) {
    host_.Dialogs.ShowMessage(error.what());
  }
}

void PointTimeDevelopment::releaseYearCursor() {
  if (runSide_) runSide_->YearCursorLocked = false;
}

void PointTimeDevelopment::run() {
  // -1 in either coordinate means that no point is chosen; restoreDepositionInputs sets both back
  // to it.
  if (criticalLoads_.TlfNodeX == -1.0 || criticalLoads_.TlfNodeY == -1.0) {
    host_.Dialogs.ShowMessage(results::kNoPointClickedMessage);
    return;
  }
  if (!host_.Site.ParamList() || !host_.Site.Model()) return;
  CModParamList& list = *host_.Site.ParamList();
  // The sheet first, so that the values kept and put back are the ones shown.
  host_.Site.SheetToParamList();
  const int firstYear = results::FirstYearOfPeriod(list.GetValue("period"));

  const double section = criticalLoads_.EditCLval->text().toDouble();
  const auto deposition =
      results::DepositionOfPoint(criticalLoads_.TlfNodeX, criticalLoads_.TlfNodeY, section, criticalLoads_.NCriterionMode);
  if (!deposition) {
    host_.Dialogs.ShowMessage(results::kNegativeDepositionMessage);
    return;
  }
  // Without a working folder the bare name would land in the current folder, perhaps another program's.
  const std::string folder = host_.Files.WorkingDirectory();
  if (folder.empty()) {
    host_.Dialogs.ShowMessage(std::string(results::kCannotWriteDepositionMessage) +
                              "\nNo working folder can be had: the status bar says which folders were tried and why.");
    return;
  }
  const std::string file = folder + results::kLoadDepositionFileName;
  if (const std::string failure = results::WriteFileWhole(file, results::DepositionFileText(firstYear, *deposition));
      !failure.empty()) {
    host_.Dialogs.ShowMessage(std::string(results::kCannotWriteDepositionMessage) + "\n" + failure);
    return;
  }

  // Kept before the next call overwrites the inputs. The returns above need no restoring, as the
  // list still holds the sheet's values there.
  const results::SiteLoadInputs kept(list);
  results::SiteLoadInputs::SetPointRunInputs(list, firstYear, file);
  if (runSide_) runSide_->MarkerYear = 0;
  const std::string missing =
      results::SetPointRunRecords(host_.Display.Pointers(false), host_.Display.Pointers(true));
  if (!missing.empty()) {
    host_.Dialogs.ShowMessage(results::kUnknownOutputMessage + missing);
    restoreDepositionInputs(kept);
    return;
  }

  if (runSide_) runSide_->SetYearSliderRange();
  // Set before the run, so that it draws from the second set of records (the twelve
  // graphs); it stays set while they are shown.
  host_.Display.LoadRunMode = true;
  try {
    if (runSide_) runSide_->RunModel(1);
  } catch (...) {
    // The exception goes on to ButtonShowTimeDevClick, which shows its text, but the shared state
    // is put back first.
    releaseYearCursor();
    restoreDepositionInputs(kept);
    throw;
  }
  releaseYearCursor();
  restoreDepositionInputs(kept);
}

void PointTimeDevelopment::restoreDepositionInputs(const results::SiteLoadInputs& kept) {
  kept.PutBack(*host_.Site.ParamList());
  // The point is used up, so the next run needs a new one.
  criticalLoads_.TlfNodeX = -1.0;
  criticalLoads_.TlfNodeY = -1.0;
  // A failed reread is shown here, not thrown: in run's catch block a new exception would replace
  // the one on its way.
  try {
    host_.Site.Model()->ReadModelInput();
  } catch (const std::exception& error) {
    releaseYearCursor();
    host_.Dialogs.ShowMessage(error.what());
  }
}

}  // namespace loads
