// The program's composition root: the window, and each capability created at the
// stage of the window's construction it needs.
#include <QString>
#include <optional>

#include "composition.h"
#include "results/results_controller.h"
#include "studio/main_window.h"
#include "studio/studio_app.h"

namespace studio {

namespace {

// The stages in the order the window reaches them; what one stage makes for the next is kept here.
class StudioComposition : public WindowComposition {
 public:
  void PagesBuilt(TForm1& window) override {
    composition_.emplace(Composition{window});
    ComposeInitialStateCalibration(window);
    ComposeResultsPages(*composition_);
    ComposeCalibration(window);
  }
  void ShellReady(TForm1& window) override { ComposeVegetation(window); }
  void ModelCreated(TForm1& window) override {
    ComposeResults(*composition_);
    WireObservationMarkers(window);
    ComposeSpeciesSelection(window);
  }

 private:
  std::optional<Composition> composition_;
};

}  // namespace

void WireObservationMarkers(TForm1& window) {
  auto* shown = dynamic_cast<results::ResultsController*>(&window.Results());
  if (!shown) return;
  CalibrationPages& calibration = window.CalibrationSide();
  shown->OnMarkerClick = [&calibration](int variable) { calibration.MarkerClicked(variable); };
  calibration.SetMarkerTextSink([&window](int variable, const std::string& text) {
    if (auto* results = dynamic_cast<results::ResultsController*>(&window.Results()))
      results->SetMarkerText(variable, QString::fromStdString(text));
  });
}

std::unique_ptr<TForm1> CreateStudioWindow(const StartOptions& options) {
  StudioComposition composition;
  return std::make_unique<TForm1>(options, composition);
}

}  // namespace studio
