#pragma once
// The tab "Calibration": observed C:N ratio, C pool and base saturation, the
// calibration of the initial state through the model object, its results and
// their insertion into the parameter sheet, the saving of inline observations and
// the fine tuning of the exchange constants. It owns the tab's widgets and its
// state; the window reaches it through CalibrationPages.
#include <QObject>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "calib/observation_reference.h"
#include "calibgui/calibration_host.h"
#include "shell/neighbour_services.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace calibgui {

class TFormCaliWarn;
class TFormRecompKexc;

class InitialStateTab : public QObject {
  Q_OBJECT
 public:
  static constexpr const char* kCnWarning =
      "Calibrating initial Cpool and C/N ratio AFTER\n"
      "calibrating only base saturation or exchange constants\n"
      "requires recalibration of base saturation or exchange constants...";

  // Builds the tab's content into the context's page "Calibration".
  explicit InitialStateTab(const CalibrationContext& context);
  ~InitialStateTab() override;

  void CheckBoxCaliCNClick();
  void CheckBoxCaliEBcClick();
  void CheckBoxCaliKexcClick();
  void EditCNObsChange();
  void ButtonCalibrateClick();
  void CheckBoxAutoInsCaliClick();
  // Writes the shown results into the parameter list as calibrated values.
  void SaveCali();
  void ButtonRecompKClick();
  void ButtonSaveCNObsClick();
  void ButtonSaveEbcObsClick();
  // Fills the observation entries from the bound observations; messages are shown
  // and never stop the caller.
  void ShowObservations();
  // Shows the calibration tab for a non-calcareous soil, hides it for a calcareous one.
  void ShowForSoil(bool calcareous);
  // Another site: empty entries and results, no target chosen, nothing calibrated here.
  void ResetInputs();
  // The calibration of the initial base saturation is offered only when asked for ("-a").
  void ShowInitialBaseSaturation(bool shown);
  // Stores the reference of an output variable in the site data and its display
  // record and shows its marker; it replaces one that could not be read. A reference
  // the observation reader could not take whole is refused with a message (false).
  bool BindReference(int outputVariable, const std::string& reference, calib::ObsMarker marker);
  // The site's observation reference of an output variable; empty when none, and
  // for one whose file could not be read when the site was opened.
  std::string ReferenceOf(int outputVariable) const;
  // The site file holds a reference of the output variable that could not be read.
  bool HoldsUnreadableReference(int outputVariable) const;
  // The file a reference as written names, with the site's folder; empty when the
  // name does not fit the column splitter's record.
  std::string FileOfReference(const std::string& reference) const;

  // Sets the marker text of an output variable (the output-variable page offers it).
  std::function<void(int outputVariable, const std::string& text)> SetMarkerText;

  bool NoCaliWarn = false;    // "Don't show this message again" of the C:N warning
  bool CalibEbcOnly = false;  // the base saturation observed is ECa + EMg + EK
  bool CalibDone = false;     // results shown that were not inserted into the sheet yet

  QGroupBox *GroupBoxCN = nullptr, *GroupBoxEBc = nullptr, *GroupBoxResults = nullptr;
  QLineEdit *EditCNObs = nullptr, *EditCNObsYr = nullptr, *EditCpoolObs = nullptr, *EditEBcObs = nullptr,
            *EditEBcObsYr = nullptr, *EditCN0 = nullptr, *EditEBc0 = nullptr, *EditCpool0 = nullptr,
            *EditKAlBc = nullptr, *EditKHBc = nullptr;
  QLabel *LabelCNObs = nullptr, *LabelCNObsYr = nullptr, *LabelCpoolObs = nullptr, *LabelEBcObs = nullptr,
         *LabelEBcObsYr = nullptr, *Label100 = nullptr, *LabelCaliStatus = nullptr;
  QCheckBox *CheckBoxCaliCN = nullptr, *CheckBoxCaliEBc = nullptr, *CheckBoxCaliKexc = nullptr,
            *CheckBoxAutoInsCali = nullptr;
  QPushButton *ButtonSaveCNObs = nullptr, *ButtonSaveEbcObs = nullptr, *ButtonCalibrate = nullptr,
              *ButtonRecompK = nullptr;
  studio::StatusBar* StatusBar3 = nullptr;
  TFormCaliWarn* FormCaliWarn = nullptr;
  TFormRecompKexc* FormRecompKexc = nullptr;

 private:
  void build();
  void enableCommand();
  void clearResults();
  // An inline observation a save button would bind to an output variable.
  struct InlineBinding {
    const char* Variable;  // as the window names it
    int OutputVariable;
    std::string Reference;
  };
  // Where a binding would replace observations (a file's, another inline one, a line
  // kept unread), asks first (the question's caption is the button's); false: keep them all.
  bool mayReplaceObservations(const std::vector<InlineBinding>& bindings, const QPushButton& button);

  CalibrationHost& host_;
  studio::OncePerCommandDialogs& dialogs_;
  QTabWidget& pages_;
  QWidget& page_;
};

// The calibration services of the window: ShowObservations by the tab, the list of
// calibratable parameters by the services it replaces.
class InitialStateServices : public shell::CalibrationServices {
 public:
  InitialStateServices(InitialStateTab& tab, std::unique_ptr<shell::CalibrationServices> others)
      : tab_(tab), others_(std::move(others)) {}
  void ShowObservations() override { tab_.ShowObservations(); }
  void FillCalibratableParams() override {
    if (others_) others_->FillCalibratableParams();
  }

 private:
  InitialStateTab& tab_;
  std::unique_ptr<shell::CalibrationServices> others_;
};

}  // namespace calibgui
