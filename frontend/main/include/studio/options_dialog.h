#pragma once
// TFormOptions: the application's options dialog. Its controls hold the options
// while the program runs; every part of the program reads them through the getters.
#include <QDialog>
#include <stdexcept>
#include <string>
#include <vector>

#include "widgets/settings.h"
#include "widgets/number_text.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QTabWidget;

namespace studio {

class RadioGroup;

class StudioDialogs;

class TFormOptions : public QDialog {
  Q_OBJECT
 public:
  TFormOptions(StudioDialogs& dialogs, QWidget* parent = nullptr);

  // OK: closes with OK when the critical-load year lies in the simulation period.
  void ButtonOkClick();
  // Cancel: puts back what the dialog held when it was activated and closes.
  void ButtonCancelClick();

  // Puts stored options into the controls (the first opening of a data file).
  void SetOptions(const StoredOptions& options);
  void SetYearRange(int firstYear, int lastYear);
  void SetCLYear(int year);
  // The options the settings key stores (shutdown); the axis limits are the main window's.
  // An edit that holds no number keeps its value of `stored`, so one mistyped edit
  // does not cost the other settings.
  StoredOptions CollectStoredOptions(const StoredOptions& stored, double xmin, double ymin, double xmax, double ymax,
                                     bool autoAxis, double llcov) const;

  float GetBsatAcc() const;
  int GetCLYear() const;  // -1 for an empty edit
  int GetNrAngles() const;  // 10 for an empty edit
  int GetMinCL() const;
  bool GetOnePoint() const;
  bool GetShowDepWin() const;
  bool GetDispPrevRun() const;
  int GetIShft() const;
  int GetKRed() const;
  bool GetTitleInGraph() const;
  // False (outputs untouched) with automatic axes.
  bool GetAxisLimits(double& xmin, double& ymin, double& ymax, double& xmax) const;
  int GetIss() const;
  int GetNrRuns() const;
  // The refusal of a number of runs that the calibration library does not take.
  static std::string RunCountRefusal();
  double GetStepSize() const;
  double GetBurnIn() const;
  int GetLogLikelihood() const;
  int GetGraphRes() const;
  int GetXYAxisAuto() const;
  void GetLimits(float& limitS, float& limitN) const;

  int FirstYear() const { return firstYear_; }
  int LastYear() const { return lastYear_; }

  QTabWidget* Pages = nullptr;
  RadioGroup* RadioGroupGraphRes = nullptr;
  QLineEdit* EditBsatAcc = nullptr;
  QCheckBox* CheckBoxTitleInGraph = nullptr;
  QLineEdit* EditBurnInBC = nullptr;
  QLineEdit* EditPercBC = nullptr;
  QLineEdit* EditNrRunBC = nullptr;
  QCheckBox* CheckBoxLog = nullptr;
  QCheckBox* CheckBoxAutoAxis = nullptr;
  QLineEdit *EditXmin = nullptr, *EditYmin = nullptr, *EditXmax = nullptr, *EditYmax = nullptr;
  QLabel *LabelXmin = nullptr, *LabelYmin = nullptr, *LabelXmax = nullptr, *LabelYmax = nullptr;
  QCheckBox* CheckBoxAutoYaxisDT = nullptr;
  QLineEdit *EditYminDT = nullptr, *EditYmaxDT = nullptr;
  QLabel *LabelYminDT = nullptr, *LabelYmaxDT = nullptr;
  RadioGroup* RadioGroupXYAxis = nullptr;
  QLineEdit* EditCLYear = nullptr;
  QLineEdit *EditLimitS = nullptr, *EditLimitN = nullptr;
  QLabel *LabelLimitS = nullptr, *LabelLimitN = nullptr;
  QCheckBox* CheckBoxAdvancedOptions = nullptr;
  QLineEdit* EditNrAngles = nullptr;
  QLabel* LabelNrAngles = nullptr;
  QCheckBox* CheckBoxOrigin = nullptr;
  QCheckBox* CheckBox1Point = nullptr;
  QCheckBox* CheckBoxminCL = nullptr;
  QCheckBox* CheckBoxkRed = nullptr;
  QCheckBox* CheckBoxDispPrevRun = nullptr;
  QCheckBox* CheckBoxDepWindow = nullptr;
  RadioGroup* RadioGroupIss = nullptr;
  QCheckBox* CheckBoxDefault = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void buildGeneralTab();
  void buildAxesTab();
  void buildCLTab();
  void buildTLTab();
  void buildSeaSaltTab();
  void buildButtons();
  void connectBehaviour();
  void takeSnapshot();
  void leaveDefaults(bool leave);
  void nrAnglesChanged();

  struct Snapshot {
    std::vector<QString> texts;
    std::vector<bool> checks;
    int graphRes = 0;
  };
  Snapshot snapshot_;
  StudioDialogs& dialogs_;

  int firstYear_ = 0;
  int lastYear_ = 0;
};

}  // namespace studio
