#pragma once
// What the results side keeps about the display of the output variables: one display
// record per output variable of the model (and the second set a load-tab run is drawn
// from), the boxes' states before "Select all"/"Clear all", the X-Y graph's variables,
// the load chart's axes, and what changed since the display settings were saved.
#include <array>
#include <memory>
#include <vector>

#include "femodel/out_param.h"

namespace results {

struct DisplayState {
  int NOutputVars = 0;  // output variables of the model
  int NOutParams = 0;   // display records in each set
  std::vector<std::unique_ptr<COutParam>> OutPars;
  std::vector<std::unique_ptr<COutParam>> OutParsPrev;  // a load-tab run's graphs
  std::vector<int> OutVarChecked;                       // 1: the box was ticked ("Return to previous set")
  std::vector<int> XYVarList;
  int NMergedGraphs = 0;
  int XYIndexX = -1, XYIndexY = 1;
  // The load chart's axes: automatic, or the limits of the options dialog (kept in the settings).
  bool AutoAxis = true;
  std::array<double, 4> LoadAxisLimits = {0.0, 0.0, 3000.0, 3000.0};  // X min, Y min, X max, Y max
  // A load-tab run's graphs are shown: set by that run, until the next normal run,
  // so that a resize or a tab change redraws them.
  bool LoadRunMode = false;
  bool DisplayOrderChanged = false, HeaderChanged = false, GraphSettingsChanged = false;

  // The model's output variables: one record each.
  void SetOutputVariableCount(int count);
  // Both sets of records afresh (merge groups -1), the box states and X-Y list emptied.
  void AllocRecords();
  // The records, box states and X-Y list of the site before go with its model object.
  void ForgetRecords();
  // Another site: no merged graphs, neither order nor header changed (changed graph
  // settings are still to be saved).
  void ResetChanges();
  // The X-Y graph starts again at its first pair of variables.
  void ResetXYAxes();
  // The records of a set (previous: the second set, a load-tab run's).
  std::vector<COutParam*> Pointers(bool previous = false) const;
};

}  // namespace results
