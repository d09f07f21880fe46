#pragma once
// The composition of the window: each capability's creation and its wiring to the
// window's shared objects, one entry per side (private to the shell).

namespace studio {
class TForm1;
}

// The calibration side, in two stages of the window's construction: the tab
// "Calibration" while the pages are built, the tab "Bayesian Calibration" once the
// load pages are there.
void ComposeInitialStateCalibration(studio::TForm1& window);
void ComposeCalibration(studio::TForm1& window);
