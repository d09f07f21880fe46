#pragma once
// Display record of one output variable: the graph it is drawn in, its merge group,
// axis settings, observation reference and two display flags. The main window holds
// one record per output variable of the model, in table order.
#include <string>
#include <string_view>

struct COutParam {
  int DisplayPos = -1;      // graph number from 0 in display order; -1 = not shown
  std::string Name;         // output variable name (at most 8 characters)
  std::string Description;  // shown in the graphs (at most 64 characters)
  int MergeGroup = -1;      // group of variables merged into one graph; -1 none; colour index
  float Ymin = 0.f;         // axis minimum
  float Ymax = 0.f;         // axis maximum
  int NIntervals = 0;       // axis intervals
  std::string ObsRef;       // observation reference
  bool Individual = false;  // drawn as individual values (integrated over time)
  bool HasObs = false;      // an observation file is bound
};

// Index of the first record whose name equals `name` exactly; -1 when none.
int IndexOfOutParam(std::string_view name, const COutParam* const* records, int count);
