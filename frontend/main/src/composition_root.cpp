// The program's composition root: the window, and each capability created at the
// stage of the window's construction it needs.
#include <QAction>
#include <QMenu>
#include <QObject>
#include <QString>
#include <QToolButton>
#include <algorithm>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "calibgui/calibration_side.h"
#include "charts/chart_commands.h"
#include "composition.h"
#include "results/results_controller.h"
#include "studio/main_window.h"
#include "studio/studio_app.h"

namespace studio {

namespace {

class StudioComposition;

// The chart service, a child of the window: the File menu's chart commands before
// "Exit", and the tool bar's buttons for them.
void composeChartCommands(Composition& composition) {
  TForm1& window = composition.Window;
  auto* commands = new charts::ChartCommands(
      window.Dialogs(),
      {[&window] { return window.PageControl1->currentWidget(); }, [&window] { return window.Site().BrowseDir; },
       [&window] { return window.Timer1; }},
      &window);
  composition.ChartCommands = commands;
  window.GraphCommands = commands;
  if (QMenu* file = window.findChild<QMenu*>("MIFile")) {
    for (QAction* action : {commands->PrintGraph1, commands->SaveGraph1, commands->ClearGraph1})
      file->insertAction(window.ExitItem, action);
    file->insertSeparator(window.ExitItem);
  }
  QObject::connect(window.SpeedButtonPrintGraph, &QToolButton::clicked, commands,
                   &charts::ChartCommands::PrintGraph1Click);
  QObject::connect(window.SpeedButtonSaveGraph, &QToolButton::clicked, commands,
                   &charts::ChartCommands::SaveGraph1Click);
  QObject::connect(window.SpeedButtonClearGraph, &QToolButton::clicked, commands,
                   &charts::ChartCommands::ClearGraph1Click);
  window.SpeedButtonPrintGraph->setToolTip("Print Graph");
  window.SpeedButtonClearGraph->setToolTip("Clear Graph");
}

// The compositions of the windows alive, for BayesCalibrationOf, ResultsOf and DisplayOf.
std::vector<const StudioComposition*>& liveCompositions() {
  static std::vector<const StudioComposition*> compositions;
  return compositions;
}

// The stages in the order the window reaches them, and the capabilities they made.
// A child of the window once it is built, so that it lives as long as they do.
class StudioComposition : public QObject, public WindowComposition {
 public:
  StudioComposition() { liveCompositions().push_back(this); }
  ~StudioComposition() override { std::erase(liveCompositions(), this); }

  void PagesBuilt(TForm1& window) override {
    composition_.emplace(window);
    composeChartCommands(*composition_);
    ComposeInitialStateCalibration(*composition_);
    ComposeResults(*composition_);
    ComposeCalibration(*composition_);
    WireObservationMarkers(*composition_);
  }
  void ShellReady(TForm1&) override { ComposeVegetation(*composition_); }
  void ModelCreated(TForm1&) override { ComposeSpeciesSelection(*composition_); }

  const Composition* Composed() const { return composition_ ? &*composition_ : nullptr; }

 private:
  std::optional<Composition> composition_;
};

}  // namespace

void WireObservationMarkers(Composition& composition) {
  shell::CalibrationPages& calibration = composition.Window.CalibrationSide();
  composition.Results->OnMarkerClick = [&calibration](int variable) { calibration.MarkerClicked(variable); };
  // The controller may have been replaced since (tests): the texts then go nowhere.
  calibration.SetMarkerTextSink([results = composition.Results](int variable, const std::string& text) {
    if (results) results->SetMarkerText(variable, QString::fromStdString(text));
  });
}

std::unique_ptr<TForm1> CreateStudioWindow(const StartOptions& options) {
  auto composition = std::make_unique<StudioComposition>();
  auto window = std::make_unique<TForm1>(options, *composition);
  composition.release()->setParent(window.get());
  return window;
}

namespace {

// What the composition made for a window of CreateStudioWindow; `what` names the
// caller in the error for another window or a part not made yet (or gone).
template <typename View>
auto& composedPart(const TForm1& window, View Composition::*part, const char* what) {
  for (const StudioComposition* live : liveCompositions())
    if (const Composition* composed = live->Composed(); composed && &composed->Window == &window && composed->*part)
      return *(composed->*part);
  throw std::logic_error(std::string(what) + ": a window not made by CreateStudioWindow");
}

}  // namespace

calibgui::BayesCalibration& BayesCalibrationOf(const TForm1& window) {
  return composedPart(window, &Composition::Calibration, "BayesCalibrationOf").Bayes();
}

calibgui::CalibrationSide& CalibrationSideOf(const TForm1& window) {
  return composedPart(window, &Composition::Calibration, "CalibrationSideOf");
}

veg::VegetationController& VegetationOf(const TForm1& window) {
  return composedPart(window, &Composition::Vegetation, "VegetationOf");
}

results::DisplayState& DisplayOf(const TForm1& window) {
  return composedPart(window, &Composition::Display, "DisplayOf");
}

results::ResultsController& ResultsOf(const TForm1& window) {
  return composedPart(window, &Composition::Results, "ResultsOf");
}

}  // namespace studio
