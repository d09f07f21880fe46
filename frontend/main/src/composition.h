#pragma once
// The composition of the window: each capability's creation and its wiring to the
// window's shared objects, through adapters over the window (private to the shell).

namespace studio {
class TForm1;
}  // namespace studio

// The calibration side, in two stages of the window's construction: the tab
// "Calibration" while the pages are built, the tab "Bayesian Calibration" once the
// load pages are there.
void ComposeInitialStateCalibration(studio::TForm1& window);
void ComposeCalibration(studio::TForm1& window);

// The vegetation tab, built into its page; called once the window's pages exist.
void ComposeVegetation(studio::TForm1& window);
// The vegetation tab's species selection dialogs and the isolines window's print and
// save; called once the libraries are bound and the chart commands exist.
void ComposeSpeciesSelection(studio::TForm1& window);
