#pragma once
// Binding observations to an output variable from its marker on the tab "Output
// variables": open, edit or unbind a bound reference, or bind a new observation
// file written in the editor or an existing file. The marker text comes back and
// goes to InitialStateTab::SetMarkerText.
#include <string>

namespace studio {
class OncePerCommandDialogs;
}

namespace calibgui {

class CalibrationHost;
class InitialStateTab;

class ObservationMarkers {
 public:
  static constexpr const char* kRecalibrationWarning =
      "Changing initial Cpool,C/N ratio or base saturation\nrequires recalibration...";

  ObservationMarkers(CalibrationHost& host, studio::OncePerCommandDialogs& dialogs, InitialStateTab& tab)
      : host_(host), dialogs_(dialogs), tab_(tab) {}

  // The command of the marker of `outputVariable` (0-based index of the model's
  // output-variable table). Returns the marker text it set ("-", "x" or "×"), which
  // has already gone to InitialStateTab::SetMarkerText; empty when the marker stays.
  std::string MarkerClicked(int outputVariable);

  bool NoObsWarn = false;  // "Don't show this message again" of the recalibration warning

 private:
  // Opens, edits or unbinds a bound reference; true when something was saved.
  bool openBound(int outputVariable, std::string& marker);
  // Binds a new or an existing file; false when the command stops at a failure.
  bool bindNew(int outputVariable, std::string& marker);

  CalibrationHost& host_;
  studio::OncePerCommandDialogs& dialogs_;
  InitialStateTab& tab_;
};

}  // namespace calibgui
