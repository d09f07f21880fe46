#pragma once
// The program's composition root, private to the shell. CreateStudioWindow
// (studio/studio_app.h) builds the window, which calls the root's stages while it
// is built; each stage creates the capabilities it can, wires them to the window
// and keeps them here by their own types, so that a later stage uses them without
// asking the window. One file per capability holds its wiring (compose_<side>.cpp);
// only these files and the root include capability headers. The root itself makes
// the chart commands, which serve every side.
#include <QPointer>

namespace charts {
class ChartCommands;
}
namespace calibgui {
class CalibrationSide;
}
namespace results {
struct DisplayState;
class OutputFields;
class ResultsController;
}
namespace veg {
class VegetationController;
}

namespace studio {

class TForm1;

// The window being composed and the capabilities made for it. The window owns them
// all; these are views that live as long as the window does. The run and output
// controller is watched: a test may give the window another results side.
struct Composition {
  explicit Composition(TForm1& window) : Window(window) {}

  TForm1& Window;
  charts::ChartCommands* ChartCommands = nullptr;    // print, save and clear of the chart in front
  results::OutputFields* OutputFields = nullptr;     // the results side's fields on the output pages
  results::DisplayState* Display = nullptr;          // the results side's display records and settings
  QPointer<results::ResultsController> Results;      // the run and output controller
  calibgui::CalibrationSide* Calibration = nullptr;  // the tabs "Calibration" and "Bayesian Calibration"
  veg::VegetationController* Vegetation = nullptr;   // the tab "Vegetation"
};

// The results side, once the pages exist: its host, its fields on the output pages,
// the input series window, the load pages, the run and output controller, output
// files, saving of the display settings and the menu "Variables".
void ComposeResults(Composition& composition);

// What crosses from one capability to another: the observation markers beside the
// output variables (results) bind observations (calibration), which sets their texts back.
void WireObservationMarkers(Composition& composition);

// The calibration side (compose_calib.cpp): the tab "Calibration", then the tab
// "Bayesian Calibration" once the load pages are there.
void ComposeInitialStateCalibration(Composition& composition);
void ComposeCalibration(Composition& composition);

// The vegetation side (compose_veg.cpp): the tab, built into its page once the
// settings' version is known; then its species selection dialogs and the isolines
// window's print and save, once the libraries are bound and the chart commands exist.
void ComposeVegetation(Composition& composition);
void ComposeSpeciesSelection(Composition& composition);

}  // namespace studio
