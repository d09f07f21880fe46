#pragma once
// The vegetation tab's file commands: loading a species file into the vegetation
// object and its check list (InitVeg, "Open species file"), keeping the object's
// selection in step with the check marks, saving a results file and reading one
// back as the comparison.
#include <exception>
#include <functional>
#include <string>
#include <utility>

namespace studio {
class StudioDialogs;
}  // namespace studio

namespace veg {

class VegetationCharts;
class VegetationHost;
struct VegetationPage;
struct VegetationState;

class SpeciesFileCommands {
 public:
  // `afterNewObject`: a new vegetation object replaced the last; `enableObjectCommands`:
  // the commands follow what the object holds.
  SpeciesFileCommands(VegetationPage& page, VegetationState& state, VegetationHost& host,
                      studio::StudioDialogs& dialogs, VegetationCharts& charts, std::function<void()> afterNewObject,
                      std::function<void()> enableObjectCommands);

  void InitVeg();
  // Copies the checked species of the list into the object's selection.
  void SyncSpeciesSelection();
  void SpeedButtonOpenVegDataFileClick();
  void SpeedButtonSelAllClick();
  void SpeedButtonDeSelAllClick();
  void ButtonSaveVegResClick();
  void SpeedButtonOpenVegCompFileClick();
  // The check list is being filled: its changes are not the user's.
  bool Filling() const { return filling_; }

 private:
  void fillSpeciesList(bool checkAll);
  int copyChecksToSelection();  // the number of checked species
  void showError(const std::exception& error);
  std::pair<int, int> soilPeriod() const;

  VegetationPage& page_;
  VegetationState& state_;
  VegetationHost& host_;
  studio::StudioDialogs& dialogs_;
  VegetationCharts& charts_;
  std::function<void()> afterNewObject_;
  std::function<void()> enableObjectCommands_;
  bool filling_ = false;
};

}  // namespace veg
