#pragma once
// What the model-binding side of the front end (start, opening and saving site data
// files, model options) calls of the run/results side and of the calibration and
// vegetation sides; tests can pass their own.
#include <array>
#include <functional>
#include <string>
#include <vector>

struct COutParam;

namespace shell {

// The load chart's axes: automatic, or the fixed limits of the options dialog.
struct LoadAxisSettings {
  bool Auto = true;
  std::array<double, 4> Limits{};  // X min, Y min, X max, Y max
};

// The run, output and load side.
class ResultsServices {
 public:
  virtual ~ResultsServices() = default;
  // The model's output variables, once its object exists: one display record each.
  virtual void SetOutputVariableCount(int count) = 0;
  // Allocates both arrays of output-variable display records (COutParam), one per
  // output variable; the merge group of every record of the first array is -1.
  virtual void AllocOutParams() = 0;
  // The records of the site before go with its model object (another site, closing).
  virtual void ForgetDisplayRecords() = 0;
  // Another site: no merged graphs, neither the display order nor the header changed.
  virtual void ResetDisplayChanges() = 0;
  // The display records of the output variables (the calibration binds observations to them).
  virtual std::vector<COutParam*> DisplayRecords() = 0;
  // The X-Y graph starts again at its first pair of variables.
  virtual void ResetXYGraphAxes() = 0;
  // The load chart's axes; the settings keep them.
  virtual LoadAxisSettings LoadAxes() const = 0;
  virtual void SetLoadAxes(const LoadAxisSettings& axes) = 0;
  // Wires the output-variable check boxes to the model's output variables.
  virtual void SetupOutputVarControls() = 0;
  // Loads the output selection and settings (registry or table defaults); returns 0.
  virtual int LoadDisplaySettings() = 0;
  // Output settings › Title shows the site's title (empty when the site has none).
  virtual void ShowSiteTitle() = 0;
  // Recolours the output-variable check boxes from the display records.
  virtual void RecolourOutputVariableChecks() = 0;
  // Asks "Save display settings ?" when they changed and saves them.
  virtual void SaveMonChanges() = 0;
  // "Save display settings": saves them without the question.
  virtual void SaveMonChangesExplicitly() = 0;
  // Before a run: only builds the selection text, nothing is asked or written.
  virtual void BuildMonSelectionForRun() = 0;
  // Draws the time-development charts of the last run.
  virtual void DrawTimeDevelopment() = 0;
  // Collects the displayed output variables for the X-Y graph.
  virtual void ListSelectedOutputs() = 0;
  // Moves the X axis of the X-Y graph to the next variable and redraws.
  virtual void ShowNextXVariable() = 0;
  // Another site: the output pages say that no results are shown yet.
  virtual void ShowNoResultsYet() = 0;
  // Another site: the names of the output, comparison and PostScript files go.
  virtual void ClearOutputFileNames() = 0;
  // Whether the output page shows a run's charts (rather than the note that there are none).
  virtual bool ResultsShown() const = 0;
  // The Run command (F9): a normal run of the site, unless a calibration runs.
  virtual void RunSite() = 0;
  // One model run: mode 0 normal, mode 1 from a load tab (no output file, drawn from
  // the second set of display records). Shows its failures; true when it succeeded.
  virtual bool RunModel(int mode) = 0;
};

// The window that shows one yearly input series (right click on a bold parameter name).
class InputSeriesView {
 public:
  virtual ~InputSeriesView() = default;
  // Years firstYear..lastYear of a series indexed by calendar year (0..5000), with
  // the value axis fixed to yMin..yMax.
  virtual void ShowSeries(int firstYear, int lastYear, const float* seriesByYear, const std::string& title,
                          float yMin, float yMax) = 0;
};

// The calibration side.
class CalibrationServices {
 public:
  virtual ~CalibrationServices() = default;
  // Fills the observed C:N, C pool and base saturation edits from the bound observations.
  virtual void ShowObservations() = 0;
  // Lists the calibratable parameters as candidates of the Bayesian calibration.
  virtual void FillCalibratableParams() = 0;
};

// The calibration side's pages as the window sees them: what opening a site, the
// soil, the command line, a marker beside an output variable and closing do to
// them. The window owns it.
class CalibrationPages {
 public:
  virtual ~CalibrationPages() = default;
  // Another site: the observation entries, results and targets are emptied, and the
  // Bayesian calibration's results and charts with them (its priors stay).
  virtual void ResetInputs() = 0;
  // The tab "Calibration" for a non-calcareous soil only.
  virtual void ShowForSoil(bool calcareous) = 0;
  // The calibration of the initial base saturation is offered ("-a") or not.
  virtual void ShowInitialBaseSaturation(bool shown) = 0;
  // The command of the observation marker of an output variable.
  virtual void MarkerClicked(int outputVariable) = 0;
  // Where the marker texts the calibration side sets go.
  virtual void SetMarkerTextSink(std::function<void(int outputVariable, const std::string& text)> sink) = 0;
  // Closing the window: waits for a running chain (it cannot be interrupted).
  virtual void WaitForChainWhileClosing() = 0;
  // Whether the window is closing and waiting for the chain.
  virtual bool WaitingToClose() const = 0;
};

}  // namespace shell
