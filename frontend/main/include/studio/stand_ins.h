#pragma once
// Minimal implementations of the services of the run/results side and of the
// calibration/vegetation side, used until those sides plug in their own.
#include <QDialog>
#include <memory>

#include "femodel/neighbour_services.h"
#include "kvabi/dynamic_library.h"
#include "studio/main_window.h"

class QChartView;

namespace studio {

class StandInResults : public ResultsServices {
 public:
  explicit StandInResults(TForm1& window) : window_(window) {}
  void AllocOutParams() override;
  void SetupOutputVarControls() override {}
  // Display records from the settings, or from the model's table; shows the pages.
  int LoadDisplaySettings() override;
  void RefreshOutputVarChecks() override {}
  void SaveMonChanges() override {}
  // The critical-load year and the year range of the options dialog from "period".
  void PeriodToOptions() override;
  void DrawTimeDevelopment() override {}
  void ListSelectedOutputs() override {}
  void ButtonNextXClick() override {}

 private:
  TForm1& window_;
};

class StandInCalibration : public CalibrationServices {
 public:
  void ShowObservations() override {}
  void FillCalibratableParams() override {}
};

// Loads the vegetation model library by name; the species handling is the vegetation side's.
class StandInVegetation : public VegetationSetup {
 public:
  explicit StandInVegetation(std::string libraryDirectory) : directory_(std::move(libraryDirectory)) {}
  void CreateVegModel(const std::string& vegModelText, int years) override;
  bool HasVegModel() const override { return library_ != nullptr; }
  double ProbabilityThreshold() const override { return 1e-6; }
  void DeleteVegModel() override { library_.reset(); }
  void InitVeg() override {}
  bool VegRun() const override { return false; }

 private:
  std::string directory_;
  std::unique_ptr<kvabi::DynamicLibrary> library_;
};

// TFormTS: the window "Input time series" with one line of a yearly series.
class TFormTS : public QDialog, public InputSeriesView {
  Q_OBJECT
 public:
  explicit TFormTS(QWidget* parent = nullptr);
  void ShowSeries(int firstYear, int lastYear, const float* seriesByYear, const std::string& title, float yMin,
                  float yMax) override;
  int PointCount() const { return points_; }

 private:
  QChartView* view_ = nullptr;
  int points_ = 0;
};

}  // namespace studio
