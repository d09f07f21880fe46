#pragma once
// The calibration side of the window: the tab "Calibration" with its observation
// markers' command, and the tab "Bayesian Calibration". It owns them and the host
// it is handed, and answers the window's calls (CalibrationPages).
#include <QPointer>
#include <memory>

#include "calibgui/calibration_host.h"
#include "calibgui/initial_state_tab.h"
#include "shell/neighbour_services.h"

namespace calibgui {

class BayesCalibration;
class ObservationMarkers;

class CalibrationSide : public shell::CalibrationPages {
 public:
  // Builds the tab "Calibration" into the context's page.
  CalibrationSide(std::unique_ptr<CalibrationHost> host, const CalibrationContext& context);
  // Waits for a running chain: its thread is never destroyed while it runs. The
  // tabs' commands end with the side (their widgets stay with their pages).
  ~CalibrationSide() override;

  // Builds the tab "Bayesian Calibration" above its status bar (once the window's
  // other pages are built) and gives the calibration services of both tabs.
  std::unique_ptr<shell::CalibrationServices> BuildBayesCalibration(studio::StatusBar& status);

  InitialStateTab& InitialState() { return *initialState_; }
  ObservationMarkers& Markers() { return *markers_; }
  BayesCalibration& Bayes() { return *bayes_; }
  bool HasBayes() const { return bayes_ != nullptr; }

  void ResetInputs() override;
  void ShowForSoil(bool calcareous) override;
  void ShowInitialBaseSaturation(bool shown) override;
  void MarkerClicked(int outputVariable) override;
  void SetMarkerTextSink(std::function<void(int outputVariable, const std::string& text)> sink) override;
  void WaitForChainWhileClosing() override;
  bool WaitingToClose() const override;

 private:
  std::unique_ptr<CalibrationHost> host_;
  CalibrationContext context_;
  QPointer<InitialStateTab> initialState_;  // a child of its page, deleted with the side
  std::unique_ptr<ObservationMarkers> markers_;
  std::unique_ptr<BayesCalibration> bayes_;
};

}  // namespace calibgui
