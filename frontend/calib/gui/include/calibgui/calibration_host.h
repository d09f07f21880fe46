#pragma once
// What the calibration side needs of the window it sits in, and the shared objects
// it is handed. The window gives these; tests give doubles.
#include <optional>
#include <string>
#include <vector>

#include "kvabi/morvix.h"
#include "shell/site_edits.h"

class CKorvelp;
class CModParamList;
class COutParam;
class QTabWidget;
class QWidget;

namespace studio {
class OncePerCommandDialogs;
class StatusBar;
}  // namespace studio

namespace calibgui {

// The output variables whose observations the tab "Calibration" edits (-1: none).
struct ObservedOutputs {
  int Bsat = -1;
  int CNrat = -1;
  int Cpool = -1;
};

// The options of a Bayesian chain (Tools, Options); reading them may throw with
// the message to show.
struct ChainOptions {
  int Runs = 0;
  double StepSize = 0.0;
  double BurnIn = 0.0;
  int LogLikelihood = 0;
};

// The answer to the question on a bound observation: open it or no longer use it.
enum class BoundObservationChoice { Cancelled, Open, Unbind };

// The answer to the question on a variable without observations.
struct NewObservationChoice {
  bool Accepted = false;
  bool CreateFile = false;  // write a new file in the editor, else choose an existing one
  bool WithStdDev = false;
};

class CalibrationHost {
 public:
  virtual ~CalibrationHost() = default;

  // The site (null until the libraries are bound).
  virtual CKorvelp* Model() = 0;
  virtual CModParamList* ParamList() = 0;
  // Morvix's observation reader, handed a reference as written and the folder its
  // file is named relative to (the model's ReferenceDir) apart.
  virtual kvabi::FREADOBSDIR_fn* ObservationReader() = 0;
  // The output variables' display records, one per output variable.
  virtual std::vector<COutParam*> DisplayRecords() = 0;
  virtual ObservedOutputs Observed() const = 0;
  virtual bool ExtendedMode() const = 0;

  // Folders and files.
  virtual std::string ProgramDir() const = 0;         // ends with "/"
  virtual std::string WorkingDirectory() const = 0;   // scratch files and the working data file
  virtual std::string BrowseDir() const = 0;          // where file dialogs start
  virtual std::string OpenedDataFile() const = 0;     // the site file a chain reads

  // The parameter sheet.
  virtual void SheetToParamList() = 0;
  virtual void RebuildParameterSheet() = 0;
  // The site document: the working copy a chain reads, and the notes of changed
  // parameters or observations and of calibrated values.
  virtual shell::SiteEdits& Site() = 0;
  // The display settings a chain's run writes, built before it starts.
  virtual void BuildMonSelectionForRun() = 0;
  // The guard that keeps the main thread off the model while a chain runs.
  virtual void SetChainRunning(bool running) = 0;
  // True when no chain runs; otherwise shows the refusal and returns false.
  virtual bool AllowWhileNoChain() = 0;
  // Refills the list of calibratable parameters through the window's calibration services.
  virtual void RefillCalibratableParams() = 0;

  // Options (Tools, Options).
  virtual ChainOptions ChainSettings() = 0;
  virtual std::string RunCountRefusal() const = 0;
  virtual int SeaSaltOption() = 0;
  virtual float BsatAccuracy() = 0;

  // The window's observation dialogs.
  virtual BoundObservationChoice AskBoundObservation() = 0;
  // The edited text of an inline observation; none when cancelled.
  virtual std::optional<std::string> EditInlineObservation(const std::string& text) = 0;
  // Opens a data file in the editor; true when it was saved. Throws when it cannot be read.
  virtual bool EditObservationFile(const std::string& fileName) = 0;
  virtual NewObservationChoice AskNewObservation() = 0;
  // Writes a new observation file in the editor from `scratch`; the name it was saved
  // under, none when cancelled. Throws when the scratch file cannot be read.
  virtual std::optional<std::string> WriteNewObservationFile(const std::string& scratch) = 0;
};

// Everything the calibration side is handed: the host and plain references to the
// objects it shares with the window.
struct CalibrationContext {
  CalibrationHost& Host;
  studio::OncePerCommandDialogs& Dialogs;
  QWidget& Window;              // parent of the side's dialogs
  QTabWidget& Pages;            // the window's page control
  QWidget& InitialStatePage;    // "Calibration"
  QWidget& BayesPage;           // "Bayesian Calibration"
};

}  // namespace calibgui
