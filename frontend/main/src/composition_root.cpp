// The program's composition root: the window, and each capability created at the
// stage of the window's construction it needs.
#include <QObject>
#include <QString>
#include <algorithm>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "calibgui/calibration_side.h"
#include "composition.h"
#include "results/results_controller.h"
#include "studio/main_window.h"
#include "studio/studio_app.h"

namespace studio {

namespace {

class StudioComposition;

// The compositions of the windows alive, for BayesCalibrationOf and DisplayOf.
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
    ComposeInitialStateCalibration(*composition_);
    ComposeResultsPages(*composition_);
    ComposeCalibration(*composition_);
  }
  void ShellReady(TForm1&) override { ComposeVegetation(*composition_); }
  void ModelCreated(TForm1&) override {
    ComposeResults(*composition_);
    WireObservationMarkers(*composition_);
    ComposeSpeciesSelection(*composition_);
  }

  const Composition* Composed() const { return composition_ ? &*composition_ : nullptr; }

 private:
  std::optional<Composition> composition_;
};

}  // namespace

void WireObservationMarkers(Composition& composition) {
  if (!composition.Results) return;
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
// caller in the error for another window or a part not made yet.
template <typename Part>
Part& composedPart(const TForm1& window, Part* Composition::*part, const char* what) {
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

results::OutputFields& OutputFieldsOf(const TForm1& window) {
  return composedPart(window, &Composition::OutputFields, "OutputFieldsOf");
}

}  // namespace studio
