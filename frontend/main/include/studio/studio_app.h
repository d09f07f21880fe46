#pragma once
// The program's start: the numeric locale, the main window (or the message that
// ends the program with exit code 1), the site data file of the command line and
// the message loop.
#include <QApplication>
#include <memory>

#include "studio/main_window.h"

namespace calibgui {
class BayesCalibration;
class CalibrationSide;
}
namespace veg {
class VegetationController;
}
namespace results {
struct DisplayState;
class ResultsController;
}

namespace studio {

// Sets the numeric locale to "C" for the C library and for Qt.
void UseCNumericLocale();

// The site data file named on the command line after the optional switch.
std::string SiteFileArgument(const std::vector<std::string>& arguments);

// The site file of the command line made absolute against the current directory,
// its bytes kept as they are (also those that are not UTF-8).
std::string AbsoluteSiteFileName(const std::string& fileName);

// The main window with its capabilities: the program's composition root. Throws
// StartupError as the window does.
std::unique_ptr<TForm1> CreateStudioWindow(const StartOptions& options);

// The tab "Bayesian Calibration" the composition made for a window of
// CreateStudioWindow (tests drive it); throws std::logic_error for another window.
calibgui::BayesCalibration& BayesCalibrationOf(const TForm1& window);

// The calibration side (the tab "Calibration" with its observation markers, and the
// tab "Bayesian Calibration") of a window of CreateStudioWindow; throws as
// BayesCalibrationOf.
calibgui::CalibrationSide& CalibrationSideOf(const TForm1& window);

// The tab "Vegetation" the composition made for a window of CreateStudioWindow (tests
// drive it); throws std::logic_error for another window.
veg::VegetationController& VegetationOf(const TForm1& window);

// The results side (the run and output controller) the composition made for a window
// of CreateStudioWindow (tests drive it); throws as BayesCalibrationOf, also once a
// test's results side took its place and it is gone.
results::ResultsController& ResultsOf(const TForm1& window);

// The results side's display state (display records, X-Y and load-chart axes, display
// changes) of a window of CreateStudioWindow; throws std::logic_error for another window.
results::DisplayState& DisplayOf(const TForm1& window);


// Runs the program; the exit code: 1 when the start failed, after its message, or
// when the site named on the command line could not be opened.
int RunStudio(QApplication& app, const StartOptions& options);

}  // namespace studio
