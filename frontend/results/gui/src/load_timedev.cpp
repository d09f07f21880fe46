#include "loads/load_timedev.h"

#include <QLineEdit>
#include <QPushButton>

#include "loads/critical_load_page.h"
#include "results/deposition_file.h"
#include "results/point_run.h"
#include "results/results_controller.h"
#include "studio/main_window.h"

namespace loads {

PointTimeDevelopment::PointTimeDevelopment(studio::TForm1& window, CriticalLoadPage& criticalLoads)
    : QObject(&criticalLoads), window_(window), criticalLoads_(criticalLoads) {
  connect(criticalLoads_.ButtonShowTimeDevKorvelp, &QPushButton::clicked, this,
          [this] { ButtonShowTimeDevKorvelpClick(); });
}

void PointTimeDevelopment::ButtonShowTimeDevClick() {
  if (!window_.Shared.Calibration.Allow(window_.Dialogs())) return;
  try {
    run();
  } catch (const std::exception& error) {
    window_.Dialogs().ShowMessage(error.what());
  }
}

void PointTimeDevelopment::releaseYearCursor() {
  if (auto* results = dynamic_cast<results::ResultsController*>(&window_.Results())) results->YearCursorLocked = false;
}

void PointTimeDevelopment::run() {
  if (window_.TlfNodeX == -1.0 || window_.TlfNodeY == -1.0) {
    window_.Dialogs().ShowMessage(results::kNoPointClickedMessage);
    return;
  }
  if (!window_.ParamList || !window_.Model) return;
  CModParamList& list = *window_.ParamList;
  // The sheet first, so that the values kept and put back are the ones shown.
  window_.SheetToParamList();
  const int firstYear = results::FirstYearOfPeriod(list.GetValue("period"));

  const double section = criticalLoads_.EditCLval->text().toDouble();
  const auto deposition =
      results::DepositionOfPoint(window_.TlfNodeX, window_.TlfNodeY, section, criticalLoads_.NCriterionMode);
  if (!deposition) {
    window_.Dialogs().ShowMessage(results::kNegativeDepositionMessage);
    return;
  }
  const std::string file = window_.WorkingDirectory() + results::kLoadDepositionFileName;
  if (const std::string failure = results::WriteFileWhole(file, results::DepositionFileText(firstYear, *deposition));
      !failure.empty()) {
    window_.Dialogs().ShowMessage(std::string(results::kCannotWriteDepositionMessage) + "\n" + failure);
    return;
  }

  const results::SiteLoadInputs kept(list);
  results::SiteLoadInputs::SetPointRunInputs(list, firstYear, file);
  auto* runSide = dynamic_cast<results::ResultsController*>(&window_.Results());
  if (runSide) runSide->MarkerYear = 0;
  const std::string missing =
      results::SetPointRunRecords(window_.OutParamPointers(false), window_.OutParamPointers(true));
  if (!missing.empty()) {
    window_.Dialogs().ShowMessage(results::kUnknownOutputMessage + missing);
    restoreDepositionInputs(kept);
    return;
  }

  if (runSide) runSide->SetYearSliderRange();
  // Set before the run, so that the run's save writes the list (with the run's
  // period), not the sheet's period over it.
  window_.LoadRunMode = true;
  try {
    window_.RunModel(1);
  } catch (...) {
    releaseYearCursor();
    restoreDepositionInputs(kept);
    throw;
  }
  releaseYearCursor();
  restoreDepositionInputs(kept);
}

void PointTimeDevelopment::restoreDepositionInputs(const results::SiteLoadInputs& kept) {
  kept.PutBack(*window_.ParamList);
  window_.TlfNodeX = -1.0;
  window_.TlfNodeY = -1.0;
  try {
    window_.Model->ReadModelInput();
  } catch (const std::exception& error) {
    releaseYearCursor();
    window_.Dialogs().ShowMessage(error.what());
  }
}

}  // namespace loads
