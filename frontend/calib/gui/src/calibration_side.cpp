/*
 * Holds the parts of the calibration together and passes each call on to the part that deals with
 * it. The initial state tab and the observation markers exist from construction on; the Bayesian
 * part exists only after BuildBayesCalibration, so calls that concern it test for it first.
 */
#include "calibgui/calibration_side.h"

#include "calibgui/bayes_calibration.h"
#include "calibgui/initial_state_tab.h"
#include "calibgui/observation_markers.h"

namespace calibgui {

CalibrationSide::CalibrationSide(std::unique_ptr<CalibrationHost> host, const CalibrationContext& context)
    : host_(std::move(host)), context_(context) {
  initialState_ = new InitialStateTab(context_);
  markers_ = std::make_unique<ObservationMarkers>(*host_, context_.Dialogs, *initialState_);
}

CalibrationSide::~CalibrationSide() {
  // The markers were built on the tab, so they go before it. Deleting the tab also takes it off
  // its parent's list of children, so the page does not delete it again.
  bayes_.reset();
  markers_.reset();
  delete initialState_.data();
}

std::unique_ptr<shell::CalibrationServices> CalibrationSide::BuildBayesCalibration(studio::StatusBar& status) {
  bayes_ = std::make_unique<BayesCalibration>(context_, status);
  return std::make_unique<InitialStateServices>(*initialState_, bayes_->MakeServices());
}

void CalibrationSide::ResetInputs() {
  initialState_->ResetInputs();
  if (bayes_) bayes_->ForgetResults();
}

void CalibrationSide::ShowForSoil(bool calcareous) { initialState_->ShowForSoil(calcareous); }

void CalibrationSide::ShowInitialBaseSaturation(bool shown) { initialState_->ShowInitialBaseSaturation(shown); }

void CalibrationSide::MarkerClicked(int outputVariable) { markers_->MarkerClicked(outputVariable); }

void CalibrationSide::SetMarkerTextSink(std::function<void(int, const std::string&)> sink) {
  initialState_->SetMarkerText = std::move(sink);
}

void CalibrationSide::WaitForChainWhileClosing() {
  if (bayes_) bayes_->WaitForChainWhileClosing();
}

bool CalibrationSide::WaitingToClose() const { return bayes_ && bayes_->WaitingToClose(); }

}  // namespace calibgui
