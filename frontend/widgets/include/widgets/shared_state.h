#pragma once
// What several capabilities of the window share, handed to each of them:
// whether the output pages show a run's results, and the guard that keeps the
// main thread off the model libraries and the working files while a calibration
// chain runs on its worker thread.
#include <string>

#include "femodel/user_dialogs.h"

namespace studio {

class CalibrationGuard {
 public:
  static constexpr const char* kRefusal = "A calibration is running; please wait until it has finished !";

  bool Running() const { return running_; }
  void SetRunning(bool running) { running_ = running; }
  // True when a command may go on; otherwise shows the refusal and returns false.
  bool Allow(UserDialogs& dialogs) const {
    if (!running_) return true;
    dialogs.ShowMessage(kRefusal);
    return false;
  }

 private:
  bool running_ = false;
};

struct SharedState {
  CalibrationGuard Calibration;
  // The last soil-model run succeeded and its results are what the output pages show.
  bool HasResults = false;
};

}  // namespace studio
