#pragma once
// The program's composition root, private to the shell. CreateStudioWindow
// (studio/studio_app.h) builds the window, which calls the root's stages while it
// is built; each stage creates the capabilities it can and wires them to the
// window. One file per capability holds its wiring (compose_<side>.cpp); only these
// files and the root include capability headers.

namespace loads {
class CriticalLoadPage;
}
namespace results {
struct ResultsHost;
}

namespace studio {

class TForm1;

// The window being composed and what one stage hands to the next.
struct Composition {
  TForm1& Window;
  results::ResultsHost* ResultsHost = nullptr;       // what the results side is handed, made with the pages
  loads::CriticalLoadPage* CriticalLoads = nullptr;  // made with the pages; the chart commands act on it
};

// The results side: the input series window and the load pages, once the pages exist.
void ComposeResultsPages(Composition& composition);
// The run and output controller, chart commands, output files, saving of the
// display settings and the menu "Variables", once the model object exists.
void ComposeResults(Composition& composition);

// What crosses from one capability to another: the observation markers beside the
// output variables (results) bind observations (calibration), which sets their texts back.
void WireObservationMarkers(TForm1& window);

}  // namespace studio

// The calibration side (compose_calib.cpp): the tab "Calibration", then the tab
// "Bayesian Calibration" once the load pages are there.
void ComposeInitialStateCalibration(studio::TForm1& window);
void ComposeCalibration(studio::TForm1& window);

// The vegetation side (compose_veg.cpp): the tab, built into its page once the
// settings' version is known; then its species selection dialogs and the isolines
// window's print and save, once the libraries are bound and the chart commands exist.
void ComposeVegetation(studio::TForm1& window);
void ComposeSpeciesSelection(studio::TForm1& window);
