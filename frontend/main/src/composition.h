#pragma once
// The program's composition root, private to the shell. CreateStudioWindow
// (studio/studio_app.h) builds the window, which calls the root's stages while it
// is built; each stage creates the capabilities it can, wires them to the window
// and keeps them here by their own types, so that a later stage uses them without
// asking the window. One file per capability holds its wiring (compose_<side>.cpp);
// only these files and the root include capability headers.
#include <QPointer>

namespace charts {
class ChartCommands;
}
namespace calibgui {
class CalibrationSide;
}
namespace loads {
class CriticalLoadPage;
class PointTimeDevelopment;
}
namespace results {
struct ResultsHost;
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
  results::OutputFields* OutputFields = nullptr;     // the results side's fields on the output pages
  results::ResultsHost* ResultsHost = nullptr;       // what the results side is handed, made with the pages
  results::DisplayState* Display = nullptr;          // the results side's display records and settings, with the host
  charts::ChartCommands* ChartCommands = nullptr;    // print, save and clear of the chart in front
  loads::CriticalLoadPage* CriticalLoads = nullptr;  // made with the pages; the chart commands act on it
  loads::PointTimeDevelopment* PointRun = nullptr;   // "Show TimeDevelopment" of the load page
  QPointer<results::ResultsController> Results;      // once the model object exists
  calibgui::CalibrationSide* Calibration = nullptr;  // the tabs "Calibration" and "Bayesian Calibration"
  veg::VegetationController* Vegetation = nullptr;   // the tab "Vegetation"
};

// The results side: its fields on the output pages, the chart commands, the input
// series window and the load pages, once the pages exist.
void ComposeResultsPages(Composition& composition);
// The run and output controller, the chart commands' menu items and buttons, output
// files, saving of the display settings and the menu "Variables", once the model object exists.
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
